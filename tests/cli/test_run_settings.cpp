/*
 * Checks how generation flags are carried onto a RunChoices. ParseArgs with GenerationOptionRules
 * accepts the values without checking them, and ApplyChoiceFlags converts and range-checks each
 * one. It returns an empty string on success, or a message that names the flag and quotes the bad
 * text. The fixture opens a fresh settings file per test, set to section 核心面板, so ReadSavedChoices
 * starts from a known state.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "cli/run_settings.h"

namespace proseloom {
namespace {

namespace fs = std::filesystem;

class RunSettingsTest : public ::testing::Test {
protected:
    // The file name combines the process id with the test name so concurrent runs and separate
    // tests do not share a file; any leftover copy is removed before Open.
    void SetUp() override {
        m_path = fs::temp_directory_path() /
                 ("proseloom_run_settings_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini");
        fs::remove(m_path);
        ASSERT_TRUE(m_file.Open(m_path.string()));
        m_file.SetSection("核心面板");
    }
    // Removes the file and also an inibin folder beside it, which a run may leave behind.
    void TearDown() override {
        fs::remove(m_path);
        fs::remove_all(m_path.parent_path() / "inibin");
    }
    fs::path m_path;
    SettingsFile m_file;
};

// Each flag here overrides the saved value. single maps to SingleFile and unicode to Utf16Le. 5-8
// sets both length bounds and turns randomLength on. --no-max-length clears checkLength,
// --when-long skip clears cutWhenLong, and 1-1 sets the insert count maximum to 1.
TEST_F(RunSettingsTest, FlagsOverrideSavedChoices) {
    RunChoices c = ReadSavedChoices(m_file);
    ParsedArgs args =
        ParseArgs({"--count", "12", "--mode", "single", "--encoding", "unicode", "--random-length",
                   "5-8", "--no-max-length", "--when-long", "skip", "--folders", "3", "--counter",
                   "letters", "--insert-count", "1-1", "--stop-on-exhaustion"},
                  GenerationOptionRules());
    ASSERT_EQ(args.error, "");
    EXPECT_EQ(ApplyChoiceFlags(args, c), "");
    EXPECT_EQ(c.count, 12);
    EXPECT_EQ(c.settings.output.mode, OutputMode::SingleFile);
    EXPECT_EQ(c.settings.output.encoding, TextEncoding::Utf16Le);
    EXPECT_TRUE(c.settings.title.randomLength);
    EXPECT_EQ(c.settings.title.lengthMin, 5);
    EXPECT_EQ(c.settings.title.lengthMax, 8);
    EXPECT_FALSE(c.settings.title.checkLength);
    EXPECT_FALSE(c.settings.title.cutWhenLong);
    EXPECT_EQ(c.settings.output.folderCount, 3);
    EXPECT_TRUE(c.settings.output.counterLetters);
    EXPECT_EQ(c.settings.title.insertCountMax, 1);
    EXPECT_TRUE(c.options.stopOnExhaustion);
}

// A typo in a number flag is a usage error naming the flag, never a silently different number.
TEST_F(RunSettingsTest, NumberFlagsAreReadStrictly) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // --count and --max-length must be at least 1, while --folders, --counter-start and
    // --min-sentence allow 0. Anything but plain decimal digits is refused: hex, an exponent, a
    // fraction, a letter O for zero, a leading space or plus sign, and any value above 2147483647.
    // Ranges must have the form min-max with min not above max, so 5, -1-5 and 8-5 all fail.
    const Case cases[] = {
        {{"--count", "abc"}, "--count 需要 1 到 2147483647 之间的整数：abc"},
        {{"--count", ""}, "--count 需要 1 到 2147483647 之间的整数："},
        {{"--count", "-1"}, "--count 需要 1 到 2147483647 之间的整数：-1"},
        {{"--count", "0"}, "--count 需要 1 到 2147483647 之间的整数：0"},
        {{"--count", "0x10"}, "--count 需要 1 到 2147483647 之间的整数：0x10"},
        {{"--count", "1e3"}, "--count 需要 1 到 2147483647 之间的整数：1e3"},
        {{"--count", "1.5"}, "--count 需要 1 到 2147483647 之间的整数：1.5"},
        {{"--count", "5O"}, "--count 需要 1 到 2147483647 之间的整数：5O"},
        {{"--count", " 5"}, "--count 需要 1 到 2147483647 之间的整数： 5"},
        {{"--count", "+5"}, "--count 需要 1 到 2147483647 之间的整数：+5"},
        {{"--count", "99999999999"}, "--count 需要 1 到 2147483647 之间的整数：99999999999"},
        {{"--folders", "-2"}, "--folders 需要 0 到 2147483647 之间的整数：-2"},
        {{"--counter-start", "x"}, "--counter-start 需要 0 到 2147483647 之间的整数：x"},
        {{"--min-sentence", "1O"}, "--min-sentence 需要 0 到 2147483647 之间的整数：1O"},
        {{"--max-length", "-1"}, "--max-length 需要 1 到 2147483647 之间的整数：-1"},
        {{"--max-length", "0"}, "--max-length 需要 1 到 2147483647 之间的整数：0"},
        {{"--random-length", "5"},
         "--random-length 需要 最小-最大（0 到 2147483647 之间的整数，最小不大于最大），例如 "
         "2-4：5"},
        {{"--random-length", "a-b"},
         "--random-length 需要 最小-最大（0 到 2147483647 之间的整数，最小不大于最大），例如 "
         "2-4：a-b"},
        {{"--random-length", "-1-5"},
         "--random-length 需要 最小-最大（0 到 2147483647 之间的整数，最小不大于最大），例如 "
         "2-4：-1-5"},
        {{"--random-length", "8-5"},
         "--random-length 需要 最小-最大（0 到 2147483647 之间的整数，最小不大于最大），例如 "
         "2-4：8-5"},
        {{"--random-length", "2-99999999999"},
         "--random-length 需要 最小-最大（0 到 2147483647 之间的整数，最小不大于最大），例如 "
         "2-4：2-99999999999"},
        {{"--insert-count", "1-1.5"},
         "--insert-count 需要 最小-最大（0 到 2147483647 之间的整数，最小不大于最大），例如 "
         "2-4：1-1.5"},
    };
    for (const Case& c : cases) {
        ParsedArgs args = ParseArgs(c.args, GenerationOptionRules());
        // Parsing accepts every case, so the error can only come from ApplyChoiceFlags.
        ASSERT_EQ(args.error, "");
        // A default RunChoices is enough, since only the error text is checked.
        RunChoices choices;
        EXPECT_EQ(ApplyChoiceFlags(args, choices), c.error) << c.args[1];
    }
}

// The bounds themselves are accepted.
TEST_F(RunSettingsTest, NumberFlagsTakeTheirBounds) {
    // Each flag is set to its lowest or highest accepted value. 007 shows that leading zeros are
    // read as decimal, giving 7, and 0-0 is a valid range.
    RunChoices c;
    ParsedArgs args = ParseArgs(
        {"--count", "2147483647", "--folders", "0", "--counter-start", "0", "--min-sentence", "0",
         "--max-length", "1", "--random-length", "0-0", "--insert-count", "007-2147483647"},
        GenerationOptionRules());
    ASSERT_EQ(ApplyChoiceFlags(args, c), "");
    EXPECT_EQ(c.count, 2147483647);
    EXPECT_EQ(c.settings.output.folderCount, 0);
    EXPECT_EQ(c.settings.output.counterStart, 0);
    EXPECT_EQ(c.settings.title.minSentenceLength, 0);
    EXPECT_EQ(c.settings.title.lengthLimit, 1);
    EXPECT_EQ(c.settings.title.lengthMax, 0);
    EXPECT_EQ(c.settings.title.insertCountMin, 7);
    EXPECT_EQ(c.settings.title.insertCountMax, 2147483647);
}

}  // namespace
}  // namespace proseloom
