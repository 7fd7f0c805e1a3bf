#pragma once
// Reading, saving, renaming and deleting one article file of the viewer. Names are raw bytes
// (see ListedFile) and a folder plus a name is joined with "/".
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/textio/folder_files.h"
#include "core/textio/status.h"

namespace proseloom {

// An article as shown: its text and the encoding and mark it was stored with.
struct Article {
    RewritableText content;
    // False when the bytes would not survive a save (binary, damaged text): shown, never saved.
    bool saveable = true;
};

// Reads with encoding detection. Fails only when the file cannot be read at all.
Result<Article> OpenArticle(const std::string& path);

// Writes `text` back in the article's encoding and mark state through a temporary file and a
// rename. An unchanged text is a success without writing. Every failure is reported.
Status SaveArticle(const std::string& path, const Article& article, std::string_view text);

// Why a new file or folder name is refused ("/", NUL, control characters, "." and "..", empty,
// over 255 bytes); Ok when it may be used.
Status CheckNewName(std::string_view name);

// Renames folder/oldName to folder/newName, never replacing what is there and never leaving
// the folder. Works on files and folders (a link is renamed itself, never followed).
Status RenameWithoutReplacing(const std::string& folder, std::string_view oldName,
                              std::string_view newName);

// What a trash did with a path.
enum class TrashVerdict {
    Moved,    // in the trash, can be restored
    NoTrash,  // no trash can take it (another file system): the caller may ask to delete for good
    Failed,   // nothing changed; see the message
};

struct TrashOutcome {
    TrashVerdict verdict = TrashVerdict::Failed;
    std::string message;  // empty when moved
};

// Moves a file or folder (never followed if a link) to a trash.
using ArticleTrash = std::function<TrashOutcome(const std::string& path)>;

// Removes a file for good (a folder with its content, links not followed); after the user
// agreed because no trash could take it.
Status DeleteForGood(const std::string& path);

// One path that delete-all could not remove.
struct DeleteFailure {
    std::size_t index = 0;  // into the paths given
    TrashOutcome outcome;
};

struct DeleteAllResult {
    std::size_t moved = 0;
    std::vector<DeleteFailure> failures;  // in the order of the paths
};

// Sends every path to the trash, last to first as the list is emptied from the end; counts
// what really went.
DeleteAllResult TrashAll(const std::vector<std::string>& paths, const ArticleTrash& trash);

// The title the viewer copies: the name without its last extension ("a.b.txt" gives "a.b").
std::string TitleOfName(std::string_view name);

}  // namespace proseloom
