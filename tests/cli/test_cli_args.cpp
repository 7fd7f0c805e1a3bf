/*
 * Unit tests for the command-line argument parser against a small rule table, and for the escaping
 * done by JsonString.
 */
#include <gtest/gtest.h>

#include "cli/cli_args.h"
#include "cli/json_text.h"

namespace proseloom {
namespace {

// count takes a value and strip-symbols is a switch; max-length carries a third flag, and the
// tests show that --no-max-length is accepted while --no-count is rejected.
const std::vector<OptionRule> kRules = {
    {"count", true}, {"max-length", true, true}, {"strip-symbols", false}};

TEST(CliArgsTest, CutsWordsOptionsAndSwitches) {
    ParsedArgs parsed =
        ParseArgs({"list", "--count", "5", "--strip-symbols", "x", "--", "--count"}, kRules);
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.positionals, (std::vector<std::string>{"list", "x", "--count"}));
    EXPECT_EQ(parsed.Value("count"), "5");
    EXPECT_EQ(parsed.Switch("strip-symbols"), true);
    EXPECT_FALSE(parsed.help);

    // Covers the "=" value form, negated switches and -h, which sets help instead of being an
    // unknown option.
    parsed = ParseArgs({"--count=7", "--no-strip-symbols", "--no-max-length", "-h"}, kRules);
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.Value("count"), "7");
    EXPECT_EQ(parsed.Switch("strip-symbols"), false);
    EXPECT_EQ(parsed.Switch("max-length"), false);
    EXPECT_TRUE(parsed.help);
}

TEST(CliArgsTest, ReportsUsageErrors) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const Case cases[] = {
        {{"--count"}, "选项 --count 缺少值"},
        {{"--bogus"}, "未知选项：--bogus"},
        {{"--no-count"}, "未知选项：--no-count"},
        {{"--strip-symbols=1"}, "选项 --strip-symbols 不带值"},
        {{"-x"}, "未知选项：-x"},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseArgs(c.args, kRules).error, c.error);
}

TEST(JsonTextTest, EscapesQuotesBackslashesAndControls) {
    struct Case {
        std::string text;
        std::string json;
    };
    const Case cases[] = {
        {"", "\"\""},
        {"天气\"好\"", "\"天气\\\"好\\\"\""},
        {"a\\b", "\"a\\\\b\""},
        {"1\r\n2\t3", "\"1\\r\\n2\\t3\""},
        {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\""},
    };
    for (const Case& c : cases) EXPECT_EQ(JsonString(c.text), c.json);
}

}  // namespace
}  // namespace proseloom
