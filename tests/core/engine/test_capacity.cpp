/*
 * Checks EstimateCapacity, which counts the distinct articles a set of templates can produce from
 * the elements a lookup returns under CompositionOptions. The estimate is either an exact BigCount
 * or unbounded, with the causes named, plus per-element run-out data. The tests also cover the
 * text produced by CapacitySummary and CapacityLines, the ExpectedDuplicates figure derived from
 * the count, and BigCount's arithmetic. The fixture supplies A with 3 values and B with 4, split
 * on CRLF.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/engine/capacity.h"
#include "support_expansion_elements.h"

namespace proseloom {
namespace {

using testing::MemoryElements;
using testing::SequentialText;
using testing::TextElement;

// Sequential text parameters with only the cycle mode replaced.
TextParams Cycle(CycleMode mode) {
    TextParams p = SequentialText();
    p.cycleMode = static_cast<int>(mode);
    return p;
}

ElementRecord NumberElement(const std::string& name, int low, int high) {
    NumberParams p;
    p.minimum = low;
    p.maximum = high;
    // The range is inclusive: a 1 to 10 element counts as 10 articles below.
    return {name, "", static_cast<int>(ElementType::Number),
            FormatElementParams(ElementParams{p}, ElementType::Number)};
}

// Generated values have no fixed set, so any reference to this element makes the estimate
// unbounded.
ElementRecord RandomElement(const std::string& name) {
    RandomParams p;
    p.lengthMin = 3;
    p.lengthMax = 5;
    p.digits = true;
    return {name, "", static_cast<int>(ElementType::Random),
            FormatElementParams(ElementParams{p}, ElementType::Random)};
}

class CapacityTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_elements.Add(TextElement("A", "a1\r\na2\r\na3"));
        m_elements.Add(TextElement("B", "b1\r\nb2\r\nb3\r\nb4"));
    }

    CapacityEstimate Estimate(const std::vector<std::string>& templates) {
        auto result = EstimateCapacity(templates, m_elements.Lookup(), m_options);
        EXPECT_TRUE(result.Ok()) << result.Message();
        // A failed estimate fails the test but still yields a default estimate, so the caller can
        // go on.
        return result.Ok() ? *result : CapacityEstimate{};
    }

    std::string Articles(const std::vector<std::string>& templates) {
        const CapacityEstimate estimate = Estimate(templates);
        return estimate.unbounded ? "unbounded" : estimate.articles.Text();
    }

    const ElementCapacity* Element(const CapacityEstimate& estimate, const std::string& name) {
        for (const ElementCapacity& e : estimate.elements)
            if (e.name == name) return &e;
        // Null when the estimate holds no entry for that name.
        return nullptr;
    }

    MemoryElements m_elements;
    CompositionOptions m_options;
};

TEST_F(CapacityTest, CountsKnownSelections) {
    TextParams each = SequentialText();
    each.distinctPerUse = true;
    m_elements.Add(TextElement("E", "e1\r\ne2\r\ne3", each));
    // Two of the cases below show how the counts combine: A and B give 3×4 = 12, and N gives 4
    // (via B) + 1 = 5.
    m_elements.Add(TextElement("N", "x【B】\r\ny"));  // 4 through B, plus y
    m_elements.Add(NumberElement("数", 1, 10));
    TextParams repeat = SequentialText();
    repeat.repeat = true;
    repeat.repeatMin = 1;
    repeat.repeatMax = 2;
    m_elements.Add(TextElement("R", "r1\r\nr2", repeat));  // 2 + 2 * 2
    const struct {
        std::vector<std::string> templates;
        std::string articles;
    } cases[] = {
        {{"【A】【B】"}, "12"},    {{"标题【A】，正文【B】。"}, "12"},
        {{"【A】【A】"}, "3"},  // one value serves both references
        {{"【E】【E】"}, "9"},  // drawn per use
        {{"【N】"}, "5"},          {{"【N】【A】"}, "15"},
        {{"【数】"}, "10"},        {{"【R】"}, "6"},
        {{"【A】", "【B】"}, "7"},                            // templates add up
        {{"没有引用"}, "1"},       {{"【未知】【A】"}, "3"},  // an unknown name stays as text
    };
    // Only the first template is printed on failure; it is enough to tell the cases apart.
    for (const auto& c : cases) EXPECT_EQ(Articles(c.templates), c.articles) << c.templates[0];
}

TEST_F(CapacityTest, LargeCountsAreExact) {
    TextParams each = SequentialText();
    each.distinctPerUse = true;
    m_elements.Add(TextElement("十", "0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9", each));
    std::string text;
    for (int i = 0; i < 40; ++i) text += "【十】";
    // Ten values drawn anew at each of 40 uses give 10^40, kept exactly as "1" followed by 40
    // zeros.
    EXPECT_EQ(Articles({text}), "1" + std::string(40, '0'));
    // The summary switches to a rounded power-of-ten form for this count but prints 12 in full.
    EXPECT_EQ(CapacitySummary(Estimate({text})), "可生成不同文章约 1.00×10^40 篇");
    EXPECT_EQ(CapacitySummary(Estimate({"【A】【B】"})), "可生成不同文章 12 篇");
}

TEST_F(CapacityTest, GeneratedValuesAndCyclesHaveNoBound) {
    m_elements.Add(RandomElement("随机"));
    m_elements.Add(TextElement("环", "a【环】\r\nb"));
    // "环" refers to itself in one of its values, so its count has no bound, just as a generated
    // value has none.
    for (const std::string text : {"【A】【随机】", "【环】"}) {
        const CapacityEstimate estimate = Estimate({text});
        EXPECT_TRUE(estimate.unbounded) << text;
        ASSERT_EQ(estimate.unboundedBy.size(), 1u) << text;
        // With no bound on distinct articles, no duplicates are expected.
        EXPECT_EQ(ExpectedDuplicates(estimate, 1000), 0.0);
    }
    EXPECT_EQ(Estimate({"【A】【随机】"}).unboundedBy[0], "元素“随机”生成的值");
    // With no article count given, the first line still reports the bound and its cause.
    EXPECT_EQ(CapacityLines(Estimate({"【随机】"}), std::nullopt)[0],
              "可生成的不同文章：无上限（元素“随机”生成的值）");
}

TEST_F(CapacityTest, TellsWhenNoRepeatElementsRunOut) {
    m_elements.Add(TextElement("顺序", "1\r\n2\r\n3\r\n4\r\n5\r\n6", Cycle(CycleMode::Sequential)));
    m_elements.Add(TextElement("随意", "1\r\n2", Cycle(CycleMode::Random)));
    TextParams sleeps = Cycle(CycleMode::AdvancedRandom);
    sleeps.sleepWhenDone = true;
    sleeps.distinctPerUse = true;
    m_elements.Add(TextElement("休眠", "1\r\n2\r\n3\r\n4\r\n5", sleeps));
    m_elements.Add(TextElement("外", "【休眠】\r\n【休眠】"));
    // 顺序 is drawn once per article from 6 values, so it runs out after 6. 休眠 is drawn 3 times per
    // article, and its 5 values last one full article (5 / 3 rounded down).
    const CapacityEstimate estimate = Estimate({"【顺序】【随意】【休眠】【休眠】【外】"});
    const ElementCapacity* sequence = Element(estimate, "顺序");
    ASSERT_TRUE(sequence && sequence->runsOutAfter);
    EXPECT_EQ(*sequence->runsOutAfter, 6);
    EXPECT_EQ(sequence->atRunOut, RunOut::Restarts);
    EXPECT_FALSE(Element(estimate, "随意")->runsOutAfter);  // random draws never run out
    const ElementCapacity* sleeping = Element(estimate, "休眠");
    ASSERT_TRUE(sleeping && sleeping->runsOutAfter);
    EXPECT_DOUBLE_EQ(sleeping->drawsPerArticle, 3.0);  // twice itself, once through 外
    EXPECT_EQ(*sleeping->runsOutAfter, 1);
    EXPECT_EQ(sleeping->atRunOut, RunOut::Sleeps);
    m_options.stopOnExhaustion = true;
    // stopOnExhaustion turns an element's run-out into the end of the run, unless only sleeping
    // elements are meant to stop it, as the next case shows.
    EXPECT_EQ(Element(Estimate({"【顺序】"}), "顺序")->atRunOut, RunOut::StopsRun);
    m_options.onlySleepingElements = true;
    EXPECT_EQ(Element(Estimate({"【顺序】"}), "顺序")->atRunOut, RunOut::Restarts);
}

TEST_F(CapacityTest, ExpectsDuplicatesFromTheCount) {
    const CapacityEstimate twelve = Estimate({"【A】【B】"});
    EXPECT_EQ(ExpectedDuplicates(twelve, 1), 0.0);
    // 2 articles of 2: the second repeats the first half the time.
    const CapacityEstimate two = Estimate({"【A】", "没有引用"});
    EXPECT_EQ(two.articles.Text(), "4");
    // One article only: the second repeats it.
    EXPECT_NEAR(ExpectedDuplicates(Estimate({"【C】"}), 2), 1, 1e-12);
    m_elements.Add(TextElement("二", "1\r\n2"));
    EXPECT_NEAR(ExpectedDuplicates(Estimate({"【二】"}), 2), 0.5, 1e-9);
    // Far more distinct articles than asked for: n(n-1)/2C.
    TextParams each = SequentialText();
    each.distinctPerUse = true;
    m_elements.Add(TextElement("十", "0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9", each));
    const CapacityEstimate large =
        Estimate({"【十】【十】【十】【十】【十】【十】【十】【十】【十】【十】"});
    // Ten uses of ten values give C = 10^10; the pairwise estimate 1000·999/2/C ≈ 4.995e-5 must
    // match to within one part in a million.
    EXPECT_NEAR(ExpectedDuplicates(large, 1000) / (1000.0 * 999 / 2 / 1e10), 1, 1e-6);
    // 1000 articles of 12: at most 12 distinct ones.
    EXPECT_NEAR(ExpectedDuplicates(twelve, 1000), 988, 1e-6);
    // The fourth line of the report states that figure rounded.
    EXPECT_EQ(CapacityLines(twelve, 1000)[3], "生成 1000 篇时预计完全相同的文章：约 988 篇");
}

TEST_F(CapacityTest, AnUnreadableElementFails) {
    // Every lookup fails, so the estimate must pass the lookup's message up unchanged.
    ElementLookup lookup = [](const std::string& name) -> ElementLookupResult {
        return Status::Failure("无法读取元素“" + name + "”");
    };
    auto result = EstimateCapacity({"【A】"}, lookup, m_options);
    ASSERT_FALSE(result.Ok());
    EXPECT_EQ(result.Message(), "无法读取元素“A”");
}

TEST(BigCountTest, AddsAndMultipliesAcrossLimbs) {
    const BigCount nines(999999999999999999ull);
    // 999999999999999999² = 10^36 − 2·10^18 + 1, which checks the product well beyond 64 bits.
    EXPECT_EQ((nines * nines).Text(), "999999999999999998000000000000000001");
    BigCount sum(999999999);
    // 999999999 + 1 must carry into a tenth digit.
    sum += BigCount(1);
    EXPECT_EQ(sum.Text(), "1000000000");
    EXPECT_EQ(BigCount(0).Text(), "0");
    EXPECT_EQ(BigCount(12345).Digits(), 5u);
    EXPECT_NEAR((nines * nines).Log10(), 36, 1e-9);
}

}  // namespace
}  // namespace proseloom
