/*
 * Tests TypePreview, which renders a sample value for the element type shown in the panel, headed
 * by a fixed caption line and a blank line. ValueOf checks that caption and strips it. Each test
 * starts from InitialPanelState and changes controls through PanelControl indices. Time previews
 * are checked against candidates built by parsing the same panel state and filling each template
 * line at the moments just before and after the call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "core/engine/generated_values.h"
#include "core/engine/type_preview.h"
#include "core/textio/text_utils.h"

namespace proseloom {
namespace {

using C = PanelControl;

std::string Caption(std::string_view page) {
    return "=== <" + std::string(page) + ">元素类型调用预览 === 点击按钮更新预览 ===\r\n\r\n";
}

// The value after the caption line and the blank line.
std::string ValueOf(const std::optional<std::string>& preview, std::string_view page) {
    // EXPECT rather than ASSERT is used here, so an empty preview returns "" instead of being
    // dereferenced. std::min keeps substr in range when the text is shorter than the caption.
    EXPECT_TRUE(preview);
    if (!preview) return {};
    EXPECT_EQ(preview->rfind(Caption(page), 0), 0u) << *preview;
    return preview->substr(std::min(preview->size(), Caption(page).size()));
}

TEST(TypePreview, TextPageHasNone) {
    RandomGenerator rng(1);
    // The text type has no preview, so an empty optional is expected.
    EXPECT_FALSE(TypePreview(InitialPanelState(), ElementType::Text, rng));
}

TEST(TypePreview, NumberingShowsTheStartValueEveryTime) {
    RandomGenerator rng(1);
    ElementPanelState state = InitialPanelState();
    EXPECT_EQ(ValueOf(TypePreview(state, ElementType::Numbering, rng), "编号"), "0001");
    state[C::Start].text = "12";
    state[C::FixedWidth].checked = false;
    // Three previews in a row all show the start value, so previewing never advances the
    // numbering.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ValueOf(TypePreview(state, ElementType::Numbering, rng), "编号"), "00012");
}

TEST(TypePreview, RandomAndNumberGiveValuesOfTheConfiguredShape) {
    RandomGenerator rng(7);
    ElementPanelState state = InitialPanelState();
    state[C::LengthMin].text = "5";
    state[C::LengthMax].text = "5";
    state[C::LowerLetters].checked = false;
    state[C::UpperLetters].checked = false;
    state[C::Digits].checked = true;
    state[C::Minimum].text = "10";
    state[C::Maximum].text = "20";
    // Only digits are enabled and the length is 5..5, so each random value is exactly five digits;
    // each number must lie in 10..20.
    for (int i = 0; i < 20; ++i) {
        const std::string random = ValueOf(TypePreview(state, ElementType::Random, rng), "随机");
        EXPECT_EQ(random.size(), 5u);
        EXPECT_TRUE(std::all_of(random.begin(), random.end(), [](char c) {
            return c >= '0' && c <= '9';
        })) << random;
        const int number =
            ReadIntegerText(ValueOf(TypePreview(state, ElementType::Number, rng), "数值"));
        EXPECT_GE(number, 10);
        EXPECT_LE(number, 20);
    }
    // Empty boxes are normalised as a loaded element would be: eight characters.
    state[C::LengthMin].text.clear();
    state[C::LengthMax].text.clear();
    EXPECT_EQ(ValueOf(TypePreview(state, ElementType::Random, rng), "随机").size(), 8u);
}

// Builds params the same way for the time type (read the panel, parse, normalise), then fills each
// template line with the ranges for the local time at when. localtime_r is the POSIX thread-safe
// form.
std::vector<std::string> TimeCandidates(const ElementPanelState& state, std::time_t when) {
    ElementParams params =
        ParseElementParams(ReadPanel(state, ElementType::Time), ElementType::Time);
    NormaliseElementParams(params, ElementType::Time);
    const TimeParams& time = std::get<TimeParams>(params);
    std::tm local{};
    localtime_r(&when, &local);
    RandomGenerator unused(1);
    std::vector<std::string> lines;
    for (const std::string& line : time.templateLines)
        lines.push_back(FillTimeTemplate(unused, line, RangesAtTime(time, local)));
    return lines;
}

TEST(TypePreview, SystemTimeShowsThePresentTimeInOneTemplateLine) {
    RandomGenerator rng(3);
    const ElementPanelState state = InitialPanelState();
    const std::time_t before = std::time(nullptr);
    const std::string value = ValueOf(TypePreview(state, ElementType::Time, rng), "时间");
    const std::time_t after = std::time(nullptr);
    // The clock may tick during the call, so templates filled at both the before and after times
    // are accepted.
    std::vector<std::string> candidates = TimeCandidates(state, before);
    for (const std::string& line : TimeCandidates(state, after)) candidates.push_back(line);
    EXPECT_NE(std::find(candidates.begin(), candidates.end(), value), candidates.end()) << value;
}

TEST(TypePreview, RandomTimeStaysInTheRanges) {
    RandomGenerator rng(5);
    ElementPanelState state = InitialPanelState();
    state[C::SystemTime].checked = false;
    state[C::RandomTime].checked = true;
    state[C::Templates].text = "<年>";
    // With the template "<年>" the value is just the year, and the test expects the initial
    // random-time range to keep it within 2005..2012.
    for (int i = 0; i < 20; ++i) {
        const int year =
            ReadIntegerText(ValueOf(TypePreview(state, ElementType::Time, rng), "时间"));
        EXPECT_GE(year, 2005);
        EXPECT_LE(year, 2012);
    }
}

}  // namespace
}  // namespace proseloom
