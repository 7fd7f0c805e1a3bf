#include <gtest/gtest.h>

#include "core/library/element_index.h"

namespace proseloom {
namespace {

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
    EXPECT_EQ(index.FindElement("段")->elementType, 1);
}

TEST_F(ElementIndexTest, ExclusionAndLibraryChanges) {
    index.SetExcluded("甲", true);
    EXPECT_EQ(Where("句"), "乙:10");
    index.SetExcluded("丙", false);
    EXPECT_EQ(Where("篇"), "丙:10");
    index.RenameLibrary("乙", "丁");
    EXPECT_EQ(Where("句"), "丁:10");
    index.AddLibrary(Entry("甲", {"新"}));  // replaces the old entry and goes last
    EXPECT_EQ(index.Entries().back().libraryName, "甲");
    EXPECT_EQ(index.Entries().size(), 3u);
    EXPECT_EQ(Where("词"), "-");
    EXPECT_EQ(Where("新"), "甲:10");
}

TEST_F(ElementIndexTest, ElementChangesKeepLookupsRight) {
    index.RemoveElement("甲", "词");  // the first of two
    EXPECT_EQ(Where("词"), "甲:30");
    EXPECT_EQ(Where("句"), "甲:20");
    index.RemoveElement("甲", "句");
    EXPECT_EQ(Where("句"), "乙:10");
    index.AddElement("甲", "句", 4, 99);
    EXPECT_EQ(Where("句"), "甲:99");
    index.RenameElement("甲", "词", "字");
    EXPECT_EQ(Where("词"), "-");
    EXPECT_EQ(Where("字"), "甲:30");
    index.RenameElement("乙", "段", "句");
    index.RemoveElement("甲", "句");
    EXPECT_EQ(Where("句"), "乙:10");  // both 句 of 乙: the first wins
    index.SetElementType("乙", "句", 3);
    EXPECT_EQ(index.FindElement("句")->elementType, 3);
    const auto* entry = index.FindLibrary("乙");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->elementNames, (std::vector<std::string>{"句", "句"}));
    // Unknown libraries and names change nothing.
    index.AddElement("无", "x", 0, 1);
    index.RemoveElement("乙", "无");
    EXPECT_EQ(index.FindLibrary("乙")->elementNames.size(), 2u);
}

TEST_F(ElementIndexTest, NamesAreCaseSensitiveAndExact) {
    index.AddLibrary(Entry("英", {"Name", "name "}));
    EXPECT_EQ(Where("Name"), "英:10");
    EXPECT_EQ(Where("name"), "-");
    EXPECT_EQ(Where("name "), "英:20");
}

}  // namespace
}  // namespace proseloom
