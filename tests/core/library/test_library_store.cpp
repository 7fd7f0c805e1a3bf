/*
 * Tests a LibraryStore that keeps named libraries of element and template records as files in a
 * data folder, with SQLite underneath. The fixture opens a fresh store on a temporary folder. Each
 * test then creates and selects a library and drives records through field writes, navigation,
 * delete marks, overflow files, renames, deletes and reopens. It checks both the return values and
 * the files left on disk. Failures are read through LastErrorText, which the tests expect to carry
 * a "(错误码:" prefix and no English words, and through LastErrorCode, compared with SQLite result
 * codes.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include "core/library/library_store.h"
#include "core/textio/files.h"
#include "core/textio/text_files.h"
#include "temp_folder.h"

namespace proseloom {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::WriteBytes;

// Concatenates piece times times; reserving first avoids regrowth, and zero times gives an empty
// string. For example, Repeat("参", 250) is 250 characters: 750 UTF-8 bytes but, as the test below
// counts them, 500 GB18030 bytes.
std::string Repeat(std::string_view piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// Fields go in the order name, content, type, params, the same order used when a test builds an
// expected ElementRecord. Tests compare against these defaults ("内容", 0, "参数") to show that a
// refused write left a record untouched.
ElementRecord Element(std::string name, std::string content = "内容", int type = 0) {
    return {std::move(name), std::move(content), type, "参数"};
}

// True when the part after "(错误码:N) " holds a word of ASCII letters, i.e. SQLite's English.
bool HasEnglishWord(const std::string& errorText) {
    // The scan starts at the ") " that closes the code prefix, or at the start if there is none.
    // For example, "(错误码:1) 不是库文件" gives false, while "(错误码:1) no such table" gives true at "suc".
    const std::size_t start = errorText.find(") ");
    int run = 0;
    for (std::size_t i = start == std::string::npos ? 0 : start; i < errorText.size(); ++i) {
        const char c = errorText[i];
        // Only consecutive ASCII letters count: every byte of a multi-byte UTF-8 character is 0x80
        // or above and resets the run, and so does a space. Two-letter words never reach three.
        run = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ? run + 1 : 0;
        if (run >= 3) return true;
    }
    return false;
}

// Runs SQL on a second connection to a library file, as another process would.
sqlite3* OtherConnection(const fs::path& file, const char* sql) {
    // READWRITE without CREATE means a missing file fails to open rather than being made. EXPECT
    // failures are not fatal, so the handle is returned either way, and the caller must close it.
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    return db;
}

// The store is declared after tmp, so it is destroyed first; each test gets its own temporary
// folder and a store already opened on its "元素库" data folder.
class LibraryStoreTest : public ::testing::Test {
protected:
    // A failed Open aborts the test before the body runs.
    void SetUp() override { ASSERT_TRUE(store.Open(tmp.Store("元素库"))); }

    // A library "甲" holding the given element names.
    void MakeElements(const std::vector<std::string>& names, std::string_view library = "甲") {
        // The ASSERTs here only return from this helper on failure. Table tests pass a distinct
        // library name per case, so each case starts from a fresh library with records 1 to n
        // holding the Element defaults.
        ASSERT_TRUE(store.CreateLibrary(library, kElementSchema)) << store.LastErrorText();
        ASSERT_TRUE(store.SelectLibrary(library)) << store.LastErrorText();
        for (const auto& name : names) ASSERT_TRUE(store.AddElementRecord(Element(name)));
    }

    TempFolder tmp;
    LibraryStore store;
};

// Open records the last path component as FolderName and gives Folder with a trailing slash. The
// same name results when the argument already ends in a slash, and the directory is created.
// Opening below a regular file ("plain") must fail with a coded error.
TEST_F(LibraryStoreTest, OpenKeepsFolderAndCreatesIt) {
    EXPECT_EQ(store.FolderName(), "元素库");
    EXPECT_EQ(store.Folder(), tmp.Store("元素库").string() + "/");
    EXPECT_TRUE(fs::is_directory(tmp.Store("元素库")));

    LibraryStore other;
    EXPECT_TRUE(other.Open(tmp.Store("模板库").string() + "/"));
    EXPECT_EQ(other.FolderName(), "模板库");

    WriteBytes(tmp.Path() / "plain", "x");
    EXPECT_FALSE(other.Open(tmp.Path() / "plain" / "库"));
    EXPECT_NE(other.LastErrorText().find("(错误码:"), std::string::npos);
}

// EnsureFirstTemplateLibrary is called twice, yet there is still one library with one record, so a
// second call adds nothing. The first element library starts empty with four fields and no memo
// file.
TEST_F(LibraryStoreTest, FirstRunLibraries) {
    LibraryStore templates;
    ASSERT_TRUE(templates.Open(tmp.Store("模板库")));
    ASSERT_TRUE(EnsureFirstTemplateLibrary(templates));
    ASSERT_TRUE(EnsureFirstTemplateLibrary(templates));
    EXPECT_EQ(templates.ListLibraries(false), std::vector<std::string>{"模板库"});
    ASSERT_TRUE(templates.SelectLibrary("模板库"));
    ASSERT_EQ(templates.RecordCount(), 1);
    const auto record = templates.ReadTemplateRecord(1);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->name, "模板");
    EXPECT_EQ(record->content, kFirstTemplateText);
    // The first template text begins with two bracketed element references and a CRLF line ending.
    const std::string firstLine = "【标题元素】_【关键词元素】\r\n";
    EXPECT_EQ(record->content.substr(0, firstLine.size()), firstLine);

    ASSERT_TRUE(EnsureFirstElementLibrary(store));
    EXPECT_EQ(store.ListLibraries(false), std::vector<std::string>{"元素库"});
    ASSERT_TRUE(store.SelectLibrary("元素库"));
    EXPECT_EQ(store.RecordCount(), 0);
    EXPECT_EQ(store.FieldCount(), 4);
    EXPECT_FALSE(fs::exists(store.MemoFilePath("元素库")));
}

// AddBlankRecord makes the new record current (number 3). Reads given a record number also move to
// it: after reading record 1 at the end, RecordNumber is 1.
TEST_F(LibraryStoreTest, FieldsRoundTripAndRecordNavigation) {
    MakeElements({"一", "二"});
    ASSERT_TRUE(store.AddBlankRecord());
    EXPECT_EQ(store.RecordNumber(), 3);
    EXPECT_EQ(store.ReadTextField(1), "");
    ASSERT_TRUE(store.WriteTextField(1, "三\r\n行"));
    ASSERT_TRUE(store.WriteIntegerField(3, 4));
    ASSERT_TRUE(store.WriteTextField(4, "a┊?┊b"));
    EXPECT_EQ(store.ReadTextField(1, 3), "三\r\n行");
    EXPECT_EQ(store.ReadNumberField(3, 3), 4);
    EXPECT_EQ(store.ReadTextField(2, 1), "内容");
    EXPECT_EQ(store.RecordNumber(), 1);

    // The comma operator runs GoToRecord(2) first, then takes that record's bookmark; the
    // navigation result itself is discarded.
    const std::int64_t second = (store.GoToRecord(2), store.Bookmark());
    ASSERT_TRUE(store.GoToLastRecord());
    EXPECT_EQ(store.RecordNumber(), 3);
    ASSERT_TRUE(store.GoToBookmark(second));
    EXPECT_EQ(store.RecordNumber(), 2);

    // Record numbers are 1-based: 0, -1 and 4 (past three records) are refused, as are field 5 of
    // four fields and record 9.
    for (int bad : {-1, 0, 4}) EXPECT_FALSE(store.GoToRecord(bad)) << bad;
    EXPECT_FALSE(store.ReadTextField(5, 1));
    EXPECT_FALSE(store.ReadTextField(1, 9));
    EXPECT_NE(store.LastErrorText().find("(错误码:"), std::string::npos);
    EXPECT_FALSE(store.WriteTextField(3, "文本"));  // field 3 holds a number
}

// Saving an element writes fields 2 to 4 together: a refused value leaves the record as it was.
TEST_F(LibraryStoreTest, ElementFieldsAreSavedWholeOrNotAtAll) {
    // The cases straddle the 500-byte params limit. 500 + "x" is 501 bytes, and one more "参" is
    // 502. Exactly 500 is accepted, and a missing content keeps "内容" while type and params still
    // change.
    const std::string params500 = Repeat("参", 250);  // 500 GB18030 bytes
    const struct {
        const char* what;
        std::optional<std::string> content;
        int type;
        std::string params;
        int record;
        bool ok;
    } cases[] = {
        {"params over 500 bytes", "新内容", 3, params500 + "x", 1, false},
        {"params of 251 double-byte characters", "新内容", 3, params500 + "参", 1, false},
        {"record out of range", "新内容", 3, "p", 3, false},
        {"params at the limit", "新内容", 3, params500, 1, true},
        {"content left alone", std::nullopt, 4, "q", 2, true},
    };
    for (const auto& c : cases) {
        // Each case gets its own library named after its description, so no earlier write can leak
        // into a later case.
        MakeElements({"一", "二"}, c.what);
        // The view points into c.content, which lives in the cases array for the whole call.
        const std::optional<std::string_view> content =
            c.content ? std::optional<std::string_view>(*c.content) : std::nullopt;
        EXPECT_EQ(store.WriteElementFields(c.record, content, c.type, c.params), c.ok) << c.what;
        // Record 3 does not exist in the out-of-range case, so record 1 is read to show that
        // nothing changed.
        const int shown = c.record <= 2 ? c.record : 1;
        const auto record = store.ReadElementRecord(shown);
        ASSERT_TRUE(record) << store.LastErrorText();
        // An accepted write expects the new type and params, with the given content or "内容" when
        // none was given. For example, "content left alone" expects {"二", "内容", 4, "q"}. A refused
        // write expects the untouched Element defaults.
        const ElementRecord expected =
            c.ok ? ElementRecord{record->name, c.content.value_or("内容"), c.type, c.params}
                 : Element(record->name);
        EXPECT_EQ(record->content, expected.content) << c.what;
        EXPECT_EQ(record->type, expected.type) << c.what;
        EXPECT_EQ(record->params, expected.params) << c.what;
        if (!c.ok) {
            EXPECT_NE(store.LastErrorText().find("(错误码:"), std::string::npos) << c.what;
        }
    }
    // Repeating the 501-byte refusal on the first case's library checks that the error text names
    // the field ("字段4").
    ASSERT_TRUE(store.SelectLibrary("params over 500 bytes"));
    EXPECT_FALSE(store.WriteElementFields(1, "新内容", 3, params500 + "x"));
    EXPECT_NE(store.LastErrorText().find("字段4"), std::string::npos) << store.LastErrorText();

    // Element writes on a template library are refused and leave the template content as it was.
    ASSERT_TRUE(store.CreateLibrary("模", kTemplateSchema));
    ASSERT_TRUE(store.SelectLibrary("模"));
    ASSERT_TRUE(store.AddTemplateRecord({"模板", "文"}));
    EXPECT_FALSE(store.WriteElementFields(1, "新", 0, ""));
    EXPECT_EQ(store.ReadTemplateRecord(1)->content, "文");
}

// big is one ASCII byte over kOverflowLimit. The overflow path is computed from record 1's
// bookmark before any write, so the same path can be checked after each step.
TEST_F(LibraryStoreTest, SavedElementContentOverflowsAndComesBack) {
    MakeElements({"大"});
    const std::string big = Repeat("x", kOverflowLimit + 1);
    const fs::path file = store.OverflowFilePath(store.Bookmark());
    // A refused params writes no overflow file either.
    EXPECT_FALSE(store.WriteElementFields(1, big, 1, Repeat("p", 501)));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(store.ReadElementRecord(1)->content, "内容");

    ASSERT_TRUE(store.WriteElementFields(1, big, 1, "p")) << store.LastErrorText();
    // A false third argument reads the stored field as is, which holds kOverflowMarker while the
    // text lives in the file.
    EXPECT_EQ(store.ReadTextField(2, 1, false), kOverflowMarker);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_TRUE(store.ReadElementRecord(1)->content == big);
    const std::string bigger = big + "y";
    ASSERT_TRUE(store.WriteElementFields(1, bigger, 2, "q"));
    EXPECT_TRUE(store.ReadElementRecord(1)->content == bigger);
    // Leaving the content alone keeps the overflow file.
    ASSERT_TRUE(store.WriteElementFields(1, std::nullopt, 0, "r"));
    EXPECT_TRUE(store.ReadElementRecord(1)->content == bigger);
    ASSERT_TRUE(store.WriteElementFields(1, "短", 0, "r"));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(store.ReadElementRecord(1)->content, "短");
    // An iterator equal to the end iterator means the library folder "甲" is empty: the short write
    // removed the last overflow file.
    EXPECT_EQ(fs::directory_iterator(store.LibraryFolderPath("甲")), fs::directory_iterator());
}

// A second argument of true lets NameExists count records marked deleted. Until the purge on
// close, the marked record keeps its number and the count stays 3.
TEST_F(LibraryStoreTest, RecordNumbersSurviveReopenAndPurgeKeepsBookmarks) {
    MakeElements({"一", "二", "三"});
    ASSERT_TRUE(store.GoToRecord(3));
    const std::int64_t third = store.Bookmark();
    ASSERT_TRUE(store.GoToRecord(2));
    ASSERT_TRUE(store.MarkDeleted());
    EXPECT_TRUE(store.IsDeleted());
    EXPECT_TRUE(store.NameExists("二", true));
    EXPECT_FALSE(store.NameExists("二", false));
    EXPECT_EQ(store.RecordCount(), 3);  // deleted records keep their numbers until purge

    // After CloseAll and reopen the marked record is gone. "三" moves from record 3 to record 2 but
    // keeps the same bookmark, so bookmarks survive the purge while record numbers shift.
    store.CloseAll();
    ASSERT_TRUE(store.Open(tmp.Store("元素库")));
    ASSERT_TRUE(store.SelectLibrary("甲"));
    ASSERT_EQ(store.RecordCount(), 2);
    EXPECT_EQ(store.ReadTextField(1, 2), "三");
    EXPECT_EQ(store.Bookmark(), third);
    EXPECT_FALSE(store.NameExists("二", true));
}

// A mark undone before close is not purged: both records and their order remain.
TEST_F(LibraryStoreTest, UndeleteBeforeCloseKeepsTheRecord) {
    MakeElements({"一", "二"});
    ASSERT_TRUE(store.GoToRecord(1));
    ASSERT_TRUE(store.MarkDeleted());
    ASSERT_TRUE(store.Undelete());
    store.CloseAll();
    ASSERT_TRUE(store.Open(tmp.Store("元素库")));
    ASSERT_TRUE(store.SelectLibrary("甲"));
    EXPECT_EQ(store.RecordCount(), 2);
    EXPECT_EQ(store.ReadTextField(1, 1), "一");
    EXPECT_FALSE(store.IsDeleted());
}

// Several records marked at once, in one transaction: they go at the purge like single marks.
TEST_F(LibraryStoreTest, MarkingSeveralDeletedAtOnce) {
    MakeElements({"一", "二", "三", "四"});
    std::vector<std::int64_t> bookmarks;
    for (int record : {1, 3, 4}) {
        ASSERT_TRUE(store.GoToRecord(record));
        bookmarks.push_back(store.Bookmark());
    }
    ASSERT_TRUE(store.MarkDeletedBookmarks(bookmarks));
    EXPECT_FALSE(store.NameExists("三", false));
    EXPECT_TRUE(store.NameExists("二", false));
    ASSERT_TRUE(store.UndeleteBookmarks({bookmarks[2]}));
    store.CloseAll();
    ASSERT_TRUE(store.Open(tmp.Store("元素库")));
    ASSERT_TRUE(store.SelectLibrary("甲"));
    ASSERT_EQ(store.RecordCount(), 2);
    EXPECT_EQ(store.ReadTextField(1, 1), "二");
    EXPECT_EQ(store.ReadTextField(1, 2), "四");
}

// AddElementRecord leaves the new record current, so MarkDeleted marks "二". ListRecords reports
// each record's name, type, 1-based record number and mark in record order.
TEST_F(LibraryStoreTest, ListRecordsGivesNamesTypesAndMarks) {
    MakeElements({"一"});
    ASSERT_TRUE(store.AddElementRecord(Element("二", "", 3)));
    ASSERT_TRUE(store.MarkDeleted());
    const auto records = store.ListRecords();
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 2u);
    EXPECT_EQ((*records)[1].name, "二");
    EXPECT_EQ((*records)[1].type, 3);
    EXPECT_EQ((*records)[1].recordNumber, 2);
    EXPECT_TRUE((*records)[1].deleted);
    EXPECT_FALSE((*records)[0].deleted);
}

// atLimit is kOverflowLimit / 2 two-byte characters. The expected LastOverflowByteCount of
// kOverflowLimit + 1 below relies on atLimit being exactly the limit, so "a" puts overLimit one
// byte over.
TEST_F(LibraryStoreTest, OverflowAtTheByteLimit) {
    MakeElements({"大"});
    // "中" is two GB18030 bytes (three in UTF-8): the limit is counted in GB18030 bytes.
    const std::string atLimit = Repeat("中", kOverflowLimit / 2);
    const std::string overLimit = atLimit + "a";
    // The overflow path is built by hand as the bookmark plus ".txt" inside the library's folder.
    const fs::path file =
        store.LibraryFolderPath("甲") / (std::to_string(store.Bookmark()) + ".txt");

    // A true fourth argument allows overflow; text exactly at the limit still stays in the field
    // and writes no file.
    ASSERT_TRUE(store.WriteTextField(2, atLimit, 1, true));
    EXPECT_EQ(store.ReadTextField(2, 1, false), atLimit);
    EXPECT_FALSE(fs::exists(file));

    ASSERT_TRUE(store.WriteTextField(2, overLimit, 1, true));
    EXPECT_EQ(store.ReadTextField(2, 1, false), kOverflowMarker);
    // The overflow file holds the GB18030 bytes of the text, not its UTF-8.
    EXPECT_EQ(ReadWholeFile(file.string()).ValueOr(""), Utf8ToGb18030(overLimit));
    EXPECT_EQ(store.ReadTextField(2, 1, true), overLimit);
    EXPECT_EQ(store.LastOverflowByteCount(), kOverflowLimit + 1);
    EXPECT_EQ(store.ReadElementRecord(1)->content, overLimit);

    ASSERT_TRUE(store.WriteTextField(2, "短", 1, true));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(store.ReadTextField(2, 1, true), "短");
    EXPECT_EQ(store.LastOverflowByteCount(), 0u);

    // Without the flag any size stays in the field.
    ASSERT_TRUE(store.WriteTextField(2, overLimit, 1, false));
    EXPECT_EQ(store.ReadTextField(2, 1, false), overLimit);
    EXPECT_FALSE(fs::exists(file));
}

// After a batch add the last record ("大") is current, so its bookmark names the overflow file and
// MarkDeleted marks it; closing purges the record together with its file.
TEST_F(LibraryStoreTest, OverflowThroughWholeRecordsAndPurge) {
    MakeElements({});
    const std::string big = Repeat("x", kOverflowLimit + 1);
    ASSERT_TRUE(store.AddElementRecords({Element("小"), Element("大", big)}));
    const fs::path file = store.OverflowFilePath(store.Bookmark());
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(store.ReadElementRecord(2)->content, big);
    ASSERT_TRUE(store.MarkDeleted());
    store.CloseAll();
    EXPECT_FALSE(fs::exists(file));  // purged with its record
}

// A missing overflow file makes the following read fail with a coded error instead of returning
// the marker.
TEST_F(LibraryStoreTest, MissingOverflowFileIsAnError) {
    MakeElements({"大"});
    ASSERT_TRUE(store.WriteTextField(2, Repeat("x", kOverflowLimit + 1), 1, true));
    fs::remove(store.OverflowFilePath(store.Bookmark()));
    EXPECT_FALSE(store.ReadTextField(2, 1, true));
    EXPECT_NE(store.LastErrorText().find("(错误码:"), std::string::npos);
}

// Template texts never overflow: twice the limit stays in the field, and the library folder exists
// but stays empty.
TEST_F(LibraryStoreTest, TemplateTextsOfAnySizeStayInTheField) {
    ASSERT_TRUE(store.CreateLibrary("模", kTemplateSchema));
    ASSERT_TRUE(store.SelectLibrary("模"));
    const std::string big = Repeat("y", kOverflowLimit * 2);
    ASSERT_TRUE(store.AddTemplateRecord({"大模板", big}));
    EXPECT_EQ(store.ReadTemplateRecord(1)->content, big);
    EXPECT_TRUE(fs::is_directory(store.LibraryFolderPath("模")));
    EXPECT_TRUE(fs::is_empty(store.LibraryFolderPath("模")));
}

// Field 1 allows 100 bytes: 50 "名" (100 GB18030 bytes) and 100 ASCII bytes pass, one more byte
// fails. Field 4 allows 500. A refused batch containing a 51-character (102-byte) name adds
// nothing at all.
TEST_F(LibraryStoreTest, OverlongNamesAndParametersAreRefused) {
    MakeElements({"原名"});
    const struct {
        int field;
        std::string text;
        bool ok;
    } cases[] = {
        {1, Repeat("名", 50), true},  {1, Repeat("名", 50) + "a", false},
        {1, Repeat("a", 100), true},  {1, Repeat("a", 101), false},
        {4, Repeat("参", 250), true}, {4, Repeat("参", 250) + "x", false},
    };
    for (const auto& c : cases) {
        // The value is read before the write so that a refused write can be compared against it;
        // the first case's field exists, so dereferencing is sound here.
        const std::string before = *store.ReadTextField(c.field, 1);
        EXPECT_EQ(store.WriteTextField(c.field, c.text, 1), c.ok)
            << c.field << " " << c.text.size();
        if (!c.ok) {
            EXPECT_EQ(store.ReadTextField(c.field, 1), before);  // not cut, not written
            EXPECT_EQ(store.LastErrorCode(), SQLITE_TOOBIG);
        }
    }
    EXPECT_FALSE(store.AddElementRecords({Element("好"), Element(Repeat("长", 51))}));
    EXPECT_EQ(store.RecordCount(), 1);  // the batch is refused whole
}

// Empty, separator, dot and parent-relative names are refused. The 90 "长" are 270 UTF-8 bytes.
// "逃.EDB" beside the data folder is where "../逃" would have landed, and it must not exist.
TEST_F(LibraryStoreTest, NamesTheFileSystemCannotTakeFailCleanly) {
    for (const char* name : {"", "/", ".", "..", "a/b", "../逃"}) {
        EXPECT_FALSE(store.CreateLibrary(name, kElementSchema)) << name;
        EXPECT_NE(store.LastErrorText().find("(错误码:"), std::string::npos);
        EXPECT_FALSE(store.SelectLibrary(name));
        EXPECT_FALSE(store.LibraryExists(name));
    }
    EXPECT_FALSE(store.CreateLibrary(Repeat("长", 90), kElementSchema));  // over 255 bytes
    EXPECT_FALSE(fs::exists(tmp.Store("逃.EDB")));
    EXPECT_TRUE(store.ListLibraries(false).empty());
}

// Creating a library that already exists after a reopen fails and keeps its record.
TEST_F(LibraryStoreTest, CreatingAnExistingLibraryLeavesItAlone) {
    MakeElements({"一"});
    store.CloseAll();
    ASSERT_TRUE(store.Open(tmp.Store("元素库")));
    EXPECT_FALSE(store.CreateLibrary("甲", kElementSchema));
    ASSERT_TRUE(store.SelectLibrary("甲"));
    EXPECT_EQ(store.RecordCount(), 1);
}

// Only regular files ending in ".EDB" count, so "notes.txt" and the folder "dir.EDB" are skipped.
// Names sort by UTF-8 bytes: ASCII first, then "乙" (U+4E59) before "甲" (U+7532). LibraryCount and
// the 1-based LibraryNameAt follow the last ordered listing, and a new library is appended to the
// order.
TEST_F(LibraryStoreTest, ListingIsSortedAndCached) {
    for (const char* name : {"乙", "B", "A", "甲"})
        ASSERT_TRUE(store.CreateLibrary(name, kElementSchema));
    WriteBytes(tmp.Store("元素库") / "notes.txt", "x");
    fs::create_directories(tmp.Store("元素库") / "dir.EDB");
    EXPECT_EQ(store.ListLibraries(false), (std::vector<std::string>{"A", "B", "乙", "甲"}));
    store.SetOrder({"甲", "A"});
    EXPECT_EQ(store.ListLibraries(true), (std::vector<std::string>{"甲", "A"}));
    EXPECT_EQ(store.LibraryCount(), 2);
    EXPECT_EQ(store.LibraryNameAt(1), "甲");
    EXPECT_EQ(store.LibraryNameAt(0), kNameOutOfRange);
    EXPECT_EQ(store.LibraryNameAt(3), kNameOutOfRange);
    ASSERT_TRUE(store.CreateLibrary("新", kElementSchema));
    EXPECT_EQ(store.GetOrder(), (std::vector<std::string>{"甲", "A", "新"}));
}

// A create done before any listing in this session still leaves the older library in the order, so
// the order has two names.
TEST_F(LibraryStoreTest, CreateBeforeAnyListingKeepsOtherLibrariesInTheOrder) {
    ASSERT_TRUE(store.CreateLibrary("旧", kElementSchema));
    store.CloseAll();
    ASSERT_TRUE(store.Open(tmp.Store("元素库")));
    ASSERT_TRUE(store.CreateLibrary("新", kElementSchema));
    EXPECT_EQ(store.GetOrder().size(), 2u);
}

// Before the rename, the overflowing record puts a file in "甲"'s folder, and listing sets the
// order to {"乙", "甲"}. The first renames are refused: onto an existing library, from a missing
// one, and to a name with a separator.
TEST_F(LibraryStoreTest, RenameMovesFileAndFolderAndUpdatesOrder) {
    MakeElements({"大"});
    ASSERT_TRUE(store.WriteTextField(2, Repeat("x", kOverflowLimit + 1), 1, true));
    ASSERT_TRUE(store.CreateLibrary("乙", kElementSchema));
    store.ListLibraries(false);

    EXPECT_FALSE(store.RenameLibrary("甲", "乙"));
    EXPECT_TRUE(fs::exists(store.DataFilePath("甲")));
    ASSERT_TRUE(store.SelectLibrary("乙"));
    EXPECT_EQ(store.RecordCount(), 0);
    EXPECT_FALSE(store.RenameLibrary("无", "丙"));
    EXPECT_FALSE(store.RenameLibrary("甲", "a/b"));

    // A leftover folder of the new name holding files would separate the overflow files from
    // their library; an empty one is taken over.
    fs::create_directories(store.LibraryFolderPath("丙"));
    testing::WriteBytes(store.LibraryFolderPath("丙") / "1.txt", "old");
    EXPECT_FALSE(store.RenameLibrary("甲", "丙"));
    EXPECT_TRUE(fs::exists(store.DataFilePath("甲")));
    fs::remove(store.LibraryFolderPath("丙") / "1.txt");

    // With "丙"'s leftover folder now empty the rename goes ahead. "丙" takes "甲"'s place in the
    // order, and the overflow text still reads back at full size.
    ASSERT_TRUE(store.RenameLibrary("甲", "丙")) << store.LastErrorText();
    EXPECT_FALSE(fs::exists(store.DataFilePath("甲")));
    EXPECT_EQ(store.GetOrder(), (std::vector<std::string>{"乙", "丙"}));  // 丙 takes 甲's place
    ASSERT_TRUE(store.SelectLibrary("丙"));
    EXPECT_EQ(store.ReadTextField(2, 1, true)->size(), kOverflowLimit + 1);
}

// The trash callback records each item it is given, then moves it into tmp/trash. Items come in
// the order data file, memo file, library folder, and a stale journal beside the data file does
// not survive the delete.
TEST_F(LibraryStoreTest, DeleteSendsFilesToTheTrash) {
    MakeElements({"一"});
    WriteBytes(store.MemoFilePath("甲"), "memo");
    const fs::path journal(store.DataFilePath("甲").string() + "-journal");
    WriteBytes(journal, "left by a crash");
    ASSERT_TRUE(store.CreateLibrary("乙", kElementSchema));
    store.ListLibraries(false);
    std::vector<fs::path> trashed;
    store.SetTrash([&](const fs::path& item) {
        trashed.push_back(item);
        return MakeFolderTrash(tmp.Path() / "trash")(item);
    });
    ASSERT_TRUE(store.DeleteLibrary("甲"));
    // Locking the file first lets SQLite settle the crashed journal; none is left behind either
    // way.
    EXPECT_EQ(trashed, (std::vector<fs::path>{store.DataFilePath("甲"), store.MemoFilePath("甲"),
                                              store.LibraryFolderPath("甲")}));
    EXPECT_FALSE(fs::exists(journal));
    EXPECT_TRUE(fs::exists(tmp.Path() / "trash" / "甲.EDB"));
    EXPECT_TRUE(fs::is_directory(tmp.Path() / "trash" / "甲"));
    EXPECT_EQ(store.GetOrder(), std::vector<std::string>{"乙"});
    EXPECT_FALSE(store.SelectLibrary("甲"));

    // A trash that refuses makes the delete fail and keeps the data file.
    store.SetTrash([](const fs::path&) { return false; });
    EXPECT_FALSE(store.DeleteLibrary("乙"));
    EXPECT_TRUE(fs::exists(store.DataFilePath("乙")));
}

// With no trash set, deleted items go to "回收站" beside the data folder. A second "甲.EDB" arriving
// there is stored as "甲.EDB (2)".
TEST_F(LibraryStoreTest, DefaultTrashIsAFolderOfTheDataFolder) {
    MakeElements({"一"});
    ASSERT_TRUE(store.CreateLibrary("甲2", kElementSchema));
    ASSERT_TRUE(store.DeleteLibrary("甲"));
    ASSERT_TRUE(store.DeleteLibrary("甲2"));
    EXPECT_TRUE(fs::exists(tmp.Path() / "回收站" / "甲.EDB"));
    EXPECT_TRUE(fs::exists(tmp.Path() / "回收站" / "甲2.EDB"));
    // A second library of the same name does not overwrite the first in the trash.
    ASSERT_TRUE(store.CreateLibrary("甲", kElementSchema));
    ASSERT_TRUE(store.DeleteLibrary("甲"));
    EXPECT_TRUE(fs::exists(tmp.Path() / "回收站" / "甲.EDB (2)"));
}

// The fixed seed 7 gives the same bytes on every run; each 32-bit output is narrowed to a char.
std::string RandomBytes(std::size_t size) {
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

// The file is a valid SQLite database holding table t but no library tables. Return codes are
// ignored, and an unreadable result yields "".
std::string ForeignDatabase(const fs::path& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES(1);", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return ReadWholeFile(path.string()).ValueOr("");
}

// 2000 records of 300 characters make the good file large, so cutting it to a third loses real
// pages. "好" is a second library whose bytes must not change while "坏" fails.
TEST_F(LibraryStoreTest, DamagedLibraryFilesFailCleanly) {
    MakeElements({});
    std::vector<ElementRecord> many;
    for (int i = 0; i < 2000; ++i)
        many.push_back(Element("元素" + std::to_string(i), Repeat("文", 300)));
    ASSERT_TRUE(store.AddElementRecords(many));
    ASSERT_TRUE(store.CreateLibrary("好", kElementSchema));
    ASSERT_TRUE(store.SelectLibrary("好"));
    ASSERT_TRUE(store.AddElementRecord(Element("留")));
    store.CloseAll();
    const std::string good = ReadWholeFile((tmp.Store("元素库") / "甲.EDB").string()).ValueOr("");
    const std::string other = ReadWholeFile((tmp.Store("元素库") / "好.EDB").string()).ValueOr("");

    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"truncated", good.substr(0, good.size() / 3)},
        {"header only", good.substr(0, 100)},
        {"random bytes", RandomBytes(8192)},
        {"text file", "这不是库文件\r\n"},
        {"empty file", ""},
        {"another database", ForeignDatabase(tmp.Path() / "foreign.db")},
    };
    // For each damaged file, selecting "坏" fails with the code prefix first and no English words.
    // It clears the current library, and the next read fails, while "好" stays selectable and
    // readable.
    for (const auto& c : cases) {
        WriteBytes(tmp.Store("元素库") / "坏.EDB", c.bytes);
        ASSERT_TRUE(store.Open(tmp.Store("元素库")));
        ASSERT_TRUE(store.SelectLibrary("好"));
        EXPECT_FALSE(store.SelectLibrary("坏")) << c.what;
        EXPECT_EQ(store.LastErrorText().rfind("(错误码:", 0), 0u) << c.what;
        EXPECT_FALSE(HasEnglishWord(store.LastErrorText())) << c.what << store.LastErrorText();
        EXPECT_EQ(store.CurrentLibrary(), "") << c.what;
        EXPECT_FALSE(store.ReadTextField(1, 1)) << c.what;
        ASSERT_TRUE(store.SelectLibrary("好"));
        EXPECT_EQ(store.ReadTextField(1, 1), "留") << c.what;
        store.CloseAll();
        EXPECT_EQ(ReadWholeFile((tmp.Store("元素库") / "好.EDB").string()).ValueOr(""), other)
            << c.what;
    }
    // A damaged library can still be thrown away.
    WriteBytes(tmp.Store("元素库") / "坏.EDB", RandomBytes(8192));
    ASSERT_TRUE(store.Open(tmp.Store("元素库")));
    EXPECT_TRUE(store.DeleteLibrary("坏")) << store.LastErrorText();
    EXPECT_FALSE(store.LibraryExists("坏"));
}

// Refused are names that, case-insensitively, end in the data or memo suffix or collide with
// SQLite side files (-journal, -wal, -shm, -mj…), and names holding control characters, DEL or
// "┊*┊". None of them reaches the listing or harms "a".
TEST_F(LibraryStoreTest, NamesClashingWithStoreFilesOrSettingsAreRefused) {
    MakeElements({"一"}, "a");
    store.ListLibraries(false);
    const char* names[] = {"a.EDB",     "a.edb",         "a.EDT", "a.Edt",     "a.EDB-journal",
                           "a-journal", "a.edb-JOURNAL", "a-wal", "a.EDB-shm", "a.EDB-mj0A1B2C3D",
                           "a\nb",      "a\tb",          "a\rb",  "a┊*┊b",     "\x7f"};
    for (const char* name : names) {
        EXPECT_FALSE(store.CreateLibrary(name, kElementSchema)) << name;
        EXPECT_EQ(store.LastErrorText().rfind("(错误码:", 0), 0u) << name;
        EXPECT_FALSE(store.RenameLibrary("a", name)) << name;
    }
    EXPECT_EQ(store.ListLibraries(false), std::vector<std::string>{"a"});
    ASSERT_TRUE(store.SelectLibrary("a")) << store.LastErrorText();
    EXPECT_EQ(store.RecordCount(), 1);
    // Names that only look similar stay usable.
    for (const char* name : {"a.EDBX", "a.EDB 备份", "journal", "a.wal"}) {
        EXPECT_TRUE(store.CreateLibrary(name, kElementSchema)) << name << store.LastErrorText();
    }
}

// Element names may not be empty, hold tab, newline or "┊*┊", or use the 【】 brackets; refusals add
// nothing. Template names refuse CRLF but accept brackets.
TEST_F(LibraryStoreTest, EntryNamesThatBreakListsOrReferencesAreRefused) {
    MakeElements({});
    for (const char* name : {"", "a\nb", "a\tb", "a┊*┊b", "【a】", "a】", "【"}) {
        EXPECT_FALSE(store.AddElementRecord(Element(name))) << name;
    }
    EXPECT_EQ(store.RecordCount(), 0);
    ASSERT_TRUE(store.CreateLibrary("模", kTemplateSchema));
    ASSERT_TRUE(store.SelectLibrary("模"));
    EXPECT_FALSE(store.AddTemplateRecord({"a\r\nb", "x"}));
    EXPECT_TRUE(store.AddTemplateRecord({"【可以】", "x"}));  // only element names are referenced
}

// Libraries made before such names were refused must not take another library's files along.
TEST_F(LibraryStoreTest, DeleteAndRenameMoveOnlyTheLibrarysOwnFiles) {
    MakeElements({"一"}, "a");
    store.CloseAll();
    ASSERT_TRUE(store.Open(tmp.Store("元素库")));
    // "a.EDB" has "a"'s data file where its folder would be; "a.EDT" has its folder where "a"'s
    // memo file would be.
    fs::copy_file(store.DataFilePath("a"), store.DataFilePath("a.EDB"));
    fs::copy_file(store.DataFilePath("a"), store.DataFilePath("a.EDT"));
    fs::create_directories(store.LibraryFolderPath("a.EDT"));
    WriteBytes(store.LibraryFolderPath("a.EDT") / "1.txt", "溢出");
    std::vector<fs::path> trashed;
    store.SetTrash([&](const fs::path& item) {
        trashed.push_back(item);
        return MakeFolderTrash(tmp.Path() / "trash")(item);
    });

    ASSERT_TRUE(store.RenameLibrary("a.EDB", "b")) << store.LastErrorText();
    EXPECT_TRUE(fs::is_regular_file(store.DataFilePath("a")));
    EXPECT_FALSE(fs::exists(store.LibraryFolderPath("b")));
    ASSERT_TRUE(store.DeleteLibrary("b"));
    ASSERT_TRUE(store.DeleteLibrary("a"));
    EXPECT_EQ(trashed, (std::vector<fs::path>{store.DataFilePath("b"), store.DataFilePath("a"),
                                              store.LibraryFolderPath("a")}));
    EXPECT_TRUE(fs::exists(store.LibraryFolderPath("a.EDT") / "1.txt"));
    ASSERT_TRUE(store.SelectLibrary("a.EDT"));
    EXPECT_EQ(store.RecordCount(), 1);
}

// The folder of a library "a.EDB-journal" would stand where "a" needs its rollback journal.
TEST_F(LibraryStoreTest, AnOlderLibraryNamedLikeAJournalGetsNoFolder) {
    MakeElements({"一"}, "a");
    fs::copy_file(store.DataFilePath("a"), store.DataFilePath("a.EDB-journal"));
    ASSERT_TRUE(store.SelectLibrary("a.EDB-journal"));
    EXPECT_FALSE(store.AddElementRecord(Element("大", Repeat("x", kOverflowLimit + 1))));
    EXPECT_EQ(store.LastErrorCode(), SQLITE_IOERR);
    EXPECT_FALSE(fs::exists(store.LibraryFolderPath("a.EDB-journal")));
    ASSERT_TRUE(store.SelectLibrary("a"));
    ASSERT_TRUE(store.AddElementRecord(Element("二")));
    EXPECT_EQ(store.RecordCount(), 2);
}

// An overflow file that cannot be written takes the type and params back with it.
TEST_F(LibraryStoreTest, AFailedOverflowWriteSavesNoFieldOfTheElement) {
    MakeElements({"一"}, "a");
    fs::copy_file(store.DataFilePath("a"), store.DataFilePath("a.EDB-journal"));
    ASSERT_TRUE(store.SelectLibrary("a.EDB-journal"));
    EXPECT_FALSE(store.WriteElementFields(1, Repeat("x", kOverflowLimit + 1), 2, "新"));
    EXPECT_EQ(store.LastErrorCode(), SQLITE_IOERR);
    const auto record = store.ReadElementRecord(1);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->content, "内容");
    EXPECT_EQ(record->type, 0);
    EXPECT_EQ(record->params, "参数");
}

// The second connection holds a write transaction with a pending update. Delete fails at once with
// SQLITE_BUSY and a Chinese message. The rename instead waits, and succeeds once the thread
// commits after 150 ms.
TEST_F(LibraryStoreTest, ABusyLibraryIsNeitherDeletedNorRenamedUnderItsWriter) {
    MakeElements({"一"});
    store.CloseAll();
    ASSERT_TRUE(store.Open(tmp.Store("元素库")));
    sqlite3* writer = OtherConnection(store.DataFilePath("甲"),
                                      "BEGIN IMMEDIATE; UPDATE records SET deleted = 0;");
    EXPECT_FALSE(store.DeleteLibrary("甲"));
    EXPECT_EQ(store.LastErrorCode(), SQLITE_BUSY);
    EXPECT_NE(store.LastErrorText().find("正被其他程序使用"), std::string::npos);
    EXPECT_TRUE(fs::exists(store.DataFilePath("甲")));
    // A transaction that ends while the rename waits lets it go ahead.
    std::thread commit([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr);
    });
    const bool renamed = store.RenameLibrary("甲", "乙");
    // The thread is joined before the writer is closed, so the commit never runs on a closed
    // handle.
    commit.join();
    sqlite3_close(writer);
    ASSERT_TRUE(renamed) << store.LastErrorText();
    ASSERT_TRUE(store.SelectLibrary("乙"));
    EXPECT_EQ(store.ReadTextField(1, 1), "一");
}

// A text equal to kOverflowMarker, stored with or without the overflow flag, reads back as itself
// rather than as a missing overflow file. A short write afterwards leaves no overflow file.
TEST_F(LibraryStoreTest, ATextThatIsTheOverflowMarkerReadsBackAsWritten) {
    const std::string marker(kOverflowMarker);
    MakeElements({});
    ASSERT_TRUE(store.AddElementRecord(Element("记号", marker)));
    ASSERT_TRUE(store.AddElementRecord(Element("改")));
    ASSERT_TRUE(store.WriteTextField(2, marker, 2, true));
    store.CloseAll();
    ASSERT_TRUE(store.Open(tmp.Store("元素库")));
    ASSERT_TRUE(store.SelectLibrary("甲"));
    EXPECT_EQ(store.ReadElementRecord(1)->content, marker);
    EXPECT_EQ(store.ReadTextField(2, 2, true), marker);
    ASSERT_TRUE(store.WriteTextField(2, "短", 2, true));
    EXPECT_EQ(store.ReadTextField(2, 2, true), "短");
    EXPECT_FALSE(fs::exists(store.OverflowFilePath(store.Bookmark())));

    ASSERT_TRUE(store.CreateLibrary("模", kTemplateSchema));
    ASSERT_TRUE(store.SelectLibrary("模"));
    ASSERT_TRUE(store.AddTemplateRecord({"记号", marker}));
    EXPECT_EQ(store.ReadTemplateRecord(1)->content, marker);
}

// 243 bytes plus ".EDB-journal" (12) is 255. 244 'b' reaches 256, and 82 "长" are 246 UTF-8 bytes,
// giving 258. Each is refused in Chinese with "库名太长", and the long library stays the only one.
TEST_F(LibraryStoreTest, NamesTooLongForTheirFilesAreRefusedInOwnWords) {
    const std::string longest(243, 'a');  // with ".EDB-journal" exactly 255 bytes
    ASSERT_TRUE(store.CreateLibrary(longest, kElementSchema)) << store.LastErrorText();
    ASSERT_TRUE(store.SelectLibrary(longest));
    ASSERT_TRUE(store.AddElementRecord(Element("一")));
    for (const std::string& name :
         {std::string(244, 'b'), std::string(251, 'c'), Repeat("长", 82)}) {
        EXPECT_FALSE(store.CreateLibrary(name, kElementSchema)) << name.size();
        EXPECT_NE(store.LastErrorText().find("库名太长"), std::string::npos)
            << store.LastErrorText();
        EXPECT_FALSE(HasEnglishWord(store.LastErrorText())) << store.LastErrorText();
        EXPECT_FALSE(store.RenameLibrary(longest, name));
    }
    EXPECT_EQ(store.ListLibraries(false), std::vector<std::string>{longest});
}

// Entries are split by "；" and parts by "，". A bare name gives Text of width 0, an unrecognised
// code gives Text, and an empty schema gives no fields.
TEST(ParseSchema, FieldsKindsAndWidths) {
    const auto element = ParseSchema(kElementSchema);
    ASSERT_EQ(element.size(), 4u);
    EXPECT_EQ(element[0].name, "元素名");
    EXPECT_EQ(element[0].width, 100);
    EXPECT_EQ(element[1].kind, FieldKind::Memo);
    EXPECT_EQ(element[2].kind, FieldKind::Int32);
    EXPECT_EQ(element[3].width, 500);

    const auto odd = ParseSchema("甲；乙，12；丙，7，8");
    ASSERT_EQ(odd.size(), 3u);
    EXPECT_EQ(odd[0].kind, FieldKind::Text);
    EXPECT_EQ(odd[0].width, 0);
    EXPECT_EQ(odd[1].kind, FieldKind::Text);  // unknown code
    EXPECT_EQ(odd[2].kind, FieldKind::Int64);
    EXPECT_TRUE(ParseSchema("").empty());
}

// NewLibraryName appends "库" and the first free number from 1. UniqueLibraryName keeps a free
// base, else appends the first free number: "导入" and "导入1" taken gives "导入2".
TEST_F(LibraryStoreTest, UniqueNames) {
    EXPECT_EQ(NewLibraryName(store, "元素"), "元素库1");
    ASSERT_TRUE(store.CreateLibrary("元素库1", kElementSchema));
    EXPECT_EQ(NewLibraryName(store, "元素"), "元素库2");
    EXPECT_EQ(UniqueLibraryName(store, "导入"), "导入");
    ASSERT_TRUE(store.CreateLibrary("导入", kElementSchema));
    ASSERT_TRUE(store.CreateLibrary("导入1", kElementSchema));
    EXPECT_EQ(UniqueLibraryName(store, "导入"), "导入2");
}

}  // namespace
}  // namespace proseloom
