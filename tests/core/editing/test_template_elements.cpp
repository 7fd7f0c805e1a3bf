/*
 * Checks that bracketed references in a template become element records in a library store and
 * entries in an ElementIndex. ReferencedNames extracts the names. CreateElementsFromTemplate
 * creates a record for each name not yet present and reports what it created, what it found and
 * what the store refused. TemplateElementsMessage turns that report into the summary text. Before
 * each test the fixture fills library 库 with two records, so new records start at number 3.
 */
#include <gtest/gtest.h>

#include "core/editing/template_elements.h"
#include "core/library/element_index.h"
#include "core/library/library_store.h"
#include "temp_folder.h"

namespace proseloom {
namespace {

using testing::TempFolder;

// Each name comes once, in order of first appearance. A second 【 restarts the reference, stray
// brackets are ignored, and an empty reference gives nothing while a single space is a name. A
// reference broken by a line end counts as none, and case matters.
TEST(TemplateElements, ReferencedNamesInOrderEachOnce) {
    const struct {
        const char* text;
        std::vector<std::string> names;
    } cases[] = {
        {"【甲】【乙】【甲】", {"甲", "乙"}},
        {"【北【京】", {"京"}},
        {"【北】京】【", {"北"}},
        {"【】【 】", {" "}},
        {"【上\r\n下】【左\n右】【甲】", {"甲"}},
        {"前【a】中【A】后【a】", {"a", "A"}},
        {"没有引用", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ReferencedNames(c.text), c.names) << c.text;
}

class TemplateElementsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(store.Open(tmp.Store("元素库")));
        ASSERT_TRUE(store.CreateLibrary("库", kElementSchema));
        ASSERT_TRUE(store.SelectLibrary("库"));
        ASSERT_TRUE(store.AddElementRecords({{"旧", "", 0, ""}, {"删", "", 0, ""}}));
        ASSERT_TRUE(store.MarkDeleted());
        // The index knows only 旧, yet 删 still counts as existing in the next test, so names are
        // looked up in the store as well as the index.
        index.AddLibrary({"库", {"旧"}, {0}, {1}, false});
    }

    // The name part of fields is not used: each new record takes its referenced name and copies
    // content, type and params from fields.
    Result<TemplateElements> Create(std::string_view text,
                                    const ElementRecord& fields = {"", "", 0, ""}) {
        return CreateElementsFromTemplate(store, "库", text, fields, index);
    }

    TempFolder tmp;
    LibraryStore store;
    ElementIndex index;
};

TEST_F(TemplateElementsTest, CreatesEachNewNameOnceAndAgainNothing) {
    // 甲 and 乙 take records 3 and 4 in first-appearance order; the repeated 甲 and the two stored
    // names are not created again.
    const auto first = Create("【甲】【乙】【甲】【旧】【删】");
    ASSERT_TRUE(first) << first.Message();
    ASSERT_EQ(first->created.size(), 2u);
    EXPECT_EQ(first->created[0].name, "甲");
    EXPECT_EQ(first->created[0].recordNumber, 3);
    EXPECT_EQ(first->created[1].name, "乙");
    EXPECT_EQ(first->created[1].recordNumber, 4);
    EXPECT_EQ(first->existing, 2);  // 旧, and 删 although it is deleted
    EXPECT_EQ(TemplateElementsMessage(*first), "本次创建了 2 个新元素！");
    EXPECT_EQ(store.RecordCount(), 4);
    EXPECT_EQ(index.FindElement("乙")->recordNumber, 4);

    // Both names now exist, so a second run over the same template adds nothing.
    const auto again = Create("【甲】【乙】【甲】");
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->created.empty());
    EXPECT_EQ(TemplateElementsMessage(*again), "本次创建了 0 个新元素！");
    EXPECT_EQ(store.RecordCount(), 4);
}

TEST_F(TemplateElementsTest, RecordsAreWholeWithTheGivenFields) {
    const auto result = Create("【北【京】", {"不用", "内容", 2, "参数"});
    ASSERT_TRUE(result);
    ASSERT_EQ(result->created.size(), 1u);
    const auto record = store.ReadElementRecord(3);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->name, "京");
    EXPECT_EQ(record->content, "内容");
    EXPECT_EQ(record->type, 2);
    EXPECT_EQ(record->params, "参数");
    EXPECT_EQ(index.FindElement("京")->elementType, 2);
}

// Names the store refuses are reported and leave no blank record behind.
TEST_F(TemplateElementsTest, RefusedNamesAreSkippedAndReported) {
    // The limit counts GB18030 bytes, in which 中 takes 2. So 98 x plus 中 makes 100 bytes and is
    // accepted, while 99 x plus 中 makes 101 and is refused, although both exceed 100 bytes in
    // UTF-8.
    const std::string longName(101, 'x');
    const std::string atLimit(100, 'x');
    const std::string wide = std::string(98, 'x') + "中";     // 100 GB18030 bytes
    const std::string tooWide = std::string(99, 'x') + "中";  // 101
    const auto result = Create("【" + longName + "】【好】【制\t表】【" + tooWide + "】【" + wide +
                               "】【" + atLimit + "】");
    ASSERT_TRUE(result) << result.Message();
    ASSERT_EQ(result->created.size(), 3u);
    EXPECT_EQ(result->created[0].name, "好");
    EXPECT_EQ(result->created[1].name, wide);
    EXPECT_EQ(result->created[2].name, atLimit);
    ASSERT_EQ(result->refused.size(), 3u);
    EXPECT_EQ(result->refused[0].name, longName);
    EXPECT_NE(result->refused[0].reason.find("最多 100 字节，文本有 101 字节"), std::string::npos)
        << result->refused[0].reason;
    EXPECT_EQ(result->refused[1].name, "制\t表");
    EXPECT_NE(result->refused[1].reason.find("控制字符"), std::string::npos);
    EXPECT_EQ(result->refused[2].name, tooWide);
    // Two old records plus three new ones shows that the refused names left no blank record
    // between the accepted ones.
    EXPECT_EQ(store.RecordCount(), 5);
    for (int record = 3; record <= 5; ++record) {
        EXPECT_NE(store.ReadTextField(1, record), "") << record;
    }
    const std::string message = TemplateElementsMessage(*result);
    // rfind at position 0 checks a prefix: the created count, then the refused count and the start
    // of the first bracketed refused name.
    EXPECT_EQ(message.rfind("本次创建了 3 个新元素！\n\n以下 3 个名称无法创建元素：\n【", 0), 0u)
        << message;
}

TEST_F(TemplateElementsTest, AStoreFailureCreatesNothing) {
    // 501 bytes of params make the store fail. The whole call fails with an error code and leaves
    // no record or index entry, not even for 甲, the first name.
    const auto tooLongParams = Create("【甲】【乙】", {"", "", 0, std::string(501, 'p')});
    ASSERT_FALSE(tooLongParams);
    EXPECT_NE(tooLongParams.Message().find("(错误码:"), std::string::npos);
    EXPECT_EQ(store.RecordCount(), 2);
    EXPECT_FALSE(index.FindElement("甲"));

    // An unknown library fails before anything is created.
    const auto missing = CreateElementsFromTemplate(store, "无", "【甲】", {}, index);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.Message().rfind("打开元素库失败！", 0), 0u);
}

}  // namespace
}  // namespace proseloom
