#pragma once

#include <QIcon>

namespace proseloom {

enum class BannerPicture { Help, PageSource, LongTail, Thesaurus, TitleExtractor };

// The 64 by 64 picture of a banner button, drawn for this program.
QIcon BannerIcon(BannerPicture picture);
// The program's icon (window and tray): the installed theme's, else the one built in.
QIcon ProgramIcon();

}  // namespace proseloom
