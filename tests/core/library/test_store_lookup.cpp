#include <gtest/gtest.h>

#include "core/library/store_lookup.h"
#include "temp_folder.h"

namespace proseloom {
namespace {

using testing::TempFolder;

ElementRecord Element(std::string name, std::string content) {
    return {std::move(name), std::move(content), 0, "参数"};
}

// What a lookup found, when it read without failure; a failure is an empty result and a test
// failure.
std::optional<ElementRecord> Found(const ElementLookup& lookup, const std::string& name) {
    ElementLookupResult found = lookup(name);
    EXPECT_TRUE(found.Ok()) << found.Message();
    return found.Ok() ? *found : std::nullopt;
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
    const auto x = Found(lookup, "X");
    ASSERT_TRUE(x);
    EXPECT_EQ(x->content, "甲库");
    ASSERT_TRUE(Found(lookup, "只在甲库"));
    EXPECT_EQ(Found(lookup, "只在甲库")->name, "只在甲库");
    EXPECT_FALSE(Found(lookup, "无"));
    ExpectTreesUnmoved();

    index.SetExcluded("甲库", true);
    EXPECT_EQ(Found(lookup, "X")->content, "乙库");
    EXPECT_FALSE(Found(lookup, "只在甲库"));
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
    const auto record = Found(StoreElementLookup(index, store), "大");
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
    EXPECT_FALSE(Found(lookup, "Y"));
    EXPECT_FALSE(Found(lookup, "Z"));
    EXPECT_NE(store.LastErrorText(), "");
    ExpectTreesUnmoved();
}

// A record the index points to that cannot be read is damage, told with the library's name and the
// missing file's path; it is never "not found", which would leave the reference in the article.
TEST_F(StoreLookupTest, UnreadableRecordIsAFailureNotAnUnknownName) {
    ASSERT_TRUE(store.SelectLibrary("甲库"));
    ASSERT_TRUE(store.AddElementRecord(Element("大", std::string(kOverflowLimit + 1, 'a'))));
    const std::int64_t bookmark = store.Bookmark();
    const std::filesystem::path overflow = store.OverflowFilePath(bookmark);
    index.AddElement("甲库", "大", 0, 3);
    ASSERT_TRUE(store.SelectLibrary("乙库"));
    ASSERT_TRUE(store.GoToRecord(1));
    ASSERT_TRUE(std::filesystem::remove(overflow));
    const ElementLookupResult found = StoreElementLookup(index, store)("大");
    ASSERT_FALSE(found.Ok());
    EXPECT_NE(found.Message().find("甲库"), std::string::npos) << found.Message();
    EXPECT_NE(found.Message().find(overflow.string()), std::string::npos) << found.Message();
    ExpectTreesUnmoved();
}

}  // namespace
}  // namespace proseloom
