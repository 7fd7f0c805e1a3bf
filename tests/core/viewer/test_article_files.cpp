/*
 * Tests the viewer's article file operations on real files in a temporary folder: opening and
 * saving in the encoding that was read, checking and applying new names, sending many files to a
 * trash, deleting for good and deriving titles. OpenArticle yields an Article whose saveable flag
 * and read encoding SaveArticle relies on, so every save test opens the file first. TrashAll takes
 * its trash action as an ArticleTrash callable, which lets a test script each file's verdict
 * without a real trash.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/textio/text_files.h"
#include "core/viewer/article_files.h"
#include "support_viewer.h"
#include "temp_folder.h"

namespace proseloom {
namespace {

namespace fs = std::filesystem;

// Each case stores the same text in one form (GB18030 with CRLF, plain UTF-8, UTF-8 with a byte
// order mark), edits the decoded text and expects the saved bytes to keep that form, its mark and
// its line endings.
TEST(SaveArticle, KeepsTheEncodingAndMarkStateItWasReadWith) {
    testing::TempFolder dir;
    const struct {
        const char* name;
        std::string stored;
        std::string edited;  // how the edit must be stored
    } cases[] = {
        {"gbk.txt", Utf8ToGb18030("第一行\r\n第二行"), Utf8ToGb18030("第一行\r\n改过")},
        {"utf8.txt", "第一行\n第二行", "第一行\n改过"},
        {"bom.txt", "\xEF\xBB\xBF第一行\n第二行", "\xEF\xBB\xBF第一行\n改过"},
    };
    for (const auto& c : cases) {
        const std::string path = dir.File(c.name);
        testing::WriteBytes(path, c.stored);
        Result<Article> article = OpenArticle(path);
        ASSERT_TRUE(article) << c.name;
        EXPECT_TRUE(article->saveable);
        // content.text is the decoded UTF-8 text, so the UTF-8 search for the second line also
        // succeeds for the GB18030 file; a failed find would give npos and make replace throw.
        std::string text = article->content.text;
        text.replace(text.find("第二行"), std::string("第二行").size(), "改过");
        ASSERT_TRUE(SaveArticle(path, *article, text)) << c.name;
        EXPECT_EQ(testing::FileBytes(path), c.edited) << c.name;
    }
}

// A save whose target name now holds a folder must fail and leave the original untouched; an
// article opened as not saveable refuses every save; a missing file cannot be opened at all.
TEST(SaveArticle, AFailedSaveIsReportedAndLosesNothing) {
    testing::TempFolder dir;
    const std::string path = dir.File("a.txt");
    testing::WriteBytes(path, "原文");
    Result<Article> article = OpenArticle(path);
    ASSERT_TRUE(article);
    // The folder is gone: the save must say so.
    const std::string moved = dir.File("elsewhere");
    fs::create_directory(moved);
    // Moving the file away and putting a folder at its name makes the target unwritable while the
    // Article still describes the old file.
    fs::rename(path, moved + "/a.txt");
    fs::create_directory(path);  // a folder now stands at the name
    EXPECT_FALSE(SaveArticle(path, *article, "新文"));
    EXPECT_EQ(testing::FileBytes(moved + "/a.txt"), "原文");

    // Bytes that would not come back the same are shown but never saved.
    const std::string binary = dir.File("b.bin");
    // The explicit length 5 keeps the leading NUL byte in the string.
    testing::WriteBytes(binary, std::string("\x00\x01\xFF\xFE\x80", 5) + "abc");
    Result<Article> shown = OpenArticle(binary);
    ASSERT_TRUE(shown);
    EXPECT_FALSE(shown->saveable);
    EXPECT_FALSE(SaveArticle(binary, *shown, shown->content.text + "x"));
    EXPECT_EQ(testing::FileBytes(binary), std::string("\x00\x01\xFF\xFE\x80", 5) + "abc");

    EXPECT_FALSE(OpenArticle(dir.File("missing.txt")));
}

// A name of 255 characters passes and one of 256 fails; the empty name, "." and "..", any slash,
// an embedded NUL, a newline and DEL are all refused.
TEST(CheckNewName, RefusesNamesThatLeaveTheFolderOrCannotBeNames) {
    const struct {
        std::string name;
        bool ok;
    } cases[] = {
        {"新名字.txt", true},
        {"a b.txt", true},
        {std::string(255, 'a'), true},
        {std::string(256, 'a'), false},
        {"", false},
        {".", false},
        {"..", false},
        {"../x.txt", false},
        {"a/b", false},
        {std::string("a\0b", 3), false},
        {"a\nb", false},
        {"a\x7f", false},
    };
    for (const auto& c : cases) EXPECT_EQ(CheckNewName(c.name).Ok(), c.ok) << c.name;
}

// A rename onto an existing name fails and leaves both files as they were; a parent step in either
// name fails; a missing source fails; a successful rename moves the content to the new name.
TEST(RenameWithoutReplacing, NeverReplacesOrLeavesTheFolder) {
    testing::TempFolder dir;
    const std::string folder = dir.Path().string();
    testing::WriteBytes(dir.File("a.txt"), "A");
    testing::WriteBytes(dir.File("b.txt"), "B");
    EXPECT_FALSE(RenameWithoutReplacing(folder, "a.txt", "b.txt"));
    EXPECT_EQ(testing::FileBytes(dir.File("a.txt")), "A");
    EXPECT_EQ(testing::FileBytes(dir.File("b.txt")), "B");

    fs::create_directory(dir.Path() / "sub");
    testing::WriteBytes(dir.Path() / "sub" / "c.txt", "C");
    // The new name "../c.txt" would move the file into the parent folder, so nothing may appear
    // there.
    EXPECT_FALSE(RenameWithoutReplacing(folder + "/sub", "c.txt", "../c.txt"));
    EXPECT_FALSE(fs::exists(dir.Path() / "c.txt"));
    EXPECT_FALSE(RenameWithoutReplacing(folder, "../x", "y"));
    EXPECT_FALSE(RenameWithoutReplacing(folder, "missing", "y"));

    ASSERT_TRUE(RenameWithoutReplacing(folder, "a.txt", "新.txt"));
    EXPECT_EQ(testing::FileBytes(dir.File("新.txt")), "A");
    // Renaming a file to its own name counts as success, unlike renaming onto the other existing
    // file above.
    EXPECT_TRUE(RenameWithoutReplacing(folder, "新.txt", "新.txt"));
}

// Names are used as raw bytes, so a file whose name is not UTF-8 can be renamed to another such
// name and then removed with DeleteForGood, leaving the folder empty.
TEST(RenameWithoutReplacing, WorksOnRawNamesThatAreNotUtf8) {
    testing::TempFolder dir;
    const std::string gbk = "\xCE\xC4\xD5\xC2.txt";
    testing::WriteBytes(dir.Path() / gbk, "x");
    ASSERT_TRUE(RenameWithoutReplacing(dir.Path().string(), gbk, "\xD0\xC2.txt"));
    EXPECT_EQ(testing::FileBytes(dir.Path() / "\xD0\xC2.txt"), "x");
    ASSERT_TRUE(DeleteForGood(dir.File("\xD0\xC2.txt")));
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

// The fake trash fails on 2.txt, reports no trash for 4.txt and removes the rest. TrashAll must
// count only the two real moves, visit the paths from last to first as the visited list shows, and
// still report the failures in ascending index order, 1 then 3, with each outcome kept.
TEST(TrashAll, CountsWhatReallyWentAndNamesTheRest) {
    testing::TempFolder dir;
    std::vector<std::string> paths;
    for (const char* name : {"1.txt", "2.txt", "3.txt", "4.txt"}) {
        paths.push_back(dir.File(name));
        testing::WriteBytes(paths.back(), "x");
    }
    std::vector<std::string> visited;
    const ArticleTrash trash = [&](const std::string& path) {
        const std::string name = fs::path(path).filename().string();
        visited.push_back(name);
        if (name == "2.txt") return TrashOutcome{TrashVerdict::Failed, "占用"};
        if (name == "4.txt") return TrashOutcome{TrashVerdict::NoTrash, "无"};
        fs::remove(path);
        return TrashOutcome{TrashVerdict::Moved, {}};
    };
    const DeleteAllResult result = TrashAll(paths, trash);
    EXPECT_EQ(result.moved, 2u);
    ASSERT_EQ(result.failures.size(), 2u);
    EXPECT_EQ(result.failures[0].index, 1u);
    EXPECT_EQ(result.failures[1].index, 3u);
    EXPECT_EQ(result.failures[1].outcome.verdict, TrashVerdict::NoTrash);
    EXPECT_EQ(visited, (std::vector<std::string>{"4.txt", "3.txt", "2.txt", "1.txt"}));
}

// Deleting a symlink to a folder removes only the link; the target and its file remain, and a
// second delete fails because the link is gone.
TEST(DeleteForGood, RemovesALinkNotItsTarget) {
    testing::TempFolder dir;
    fs::create_directory(dir.Path() / "keep");
    testing::WriteBytes(dir.Path() / "keep" / "a.txt", "x");
    fs::create_directory_symlink(dir.Path() / "keep", dir.Path() / "link");
    ASSERT_TRUE(DeleteForGood(dir.File("link")));
    EXPECT_TRUE(fs::exists(dir.Path() / "keep" / "a.txt"));
    EXPECT_FALSE(DeleteForGood(dir.File("link")));
}

// Only the final dot suffix is removed, so "a.b.txt" keeps "a.b", and a name without a dot comes
// back whole.
TEST(TitleOfName, DropsTheLastExtension) {
    EXPECT_EQ(TitleOfName("我的文章.txt"), "我的文章");
    EXPECT_EQ(TitleOfName("a.b.txt"), "a.b");
    EXPECT_EQ(TitleOfName("无后缀"), "无后缀");
}

}  // namespace
}  // namespace proseloom
