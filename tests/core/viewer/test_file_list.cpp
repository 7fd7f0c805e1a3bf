/*
 * Tests listing the article files of a folder: wildcard filters, a limit on how many names come
 * back, delivery in sorted batches with stopping and cancelling, raw names that are not UTF-8, and
 * the order FileNameLess defines. Names wraps the collecting form of ListArticleFiles, marks a
 * failed listing as a test failure and returns whatever names it got.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/viewer/file_list.h"
#include "temp_folder.h"

namespace proseloom {
namespace {

namespace fs = std::filesystem;

// Returns an empty list on failure, so a failing case shows both the message and a mismatch
// against the expected names.
std::vector<std::string> Names(const std::string& folder, const FileListOptions& options) {
    Result<std::vector<ListedFile>> listed = ListArticleFiles(folder, options);
    EXPECT_TRUE(listed) << listed.Message();
    std::vector<std::string> names;
    if (listed)
        for (const ListedFile& file : *listed) names.push_back(file.name);
    return names;
}

// Only regular files are listed: the folder named folder.txt, the symlink, the fifo and the dot
// file never appear. Patterns ignore letter case, must match the whole name (a.txt.bak fails
// "*.txt"), join with a bar, and "?" stands for one character; "*.*" and an empty filter both
// match noext, which has no dot.
TEST(ListArticleFiles, FiltersInTheWildcardSenseAndSortsByName) {
    testing::TempFolder dir;
    for (const char* name : {"b.txt", "A.TXT", "c.htm", "noext", "a.txt.bak", "_x.txt", ".hidden"})
        testing::WriteBytes(dir.File(name), "x");
    fs::create_directory(dir.Path() / "folder.txt");
    fs::create_symlink(dir.File("b.txt"), dir.Path() / "link.txt");
    // mkfifo returns 0 on success; the fifo is neither a regular file nor a folder.
    ASSERT_EQ(mkfifo(dir.File("fifo.txt").c_str(), 0600), 0);

    const struct {
        const char* filter;
        std::vector<std::string> names;
    } cases[] = {
        {"*.*", {"_x.txt", "A.TXT", "a.txt.bak", "b.txt", "c.htm", "noext"}},
        {"", {"_x.txt", "A.TXT", "a.txt.bak", "b.txt", "c.htm", "noext"}},
        {"*.txt", {"_x.txt", "A.TXT", "b.txt"}},
        {"*.TXT|*.htm", {"_x.txt", "A.TXT", "b.txt", "c.htm"}},
        {"?.txt", {"A.TXT", "b.txt"}},
        {"*.none", {}},
    };
    for (const auto& c : cases) {
        FileListOptions options;
        options.filter = c.filter;
        EXPECT_EQ(Names(dir.Path().string(), options), c.names) << c.filter;
    }
}

// With 2500 files listed in batches of 300, a limit above one takes that many names from the start
// of the sorted order, 0 and 1 both mean no limit, and a limit beyond the count returns all 2500.
TEST(ListArticleFiles, LimitTakesTheFirstNamesByOrderAndZeroOrOneMeanAll) {
    testing::TempFolder dir;
    for (int i = 0; i < 2500; ++i) testing::WriteBytes(dir.File(std::to_string(i) + ".txt"), "");
    for (const auto& [limit, count] : {std::pair<std::size_t, std::size_t>{1000, 1000},
                                       {0, 2500},
                                       {1, 2500},
                                       {2, 2},
                                       {5000, 2500}}) {
        FileListOptions options;
        options.limit = limit;
        options.batchSize = 300;
        const std::vector<std::string> names = Names(dir.Path().string(), options);
        ASSERT_EQ(names.size(), count) << limit;
        EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), FileNameLess)) << limit;
        EXPECT_EQ(names.front(), "0.txt");
    }
}

// Batches arrive in sorted order, the first full at 64 entries; a callback returning false ends
// the listing after that batch yet the call still succeeds, and a cancel flag set before the call
// means no batch is delivered at all.
TEST(ListArticleFiles, HandsOverBatchesInOrderAndStopsWhenAsked) {
    testing::TempFolder dir;
    for (int i = 0; i < 1000; ++i) testing::WriteBytes(dir.File("f" + std::to_string(i)), "");
    FileListOptions options;
    options.batchSize = 64;
    std::vector<std::size_t> sizes;
    std::vector<std::string> all;
    ASSERT_TRUE(ListArticleFiles(dir.Path().string(), options, [&](std::vector<ListedFile>&& b) {
        sizes.push_back(b.size());
        for (ListedFile& file : b) all.push_back(file.name);
        return true;
    }));
    EXPECT_EQ(all.size(), 1000u);
    EXPECT_EQ(sizes.front(), 64u);
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), FileNameLess));

    int batches = 0;
    ASSERT_TRUE(ListArticleFiles(dir.Path().string(), options,
                                 [&](std::vector<ListedFile>&&) { return ++batches < 2; }));
    EXPECT_EQ(batches, 2);

    std::atomic<bool> cancel{true};
    batches = 0;
    ASSERT_TRUE(ListArticleFiles(
        dir.Path().string(), options, [&](std::vector<ListedFile>&&) { return ++batches > 0; },
        &cancel));
    EXPECT_EQ(batches, 0);
}

// Names sharing the prefix 文章0 and differing in case, length and suffix must come out in
// FileNameLess order whatever the batch size, batches of one included.
TEST(ListArticleFiles, OrdersNamesThatShareALongPrefix) {
    testing::TempFolder dir;
    std::vector<std::string> names = {
        "文章0B.txt",       "文章0a.txt",       "文章0A.txt",     "文章0",
        "文章0a",           "文章0AB",          "文章0a.txt.bak", "文章0_",
        "文章0abcdefghij1", "文章0ABCDEFGHIJ2", "文章0abcdefghij"};
    for (const std::string& name : names) testing::WriteBytes(dir.Path() / name, "");
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return FileNameLess(a, b); });
    for (const std::size_t batch : {1, 3, 100}) {
        FileListOptions options;
        options.batchSize = batch;
        EXPECT_EQ(Names(dir.Path().string(), options), names) << batch;
    }
}

// name keeps the raw bytes for reaching the file, while display holds the converted form for
// showing; for the bytes 0xFF 0xFE the display form still contains ".txt".
TEST(ListArticleFiles, KeepsRawNamesThatAreNotUtf8) {
    testing::TempFolder dir;
    const std::string gbk = "\xCE\xC4\xD5\xC2.txt";  // 文章.txt in GBK
    testing::WriteBytes(dir.Path() / gbk, "x");
    Result<std::vector<ListedFile>> listed = ListArticleFiles(dir.Path().string(), {});
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 1u);
    EXPECT_EQ((*listed)[0].name, gbk);
    EXPECT_EQ((*listed)[0].display, "文章.txt");
    EXPECT_EQ(DisplayNameOf("\xFF\xFE.txt").find(".txt") != std::string::npos, true);
}

// A missing path and a path to a plain file both make the listing fail.
TEST(ListArticleFiles, AFolderThatCannotBeReadFails) {
    testing::TempFolder dir;
    EXPECT_FALSE(ListArticleFiles(dir.File("gone"), {}));
    testing::WriteBytes(dir.File("file"), "");
    EXPECT_FALSE(ListArticleFiles(dir.File("file"), {}));
}

// Letters are folded before comparing, so "a.txt" sorts before "B.txt"; a name that is a prefix of
// another sorts first, and names that fold alike still get a fixed order.
TEST(FileNameLess, FoldsLettersAndIsTotal) {
    EXPECT_TRUE(FileNameLess("a.txt", "B.txt"));
    EXPECT_TRUE(FileNameLess("B", "b"));  // equal when folded: by bytes
    EXPECT_FALSE(FileNameLess("b", "B"));
    EXPECT_TRUE(FileNameLess("ab", "abc"));
    EXPECT_TRUE(FileNameLess("abcdefgh1", "ABCDEFGH2"));
}

}  // namespace
}  // namespace proseloom
