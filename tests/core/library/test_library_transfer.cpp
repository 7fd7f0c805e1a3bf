/*
 * Tests importing a folder of text files into a template or element library, and exporting a
 * library back to a folder, through ImportFolder, ExportLibrary and their report and message
 * helpers. The fixture opens two LibraryStore objects on stores inside a temporary folder, creates
 * one library in each, and makes an input folder that each test fills with Put before importing.
 * Results are read back through Records, ReadTextField or ReadElementRecord, and exported folders
 * are compared byte for byte through FolderBytes. Import tests vary the kind, mode, batch size,
 * filter, target record and clash rule; export tests cover file names, extensions, encoding and
 * targets that cannot be written.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <map>

#include "core/library/library_export.h"
#include "core/library/library_import.h"
#include "core/textio/files.h"
#include "core/textio/paths.h"
#include "core/textio/text_files.h"
#include "temp_folder.h"

namespace proseloom {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::WriteBytes;

// Maps each top-level entry's file name to its whole contents, so two folders compare with one map
// equality regardless of listing order; a failed read yields "?", and subfolders are not descended
// into.
std::map<std::string, std::string> FolderBytes(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = ReadWholeFile(entry.path().string()).ValueOr("?");
    return files;
}

class LibraryTransferTest : public ::testing::Test {
protected:
    // Each store is opened before a library is created in it, and the input folder is made here so
    // tests only add files; a fatal failure in any step makes gtest skip the test body.
    void SetUp() override {
        ASSERT_TRUE(templates.Open(folder.Store("模板库")));
        ASSERT_TRUE(elements.Open(folder.Store("元素库")));
        ASSERT_TRUE(templates.CreateLibrary("模板库", kTemplateSchema));
        ASSERT_TRUE(elements.CreateLibrary("元素库", kElementSchema));
        fs::create_directories(Input());
    }
    fs::path Input() const { return folder.Path() / "输入"; }
    void Put(const std::string& name, const std::string& bytes) {
        WriteBytes(Input() / name, bytes);
    }
    // ListRecords takes no library name, so the library is selected first; a failed listing gives
    // an empty vector, so later size checks fail instead of the helper aborting.
    std::vector<RecordSummary> Records(LibraryStore& store, const std::string& library) {
        EXPECT_TRUE(store.SelectLibrary(library));
        return store.ListRecords().value_or(std::vector<RecordSummary>{});
    }

    // Declared before the stores, so it is constructed before them and destroyed after them.
    TempFolder folder;
    LibraryStore templates;
    LibraryStore elements;
};

// Under default options the two .txt files become two entries in name order and the .htm file is
// not imported; the blank in "b c" is dropped from the entry name.
TEST_F(LibraryTransferTest, EachFileBecomesAnEntryNamedWithoutBlanks) {
    Put("a.txt", "甲");
    Put("b c.txt", Utf8ToGb18030("乙"));
    Put("skip.htm", "x");
    ImportOptions options;
    options.batchSize = 1;  // several transactions
    auto report = ImportFolder(templates, "模板库", Input().string(), options);
    ASSERT_TRUE(report) << report.Message();
    EXPECT_EQ(report->imported, 2);
    const auto records = Records(templates, "模板库");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].name, "a");
    EXPECT_EQ(records[1].name, "bc");
    // Field 2 of record 2 is the content of "bc", which must read back as UTF-8 even though the
    // file held GB18030 bytes.
    EXPECT_EQ(templates.ReadTextField(2, 2), "乙");
    EXPECT_EQ(ImportDoneText(*report), "导入了 2 个文件！");
    EXPECT_EQ(JoinQuestion(LibraryKind::Template),
              "确定要将导入的所有文件内容堆积在一个模板里？你可以取消当前导入动作，重新选择每篇新建"
              "，或路径列表");
}

// Paths mode stores no file contents: one element named after the file count holds the full paths
// joined by CRLF in name order, with type 0 and the pathList flag set in its parameters.
TEST_F(LibraryTransferTest, PathListModeMakesOneTextElementWithThePathListOn) {
    for (const char* name : {"1.txt", "2.txt", "3.txt"}) Put(name, "x");
    ImportOptions options;
    options.kind = LibraryKind::Element;
    options.mode = ImportMode::Paths;
    auto report = ImportFolder(elements, "元素库", Input().string(), options);
    ASSERT_TRUE(report) << report.Message();
    EXPECT_EQ(report->entryName, "导入的3个文件");
    auto record = elements.ReadElementRecord(report->entryRecord);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->name, "导入的3个文件");
    EXPECT_EQ(record->type, 0);
    EXPECT_EQ(record->content, (Input() / "1.txt").string() + "\r\n" +
                                   (Input() / "2.txt").string() + "\r\n" +
                                   (Input() / "3.txt").string());
    EXPECT_TRUE(
        std::get<TextParams>(ParseElementParams(record->params, ElementType::Text)).pathList);
}

// Join mode concatenates the contents with no separator, and a pathList flag passed in through
// elementParams must come out turned off, since the content is not a path list.
TEST_F(LibraryTransferTest, ContentModeClearsAPathListLeftOnInTheParameters) {
    Put("1.txt", "一");
    Put("2.txt", "二");
    TextParams leftOver;
    leftOver.pathList = true;
    ImportOptions options;
    options.kind = LibraryKind::Element;
    options.mode = ImportMode::Join;
    options.elementParams = FormatElementParams(leftOver, ElementType::Text);
    auto report = ImportFolder(elements, "元素库", Input().string(), options);
    ASSERT_TRUE(report) << report.Message();
    auto record = elements.ReadElementRecord(report->entryRecord);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->content, "一二");
    EXPECT_FALSE(
        std::get<TextParams>(ParseElementParams(record->params, ElementType::Text)).pathList);
}

// With targetRecord set, Join overwrites record 1 instead of adding one: the name is kept, the
// content is replaced, the type goes from 3 to 0 and the record count stays 1.
TEST_F(LibraryTransferTest, JoinIntoAChosenEntryWritesThatEntry) {
    ASSERT_TRUE(elements.SelectLibrary("元素库"));
    ASSERT_TRUE(elements.AddElementRecord({"旧", "旧内容", 3, "1┊?┊2"}));
    Put("1.txt", "新");
    ImportOptions options;
    options.kind = LibraryKind::Element;
    options.mode = ImportMode::Join;
    options.targetRecord = 1;
    auto report = ImportFolder(elements, "元素库", Input().string(), options);
    ASSERT_TRUE(report) << report.Message();
    EXPECT_EQ(report->entryName, "旧");
    auto record = elements.ReadElementRecord(1);
    EXPECT_EQ(record->content, "新");
    EXPECT_EQ(record->type, 0);
    EXPECT_EQ(elements.RecordCount(), 1);
}

// Each kind of unusable input lands in skipped with a reason, keyed here by file name, and only
// stored files count toward imported and the done text.
TEST_F(LibraryTransferTest, BadFilesAreSkippedWithReasonsAndOnlySuccessesCount) {
    Put("good.txt", "好");
    Put("binary.txt", std::string("\x01\x02\0\x03\xff", 5));
    Put("locked.txt", "x");
    // No permissions make the file unreadable for an ordinary user but not for root, so
    // canStillRead decides whether locked.txt is expected among the skipped or the imported files.
    fs::permissions(Input() / "locked.txt", fs::perms::none);
    const bool canStillRead = std::ifstream(Input() / "locked.txt").good();  // root reads anything
    // A named pipe passes the .txt filter by name but is not a regular file.
    ASSERT_EQ(mkfifo((Input() / "pipe.txt").c_str(), 0600), 0);
    // 250 bytes in all with the 4 bytes of ".txt".
    const std::string longName(250 - 4, 'n');
    Put(longName + ".txt", "长");
    ImportOptions options;
    auto report = ImportFolder(templates, "模板库", Input().string(), options);
    ASSERT_TRUE(report) << report.Message();
    std::map<std::string, std::string> skipped;
    for (const SkippedFile& file : report->skipped) skipped[FileNameOf(file.path)] = file.reason;
    EXPECT_EQ(skipped.count("binary.txt"), 1u);
    EXPECT_EQ(skipped.count("pipe.txt"), 1u);
    EXPECT_EQ(skipped.count("locked.txt"), canStillRead ? 0u : 1u);
    // good.txt and the long name always import, plus locked.txt when it is readable: 3, otherwise
    // 2.
    const int expected = canStillRead ? 3 : 2;
    EXPECT_EQ(report->imported, expected);
    EXPECT_EQ(static_cast<int>(Records(templates, "模板库").size()), expected);
    // Searched with find because the done text goes on to list the skipped files after the count
    // line.
    EXPECT_NE(ImportDoneText(*report).find("导入了 " + std::to_string(expected) + " 个文件！"),
              std::string::npos);
    EXPECT_NE(ImportDoneText(*report).find("binary.txt"), std::string::npos);
    // The 246-byte name is cut to fit the name field, and said so.
    ASSERT_FALSE(report->notes.empty());
    // The long-named file is expected as the last record, its name cut to 100 bytes.
    EXPECT_EQ(Records(templates, "模板库").back().name, std::string(100, 'n'));
}

// A name containing 【 is refused for an element library: that file goes to skipped, no cutting
// note is made, and only 丙 is stored.
TEST_F(LibraryTransferTest, RefusedNamesAreSkippedNotCutIntoShape) {
    Put("甲【乙.txt", "x");
    Put("丙.txt", "y");
    ImportOptions options;
    options.kind = LibraryKind::Element;
    auto report = ImportFolder(elements, "元素库", Input().string(), options);
    ASSERT_TRUE(report) << report.Message();
    EXPECT_EQ(report->imported, 1);
    ASSERT_EQ(report->skipped.size(), 1u);
    EXPECT_TRUE(report->notes.empty());
    EXPECT_EQ(Records(elements, "元素库").size(), 1u);
}

// A library file with invalid contents makes import and export both fail, while its bytes stay
// unchanged and no output folder is created.
TEST_F(LibraryTransferTest, ADamagedLibraryFailsCleanly) {
    Put("a.txt", "x");
    WriteBytes(folder.Store("模板库") / "坏.EDB", "not a library");
    EXPECT_FALSE(ImportFolder(templates, "坏", Input().string(), ImportOptions{}));
    EXPECT_FALSE(ExportLibrary(templates, "坏", (folder.Path() / "出").string(), ".txt"));
    EXPECT_EQ(ReadWholeFile(folder.Store("模板库") / "坏.EDB").ValueOr(""), "not a library");
    EXPECT_FALSE(fs::exists(folder.Path() / "出"));
}

// With no file matching, the failure message ends with the filter exactly as given; a library name
// that does not exist fails too.
TEST_F(LibraryTransferTest, NothingMatchingIsAFailureNamingTheFilter) {
    Put("a.doc", "x");
    ImportOptions options;
    options.filter = "*.txt|*.htm";
    auto report = ImportFolder(templates, "模板库", Input().string(), options);
    ASSERT_FALSE(report);
    EXPECT_EQ(report.Message(), "选择的文件夹没有找到文件，请检查过滤设置：*.txt|*.htm");
    auto missing = ImportFolder(templates, "无此库", Input().string(), options);
    EXPECT_FALSE(missing);
}

TEST_F(LibraryTransferTest, ExportNamesAndExtension) {
    struct Case {
        const char* filter;
        const char* extension;
    };
    // The extension comes from the first pattern, a bare "htm" gains a leading dot, and an empty
    // or "*.*" filter gives none.
    for (const Case& c : {Case{"*.txt", ".txt"}, Case{"*.txt|*.htm", ".txt"}, Case{"htm", ".htm"},
                          Case{"", ""}, Case{"*.*", ""}})
        EXPECT_EQ(ExportExtension(c.filter), c.extension) << c.filter;
    // Slash and colon are swapped for their full-width forms rather than dropped.
    EXPECT_EQ(ExportFileName("a/b:c", ".txt"), "a／b：c.txt");
    // 240 ASCII bytes plus two Chinese characters; the result must stay within 255 bytes and still
    // end in the extension.
    const std::string longName =
        ExportFileName(std::string(200, 'x') + std::string(40, 'y') + "汉字", ".txt");
    EXPECT_LE(longName.size(), 255u);
    EXPECT_EQ(longName.substr(longName.size() - 4), ".txt");
}

// Export writes each live record to its own file with content converted to GB18030, leaves out the
// record marked deleted, and writes content longer than kOverflowLimit in full.
TEST_F(LibraryTransferTest, ExportWritesGb18030SkipsDeletedAndCarriesOverflow) {
    ASSERT_TRUE(elements.SelectLibrary("元素库"));
    const std::string big(kOverflowLimit + 10, 'z');
    ASSERT_TRUE(elements.AddElementRecords(
        {{"a/b:c", "中文", 0, ""}, {"删", "x", 0, ""}, {"大", big, 0, ""}}));
    // MarkDeleted acts on the current record, so record 2 is made current first.
    ASSERT_TRUE(elements.GoToRecord(2));
    ASSERT_TRUE(elements.MarkDeleted());
    const fs::path out = folder.Path() / "出";
    auto report = ExportLibrary(elements, "元素库", out.string(), ExportExtension("*.txt|*.htm"));
    ASSERT_TRUE(report) << report.Message();
    EXPECT_EQ(report->written, 2);
    EXPECT_EQ(ExportDoneText(*report), "导出了 2 个文件！");
    auto files = FolderBytes(out);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files["a／b：c.txt"], Utf8ToGb18030("中文"));
    // big is all ASCII, whose GB18030 bytes equal its UTF-8 bytes.
    EXPECT_EQ(files["大.txt"], big);
}

// An existing file is overwritten and the pipe's path ends up holding the content, while a folder
// at a target path becomes a failure naming the entry; the other two still count as written.
TEST_F(LibraryTransferTest, ExportReplacesFilesAndListsTheOnesItCannotWrite) {
    ASSERT_TRUE(templates.SelectLibrary("模板库"));
    ASSERT_TRUE(templates.AddTemplateRecords({{"旧", "新内容"}, {"目录", "x"}, {"管道", "y"}}));
    const fs::path out = folder.Path() / "出";
    // A folder occupying 目录.txt makes that one write impossible.
    fs::create_directories(out / "目录.txt");
    WriteBytes(out / "旧.txt", "旧内容");
    ASSERT_EQ(mkfifo((out / "管道.txt").c_str(), 0600), 0);
    auto report = ExportLibrary(templates, "模板库", out.string(), ".txt");
    ASSERT_TRUE(report) << report.Message();
    EXPECT_EQ(report->written, 2);
    ASSERT_EQ(report->failures.size(), 1u);
    // rfind with position 0 tests that the failure text starts with the entry name and "：".
    EXPECT_EQ(report->failures[0].rfind("目录：", 0), 0u) << report->failures[0];
    EXPECT_EQ(ReadWholeFile((out / "旧.txt").string()).ValueOr("?"), Utf8ToGb18030("新内容"));
    EXPECT_EQ(ReadWholeFile((out / "管道.txt").string()).ValueOr("?"), "y");
    // No temporary file is left behind.
    EXPECT_EQ(FolderBytes(out).size(), 3u);
}

// Names that clean to one file name, and two entries of one name, each get their own file.
TEST_F(LibraryTransferTest, ExportGivesEveryEntryItsOwnFile) {
    ASSERT_TRUE(templates.SelectLibrary("模板库"));
    // "a?b" cleans to "a？b" and takes it; "q\"r" cleans to "qr" by dropping the quote, so the
    // later "qr" gets a number.
    ASSERT_TRUE(templates.AddTemplateRecords({{"a?b", "1"},
                                              {"a？b", "2"},
                                              {"q\"r", "3"},
                                              {"qr", "4"},
                                              {"同", "5"},
                                              {"同", "6"},
                                              {"a？b1", "7"}}));
    const fs::path out = folder.Path() / "出";
    auto report = ExportLibrary(templates, "模板库", out.string(), ".txt");
    ASSERT_TRUE(report) << report.Message();
    EXPECT_EQ(report->written, 7);
    // The second entry gets a？b2 rather than a？b1 because the seventh entry's own name already
    // claims a？b1, though it comes later.
    const std::map<std::string, std::string> expected = {
        {"a？b.txt", "1"}, {"a？b2.txt", "2"}, {"qr.txt", "3"},   {"qr1.txt", "4"},
        {"同.txt", "5"},   {"同1.txt", "6"},   {"a？b1.txt", "7"}};
    EXPECT_EQ(FolderBytes(out), expected);
    // Only entries that had a number appended are listed, as name → file name, in record order.
    EXPECT_EQ(report->numbered,
              (std::vector<std::string>{"a？b → a？b2.txt", "qr → qr1.txt", "同 → 同1.txt"}));
    // The first line of the done text is the count; the numbered list follows after a newline.
    EXPECT_EQ(ExportDoneText(*report).substr(0, ExportDoneText(*report).find('\n')),
              "导出了 7 个文件！");
}

// "a b.txt" and "ab.txt" both give "ab", and the library already holds a live "ab".
TEST_F(LibraryTransferTest, ImportNeverAddsASecondLiveEntryOfOneName) {
    Put("a b.txt", "一");
    Put("ab.txt", "二");
    Put("c.txt", "三");
    struct Case {
        ImportClash clash;
        int batchSize;
        int imported;
        std::vector<std::string> live;  // name=content, record order
        std::size_t replaced;
    };
    // Both "a b.txt" and "ab.txt" clash with the old ab in every case. Under Replace each clash
    // deletes the live entry it meets, first the old ab, then the ab from "a b.txt", so two
    // records end deleted and ab=二 stays; batch size 1 must give the same result as 500.
    const Case cases[] = {
        {ImportClash::Skip, 500, 1, {"ab=旧", "c=三"}, 0},
        {ImportClash::Rename, 500, 3, {"ab=旧", "ab1=一", "ab2=二", "c=三"}, 0},
        {ImportClash::Replace, 500, 3, {"ab=二", "c=三"}, 2},
        {ImportClash::Replace, 1, 3, {"ab=二", "c=三"}, 2},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A fresh library per case keeps earlier cases' records out of the clash checks.
        const std::string library = "库" + std::to_string(++n);
        ASSERT_TRUE(templates.CreateLibrary(library, kTemplateSchema));
        ASSERT_TRUE(templates.SelectLibrary(library));
        ASSERT_TRUE(templates.AddTemplateRecords({{"ab", "旧"}}));
        ImportOptions options;
        options.onClash = c.clash;
        options.batchSize = c.batchSize;
        auto report = ImportFolder(templates, library, Input().string(), options);
        ASSERT_TRUE(report) << report.Message();
        EXPECT_EQ(report->imported, c.imported) << library;
        EXPECT_EQ(report->clashes.size(), 2u) << library;
        EXPECT_EQ(report->replaced.size(), c.replaced) << library;
        std::vector<std::string> live;
        int deleted = 0;
        // Deleted records stay in the listing, so they are counted apart from the live
        // name=content list.
        for (const RecordSummary& record : Records(templates, library)) {
            if (record.deleted) {
                ++deleted;
                continue;
            }
            live.push_back(record.name + "=" +
                           templates.ReadTextField(2, record.recordNumber).value_or("?"));
        }
        EXPECT_EQ(live, c.live) << library;
        EXPECT_EQ(deleted, static_cast<int>(c.replaced)) << library;
    }
    // The same folder twice, by default: the second run adds nothing and lists every file.
    auto again = ImportFolder(templates, "库2", Input().string(), ImportOptions{});
    ASSERT_TRUE(again) << again.Message();
    // 库2 holds ab, ab1, ab2 and c from the Rename case, so each file's cleaned name (ab, ab, c) is
    // already live and is skipped under the default rule, listed with its full path.
    EXPECT_EQ(again->imported, 0);
    EXPECT_EQ(again->clashesSkipped, 3);
    EXPECT_EQ(ImportDoneText(*again),
              "导入了 0 个文件！\n3 个文件的名称已有：\n已有同名的模板“ab”：" +
                  (Input() / "a b.txt").string() + "（跳过）\n已有同名的模板“ab”：" +
                  (Input() / "ab.txt").string() + "（跳过）\n已有同名的模板“c”：" +
                  (Input() / "c.txt").string() + "（跳过）");
}

// A Paths-mode entry is one entry for clash checks: the repeat run skips it while counting all 3
// files, and Rename gives the new entry a numbered name, leaving 2 records.
TEST_F(LibraryTransferTest, AJoinedEntryFollowsTheClashRuleAndAStopSaysWhatWasDone) {
    for (const char* name : {"1.txt", "2.txt", "3.txt"}) Put(name, "x");
    ImportOptions options;
    options.kind = LibraryKind::Element;
    options.mode = ImportMode::Paths;
    ASSERT_TRUE(ImportFolder(elements, "元素库", Input().string(), options));
    auto skipped = ImportFolder(elements, "元素库", Input().string(), options);
    ASSERT_TRUE(skipped) << skipped.Message();
    EXPECT_EQ(skipped->imported, 0);
    EXPECT_EQ(skipped->clashesSkipped, 3);
    options.onClash = ImportClash::Rename;
    auto renamed = ImportFolder(elements, "元素库", Input().string(), options);
    ASSERT_TRUE(renamed) << renamed.Message();
    EXPECT_EQ(renamed->entryName, "导入的3个文件1");
    EXPECT_EQ(Records(elements, "元素库").size(), 2u);

    int polls = 0;
    // The callback answers true from its third poll on; the run stops with 2 of the 3 files
    // imported and reports the remaining one.
    auto stopped = ImportFolder(templates, "模板库", Input().string(), ImportOptions{}, {},
                                [&polls] { return ++polls > 2; });
    ASSERT_TRUE(stopped) << stopped.Message();
    EXPECT_TRUE(stopped->stopped);
    EXPECT_EQ(stopped->imported, 2);
    EXPECT_EQ(ImportDoneText(*stopped),
              "导入了 2 个文件！\n已中断：导入了 2 个文件（共 3 个，余下 1 个没有处理）");
}

// Export, import and export again must give identical bytes, so names with full-width characters,
// CRLF, markup, empty content, a character outside the BMP and the euro sign must all pass through
// GB18030 and back unchanged.
TEST_F(LibraryTransferTest, RoundTripGivesByteIdenticalFolders) {
    ASSERT_TRUE(templates.SelectLibrary("模板库"));
    ASSERT_TRUE(templates.AddTemplateRecords({{"标题：一", "第一行\r\n<p>正文</p>"},
                                              {"a／b", "ascii only"},
                                              {"空", ""},
                                              {"生僻", "𠀀字 €"}}));
    const fs::path first = folder.Path() / "一";
    const fs::path second = folder.Path() / "二";
    ASSERT_TRUE(ExportLibrary(templates, "模板库", first.string(), ".txt"));
    ASSERT_TRUE(templates.CreateLibrary("新库", kTemplateSchema));
    auto imported = ImportFolder(templates, "新库", first.string(), ImportOptions{});
    ASSERT_TRUE(imported) << imported.Message();
    // All four entries import, the one with empty content included.
    EXPECT_EQ(imported->imported, 4);
    ASSERT_TRUE(ExportLibrary(templates, "新库", second.string(), ".txt"));
    EXPECT_EQ(FolderBytes(first), FolderBytes(second));
    EXPECT_EQ(FolderBytes(first).size(), 4u);
}

}  // namespace
}  // namespace proseloom
