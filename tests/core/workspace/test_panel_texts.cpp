/*
 * Checks the fixed texts the panel shows for each library kind, and its small naming and selection
 * helpers. Node, failure and save-question texts are compared whole; the long root texts are
 * checked only by prefix or by a contained fragment. NewLibraryName gets its "already taken" test
 * as a callback. AutoCheckedLibraries and SelectionAfterRemoval are pure functions checked on
 * fixed numbers.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/workspace/panel_texts.h"

namespace proseloom {
namespace {

TEST(PanelTextsTest, NodeTextsAndQuestions) {
    EXPECT_EQ(LibraryNodeText(LibraryKind::Element, 3),
              "当前元素库有 3 个元素（包括本次已删除的）");
    EXPECT_EQ(LibraryOpenFailedText(LibraryKind::Template, "(错误码:1) x"),
              "打开模板库失败！(错误码:1) x");
    EXPECT_EQ(SaveQuestionText(LibraryKind::Template, "模板1"),
              "模板【模板1】已经修改，是否保存？\r\n\r\n<是>保存，<否>不保存，<取消>返回该模板");
    const std::string root = RootNodeText(LibraryKind::Template);
    // rfind starting at position 0 can only match at the start, so this compares the prefix; the
    // rest of the text is checked by find.
    EXPECT_EQ(root.rfind("这是模板区！你可以新建模板库，然后在库下可以新建模板\r\n\r\n重命名：", 0),
              0u);
    EXPECT_NE(root.find("定义模板：【今天】天气【不错】"), std::string::npos);
    EXPECT_NE(RootNodeText(LibraryKind::Element).find("元素类型·文本多块"), std::string::npos);
    EXPECT_NE(DeleteLibraryQuestionText(LibraryKind::Element, "甲", "/d/程序数据/元素库")
                  .find("确定要删除当前元素库 甲 吗？"),
              std::string::npos);
}

TEST(PanelTextsTest, NewNames) {
    EXPECT_EQ(NewEntryName(LibraryKind::Template, 3), "模板3");
    std::set<std::string> existing{"元素库1", "元素库2", "元素库4"};
    // With 元素库1, 2 and 4 taken, the first free number is 3; the lambda lets the test supply the
    // existing names.
    EXPECT_EQ(NewLibraryName(LibraryKind::Element,
                             [&](const std::string& name) { return existing.count(name) > 0; }),
              "元素库3");
}

TEST(PanelTextsTest, AutomaticCheckAndSelectionAfterRemoval) {
    struct Case {
        std::vector<int> checked;
        int selected;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {{}, 5, {5}},         // none checked: the selected library becomes checked
        {{1}, 5, {5}},        // one other checked: the check moves
        {{5}, 5, {5}},        // already the checked one
        {{1, 3}, 5, {1, 3}},  // two or more: nothing changes
    };
    // Rows cover no checks, one check elsewhere, the selected one already checked, and two or more
    // checks left untouched.
    for (const Case& c : cases) EXPECT_EQ(AutoCheckedLibraries(c.checked, c.selected), c.expected);
    // The three calls pin the result for a middle case, an end case and a one-item case.
    EXPECT_EQ(SelectionAfterRemoval(2, 5), 2);
    EXPECT_EQ(SelectionAfterRemoval(4, 4), 3);  // the last item went: the one before it
    EXPECT_EQ(SelectionAfterRemoval(1, 1), 0);
}

}  // namespace
}  // namespace proseloom
