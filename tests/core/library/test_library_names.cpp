/*
 * Tests three name checks: NewLibraryNameProblem for names of new libraries, LibraryPathProblem
 * for names of existing ones, and EntryNameProblem for element and template names. Each returns an
 * empty string when the name is accepted and a message otherwise. The tests match part of that
 * message.
 */
#include <gtest/gtest.h>

#include "core/library/library_names.h"

namespace proseloom {
namespace {

TEST(LibraryNames, NewNamesMustSuitFilesAndTheSettingsFile) {
    // Endings are refused in any letter case (".eDt"). Control characters are shown escaped. ┊*┊
    // is refused whole or cut at either end of the name, but ┊ and * apart are accepted. Length
    // counts bytes, with the limit at 243.
    const struct {
        std::string name;
        std::string problemPart;  // empty: accepted
    } cases[] = {
        {"元素库", ""},
        {"a.EDB备份", ""},
        {"journal", ""},
        {std::string(kMaxLibraryNameBytes, 'a'), ""},
        {"", "不能为空"},
        {"..", "库名不可用"},
        {"a/b", "库名不可用"},
        {std::string("a\0b", 3), "库名不可用"},
        {"a.EDB", "“.EDB”结尾"},
        {"a.eDt", "“.eDt”结尾"},
        {"a.EDB-journal", "“.EDB-journal”结尾"},
        {"a-shm", "“-shm”结尾"},
        {"a.EDB-mj1F", "“.EDB-mj1F”结尾"},
        {"a\r\nb", "控制字符：a\\r\\nb"},
        {"a\x1b", "控制字符：a\\u001B"},
        {"a\u2028b", "控制字符"},
        {"a\u0085", "控制字符"},
        {"前┊*┊后", "“┊*┊”"},
        {"前┊*", "“┊*┊”"},
        {"*┊后", "“┊*┊”"},
        {"┊前*", ""},
        {"*前┊", ""},
        {"\xc3", "UTF-8"},
        {std::string(kMaxLibraryNameBytes + 1, 'a'), "最多 243 字节，这个名称有 244 字节"},
    };
    for (const auto& c : cases) {
        const std::string problem = NewLibraryNameProblem(c.name);
        if (c.problemPart.empty()) {
            EXPECT_EQ(problem, "") << c.name;
        } else {
            EXPECT_NE(problem.find(c.problemPart), std::string::npos) << c.name << " → " << problem;
        }
    }
}

TEST(LibraryNames, ExistingNamesOnlyNeedToBeFileNames) {
    // Existing names only need to work as a single path part, so stored-file endings, newlines and
    // ┊*┊ pass, while empty names, dot names and slashes fail.
    for (const char* name : {"a.EDB", "a\nb", "a┊*┊b"})
        EXPECT_EQ(LibraryPathProblem(name), "") << name;
    for (const char* name : {"", ".", "..", "../a", "/"})
        EXPECT_NE(LibraryPathProblem(name), "") << name;
}

TEST(LibraryNames, EntryNames) {
    // 【】 is refused only in element names, so a template may be named 【标题】. The message names the
    // kind of entry.
    const struct {
        const char* name;
        bool element;
        const char* problemPart;
    } cases[] = {
        {"内容元素", true, ""},
        {"a.EDB", true, ""},
        {"【标题】", false, ""},
        {"", true, "名称不能为空"},
        {"【标题】", true, "元素名不能含有“【”或“】”"},
        {"标题】", true, "“【”或“】”"},
        {"a\tb", false, "模板名不能含有换行、制表符等控制字符：a\\tb"},
        {"a\nb", true, "元素名不能含有换行"},
        {"a┊*┊b", true, "元素名不能含有“┊*┊”"},
    };
    for (const auto& c : cases) {
        const std::string problem = EntryNameProblem(c.name, c.element);
        if (*c.problemPart == '\0') {
            EXPECT_EQ(problem, "") << c.name;
        } else {
            EXPECT_NE(problem.find(c.problemPart), std::string::npos) << c.name << " → " << problem;
        }
    }
}

}  // namespace
}  // namespace proseloom
