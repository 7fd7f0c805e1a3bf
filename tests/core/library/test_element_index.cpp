/*
 * Tests ElementIndex, which finds an element name's first record across libraries in the order
 * they were added, skipping excluded libraries. Each entry holds three parallel lists (names,
 * types and record numbers), and FindElement returns library, record number and type. The tests
 * change entries by library and record number and check that lookups follow. One test compares
 * FindElement with a plain walk of Entries() after every step of a long sequence of changes.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/library/element_index.h"

namespace proseloom {
namespace {

// Types cycle as i % 5 and record numbers run 10, 20, 30, so "甲:20" means the second name of 甲.
ElementIndexEntry Entry(std::string library, std::vector<std::string> names,
                        bool excluded = false) {
    ElementIndexEntry entry{std::move(library), std::move(names), {}, {}, excluded};
    for (std::size_t i = 0; i < entry.elementNames.size(); ++i) {
        entry.elementTypes.push_back(static_cast<int>(i % 5));
        entry.recordNumbers.push_back(static_cast<int>(i + 1) * 10);
    }
    return entry;
}

class ElementIndexTest : public ::testing::Test {
protected:
    void SetUp() override {
        // 甲 has 词 twice (records 10 and 30). 句 is in both 甲 and 乙, and 丙 is excluded.
        index.AddLibrary(Entry("甲", {"词", "句", "词"}));
        index.AddLibrary(Entry("乙", {"句", "段"}));
        index.AddLibrary(Entry("丙", {"篇"}, true));
    }

    std::string Where(std::string_view name) const {
        const auto found = index.FindElement(name);
        return found ? found->libraryName + ":" + std::to_string(found->recordNumber) : "-";
    }

    ElementIndex index;
};

TEST_F(ElementIndexTest, FindsFirstCheckedLibraryThenFirstName) {
    const struct {
        const char* name;
        const char* where;
    } cases[] = {{"词", "甲:10"}, {"句", "甲:20"}, {"段", "乙:20"},
                 {"篇", "-"},     {"无", "-"},     {"", "-"}};
    for (const auto& c : cases) EXPECT_EQ(Where(c.name), c.where) << c.name;
    // 段 is the second name of 乙, so its type is 1 % 5 = 1.
    EXPECT_EQ(index.FindElement("段")->elementType, 1);
}

TEST_F(ElementIndexTest, ExclusionAndLibraryChanges) {
    // Excluding 甲 hands 句 to 乙's record 10.
    index.SetExcluded("甲", true);
    EXPECT_EQ(Where("句"), "乙:10");
    index.SetExcluded("丙", false);
    EXPECT_EQ(Where("篇"), "丙:10");
    // A renamed library keeps its place in the order.
    index.RenameLibrary("乙", "丁");
    EXPECT_EQ(Where("句"), "丁:10");
    index.AddLibrary(Entry("甲", {"新"}));  // replaces the old entry and goes last
    EXPECT_EQ(index.Entries().back().libraryName, "甲");
    EXPECT_EQ(index.Entries().size(), 3u);
    // 词 went away with the replaced entry of 甲.
    EXPECT_EQ(Where("词"), "-");
    EXPECT_EQ(Where("新"), "甲:10");
}

TEST_F(ElementIndexTest, ElementChangesKeepLookupsRight) {
    index.RemoveElement("甲", 10);  // the first of two 词
    EXPECT_EQ(Where("词"), "甲:30");
    EXPECT_EQ(Where("句"), "甲:20");
    index.RemoveElement("甲", 20);
    EXPECT_EQ(Where("句"), "乙:10");
    // The added element wins over 乙 because 甲 is earlier in the order.
    index.AddElement("甲", "句", 4, 99);
    EXPECT_EQ(Where("句"), "甲:99");
    index.RenameElement("甲", 30, "字");
    EXPECT_EQ(Where("词"), "-");
    EXPECT_EQ(Where("字"), "甲:30");
    index.RenameElement("乙", 20, "句");
    index.RemoveElement("甲", 99);
    EXPECT_EQ(Where("句"), "乙:10");  // both 句 of 乙: the first wins
    index.SetElementType("乙", 10, 3);
    EXPECT_EQ(index.FindElement("句")->elementType, 3);
    const auto* entry = index.FindLibrary("乙");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->elementNames, (std::vector<std::string>{"句", "句"}));
    // Record 10 took type 3. Record 20 kept its type 1 through the rename.
    EXPECT_EQ(entry->elementTypes, (std::vector<int>{3, 1}));
    // Unknown libraries and record numbers change nothing.
    index.AddElement("无", "x", 0, 1);
    index.RemoveElement("乙", 77);
    index.RenameElement("乙", 77, "x");
    index.SetElementType("无", 10, 4);
    EXPECT_EQ(index.FindLibrary("乙")->elementNames.size(), 2u);
    EXPECT_EQ(Where("x"), "-");
}

// Two elements of one name: every change reaches the record it names, not the first of the name.
TEST(ElementIndexByRecord, ChangesActOnTheGivenRecord) {
    ElementIndex index;
    index.AddLibrary({"库", {"甲", "甲", "乙"}, {0, 0, 0}, {1, 2, 3}, false});
    // Only record 2's type changes; the lookup still returns record 1 with type 0.
    index.SetElementType("库", 2, 4);
    EXPECT_EQ(index.FindElement("甲")->elementType, 0);
    EXPECT_EQ(index.FindLibrary("库")->elementTypes, (std::vector<int>{0, 4, 0}));

    // Removing by record takes the matching item out of all three lists together.
    index.RemoveElement("库", 2);
    EXPECT_EQ(index.FindLibrary("库")->recordNumbers, (std::vector<int>{1, 3}));
    ASSERT_TRUE(index.FindElement("甲"));
    EXPECT_EQ(index.FindElement("甲")->recordNumber, 1);

    index.AddElement("库", "甲", 0, 4);
    index.RenameElement("库", 4, "丙");
    EXPECT_EQ(index.FindElement("甲")->recordNumber, 1);
    EXPECT_EQ(index.FindElement("丙")->recordNumber, 4);
    // Record 1 comes before record 4 in the list, so it becomes the first 丙, and no 甲 is left.
    index.RenameElement("库", 1, "丙");  // now the first 丙
    EXPECT_EQ(index.FindElement("丙")->recordNumber, 1);
    EXPECT_FALSE(index.FindElement("甲"));
}

// Several records removed at once leave the index as removing them one by one does.
TEST(ElementIndexByRecord, RemovingSeveralAtOnceEqualsOneByOne) {
    const ElementIndexEntry entry{
        "库", {"甲", "乙", "甲", "丙", "乙"}, {0, 1, 2, 3, 4}, {1, 2, 3, 4, 5}, false};
    ElementIndex once;
    once.AddLibrary(entry);
    // The removal list is out of order and includes unknown record 77. The unknown library 无 is
    // ignored.
    once.RemoveElements("库", {1, 5, 4, 77});
    once.RemoveElements("无", {1});
    ElementIndex single;
    single.AddLibrary(entry);
    for (int record : {1, 5, 4}) single.RemoveElement("库", record);
    EXPECT_EQ(once.FindLibrary("库")->elementNames, single.FindLibrary("库")->elementNames);
    EXPECT_EQ(once.FindLibrary("库")->elementTypes, (std::vector<int>{1, 2}));
    // What remains is record 2 (乙, type 1) and record 3 (甲, type 2).
    EXPECT_EQ(once.FindLibrary("库")->recordNumbers, (std::vector<int>{2, 3}));
    EXPECT_EQ(once.FindElement("甲")->recordNumber, 3);
    EXPECT_EQ(once.FindElement("乙")->recordNumber, 2);
    EXPECT_FALSE(once.FindElement("丙"));
}

// A deleted library leaves the index: a library renamed onto its name later shows only its own
// records.
TEST_F(ElementIndexTest, RemovedLibraryIsNotFoundUnderItsNameAgain) {
    index.RemoveLibrary("甲");
    EXPECT_EQ(index.FindLibrary("甲"), nullptr);
    EXPECT_EQ(index.Entries().size(), 2u);
    EXPECT_EQ(Where("词"), "-");
    EXPECT_EQ(Where("句"), "乙:10");
    index.RenameLibrary("乙", "甲");
    EXPECT_EQ(Where("句"), "甲:10");
    EXPECT_EQ(Where("词"), "-");
    index.RemoveLibrary("无");
    // Removing an unknown library leaves the entries unchanged.
    EXPECT_EQ(index.Entries().size(), 2u);
}

// An entry left behind under the new name (a stale one) gives way to the renamed library.
TEST_F(ElementIndexTest, RenamingOntoAStaleEntryReplacesIt) {
    // The old 甲 entry is dropped instead of kept next to the renamed one, so only two entries
    // remain and 词 is gone.
    index.RenameLibrary("乙", "甲");
    ASSERT_EQ(index.Entries().size(), 2u);
    EXPECT_EQ(Where("句"), "甲:10");
    EXPECT_EQ(Where("词"), "-");
    EXPECT_EQ(Where("段"), "甲:20");
}

// The first-of-name tables against a plain walk of the lists, after every step of a sequence of
// changes that reorder, duplicate, rename and drop names.
std::string WalkFind(const ElementIndex& index, std::string_view name) {
    for (const ElementIndexEntry& entry : index.Entries()) {
        if (entry.excluded) continue;
        for (std::size_t i = 0; i < entry.elementNames.size(); ++i) {
            if (entry.elementNames[i] == name) {
                return entry.libraryName + ":" + std::to_string(entry.recordNumbers[i]) + ":" +
                       std::to_string(entry.elementTypes[i]);
            }
        }
    }
    return "-";
}

// Same format as WalkFind, so mismatches print side by side.
std::string HashFind(const ElementIndex& index, std::string_view name) {
    const auto found = index.FindElement(name);
    if (!found) return "-";
    return found->libraryName + ":" + std::to_string(found->recordNumber) + ":" +
           std::to_string(found->elementType);
}

TEST(ElementIndexTables, FindEqualsAWalkAfterEveryChange) {
    ElementIndex index;
    index.AddLibrary({"甲", {"a", "b", "a", "c", "a"}, {0, 1, 2, 3, 4}, {1, 2, 3, 4, 5}, false});
    index.AddLibrary({"乙", {"b", "d", "a"}, {0, 0, 0}, {1, 2, 3}, false});
    // The steps duplicate, rename and drop names, toggle exclusion, rename a library onto an
    // existing name and remove it.
    const std::function<void()> steps[] = {
        [&] { index.RemoveElement("甲", 1); },
        [&] { index.RemoveElement("甲", 3); },
        [&] { index.RenameElement("甲", 5, "b"); },
        [&] { index.RenameElement("甲", 2, "e"); },
        [&] { index.AddElement("甲", "a", 1, 9); },
        [&] { index.SetElementType("甲", 9, 3); },
        [&] { index.SetExcluded("甲", true); },
        [&] { index.RenameElement("乙", 1, "d"); },
        [&] { index.SetExcluded("甲", false); },
        [&] { index.RemoveElement("甲", 5); },
        [&] { index.RenameElement("甲", 4, "a"); },
        [&] { index.RemoveElement("甲", 4); },
        [&] {
            // 丙 is added after 乙 and then renamed onto 甲.
            index.AddLibrary({"丙", {"a", "a"}, {2, 3}, {7, 8}, false});
        },
        [&] { index.RenameLibrary("丙", "甲"); },
        [&] { index.RemoveElement("甲", 7); },
        [&] { index.RemoveLibrary("甲"); },
        [&] { index.RenameElement("乙", 3, "e"); },
        [&] { index.RemoveElement("乙", 2); },
        [&] { index.RemoveElement("乙", 1); },
    };
    // "x" never occurs, so both finders must agree on "-" throughout.
    const char* names[] = {"a", "b", "c", "d", "e", "x"};
    int step = 0;
    for (const auto& change : steps) {
        change();
        ++step;
        for (const char* name : names) {
            EXPECT_EQ(HashFind(index, name), WalkFind(index, name))
                << "step " << step << " " << name;
        }
    }
}

TEST_F(ElementIndexTest, NamesAreCaseSensitiveAndExact) {
    // Names compare byte for byte, with no case folding and no trimming of the trailing space.
    index.AddLibrary(Entry("英", {"Name", "name "}));
    EXPECT_EQ(Where("Name"), "英:10");
    EXPECT_EQ(Where("name"), "-");
    EXPECT_EQ(Where("name "), "英:20");
}

}  // namespace
}  // namespace proseloom
