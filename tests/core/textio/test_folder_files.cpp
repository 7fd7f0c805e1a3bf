/*
 * Covers how files are picked from folders and how text files are rewritten in place.
 * MatchesFilePattern must match a whole name, with '?' standing for one character and '*' allowed
 * to take more after a false start; SplitFilePatterns and MatchesFileFilter apply several such
 * patterns at once. ListFolderFiles returns the regular files that match, sorted, and reports
 * links and FIFOs apart without opening them. ReadForRewrite and RewriteTextFile form a
 * read-then-write pair that keeps a file's encoding, mark and permissions, and refuses content
 * whose bytes would not come back the same.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/textio/files.h"
#include "core/textio/folder_files.h"
#include "temp_folder.h"

namespace proseloom {
namespace {

namespace fs = std::filesystem;

TEST(FilePatterns, MatchWholeNamesWithWildcards) {
    struct Case {
        const char* name;
        const char* pattern;
        bool ignoreCase;
        bool matches;
    };
    const Case cases[] = {
        {"a.txt", "*.txt", true, true},
        {"a.txt.bak", "*.txt", true, false},  // the whole name, not a part of it
        {"README", "*.*", true, true},        // every file, with or without a dot
        {"README", "*", true, true},
        {"A.TXT", "*.txt", true, true},
        {"A.TXT", "*.txt", false, false},
        {"中文.txt", "??.txt", true, true},  // '?' is one character, not one byte
        {"中.txt", "??.txt", true, false},
        {"abXbc", "a*bc", true, true},  // the star takes more after a false start
        {"abcd", "a*c", true, false},
        {"", "*", true, true},
    };
    // The streamed name and pattern tell which row of the table failed.
    for (const Case& c : cases)
        EXPECT_EQ(MatchesFilePattern(c.name, c.pattern, c.ignoreCase), c.matches)
            << c.name << " ~ " << c.pattern;
    // Blanks around each pattern are trimmed and the empty pieces left by ";;" are dropped, so
    // both '|' and ';' separate; an empty filter becomes the single pattern "*".
    EXPECT_EQ(SplitFilePatterns(" *.txt| *.htm ;;"), (std::vector<std::string>{"*.txt", "*.htm"}));
    EXPECT_EQ(SplitFilePatterns(""), (std::vector<std::string>{"*"}));
    // The filter ignores case here and still needs the whole name, so "b.html" fails "*.htm".
    EXPECT_TRUE(MatchesFileFilter("b.HTM", "*.txt|*.htm"));
    EXPECT_FALSE(MatchesFileFilter("b.html", "*.txt|*.htm"));
}

// Relative names keep the expectations free of where the TempFolder lives, while a subfolder stays
// visible as in "sub/e.txt".
std::vector<std::string> Names(const std::vector<std::string>& paths, const fs::path& root) {
    std::vector<std::string> names;
    for (const std::string& path : paths) names.push_back(fs::relative(path, root).string());
    return names;
}

TEST(ListFolderFiles, RegularMatchingFilesSortedOthersReported) {
    testing::TempFolder dir;
    for (const char* name : {"b.txt", "A.txt", ".hidden.txt", "c.htm", "d.txt.bak", "sub/e.txt"}) {
        fs::create_directories((dir.Path() / name).parent_path());
        testing::WriteBytes(dir.Path() / name, "x");
    }
    ASSERT_EQ(::mkfifo(dir.File("pipe.txt").c_str(), 0600), 0);
    fs::create_symlink(dir.File("b.txt"), dir.File("link.txt"));

    // Flat listing: the subfolder's file, the ".bak" name and the dot-named file are all left out,
    // and A.txt sorts before b.txt.
    Result<FolderFiles> flat = ListFolderFiles(dir.Path().string(), "*.txt|*.htm");
    ASSERT_TRUE(flat) << flat.Message();
    EXPECT_EQ(Names(flat->paths, dir.Path()),
              (std::vector<std::string>{"A.txt", "b.txt", "c.htm"}));
    ASSERT_EQ(flat->skipped.size(), 2u);  // the link and the FIFO, never opened
    // Skipped entries come in name order; the link is skipped although it points to a regular,
    // matching file.
    EXPECT_EQ(fs::path(flat->skipped[0].path).filename(), "link.txt");
    EXPECT_EQ(fs::path(flat->skipped[1].path).filename(), "pipe.txt");

    // With these options the subfolder is searched and the upper-case pattern still matches
    // lower-case names; the dot-named file is again absent.
    Result<FolderFiles> deep = ListFolderFiles(dir.Path().string(), "*.TXT", {true, true});
    ASSERT_TRUE(deep);
    EXPECT_EQ(Names(deep->paths, dir.Path()),
              (std::vector<std::string>{"A.txt", "b.txt", "sub/e.txt"}));

    Result<FolderFiles> missing = ListFolderFiles(dir.File("missing"), "*");
    EXPECT_FALSE(missing);
    // A folder that cannot be read fails the whole call with the folder-read message.
    EXPECT_NE(missing.Message().find("无法读取文件夹"), std::string::npos);
}

// Each stored form is rewritten in its own encoding and mark state, and nothing else changes.
TEST(RewriteTextFile, KeepsEncodingAndMark) {
    struct Case {
        const char* label;
        std::string before;
        std::string after;
    };
    const Case cases[] = {
        {"utf-8 without mark", "甲\r\nabc", "乙\r\nabc"},
        {"utf-8 with mark", "\xEF\xBB\xBF甲\nabc", "\xEF\xBB\xBF乙\nabc"},
        {"gbk", "\xBC\xD7\xBC\xD7 abc", "\xD2\xD2\xD2\xD2 abc"},
        {"utf-16le with mark", std::string("\xFF\xFE\x32\x75", 4),
         std::string("\xFF\xFE\x59\x4E", 4)},
    };
    testing::TempFolder dir;
    for (const Case& c : cases) {
        const std::string path = dir.File("a.txt");
        testing::WriteBytes(path, c.before);
        ::chmod(path.c_str(), 0640);
        // The mode 0640 set just above differs from the default, so the permission check below
        // shows the rewrite carries it over.
        Result<RewritableText> text = ReadForRewrite(path);
        ASSERT_TRUE(text) << c.label << ": " << text.Message();
        // The replacement works on the decoded UTF-8 text, so the same loop serves every stored
        // form.
        std::string changed = text->text;
        for (std::size_t at; (at = changed.find("甲")) != std::string::npos;)
            changed.replace(at, std::string("甲").size(), "乙");
        Result<bool> written = RewriteTextFile(path, *text, changed);
        ASSERT_TRUE(written && *written) << c.label;
        EXPECT_EQ(*ReadWholeFile(path), c.after) << c.label;
        EXPECT_EQ(fs::status(path).permissions(),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
            << c.label;
        EXPECT_EQ(fs::directory_iterator(dir.Path())->path().filename(), "a.txt")
            << "no temporary left";

        // Handing back the text exactly as read returns false and leaves the file as it was.
        Result<bool> unchanged = RewriteTextFile(path, *text, text->text);
        ASSERT_TRUE(unchanged);
        EXPECT_FALSE(*unchanged);
        EXPECT_EQ(*ReadWholeFile(path), c.after);
    }
}

TEST(ReadForRewrite, RefusesBytesThatWouldNotSurvive) {
    testing::TempFolder dir;
    const std::string latin1 = "caf\xE9 au lait, na\xEFve\n";
    const std::string binary("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\xFF\xFE\x01", 20);
    // Zero bytes make this look like UTF-16, which decodes and encodes back unchanged.
    const std::string zeros("\x01\0\x02\0\x41\0\x42\0", 8);
    // Latin-1 accents, a PNG header and zero-padded bytes are each refused with the not-rewritable
    // message.
    for (const std::string& bytes : {latin1, binary, zeros}) {
        testing::WriteBytes(dir.File("x"), bytes);
        Result<RewritableText> text = ReadForRewrite(dir.File("x"));
        EXPECT_FALSE(text);
        EXPECT_NE(text.Message().find("不是可以改写的文本文件"), std::string::npos);
    }
    EXPECT_FALSE(ReadForRewrite(dir.File("missing")));
}

}  // namespace
}  // namespace proseloom
