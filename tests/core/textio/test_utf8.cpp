#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/textio/utf8.h"

namespace proseloom {
namespace {

TEST(Utf8, ValidatesEveryKindOfSequence) {
    const struct {
        std::string bytes;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain ascii text, longer than eight bytes", true},
        {"中文abc中文中文中文中文", true},
        {"é\u07FF\u0800\uFFFF😀\U0010FFFF", true},
        {"abcdefgh\xE4\xB8", false},                    // cut off at the end
        {"abcdefg\xE4\xB8X", false},                    // a trail byte missing
        {"\xC0\x80", false},                            // overlong
        {"\xE0\x9F\xBF", false},                        // overlong three bytes
        {"\xED\xA0\x80", false},                        // a surrogate
        {"\xF4\x90\x80\x80", false},                    // beyond U+10FFFF
        {"\xF0\x8F\xBF\xBF", false},                    // overlong four bytes
        {"abcdefgh\x80", false},                        // a lone trail byte
        {"中文中文中文中\xE4\xB8\xE4\xB8\xAD", false},  // a lead byte where a trail was due
        {"\xFF", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes;
}

// Random mixes of ASCII, Chinese and broken bytes agree with the repairing decoder.
TEST(Utf8, AgreesWithRepairing) {
    std::mt19937 random(7);
    const std::string pieces[] = {
        "a",        "abcdefgh",         "中", "é", "😀", "\xE4", "\xB8", "\xED\xA0\x80",
        "\xC1\xBF", "\xF4\x90\x80\x80", " "};
    for (int round = 0; round < 20000; ++round) {
        std::string bytes;
        const int count = static_cast<int>(random() % 12);
        for (int k = 0; k < count; ++k) bytes += pieces[random() % std::size(pieces)];
        EXPECT_EQ(IsValidUtf8(bytes), RepairedUtf8(bytes) == bytes) << bytes;
    }
}

}  // namespace
}  // namespace proseloom
