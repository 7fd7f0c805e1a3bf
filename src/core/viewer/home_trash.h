#pragma once
// The desktop trash of the user (the freedesktop layout: files/ and info/NAME.trashinfo), used by
// by both programs.
#include <string>

#include "core/viewer/article_files.h"

namespace proseloom {

// $XDG_DATA_HOME/Trash, else ~/.local/share/Trash; empty when neither is known.
std::string HomeTrashFolder();

// A trash in `trashFolder` (created on demand with files/ and info/). A path on another file
// system goes to that file system's own trash at its top ($top/.Trash/UID when a sticky shared
// .Trash is there, else $top/.Trash-UID); NoTrash when neither can be made. Nothing in a trash is
// ever overwritten (a taken name gets " 2", " 3"... before its extension).
ArticleTrash MakeHomeTrash(std::string trashFolder);

// Moves a path into the trash of HomeTrashFolder() as the environment names it now.
TrashOutcome MoveToHomeTrash(const std::string& path);

}  // namespace proseloom
