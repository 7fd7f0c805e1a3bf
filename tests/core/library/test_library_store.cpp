#include "core/library/library_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <random>

#include "core/library/overflow_file.h"
#include "core/textio/text_files.h"
#include "temp_folder.h"

namespace proseloom {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::WriteBytes;

std::string Repeat(std::string_view piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

ElementRecord Element(std::string name, std::string content = "内容", int type = 0) {
  return {std::move(name), std::move(content), type, "参数"};
}

class LibraryStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(store.Open(tmp.Store("元素库"))); }

  // A library "甲" holding the given element names.
  void MakeElements(const std::vector<std::string>& names, std::string_view library = "甲") {
    ASSERT_TRUE(store.CreateLibrary(library, kElementSchema)) << store.LastErrorText();
    ASSERT_TRUE(store.SelectLibrary(library)) << store.LastErrorText();
    for (const auto& name : names) ASSERT_TRUE(store.AddElementRecord(Element(name)));
  }

  TempFolder tmp;
  LibraryStore store;
};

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
  const std::string firstLine = "【标题元素】_【关键词元素】\r\n";
  EXPECT_EQ(record->content.substr(0, firstLine.size()), firstLine);

  ASSERT_TRUE(EnsureFirstElementLibrary(store));
  EXPECT_EQ(store.ListLibraries(false), std::vector<std::string>{"元素库"});
  ASSERT_TRUE(store.SelectLibrary("元素库"));
  EXPECT_EQ(store.RecordCount(), 0);
  EXPECT_EQ(store.FieldCount(), 4);
  EXPECT_FALSE(fs::exists(store.MemoFilePath("元素库")));
}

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

  const std::int64_t second = (store.GoToRecord(2), store.Bookmark());
  ASSERT_TRUE(store.GoToLastRecord());
  EXPECT_EQ(store.RecordNumber(), 3);
  ASSERT_TRUE(store.GoToBookmark(second));
  EXPECT_EQ(store.RecordNumber(), 2);

  for (int bad : {-1, 0, 4}) EXPECT_FALSE(store.GoToRecord(bad)) << bad;
  EXPECT_FALSE(store.ReadTextField(5, 1));
  EXPECT_FALSE(store.ReadTextField(1, 9));
  EXPECT_NE(store.LastErrorText().find("(错误码:"), std::string::npos);
  EXPECT_FALSE(store.WriteTextField(3, "文本"));  // field 3 holds a number
}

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

  store.CloseAll();
  ASSERT_TRUE(store.Open(tmp.Store("元素库")));
  ASSERT_TRUE(store.SelectLibrary("甲"));
  ASSERT_EQ(store.RecordCount(), 2);
  EXPECT_EQ(store.ReadTextField(1, 2), "三");
  EXPECT_EQ(store.Bookmark(), third);
  EXPECT_FALSE(store.NameExists("二", true));
}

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

