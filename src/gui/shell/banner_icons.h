#pragma once

#include <QIcon>

namespace proseloom {

enum class BannerPicture { Help, PageSource, LongTail, Thesaurus, TitleExtractor };

// The 64 by 64 picture of a banner button, drawn for this program.
QIcon BannerIcon(BannerPicture picture);
// The program's icon (window and tray).
QIcon ProgramIcon();

}  // namespace proseloom
