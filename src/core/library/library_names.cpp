#include "core/library/library_names.h"

#include <cstdio>

#include "core/textio/text_utils.h"
#include "core/textio/utf8.h"

namespace proseloom {

namespace {

// The settings file writes a line break inside a value as this mark.
constexpr std::string_view kSettingsLineMark = "┊*┊";

// Endings of the files SQLite and the store keep beside NAME.EDB (any case): a library named
// like one of them would share its folder name with another library's file.
constexpr std::string_view kReservedEndings[] = {".edb", ".edt", "-journal", "-wal", "-shm"};
// SQLite's super-journal "NAME.EDB-mjXXXXXXXX" and any other side file of a data file.
constexpr std::string_view kDataSideFileMark = ".edb-";

bool IsControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

bool HasControl(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        if (IsControl(DecodeChar(text, i))) return true;
    }
    return false;
}

// The name on one line: control characters as escapes.
std::string Visible(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const char32_t c = DecodeChar(text, i);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (IsControl(c)) {
            char escape[12];
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
            out += escape;
        } else {
            out.append(text.substr(start, i - start));
        }
    }
    return out;
}

// The problems library and entry names share; word names the kind of name.
std::string TextProblem(std::string_view name, std::string_view word) {
    const std::string what(word);
    if (!IsValidUtf8(name)) return what + "不是有效的 UTF-8 文本";
    if (HasControl(name)) return what + "不能含有换行、制表符等控制字符：" + Visible(name);
    // A name ending in "┊*" or starting with "*┊" would form the mark with the one joining it to
    // the next name in a saved list.
    if (name.find(kSettingsLineMark) != std::string_view::npos ||
        name.substr(0, 4) == kSettingsLineMark.substr(3) ||
        (name.size() >= 4 && name.substr(name.size() - 4) == kSettingsLineMark.substr(0, 4))) {
        return what + "不能含有“┊*┊”，也不能以“*┊”开头或以“┊*”结尾（设置文件用“┊*┊”分行）：" +
               std::string(name);
    }
    return {};
}

std::string ReservedEnding(std::string_view name) {
    const std::string lower = AsciiLowerCopy(name);
    const std::string_view text(lower);
    const std::size_t mark = text.find(kDataSideFileMark);
    if (mark != std::string_view::npos) return std::string(name.substr(mark));
    for (std::string_view ending : kReservedEndings) {
        if (text.size() >= ending.size() && text.substr(text.size() - ending.size()) == ending) {
            return std::string(name.substr(name.size() - ending.size()));
        }
    }
    return {};
}

}  // namespace

bool HasReservedEnding(std::string_view name) { return !ReservedEnding(name).empty(); }

std::string LibraryPathProblem(std::string_view name) {
    if (name.empty()) return "库名不能为空";
    if (name == "." || name == ".." ||
        name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
        return "库名不可用：" + Visible(name);
    }
    return {};
}

std::string NewLibraryNameProblem(std::string_view name) {
    if (std::string problem = LibraryPathProblem(name); !problem.empty()) return problem;
    if (std::string problem = TextProblem(name, "库名"); !problem.empty()) return problem;
    if (std::string ending = ReservedEnding(name); !ending.empty()) {
        return "库名不能以“" + ending + "”结尾（库文件自己用这个后缀）：" + std::string(name);
    }
    if (name.size() > kMaxLibraryNameBytes) {
        return "库名太长（文件名过长）：最多 " + std::to_string(kMaxLibraryNameBytes) +
               " 字节，这个名称有 " + std::to_string(name.size()) + " 字节";
    }
    return {};
}

std::string EntryNameProblem(std::string_view name, bool element) {
    const std::string_view word = element ? "元素名" : "模板名";
    if (name.empty()) return "名称不能为空";
    if (std::string problem = TextProblem(name, word); !problem.empty()) return problem;
    if (element &&
        (name.find("【") != std::string_view::npos || name.find("】") != std::string_view::npos)) {
        return "元素名不能含有“【”或“】”（模板用它们引用元素）：" + std::string(name);
    }
    return {};
}

std::string FreeEntryName(std::string_view base, std::string_view suffix,
                          const std::function<std::string(const std::string&)>& problem,
                          const std::function<bool(const std::string&)>& taken) {
    std::string head(base);
    for (long long n = 0;; ++n) {
        const std::string tail = std::string(suffix) + (n == 0 ? "" : std::to_string(n));
        std::string candidate = head + tail;
        while (!problem(candidate).empty()) {
            if (head.empty()) return {};
            head = CutToByteLimit(head, head.size() - 1);
            candidate = head + tail;
        }
        if (!taken(candidate)) return candidate;
    }
}

}  // namespace proseloom
