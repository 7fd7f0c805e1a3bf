/*
 * Tests converting older element parameters into current ones, and importing an older data folder
 * into new stores. Older builds an older parameter string from positional fields, and Converted
 * runs ConvertOlderElement on it, checks the type number and parses the result as the expected
 * parameter type. OlderImportTest builds an older folder holding a template store, an element
 * store and a damaged library, then runs ImportOlderData against empty stores and checks the
 * records, the report, and that the source folder's bytes are unchanged.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/library/older_data.h"
#include "core/textio/files.h"
#include "temp_folder.h"

namespace proseloom {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::WriteBytes;

// Places kParamSeparator between fields once the text is no longer empty.
std::string Older(std::initializer_list<std::string_view> fields) {
    std::string text;
    for (std::string_view field : fields) {
        if (!text.empty()) text += kParamSeparator;
        text += field;
    }
    return text;
}

// std::get throws bad_variant_access if the parse yields another alternative, which gtest reports
// as a failure of the test.
template <typename Params>
Params Converted(int olderType, const std::string& olderParams, ElementType expectedType) {
    const ConvertedElement converted = ConvertOlderElement(olderType, olderParams);
    EXPECT_EQ(converted.type, static_cast<int>(expectedType));
    return std::get<Params>(ParseElementParams(converted.params, expectedType));
}

TEST(OlderDataTest, TextElements) {
    // The separator characters "。！" are split one per character and joined with |.
    const auto single = Converted<TextParams>(
        0, Older({"。！", "真", "假", "", "2", "真", "", "真", "1", "3", "、", "真"}),
        ElementType::Text);
    EXPECT_EQ(single.separators, "。|！");
    EXPECT_TRUE(single.distinctPerUse);
    EXPECT_FALSE(single.pathList);
    EXPECT_EQ(single.cycleMode, 2);
    EXPECT_TRUE(single.repeat);
    EXPECT_EQ(single.repeatMin, 1);
    EXPECT_EQ(single.repeatMax, 3);
    EXPECT_EQ(single.repeatSeparator, "、");
    EXPECT_TRUE(single.sleepWhenDone);
    // With the path list the separators come from field 4 and the flag from field 7.
    const auto paths = Converted<TextParams>(0, Older({"x", "假", "真", "ab\r\nc", "", "真", "真"}),
                                             ElementType::Text);
    EXPECT_TRUE(paths.pathList);
    // Each character of field 4 becomes its own separator, except that CRLF stays together as one.
    EXPECT_EQ(paths.separators, "a|b|\r\n|c");
    EXPECT_EQ(SplitSeparatorCharacters(""), "");
}

TEST(OlderDataTest, RandomNumberAndTimeElements) {
    struct Case {
        int k;
        bool mostCommon, common, lessCommon, surnames;
    };
    // Field 2 picks the character sets: 0 to 2 choose one set each, 3 both common and less common,
    // 4 surnames only.
    for (const Case& c : {Case{0, true, false, false, false}, Case{1, false, true, false, false},
                          Case{2, false, false, true, false}, Case{3, false, true, true, false},
                          Case{4, false, false, false, true}}) {
        const auto params = Converted<RandomParams>(1, Older({"2", std::to_string(c.k), "真", "5"}),
                                                    ElementType::Random);
        EXPECT_TRUE(params.chinese);
        EXPECT_EQ(params.mostCommon, c.mostCommon) << c.k;
        EXPECT_EQ(params.common, c.common) << c.k;
        EXPECT_EQ(params.lessCommon, c.lessCommon) << c.k;
        EXPECT_EQ(params.surnames, c.surnames) << c.k;
        EXPECT_EQ(params.lengthMin, 2);
        EXPECT_EQ(params.lengthMax, 5);
        EXPECT_TRUE(params.toTraditional);
    }
    // Older type 2 also converts to Random, with letters and digits instead of Chinese, and length
    // taken from fields 1 and 6.
    const auto letters =
        Converted<RandomParams>(2, Older({"3", "真", "假", "真", "假", "8"}), ElementType::Random);
    EXPECT_EQ(letters.lengthMin, 3);
    EXPECT_EQ(letters.lengthMax, 8);
    EXPECT_TRUE(letters.toFullWidth);
    EXPECT_TRUE(letters.digits);
    EXPECT_FALSE(letters.lowerLetters);
    EXPECT_TRUE(letters.upperLetters);
    EXPECT_FALSE(letters.chinese);
    const auto number =
        Converted<NumberParams>(3, Older({"5", "9", "真", "假", "真"}), ElementType::Number);
    EXPECT_EQ(number.minimum, 5);
    EXPECT_EQ(number.maximum, 9);
    EXPECT_TRUE(number.toChinese);
    EXPECT_TRUE(number.amountForm);
    // The month, day and second ranges come out as 1 to 12, 1 to 28 and 0 to 59, not from fields 5
    // and 6.
    const auto time =
        Converted<TimeParams>(4, Older({"<年>", "1", "2000", "2010", "3", "4"}), ElementType::Time);
    EXPECT_EQ(time.templates, "<年>");
    EXPECT_EQ(time.source, 1);
    EXPECT_EQ(time.yearMin, 2000);
    EXPECT_EQ(time.yearMax, 2010);
    EXPECT_EQ(std::make_pair(time.monthMin, time.monthMax), std::make_pair(1, 12));
    EXPECT_EQ(std::make_pair(time.dayMin, time.dayMax), std::make_pair(1, 28));
    EXPECT_EQ(std::make_pair(time.secondMin, time.secondMax), std::make_pair(0, 59));
}

// Maps every path under root, relative to it, to file contents or "<folder>", so any added,
// removed or changed file or folder changes the map.
std::map<std::string, std::string> TreeBytes(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string key = fs::relative(entry.path(), root).string();
        files[key] = entry.is_regular_file() ? ReadWholeFile(entry.path().string()).ValueOr("?")
                                             : std::string("<folder>");
    }
    return files;
}

class OlderImportTest : public ::testing::Test {
protected:
    // The second template is marked deleted and purging on close is turned off so the deleted
    // record stays in the older file; the element library holds one text element with older
    // parameters and one whose content exceeds kOverflowLimit.
    void SetUp() override {
        const fs::path olderData = folder.Path() / "旧程序" / "程序数据";
        LibraryStore olderTemplates;
        ASSERT_TRUE(olderTemplates.Open(olderData / "模板库"));
        ASSERT_TRUE(olderTemplates.CreateLibrary("模", kTemplateSchema));
        ASSERT_TRUE(olderTemplates.SelectLibrary("模"));
        ASSERT_TRUE(olderTemplates.AddTemplateRecords({{"一", "【甲】"}, {"二", "删了的"}}));
        ASSERT_TRUE(olderTemplates.GoToRecord(2));
        ASSERT_TRUE(olderTemplates.MarkDeleted());
        olderTemplates.SetPurgeOnClose(false);
        LibraryStore olderElements;
        ASSERT_TRUE(olderElements.Open(olderData / "元素库"));
        ASSERT_TRUE(olderElements.CreateLibrary("元", kElementSchema));
        ASSERT_TRUE(olderElements.SelectLibrary("元"));
        // Kept in the fixture so the test can compare the imported content with it.
        big = std::string(kOverflowLimit + 5, 'q');
        ASSERT_TRUE(olderElements.AddElementRecords(
            {{"甲", "a。b", 0, Older({"。！", "", "", "", "", "真"})}, {"大", big, 0, ""}}));
        // A damaged library beside it.
        WriteBytes(olderData / "元素库" / "坏.EDB", "not a database");
        // The destination stores start empty; the import creates the libraries in them.
        ASSERT_TRUE(templates.Open(folder.Store("模板库")));
        ASSERT_TRUE(elements.Open(folder.Store("元素库")));
    }
    fs::path OlderFolder() const { return folder.Path() / "旧程序"; }

    TempFolder folder;
    LibraryStore templates;
    LibraryStore elements;
    std::string big;
};

// Two templates and two elements give 4 records, while the damaged library adds one failure, which
// the done text names.
TEST_F(OlderImportTest, RecordsAreInsertedAnewAndTheSourceStaysAsItWas) {
    const auto before = TreeBytes(OlderFolder());
    auto report = ImportOlderData(OlderFolder().string(), templates, elements);
    ASSERT_TRUE(report) << report.Message();
    // Importing must not change a single byte or path of the source tree.
    EXPECT_EQ(TreeBytes(OlderFolder()), before);
    EXPECT_EQ(report->records, 4);
    ASSERT_EQ(report->failures.size(), 1u);
    EXPECT_NE(report->failures[0].find("坏"), std::string::npos);
    EXPECT_NE(OlderImportDoneText(*report).find("坏"), std::string::npos);

    ASSERT_TRUE(templates.SelectLibrary("模"));
    EXPECT_EQ(templates.RecordCount(), 2);  // the deleted one comes along, not deleted
    ASSERT_TRUE(templates.GoToRecord(2));
    EXPECT_FALSE(templates.IsDeleted());
    ASSERT_TRUE(elements.SelectLibrary("元"));
    auto first = elements.ReadElementRecord(1);
    ASSERT_TRUE(first);
    // The older separators "。！" arrive converted to one per character.
    EXPECT_EQ(std::get<TextParams>(ParseElementParams(first->params, ElementType::Text)).separators,
              "。|！");
    auto overflow = elements.ReadElementRecord(2);
    ASSERT_TRUE(overflow);
    EXPECT_EQ(overflow->content, big);  // not the marker
}

// A second import finds the library names taken, so new libraries with numbered names are made and
// reported as old→new.
TEST_F(OlderImportTest, ASecondImportMakesNumberedCopies) {
    ASSERT_TRUE(ImportOlderData(OlderFolder().string(), templates, elements));
    auto again = ImportOlderData(OlderFolder().string(), templates, elements);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->templateLibraries, std::vector<std::string>{"模→模1"});
    EXPECT_EQ(again->elementLibraries, std::vector<std::string>{"元→元1"});
    EXPECT_TRUE(elements.LibraryExists("元1"));
    // A folder path that was never created yields a failure.
    EXPECT_FALSE(ImportOlderData((folder.Path() / "空").string(), templates, elements));
}

}  // namespace
}  // namespace proseloom