TEST_F(LibraryStoreTest, OverflowAtTheByteLimit) {
  MakeElements({"大"});
  // "中" is two GB18030 bytes (three in UTF-8): the limit is counted in GB18030 bytes.
  const std::string atLimit = Repeat("中", kOverflowLimit / 2);
  const std::string overLimit = atLimit + "a";
  const fs::path file = store.LibraryFolderPath("甲") / (std::to_string(store.Bookmark()) + ".txt");

  ASSERT_TRUE(store.WriteTextField(2, atLimit, 1, true));
  EXPECT_EQ(store.ReadTextField(2, 1, false), atLimit);
  EXPECT_FALSE(fs::exists(file));

  ASSERT_TRUE(store.WriteTextField(2, overLimit, 1, true));
  EXPECT_EQ(store.ReadTextField(2, 1, false), kOverflowMarker);
  EXPECT_EQ(ReadWholeFile(file), Utf8ToGb18030(overLimit));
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

TEST_F(LibraryStoreTest, MissingOverflowFileIsAnError) {
  MakeElements({"大"});
  ASSERT_TRUE(store.WriteTextField(2, Repeat("x", kOverflowLimit + 1), 1, true));
  fs::remove(store.OverflowFilePath(store.Bookmark()));
  EXPECT_FALSE(store.ReadTextField(2, 1, true));
  EXPECT_NE(store.LastErrorText().find("(错误码:"), std::string::npos);
}

TEST_F(LibraryStoreTest, TemplateTextsOfAnySizeStayInTheField) {
  ASSERT_TRUE(store.CreateLibrary("模", kTemplateSchema));
  ASSERT_TRUE(store.SelectLibrary("模"));
  const std::string big = Repeat("y", kOverflowLimit * 2);
  ASSERT_TRUE(store.AddTemplateRecord({"大模板", big}));
  EXPECT_EQ(store.ReadTemplateRecord(1)->content, big);
  EXPECT_TRUE(fs::is_directory(store.LibraryFolderPath("模")));
  EXPECT_TRUE(fs::is_empty(store.LibraryFolderPath("模")));
}

TEST_F(LibraryStoreTest, OverlongNamesAndParametersAreRefused) {
  MakeElements({"原名"});
  const struct {
    int field;
    std::string text;
    bool ok;
  } cases[] = {
      {1, Repeat("名", 50), true},        {1, Repeat("名", 50) + "a", false},
      {1, Repeat("a", 100), true},        {1, Repeat("a", 101), false},
      {4, Repeat("参", 250), true},       {4, Repeat("参", 250) + "x", false},
  };
  for (const auto& c : cases) {
    const std::string before = *store.ReadTextField(c.field, 1);
    EXPECT_EQ(store.WriteTextField(c.field, c.text, 1), c.ok) << c.field << " " << c.text.size();
    if (!c.ok) {
      EXPECT_EQ(store.ReadTextField(c.field, 1), before);  // not cut, not written
      EXPECT_EQ(store.LastErrorCode(), SQLITE_TOOBIG);
    }
  }
  EXPECT_FALSE(store.AddElementRecords({Element("好"), Element(Repeat("长", 51))}));
  EXPECT_EQ(store.RecordCount(), 1);  // the batch is refused whole
}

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

TEST_F(LibraryStoreTest, CreatingAnExistingLibraryLeavesItAlone) {
  MakeElements({"一"});
  store.CloseAll();
  ASSERT_TRUE(store.Open(tmp.Store("元素库")));
  EXPECT_FALSE(store.CreateLibrary("甲", kElementSchema));
  ASSERT_TRUE(store.SelectLibrary("甲"));
  EXPECT_EQ(store.RecordCount(), 1);
}

TEST_F(LibraryStoreTest, ListingIsSortedAndCached) {
  for (const char* name : {"乙", "B", "A", "甲"}) ASSERT_TRUE(store.CreateLibrary(name, kElementSchema));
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

TEST_F(LibraryStoreTest, CreateBeforeAnyListingKeepsOtherLibrariesInTheOrder) {
  ASSERT_TRUE(store.CreateLibrary("旧", kElementSchema));
  store.CloseAll();
  ASSERT_TRUE(store.Open(tmp.Store("元素库")));
  ASSERT_TRUE(store.CreateLibrary("新", kElementSchema));
  EXPECT_EQ(store.GetOrder().size(), 2u);
}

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

  ASSERT_TRUE(store.RenameLibrary("甲", "丙")) << store.LastErrorText();
  EXPECT_FALSE(fs::exists(store.DataFilePath("甲")));
  EXPECT_EQ(store.GetOrder(), (std::vector<std::string>{"乙", "丙"}));  // 丙 takes 甲's place
  ASSERT_TRUE(store.SelectLibrary("丙"));
  EXPECT_EQ(store.ReadTextField(2, 1, true)->size(), kOverflowLimit + 1);
}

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
  EXPECT_EQ(trashed, (std::vector<fs::path>{store.DataFilePath("甲"), journal,
                                           store.MemoFilePath("甲"), store.LibraryFolderPath("甲")}));
  EXPECT_FALSE(fs::exists(journal));
  EXPECT_TRUE(fs::exists(tmp.Path() / "trash" / "甲.EDB"));
  EXPECT_TRUE(fs::is_directory(tmp.Path() / "trash" / "甲"));
  EXPECT_EQ(store.GetOrder(), std::vector<std::string>{"乙"});
  EXPECT_FALSE(store.SelectLibrary("甲"));

  store.SetTrash([](const fs::path&) { return false; });
  EXPECT_FALSE(store.DeleteLibrary("乙"));
  EXPECT_TRUE(fs::exists(store.DataFilePath("乙")));
}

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

std::string RandomBytes(std::size_t size) {
  std::mt19937 random(7);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

std::string ForeignDatabase(const fs::path& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES(1);", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return *ReadWholeFile(path);
}

TEST_F(LibraryStoreTest, DamagedLibraryFilesFailCleanly) {
  MakeElements({});
  std::vector<ElementRecord> many;
  for (int i = 0; i < 2000; ++i) many.push_back(Element("元素" + std::to_string(i), Repeat("文", 300)));
  ASSERT_TRUE(store.AddElementRecords(many));
  ASSERT_TRUE(store.CreateLibrary("好", kElementSchema));
  ASSERT_TRUE(store.SelectLibrary("好"));
  ASSERT_TRUE(store.AddElementRecord(Element("留")));
  store.CloseAll();
  const std::string good = *ReadWholeFile(tmp.Store("元素库") / "甲.EDB");
  const std::string other = *ReadWholeFile(tmp.Store("元素库") / "好.EDB");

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
  for (const auto& c : cases) {
    WriteBytes(tmp.Store("元素库") / "坏.EDB", c.bytes);
    ASSERT_TRUE(store.Open(tmp.Store("元素库")));
    ASSERT_TRUE(store.SelectLibrary("好"));
    EXPECT_FALSE(store.SelectLibrary("坏")) << c.what;
    EXPECT_EQ(store.LastErrorText().rfind("(错误码:", 0), 0u) << c.what;
    EXPECT_EQ(store.CurrentLibrary(), "") << c.what;
    EXPECT_FALSE(store.ReadTextField(1, 1)) << c.what;
    ASSERT_TRUE(store.SelectLibrary("好"));
    EXPECT_EQ(store.ReadTextField(1, 1), "留") << c.what;
    store.CloseAll();
    EXPECT_EQ(*ReadWholeFile(tmp.Store("元素库") / "好.EDB"), other) << c.what;
  }
}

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
