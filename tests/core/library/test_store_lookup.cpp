#include <gtest/gtest.h>

#include "core/library/store_lookup.h"
#include "temp_folder.h"

namespace proseloom {
namespace {

using testing::TempFolder;

ElementRecord Element(std::string name, std::string content) {
    return {std::move(name), std::move(content), 0, "参数"};
}

// Two element libraries 甲库 and 乙库 with "X" in both; the trees stand on 乙库, record 1.
class StoreLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(store.Open(folder.Store("元素库"))) << store.LastErrorText();
        for (const char* library : {"甲库", "乙库"}) {
            ASSERT_TRUE(store.CreateLibrary(library, kElementSchema)) << store.LastErrorText();
            ASSERT_TRUE(store.SelectLibrary(library));
            ASSERT_TRUE(store.AddElementRecords(
                {Element("X", library), Element(std::string("只在") + library, "")}));
            index.AddLibrary(
                {library, {"X", std::string("只在") + library}, {0, 0}, {1, 2}, false});
        }
        ASSERT_TRUE(store.GoToRecord(1));
    }

    void ExpectTreesUnmoved() {
        EXPECT_EQ(store.CurrentLibrary(), "乙库");
        EXPECT_EQ(store.RecordNumber(), 1);
    }

    TempFolder folder;
    LibraryStore store;
    ElementIndex index;
};

TEST_F(StoreLookupTest, FirstCheckedLibraryWinsAndTheStoreKeepsItsPlace) {
    const ElementLookup lookup = StoreElementLookup(index, store);
    const auto x = lookup("X");
    ASSERT_TRUE(x);
    EXPECT_EQ(x->content, "甲库");
    ASSERT_TRUE(lookup("只在甲库"));
    EXPECT_EQ(lookup("只在甲库")->name, "只在甲库");
    EXPECT_FALSE(lookup("无"));
    ExpectTreesUnmoved();

    index.SetExcluded("甲库", true);
    EXPECT_EQ(lookup("X")->content, "乙库");
    EXPECT_FALSE(lookup("只在甲库"));
    ExpectTreesUnmoved();
}

// A content kept in an overflow file is read from its own library's folder, not the current one's.
TEST_F(StoreLookupTest, OverflowContentComesFromItsOwnLibrary) {
    const std::string big(kOverflowLimit + 1, 'a');
    ASSERT_TRUE(store.SelectLibrary("甲库"));
    ASSERT_TRUE(store.AddElementRecord(Element("大", big))) << store.LastErrorText();
    index.AddElement("甲库", "大", 0, 3);
    ASSERT_TRUE(store.SelectLibrary("乙库"));
    ASSERT_TRUE(store.GoToRecord(1));
    const auto record = StoreElementLookup(index, store)("大");
    ASSERT_TRUE(record) << store.LastErrorText();
    EXPECT_EQ(record->content, big);
    ExpectTreesUnmoved();
}

// A stale index (library gone, record beyond the end) finds nothing and leaves the store as it was.
TEST_F(StoreLookupTest, StaleIndexFindsNothing) {
    ElementIndex stale;
    stale.AddLibrary({"丙库", {"Y"}, {0}, {1}, false});
    stale.AddLibrary({"甲库", {"Z"}, {0}, {9}, false});
    const ElementLookup lookup = StoreElementLookup(stale, store);
    EXPECT_FALSE(lookup("Y"));
    EXPECT_FALSE(lookup("Z"));
    EXPECT_NE(store.LastErrorText(), "");
    ExpectTreesUnmoved();
}

}  // namespace
}  // namespace proseloom
