/*
 * Tests turning Tracery JSON grammars and spintax text into element and template records, and
 * writing them into a template store and an element store. Conversion gives a ConvertedGrammar
 * with elements, templates and a notCarried list of Tracery features that were dropped; references
 * become 【name】. WriteGrammar puts the records into a library of the given name in both stores. It
 * refuses names already taken unless told to replace them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/library/grammar_import.h"
#include "core/textio/text_utils.h"
#include "temp_folder.h"

namespace proseloom {
namespace {

using testing::TempFolder;

// Returns null when no element has the name.
const ElementRecord* FindElement(const ConvertedGrammar& grammar, const std::string& name) {
    for (const ElementRecord& element : grammar.elements)
        if (element.name == name) return &element;
    return nullptr;
}

std::string AllNotes(const ConvertedGrammar& grammar) { return JoinText(grammar.notCarried, "\n"); }

TEST(GrammarImportTest, TraceryRulesBecomeElementsAndOriginTemplates) {
    // Choices are joined with CRLF. The string value of "title" counts as one choice. The
    // .capitalize modifier is dropped and noted once.
    Result<ConvertedGrammar> grammar = ConvertTracery(R"({
        "origin": ["#greet#, #name#!", "#name#."],
        "greet": ["Hello", "Hi"],
        "name": ["Ann", "Bob", "#title.capitalize# Cy"],
        "title": "dr"
    })");
    ASSERT_TRUE(grammar.Ok()) << grammar.Message();
    ASSERT_EQ(grammar->elements.size(), 3u);  // origin is a template only
    EXPECT_EQ(FindElement(*grammar, "greet")->content, "Hello\r\nHi");
    EXPECT_EQ(FindElement(*grammar, "name")->content, "Ann\r\nBob\r\n【title】 Cy");
    EXPECT_EQ(FindElement(*grammar, "title")->content, "dr");
    ASSERT_EQ(grammar->templates.size(), 2u);
    // origin's several choices become numbered templates.
    EXPECT_EQ(grammar->templates[0].name, "origin1");
    EXPECT_EQ(grammar->templates[0].content, "【greet】, 【name】!");
    EXPECT_EQ(grammar->templates[1].content, "【name】.");
    ASSERT_EQ(grammar->notCarried.size(), 1u);
    EXPECT_NE(AllNotes(*grammar).find(".capitalize"), std::string::npos);
}

TEST(GrammarImportTest, TraceryActionsAndUnknownSymbolsAreListed) {
    // Both actions and the .s modifier are dropped and listed. The unknown symbol story stays a
    // reference but is listed. The escaped \# ends up as a plain #.
    Result<ConvertedGrammar> grammar = ConvertTracery(R"({
        "origin": "[hero:#name#]#story# \\#1 #[mood:sad]name.s#",
        "name": ["Ann", "", "two\nlines"]
    })");
    ASSERT_TRUE(grammar.Ok()) << grammar.Message();
    ASSERT_EQ(grammar->templates.size(), 1u);
    // A single origin string gives a template named origin without a number.
    EXPECT_EQ(grammar->templates[0].name, "origin");
    EXPECT_EQ(grammar->templates[0].content, "【story】 #1 【name】");
    const std::string notes = AllNotes(*grammar);
    for (const char* expected : {"[hero:#name#]", "[mood:sad]", ".s", "“story”"})
        EXPECT_NE(notes.find(expected), std::string::npos) << expected << "\n" << notes;
    // A block with a line break needs another separator; the empty block goes first to stay.
    const ElementRecord* name = FindElement(*grammar, "name");
    ASSERT_NE(name, nullptr);
    // The leading empty choice stays as the empty block before the first ┋.
    EXPECT_EQ(name->content, "┋Ann┋two\r\nlines");  // line breaks as the program writes them
    EXPECT_NE(name->params.find("┋"), std::string::npos);
}

TEST(GrammarImportTest, RefusesWhatIsNotAGrammar) {
    // Not JSON, an array, an empty object, a number value, a list holding a number, and a byte
    // prefix that is not text: each is refused.
    const char* inputs[] = {"not json",           "[1, 2]",   "{}", R"({"a": 5})",
                            R"({"a": ["x", 1]})", "\xFF\xFE{"};
    for (const char* input : inputs) {
        Result<ConvertedGrammar> grammar = ConvertTracery(input);
        ASSERT_FALSE(grammar.Ok()) << input;
        // rfind with position 0 checks that the message starts with the prefix.
        EXPECT_EQ(grammar.Message().rfind("不是 Tracery 语法：", 0), 0u) << grammar.Message();
    }
    // A rule name with 【 cannot become an element name.
    EXPECT_FALSE(ConvertTracery(R"({"a【": "x"})").Ok());  // not an element name
}

TEST(GrammarImportTest, RefusesRulesThatReachThemselves) {
    Result<ConvertedGrammar> grammar =
        ConvertTracery(R"({"origin": "#a#", "a": ["x", "#b# y"], "b": "#a#"})");
    ASSERT_FALSE(grammar.Ok());
    EXPECT_NE(grammar.Message().find("a → b → a"), std::string::npos) << grammar.Message();
    EXPECT_FALSE(ConvertTracery(R"({"origin": "#origin#"})").Ok());
}

TEST(GrammarImportTest, SpintaxGroupsBecomeElementsNestedOnesReferences) {
    Result<ConvertedGrammar> grammar =
        ConvertSpintax("{Hello|Hi} {world|{big|small} planet}|{|!}", "greet");
    ASSERT_TRUE(grammar.Ok()) << grammar.Message();
    ASSERT_EQ(grammar->elements.size(), 4u);
    EXPECT_EQ(grammar->elements[0].name, "greet-1");
    EXPECT_EQ(grammar->elements[0].content, "Hello\r\nHi");
    EXPECT_EQ(grammar->elements[1].content, "world\r\n【greet-3】 planet");
    EXPECT_EQ(grammar->elements[2].content, "big\r\nsmall");
    EXPECT_EQ(grammar->elements[3].content, "\r\n!");  // "or nothing" kept
    ASSERT_EQ(grammar->templates.size(), 1u);
    EXPECT_EQ(grammar->templates[0].name, "greet");
    EXPECT_EQ(grammar->templates[0].content, "【greet-1】 【greet-2】|【greet-4】");
    EXPECT_TRUE(grammar->notCarried.empty());
}

TEST(GrammarImportTest, SpintaxWithUnbalancedBracesSaysWhere) {
    struct Case {
        const char* text;
        const char* where;
    } cases[] = {
        {"{a|b", "第 1 行第 1 个字的“{”没有对应"},
        {"a}b", "第 1 行第 2 个字的“}”前面没有"},
        {"甲\r\n乙{a|{b}", "第 2 行第 2 个字的“{”没有对应"},
    };
    for (const Case& c : cases) {
        Result<ConvertedGrammar> grammar = ConvertSpintax(c.text, "t");
        ASSERT_FALSE(grammar.Ok()) << c.text;
        EXPECT_NE(grammar.Message().find(c.where), std::string::npos) << grammar.Message();
    }
    // 5000 opening braces must be refused without running out of stack.
    EXPECT_FALSE(ConvertSpintax(std::string(5000, '{'), "t").Ok());  // deep, not a crash
}

class GrammarWriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(templates.Open(folder.Store("模板库")));
        ASSERT_TRUE(elements.Open(folder.Store("元素库")));
        ASSERT_TRUE(templates.CreateLibrary("语法", kTemplateSchema));
        ASSERT_TRUE(elements.CreateLibrary("语法", kElementSchema));
    }
    // Selects 语法 and returns the names of records that are not deleted; a failed listing gives an
    // empty list.
    std::vector<std::string> LiveNames(LibraryStore& store) {
        EXPECT_TRUE(store.SelectLibrary("语法"));
        std::vector<std::string> names;
        for (const RecordSummary& record :
             store.ListRecords().value_or(std::vector<RecordSummary>{}))
            if (!record.deleted) names.push_back(record.name);
        return names;
    }

    TempFolder folder;
    LibraryStore templates;
    LibraryStore elements;
};

TEST_F(GrammarWriteTest, WritesRecordsAndRefusesTakenNamesUnlessReplacing) {
    Result<ConvertedGrammar> grammar = ConvertSpintax("{a|b}{c|d}", "t");
    ASSERT_TRUE(grammar.Ok());
    // "{a|b}{c|d}" gives elements t-1 and t-2 and template t.
    Result<GrammarImportReport> first = WriteGrammar(templates, elements, "语法", *grammar, false);
    ASSERT_TRUE(first.Ok()) << first.Message();
    EXPECT_EQ(first->elements, 2);
    EXPECT_EQ(first->templates, 1);
    EXPECT_EQ(LiveNames(elements), (std::vector<std::string>{"t-1", "t-2"}));
    EXPECT_EQ(LiveNames(templates), (std::vector<std::string>{"t"}));

    // The message lists the taken names joined with 、, and the write is all or nothing.
    Result<GrammarImportReport> again = WriteGrammar(templates, elements, "语法", *grammar, false);
    ASSERT_FALSE(again.Ok());
    EXPECT_NE(again.Message().find("t-1、t-2"), std::string::npos) << again.Message();
    EXPECT_EQ(LiveNames(elements).size(), 2u);  // nothing written

    Result<GrammarImportReport> replaced =
        WriteGrammar(templates, elements, "语法", *grammar, true);
    ASSERT_TRUE(replaced.Ok()) << replaced.Message();
    // Two elements and one template were replaced, yet only two live element names remain, so the
    // old records are not kept live beside the new ones.
    EXPECT_EQ(replaced->replaced.size(), 3u);
    EXPECT_EQ(LiveNames(elements), (std::vector<std::string>{"t-1", "t-2"}));
    EXPECT_NE(GrammarImportText(*replaced, *grammar, "语法").find("可以恢复"), std::string::npos);
}

}  // namespace
}  // namespace proseloom
