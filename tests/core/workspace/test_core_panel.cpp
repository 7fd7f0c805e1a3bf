/*
 * Checks how the core panel's saved choices are read back from a settings file. ReadSavedChoices
 * turns keys named after the panel's controls into a RunChoices. ReadSavedSelection yields the
 * template item and the checked elements. WriteSavedTreeView and ReadSavedTreeView round-trip each
 * library tree. The fixture opens a new file on every OpenFresh call and points it at
 * kCorePanelSection, so each table row starts with no keys. Every read and write here depends on
 * that section already being set.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/workspace/core_panel.h"
#include "temp_folder.h"

namespace proseloom {
namespace {

class CorePanelTest : public ::testing::Test {
protected:
    // SetUp opens the first file, so tests that never call OpenFresh still have an open file in
    // the panel section.
    void SetUp() override { OpenFresh(); }
    // Each case starts from a settings file of its own.
    void OpenFresh() {
        // The counter gives each open a distinct name in the same temp folder (设置0.ini, then
        // 设置1.ini, and so on). ASSERT_TRUE inside a void helper returns only from the helper, so a
        // failed open does not stop the calling test.
        ASSERT_TRUE(m_file.Open(m_temp.File("设置" + std::to_string(m_opened++) + ".ini")));
        // All keys these tests write and read live in this section, so it must be set before the
        // first WriteTextKey.
        m_file.SetSection(kCorePanelSection);
    }

    testing::TempFolder m_temp;
    SettingsFile m_file;
    // Counts the opens so far; starts at 0 and only ever grows.
    int m_opened = 0;
};

// With no keys written, every field takes the form's default, for example 100 for the count and
// 200 for the title length limit.
TEST_F(CorePanelTest, NothingSavedGivesTheFormDefaults) {
    RunChoices c = ReadSavedChoices(m_file);
    EXPECT_EQ(c.count, 100);
    EXPECT_EQ(c.settings.title.source, TitleSource::FirstLine);
    EXPECT_TRUE(c.settings.title.checkLength);
    EXPECT_EQ(c.settings.title.lengthLimit, 200);
    EXPECT_TRUE(c.settings.title.cutWhenLong);
    EXPECT_EQ(c.settings.title.insertPattern, "<b>?</b>");
    EXPECT_EQ(c.settings.output.mode, OutputMode::ToFolder);
    EXPECT_EQ(c.settings.output.folderCount, 0);
    EXPECT_FALSE(c.settings.output.counterLetters);
    EXPECT_EQ(c.settings.output.duplicateMode, DuplicateMode::Skip);
    EXPECT_EQ(c.settings.output.encoding, TextEncoding::Gbk);
    // The default path comes from DefaultSavePath, not from a fixed string.
    EXPECT_EQ(c.settings.output.path, DefaultSavePath());
    EXPECT_EQ(c.settings.output.extension, "htm");
    EXPECT_FALSE(c.options.crossElementSame);
}

// Each saved control (by its name) reaches its field.
TEST_F(CorePanelTest, SavedControlsReachTheirFields) {
    using Check = std::function<bool(const RunChoices&)>;
    // Each row lists the text keys to write and a predicate over the RunChoices read back. Radio
    // groups need several keys, because the default button must be written "假" and the chosen one
    // "真".
    struct Case {
        std::vector<std::pair<const char*, const char*>> keys;
        Check check;
    };
    // Two rows both save 编辑框目录数=5. The folder count comes through only when 选择框多目录 is "真";
    // otherwise it reads as 0.
    const Case cases[] = {
        {{{"编辑框生成数", "7"}}, [](auto& c) { return c.count == 7; }},
        {{{"单选框文章首行", "假"}, {"单选框随机一句", "真"}},
         [](auto& c) { return c.settings.title.source == TitleSource::RandomSentence; }},
        {{{"编辑框随机提取最少字数", "12"}},
         [](auto& c) { return c.settings.title.minSentenceLength == 12; }},
        {{{"选择框删除标题", "真"}}, [](auto& c) { return c.settings.title.removeFromArticle; }},
        {{{"选择框清除符号", "真"}}, [](auto& c) { return c.settings.title.stripSymbols; }},
        {{{"选择框字数随机", "真"}, {"编辑框字数最少", "3"}, {"编辑框字数最多", "9"}},
         [](auto& c) {
             auto& t = c.settings.title;
             return t.randomLength && t.lengthMin == 3 && t.lengthMax == 9;
         }},
        {{{"选择框字数超出", "假"}, {"编辑框字数", "80"}},
         [](auto& c) {
             return !c.settings.title.checkLength && c.settings.title.lengthLimit == 80;
         }},
        {{{"单选框截取标题", "假"}, {"单选框跳过", "真"}},
         [](auto& c) { return !c.settings.title.cutWhenLong; }},
        {{{"选择框清空原标题", "真"}}, [](auto& c) { return c.settings.title.clearTitle; }},
        {{{"选择框随机位置插入词", "真"}, {"按钮插入词组.标记", "甲\r\n乙"}},
         [](auto& c) {
             return c.settings.title.insertWord && c.settings.title.insertWords == "甲\r\n乙";
         }},
        {{{"选择框同时插入文章", "真"}, {"选择框避开标签", "真"}, {"编辑框插入组合", "<i>?</i>"}},
         [](auto& c) {
             auto& t = c.settings.title;
             return t.insertIntoArticle && t.avoidTags && t.insertPattern == "<i>?</i>";
         }},
        {{{"编辑框次数1", "1"}, {"编辑框次数2", "6"}},
         [](auto& c) {
             return c.settings.title.insertCountMin == 1 && c.settings.title.insertCountMax == 6;
         }},
        {{{"选择框左右插入词", "真"},
          {"选择框或左或右", "真"},
          {"按钮左边词组.标记", "左"},
          {"按钮右边词组.标记", "右"}},
         [](auto& c) {
             auto& t = c.settings.title;
             return t.sideWords && t.eitherSide && t.leftWords == "左" && t.rightWords == "右";
         }},
        {{{"单选框生成到目录", "假"}, {"单选框生成单文件", "真"}},
         [](auto& c) { return c.settings.output.mode == OutputMode::SingleFile; }},
        {{{"单选框生成到目录", "假"}, {"单选框生成到递变站群", "真"}},
         [](auto& c) { return c.settings.output.mode == OutputMode::SiteGroup; }},
        {{{"选择框多目录", "真"}, {"编辑框目录数", "5"}},
         [](auto& c) { return c.settings.output.folderCount == 5; }},
        {{{"选择框多目录", "假"}, {"编辑框目录数", "5"}},
         [](auto& c) { return c.settings.output.folderCount == 0; }},
        {{{"单选框递进数字", "假"}, {"单选框递进字母", "真"}, {"编辑框递进起始值", "4"}},
         [](auto& c) {
             return c.settings.output.counterLetters && c.settings.output.counterStart == 4;
         }},
        {{{"单选框跳过重复", "假"}, {"单选框重命名", "真"}},
         [](auto& c) { return c.settings.output.duplicateMode == DuplicateMode::Rename; }},
        {{{"单选框跳过重复", "假"}, {"单选框覆盖", "真"}},
         [](auto& c) { return c.settings.output.duplicateMode == DuplicateMode::Overwrite; }},
        {{{"单选框GBK", "假"}, {"单选框Unicode", "真"}},
         [](auto& c) { return c.settings.output.encoding == TextEncoding::Utf16Le; }},
        {{{"编辑框保存路径", "/srv/文章/"}, {"编辑框扩展名", "txt"}},
         [](auto& c) {
             return c.settings.output.path == "/srv/文章/" && c.settings.output.extension == "txt";
         }},
        {{{"跨元素调用相同", "真"},
          {"任一元素调完全局停止生成", "真"},
          {"    仅限调完休眠元素", "真"}},
         [](auto& c) {
             return c.options.crossElementSame && c.options.stopOnExhaustion &&
                    c.options.onlySleepingElements;
         }},
    };
    // The row index is streamed into each failure, so a failing row can be found.
    int index = 0;
    for (const Case& c : cases) {
        // A fresh file per row keeps keys of an earlier row from leaking into this one.
        OpenFresh();
        // ASSERT_TRUE here ends the whole test on the first failed write, not just this row.
        for (const auto& [key, value] : c.keys) ASSERT_TRUE(m_file.WriteTextKey(key, value));
        EXPECT_TRUE(c.check(ReadSavedChoices(m_file))) << "case " << index;
        ++index;
    }
}

// Saved boxes keep the desktop program's reading: leading digits count, the rest is ignored.
TEST_F(CorePanelTest, SavedNumbersAreReadLeniently) {
    // Trace: "12x" keeps its leading digits, so count becomes 12.
    ASSERT_TRUE(m_file.WriteTextKey("编辑框生成数", "12x"));
    // "abc" has no leading digits, so it reads as 0 rather than falling back to the default 200.
    ASSERT_TRUE(m_file.WriteTextKey("编辑框字数", "abc"));
    RunChoices c = ReadSavedChoices(m_file);
    EXPECT_EQ(c.count, 12);
    EXPECT_EQ(c.settings.title.lengthLimit, 0);
}

// The checked list is read as the element index reads it: leading digits count.
TEST_F(CorePanelTest, SavedSelectionReadsItemIndices) {
    // A null key means that key is not written at all.
    struct Case {
        const char* selected;
        const char* checked;
        int templateItem;
        std::vector<int> checkedElements;
    };
    // Traces: with no keys the result is item 1 and checked {1}. "5x,,2" gives {5, 2}, where 5x
    // keeps its digit and the empty piece is dropped. An empty string gives no checked elements.
    const Case cases[] = {
        {nullptr, nullptr, 1, {1}},
        {"3", "7,5", 3, {7, 5}},
        {"0", "5x,,2", 0, {5, 2}},
        {"2", "", 2, {}},
    };
    int index = 0;
    for (const Case& c : cases) {
        OpenFresh();
        if (c.selected) {
            ASSERT_TRUE(m_file.WriteTextKey("模板选中项", c.selected));
        }
        if (c.checked) {
            ASSERT_TRUE(m_file.WriteTextKey("元素打勾组", c.checked));
        }
        SavedSelection saved = ReadSavedSelection(m_file);
        EXPECT_EQ(saved.templateItem, c.templateItem) << "case " << index;
        EXPECT_EQ(saved.checkedElements, c.checkedElements) << "case " << index;
        ++index;
    }
}

// What the window writes for its trees is what both programs read back.
TEST_F(CorePanelTest, TreeViewsRoundTrip) {
    // Opens yet another file, so the tree keys start empty even though SetUp already opened one.
    OpenFresh();
    // Fields are selected, expanded, checked. The template tree saves no checked items, and the
    // read-back checks that none appear.
    const SavedTreeView templates{4, {0, 2}, {}};
    const SavedTreeView elements{6, {0, 1, 5}, {1, 5}};
    ASSERT_TRUE(WriteSavedTreeView(m_file, LibraryKind::Template, templates));
    ASSERT_TRUE(WriteSavedTreeView(m_file, LibraryKind::Element, elements));
    SavedTreeView t = ReadSavedTreeView(m_file, LibraryKind::Template);
    SavedTreeView e = ReadSavedTreeView(m_file, LibraryKind::Element);
    EXPECT_EQ(t.selected, 4);
    EXPECT_EQ(t.expanded, templates.expanded);
    EXPECT_TRUE(t.checked.empty());
    EXPECT_EQ(e.selected, 6);
    EXPECT_EQ(e.expanded, elements.expanded);
    EXPECT_EQ(e.checked, elements.checked);
    // ReadSavedSelection reads the same keys the tree writer fills. The element tree's checked
    // list becomes checkedElements, and the template tree's selected 4 becomes templateItem.
    EXPECT_EQ(ReadSavedSelection(m_file).checkedElements, elements.checked);
    EXPECT_EQ(ReadSavedSelection(m_file).templateItem, 4);
}

}  // namespace
}  // namespace proseloom
