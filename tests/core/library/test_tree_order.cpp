/*
 * Checks how library trees are built from a temporary element store. A saved library order is
 * reconciled with the libraries that exist, each library node is followed by its live records
 * while deleted ones are set aside, tree positions map back to libraries and records, and checked
 * positions become an `ElementIndex`. Unreadable library files and an empty template store are
 * covered too.
 */
#include <gtest/gtest.h>

#include "core/library/tree_order.h"
#include "temp_folder.h"

namespace proseloom {
namespace {

// Saved names come first and keep their saved order; unknown ("无") and repeated ("丙") names are
// dropped, and existing names that were never saved ("乙") are appended in their given order.
TEST(ReconcileOrder, SavedNamesFirstThenNewOnes) {
    EXPECT_EQ(ReconcileOrder({"丙", "无", "甲", "丙"}, {"甲", "乙", "丙"}),
              (std::vector<std::string>{"丙", "甲", "乙"}));
    EXPECT_EQ(ReconcileOrder({}, {"甲", "乙"}), (std::vector<std::string>{"甲", "乙"}));
    EXPECT_TRUE(ReconcileOrder({"甲"}, {}).empty());
}

class TreeOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(store.Open(tmp.Store("元素库")));
        Make("甲", {"一", "二", "三"});
        Make("乙", {"四"});
        // "一" exists in both 甲 and 丙, so the index test can show which library answers for a
        // shared name.
        Make("丙", {"五", "一"});
        ASSERT_TRUE(store.SelectLibrary("甲"));
        ASSERT_TRUE(store.GoToRecord(2));
        ASSERT_TRUE(store.MarkDeleted());
    }

    void Make(const std::string& library, const std::vector<std::string>& names) {
        ASSERT_TRUE(store.CreateLibrary(library, kElementSchema));
        ASSERT_TRUE(store.SelectLibrary(library));
        // Element types count up from 0 in the order records are added, so 甲's "三" gets type 2.
        int type = 0;
        for (const auto& name : names) ASSERT_TRUE(store.AddElementRecord({name, "", type++, ""}));
    }

    static std::vector<std::string> Texts(const LibraryTree& tree) {
        std::vector<std::string> texts;
        for (const auto& item : tree.items) texts.push_back(item.text);
        return texts;
    }

    testing::TempFolder tmp;
    LibraryStore store;
};

TEST_F(TreeOrderTest, ItemsFollowSavedOrderAndSkipDeletedRecords) {
    // Item 0 is the header. Each library node is followed by its live entries; 乙, which was not
    // saved, comes last, and the reconciled order is written back to the store. Of the 9 items,
    // index 6 is 甲's record 3, and index 9 lies past the end.
    const LibraryTree tree = LoadLibraryTree(store, LibraryKind::Element, {"丙", "甲"});
    EXPECT_EQ(Texts(tree), (std::vector<std::string>{"======= 元素区 =======", "丙", "五", "一",
                                                     "甲", "一", "三", "乙", "四"}));
    EXPECT_EQ(store.GetOrder(), (std::vector<std::string>{"丙", "甲", "乙"}));
    const TreeItem* third = TreeItemAt(tree, 6);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->kind, TreeItemKind::Entry);
    EXPECT_EQ(third->libraryName, "甲");
    EXPECT_EQ(third->recordNumber, 3);
    EXPECT_EQ(third->elementType, 2);
    EXPECT_EQ(TreeItemAt(tree, 9), nullptr);
    EXPECT_EQ(TreeItemAt(tree, -1), nullptr);
    EXPECT_EQ(LibraryItemIndex(tree, "乙"), 7);
    EXPECT_EQ(EntryItemIndex(tree, "甲", 3), 6);
    EXPECT_EQ(EntryItemIndex(tree, "甲", 2), -1);

    ASSERT_EQ(tree.deleted.size(), 1u);
    EXPECT_EQ(tree.deleted[0].name, "二");
    EXPECT_EQ(tree.deleted[0].recordNumber, 2);
    EXPECT_EQ(tree.deleted[0].libraryName, "甲");
    EXPECT_EQ(tree.deleted[0].elementType, 1);
}

TEST_F(TreeOrderTest, CheckedIndicesBecomeLibrariesAndIndex) {
    const LibraryTree tree = LoadLibraryTree(store, LibraryKind::Element, {"丙", "甲"});
    // With nothing checked, the first library in the tree is used.
    EXPECT_EQ(CheckedLibraries(tree, {}), std::vector<std::string>{"丙"});
    // Index 7 is 乙, 4 is 甲, 2 is an entry and 99 is out of range; only library nodes count, and
    // the result follows tree order.
    EXPECT_EQ(CheckedLibraries(tree, {7, 4, 2, 99}), (std::vector<std::string>{"甲", "乙"}));

    // Unchecked 丙 is kept as an excluded entry, so "一" resolves to 甲 and "五", which exists only in
    // 丙, is not found.
    const ElementIndex index = BuildElementIndex(tree, {4, 7});
    ASSERT_EQ(index.Entries().size(), 3u);
    EXPECT_TRUE(index.Entries()[0].excluded);
    EXPECT_EQ(index.FindElement("一")->libraryName, "甲");
    EXPECT_FALSE(index.FindElement("五"));
    EXPECT_FALSE(index.FindElement("二"));  // deleted
    EXPECT_EQ(index.FindElement("三")->recordNumber, 3);
    EXPECT_EQ(index.Entries()[1].elementNames, (std::vector<std::string>{"一", "三"}));
}

TEST_F(TreeOrderTest, UnreadableLibraryKeepsItsNodeWithoutEntries) {
    // A file holding garbage makes library 坏 unreadable. It still gets a node, and the next item
    // is another library node rather than an entry.
    testing::WriteBytes(tmp.Store("元素库") / "坏.EDB", "garbage");
    const LibraryTree tree = LoadLibraryTree(store, LibraryKind::Element, {});
    EXPECT_EQ(tree.unreadableLibraries, std::vector<std::string>{"坏"});
    const int at = LibraryItemIndex(tree, "坏");
    ASSERT_GE(at, 1);
    EXPECT_EQ(TreeItemAt(tree, at + 1)->kind, TreeItemKind::Library);
}

TEST(TreeOrder, EmptyTemplateStoreGetsTheFirstRunLibrary) {
    testing::TempFolder tmp;
    LibraryStore store;
    ASSERT_TRUE(store.Open(tmp.Store("模板库")));
    // The saved name "旧" does not exist. An empty template store gets a library "模板库" holding a
    // single template "模板" at record 1.
    const LibraryTree tree = LoadLibraryTree(store, LibraryKind::Template, {"旧"});
    ASSERT_EQ(tree.items.size(), 3u);
    EXPECT_EQ(tree.items[0].text, "======= 模板区 =======");
    EXPECT_EQ(tree.items[1].text, "模板库");
    EXPECT_EQ(tree.items[2].text, "模板");
    EXPECT_EQ(tree.items[2].recordNumber, 1);
}

}  // namespace
}  // namespace proseloom
