/*
 * Tests the deleted-entry helpers: size text, the path where deleted content is saved, listing
 * marked-deleted records, restoring them one or many at a time, purging, and read-only stores. The
 * fixture creates library 甲 with three records and marks records 2 and 3 deleted, so each test
 * starts with two deleted rows: a short one and one whose content is longer than kOverflowLimit.
 * Every test reopens the same TempFolder store through folder.Store("元素库"), so later steps see
 * what earlier ones wrote. Several tests rely on Open closing the libraries and, with purging on,
 * dropping marked records.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "core/library/deleted_entries.h"
#include "core/textio/text_files.h"
#include "temp_folder.h"

namespace proseloom {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

TEST(SizeTextTest, UnitsAndRounding) {
    // Units step by 1024 and trailing zeros are dropped, so 1024 gives "1 KB". 1234567 / 1048576 ≈
    // 1.177, shown with two decimals as "1.18 MB". One byte over 1.5 MB still shows "1.5 MB". 2^60
    // is exactly 1 EB.
    const std::pair<std::uint64_t, const char*> cases[] = {{0, "0 B"},
                                                           {1023, "1023 B"},
                                                           {1024, "1 KB"},
                                                           {1536, "1.5 KB"},
                                                           {1024 * 1024, "1 MB"},
                                                           {1024 * 1024 * 3 / 2 + 1, "1.5 MB"},
                                                           {1234567, "1.18 MB"},
                                                           {std::uint64_t{1} << 60, "1 EB"}};
    // Streaming the byte count labels whichever case fails.
    for (const auto& [bytes, text] : cases) EXPECT_EQ(SizeText(bytes), text) << bytes;
}

TEST(DeletedContentPathTest, CleanedNameCutToFit) {
    // The ':' becomes a full-width '：', the kind chooses the 模板 prefix, and the file goes in the
    // 已删除内容 subfolder with a 的内容.txt ending.
    EXPECT_EQ(DeletedContentPath("/d", LibraryKind::Template, "a:b"),
              "/d/已删除内容/模板_a：b的内容.txt");
    // A trailing slash on the folder is accepted. The 300-character name must be cut so the file
    // name is exactly 255 bytes long.
    const std::string path = DeletedContentPath("/d/", LibraryKind::Element, std::string(300, 'n'));
    const std::string file = path.substr(path.rfind('/') + 1);
    EXPECT_EQ(file.size(), 255u);
    // In UTF-8, "元素_" is 3+3+1 = 7 bytes, so the first 8 bytes end in 'n': the prefix is kept
    // whole.
    EXPECT_EQ(file.substr(0, 8), "元素_n");
}

class DeletedEntriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(store.Open(folder.Store("元素库")));
        ASSERT_TRUE(store.CreateLibrary("甲", kElementSchema));
        ASSERT_TRUE(store.SelectLibrary("甲"));
        // kOverflowLimit ASCII bytes plus two Chinese characters go past the limit, so this
        // content takes the overflow path that the later test contrasts with "the marker".
        longText = std::string(kOverflowLimit, 'a') + "中文";
        ASSERT_TRUE(store.AddElementRecords(
            {{"留", "x", 0, ""}, {"短", "一二\r\n三", 2, ""}, {"长", longText, 0, ""}}));
        // Records 2 (短) and 3 (长) are marked; record 1 (留) stays live.
        for (int record : {2, 3}) {
            ASSERT_TRUE(store.GoToRecord(record));
            ASSERT_TRUE(store.MarkDeleted());
        }
    }

    TempFolder folder;
    LibraryStore store;
    std::string longText;
};

TEST_F(DeletedEntriesTest, RowsShowNameLibrarySizeAndTheStartOfTheContent) {
    std::vector<std::string> unreadable;
    // A library that does not exist is reported through unreadable and does not stop the rows of 甲
    // from being listed.
    const auto rows = ListDeletedRows(store, {"甲", "无此库"}, &unreadable);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(unreadable, std::vector<std::string>{"无此库"});
    EXPECT_EQ(rows[0].entry.name, "短");
    EXPECT_EQ(rows[0].entry.libraryName, "甲");
    EXPECT_EQ(rows[0].entry.elementType, 2);
    EXPECT_EQ(rows[0].byteSize, 8u);  // GB18030: three characters of two bytes and CR LF
    EXPECT_EQ(rows[0].preview, "一二\r\n三");
    // The overflow entry: its real text, measured, not the marker.
    EXPECT_EQ(rows[1].byteSize, kOverflowLimit + 4);
    // The preview is cut to kDeletedPreviewChars characters, all of them taken from the leading
    // run of 'a'.
    EXPECT_EQ(rows[1].preview, std::string(kDeletedPreviewChars, 'a'));
    // A nonzero bookmark is what a later restore uses to find the record.
    EXPECT_NE(rows[1].entry.bookmark, 0);
}

TEST_F(DeletedEntriesTest, RestoreClearsTheMarkOnce) {
    // Even with an empty library list, the two deleted rows of 甲 are found.
    auto rows = ListDeletedRows(store, {});
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_TRUE(store.SelectLibrary("甲"));
    ASSERT_TRUE(store.GoToRecord(1));
    // Marking 留 deleted as well means the purge below keeps only the restored 短, which becomes
    // record 1.
    ASSERT_TRUE(store.MarkDeleted());
    ASSERT_TRUE(RestoreDeletedEntry(store, rows[0].entry));
    ASSERT_TRUE(store.PurgeLibrary("甲"));
    DeletedEntry entry = rows[0].entry;
    ASSERT_TRUE(store.SelectLibrary("甲"));
    EXPECT_EQ(store.RecordCount(), 1);
    // Restored already: not deleted any more.
    EXPECT_FALSE(RestoreDeletedEntry(store, entry));
    ASSERT_TRUE(store.GoToRecord(1));
    EXPECT_FALSE(store.IsDeleted());
    EXPECT_EQ(store.ReadTextField(1, 1), "短");
}

TEST_F(DeletedEntriesTest, RestoreOfAVanishedOrDifferentRecordFails) {
    auto rows = ListDeletedRows(store, {});
    ASSERT_EQ(rows.size(), 2u);
    // A changed name no longer matches the stored record, so the restore fails even though the
    // record is still deleted.
    DeletedEntry renamed = rows[0].entry;
    renamed.name = "别的";
    EXPECT_FALSE(RestoreDeletedEntry(store, renamed));
    // A damaged .EDB file sits beside 甲. ListLibraries makes the store see it, so the purge meets
    // a failure on that library.
    testing::WriteBytes(folder.Store("元素库") / "坏.EDB", "damaged");
    store.ListLibraries(false);
    // The two marks in 甲 are still removed. The damaged library goes into failures and does not
    // stop the purge.
    const PurgeReport purged = PurgeDeletedRecords(store);
    EXPECT_EQ(purged.removed, 2);
    ASSERT_EQ(purged.failures.size(), 1u);
    EXPECT_NE(purged.failures[0].find("坏"), std::string::npos);
    // 长 was purged, so its saved entry now points at nothing.
    Status gone = RestoreDeletedEntry(store, rows[1].entry);
    ASSERT_FALSE(gone);
    EXPECT_NE(gone.Message().find("记录已不存在"), std::string::npos);
}

// Many entries at once: each library written in one transaction, a failing entry leaves the
// others restored.
TEST_F(DeletedEntriesTest, RestoreOfManyChecksEachAndWritesEachLibraryOnce) {
    ASSERT_TRUE(store.CreateLibrary("乙", kElementSchema));
    ASSERT_TRUE(store.SelectLibrary("乙"));
    ASSERT_TRUE(store.AddElementRecords({{"丙", "y", 0, ""}}));
    ASSERT_TRUE(store.GoToRecord(1));
    ASSERT_TRUE(store.MarkDeleted());
    // Three rows: 短 and 长 from 甲, then 丙 from 乙.
    const auto rows = ListDeletedRows(store, {"甲", "乙"});
    ASSERT_EQ(rows.size(), 3u);
    std::vector<DeletedEntry> entries;
    for (const DeletedRow& row : rows) entries.push_back(row.entry);
    DeletedEntry renamed = entries[0];
    renamed.name = "别的";
    entries.push_back(renamed);
    entries.push_back(entries[1]);  // the same record twice

    // There is one Status per input entry, in input order. The renamed copy fails as a vanished
    // record. The repeated entry fails because its first copy already cleared the mark.
    const std::vector<Status> done = RestoreDeletedEntries(store, entries);
    ASSERT_EQ(done.size(), 5u);
    EXPECT_TRUE(done[0] && done[1] && done[2]);
    EXPECT_NE(done[3].Message().find("记录已不存在"), std::string::npos);
    EXPECT_NE(done[4].Message().find("记录没有被删除"), std::string::npos);
    // The row from 乙 is that library's record 1.
    EXPECT_EQ(entries[2].recordNumber, 1);
    EXPECT_TRUE(ListDeletedRows(store, {"甲", "乙"}).empty());
    // The marks are on disk, not only in the open store.
    LibraryStore reopened;
    ASSERT_TRUE(reopened.Open(folder.Store("元素库")));
    EXPECT_TRUE(ListDeletedRows(reopened, {"甲", "乙"}).empty());
}

// Delete "k", add a new "k", restore the old one: it must never shadow the live one.
TEST_F(DeletedEntriesTest, RestoreOntoALiveNameRefusesOrRenames) {
    // After the add, the records are 1 留, 2 短 (deleted), 3 长 (deleted), 4 短, 5 短, 6 短 (恢复). Record
    // 4 is marked next, so the deleted 短 are records 2 and 4 and the live one is 5.
    ASSERT_TRUE(store.SelectLibrary("甲"));
    // Two deleted "短" and a live one; a live "短 (恢复)" takes the first new name already.
    ASSERT_TRUE(store.AddElementRecords(
        {{"短", "旧二", 0, ""}, {"短", "新", 0, ""}, {"短 (恢复)", "占", 0, ""}}));
    ASSERT_TRUE(store.GoToRecord(4));
    ASSERT_TRUE(store.MarkDeleted());
    std::vector<DeletedEntry> entries;
    for (const DeletedRow& row : ListDeletedRows(store, {"甲"}))
        if (row.entry.name == "短") entries.push_back(row.entry);
    ASSERT_EQ(entries.size(), 2u);
    // Both indexes clash with the live 短 at record 5.
    EXPECT_EQ(FindRestoreClashes(store, entries), (std::vector<std::size_t>{0, 1}));

    std::vector<DeletedEntry> refused = entries;
    // Without a clash rule, each entry is refused with EEXIST and nothing is restored, so three
    // deleted rows remain.
    for (const Status& status : RestoreDeletedEntries(store, refused)) {
        ASSERT_FALSE(status);
        EXPECT_EQ(status.Message(), "“甲”库中已有同名的元素：短");
        EXPECT_EQ(status.ErrorNumber(), EEXIST);
    }
    EXPECT_EQ(ListDeletedRows(store, {"甲"}).size(), 3u);

    // The new names are written back into entries. "短 (恢复)" is taken by record 6, so numbered
    // suffixes 1 and 2 are used.
    const std::vector<Status> renamed = RestoreDeletedEntries(store, entries, RestoreClash::Rename);
    EXPECT_TRUE(renamed[0] && renamed[1]);
    EXPECT_EQ(entries[0].name, "短 (恢复)1");
    EXPECT_EQ(entries[1].name, "短 (恢复)2");
    std::vector<std::string> live;
    ASSERT_TRUE(store.SelectLibrary("甲"));
    const auto records = store.ListRecords();
    ASSERT_TRUE(records);
    for (const RecordSummary& record : *records)
        if (!record.deleted) live.push_back(record.name);
    // Live records in record order: 1, 2, 4, 5, 6. 长 (record 3) is still deleted.
    EXPECT_EQ(live,
              (std::vector<std::string>{"留", "短 (恢复)1", "短 (恢复)2", "短", "短 (恢复)"}));
}

// A name at the width of the name field (100 GB18030 bytes) is cut so the suffix (7) still fits.
TEST_F(DeletedEntriesTest, ARenamedRestoreFitsTheNameField) {
    ASSERT_TRUE(store.SelectLibrary("甲"));
    // Record 4 gets the wide name and is deleted, then record 5 takes the same name live, forcing
    // a rename.
    const std::string wide(100, 'w');
    ASSERT_TRUE(store.AddElementRecords({{wide, "旧", 0, ""}}));
    ASSERT_TRUE(store.GoToRecord(4));
    ASSERT_TRUE(store.MarkDeleted());
    ASSERT_TRUE(store.AddElementRecords({{wide, "新", 0, ""}}));
    DeletedEntry entry = ListDeletedRows(store, {"甲"}).back().entry;
    ASSERT_TRUE(RestoreDeletedEntry(store, entry, RestoreClash::Rename));
    // In GB18030, " (恢复)" is 1+1+2+2+1 = 7 bytes, so the name is cut to 93 bytes to give 100. The
    // unnumbered name fits, so no number is added.
    EXPECT_EQ(entry.name, std::string(93, 'w') + " (恢复)");
}

TEST_F(DeletedEntriesTest, MarksSurviveClosingWhenPurgingIsOff) {
    store.SetPurgeOnClose(false);
    // With purging off, the close inside Open keeps both marks.
    ASSERT_TRUE(store.Open(folder.Store("元素库")));  // closes all
    EXPECT_EQ(ListDeletedRows(store, {"甲"}).size(), 2u);
    store.SetPurgeOnClose(true);
    ASSERT_TRUE(store.Open(folder.Store("元素库")));
    ASSERT_TRUE(store.SelectLibrary("甲"));  // opened again, so the next close purges
    // 甲 was opened after purging was turned on, so this close drops its two marked records.
    ASSERT_TRUE(store.Open(folder.Store("元素库")));
    EXPECT_EQ(ListDeletedRows(store, {"甲"}).size(), 0u);
}

TEST_F(DeletedEntriesTest, AReadOnlyStoreCreatesNothingAndWritesNothing) {
    const fs::path readOnlyFolder = folder.Store("元素库");
    ASSERT_TRUE(store.Open(readOnlyFolder));  // purges the two marks
    ASSERT_TRUE(store.SelectLibrary("甲"));
    ASSERT_TRUE(store.GoToRecord(1));
    // The writable store holds a new mark on 留, its only record after the purge.
    ASSERT_TRUE(store.MarkDeleted());
    // The library's own folder is removed, so any write that would need it would have to recreate
    // it.
    fs::remove_all(readOnlyFolder / "甲");
    LibraryStore older;
    // A read-only open of a missing folder fails and must not create the folder.
    EXPECT_FALSE(older.OpenReadOnly(folder.Path() / "无此文件夹"));
    EXPECT_FALSE(fs::exists(folder.Path() / "无此文件夹"));
    ASSERT_TRUE(older.OpenReadOnly(readOnlyFolder));
    ASSERT_TRUE(older.SelectLibrary("甲"));
    EXPECT_FALSE(fs::exists(readOnlyFolder / "甲"));  // no library folder made
    EXPECT_FALSE(older.AddElementRecord({"新", "x", 0, ""}));
    // Text over kOverflowLimit would need an overflow file, which a read-only store must not
    // write.
    EXPECT_FALSE(older.WriteTextField(2, std::string(kOverflowLimit + 1, 'b'), 1, true));
    EXPECT_FALSE(older.CreateLibrary("乙", kElementSchema));
    EXPECT_FALSE(older.PurgeLibrary("甲"));
    // Closing a read-only store must neither purge nor create anything.
    older.CloseAll();
    EXPECT_FALSE(fs::exists(readOnlyFolder / "甲"));
    EXPECT_FALSE(fs::exists(readOnlyFolder / "乙.EDB"));
    store.SetPurgeOnClose(false);
    // The mark is still present in the single record, so the read-only store's close did not purge
    // it.
    ASSERT_TRUE(store.SelectLibrary("甲"));
    EXPECT_EQ(store.RecordCount(), 1);
    ASSERT_TRUE(store.GoToRecord(1));
    EXPECT_TRUE(store.IsDeleted());
}

}  // namespace
}  // namespace proseloom
