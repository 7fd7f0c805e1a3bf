#include "core/textio/paths.h"

#include <filesystem>
#include <system_error>

#include "core/textio/text_utils.h"

namespace proseloom {

bool EnsureFolders(std::string_view path, std::vector<std::string>* created) {
    for (std::size_t at = path.find('/'); at != std::string_view::npos;
         at = path.find('/', at + 1)) {
        if (at == 0) continue;  // the root is never created
        const std::string folder(path.substr(0, at));
        std::error_code error;
        if (std::filesystem::is_directory(folder, error)) continue;
        if (!std::filesystem::create_directory(folder, error) || error) return false;
        if (created != nullptr) created->push_back(folder);
    }
    return true;
}

std::string FileNameOf(std::string_view path) {
    const std::size_t at = path.rfind('/');
    return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

std::string FolderOf(std::string_view path) {
    const std::size_t at = path.rfind('/');
    return at == std::string_view::npos ? std::string() : std::string(path.substr(0, at));
}

std::string CleanFileName(std::string_view text, bool limit200, bool trim) {
    std::string name(text);
    // Most titles hold none of these; the replacements below are then no-ops.
    if (text.find_first_of("\\/:*?<>|\"\r\n\t") != std::string_view::npos) {
        name = BatchReplace(text, "\\|/|:|*|?|<|>", "＼|／|：|＊|？|＜|＞");
        name = ReplaceAll(name, "|", "｜");
        name = BatchReplace(name, "\"|\r\n|\r|\n|\t", "");
    }
    if (limit200) name = CharLeft(name, 200);
    if (trim) {
        const std::size_t first = name.find_first_not_of(' ');
        if (first == std::string::npos) return {};
        name = name.substr(first, name.find_last_not_of(' ') - first + 1);
    }
    return name;
}

NumberedName SplitForNumbering(const std::string& path) {
    const std::string fileName = FileNameOf(path);
    const std::size_t dot = fileName.rfind('.');
    NumberedName name;
    name.base = dot == std::string::npos ? fileName : fileName.substr(0, dot);
    name.extension = dot == std::string::npos ? "" : fileName.substr(dot);
    name.prefix = path.find('/') == std::string::npos ? "" : FolderOf(path) + "/";
    return name;
}

std::string NumberedPath(const NumberedName& name, long long i) {
    const std::string number = i == 0 ? "" : std::to_string(i);
    const std::size_t reserved = number.size() + name.extension.size();
    const std::size_t room = reserved >= kMaxFileNameBytes ? 0 : kMaxFileNameBytes - reserved;
    return name.prefix + CutToByteLimit(name.base, room) + number + name.extension;
}

}  // namespace proseloom
