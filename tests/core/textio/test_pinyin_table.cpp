/*
 * Checks the pinyin lookup: PinyinInitial gives the first letter of a character's first reading
 * with any tone mark dropped, or no value for anything outside the table, and PinyinReadings lists
 * the readings with their tones, first reading first and without repeats.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "core/textio/pinyin_table.h"

namespace proseloom {
namespace {

// Marked first letters such as ń lose their mark, and the table reaches past the BMP; ASCII,
// full-width Latin, CJK punctuation, 0 and the last code point give no value.
TEST(PinyinTable, InitialOfTheFirstReadingWithoutTone) {
    const struct {
        char32_t c;
        std::optional<char> initial;
    } cases[] = {
        {U'北', 'b'},
        {U'了', 'l'},
        {U'行', 'x'},
        {U'女', 'n'},
        {U'绿', 'l'},
        {U'嗯', 'n'},          // ń: a marked first letter
        {U'呣', 'm'},          // ḿ
        {U'阿', 'a'},          // ā
        {U'\U00020000', 'h'},  // beyond the BMP
        {U'a', std::nullopt},
        {U'【', std::nullopt},
        {U'Ａ', std::nullopt},
        {0, std::nullopt},
        {0x10FFFF, std::nullopt},
    };
    // The cast makes a failure print the code point as a number.
    for (const auto& c : cases)
        EXPECT_EQ(PinyinInitial(c.c), c.initial) << static_cast<std::uint32_t>(c.c);
}

TEST(PinyinTable, ReadingsKeepTonesMandarinFirstWithoutRepeats) {
    using V = std::vector<std::string_view>;
    // Order matters: the first reading is the one PinyinInitial takes its letter from.
    EXPECT_EQ(PinyinReadings(U'了'), (V{"le", "liǎo", "liào"}));
    EXPECT_EQ(PinyinReadings(U'行'), (V{"xíng", "háng", "xìng", "hàng", "héng"}));
    EXPECT_EQ(PinyinReadings(U'北'), (V{"běi", "bèi"}));
    EXPECT_EQ(PinyinReadings(U'绿'), (V{"lǜ", "lù"}));
    EXPECT_TRUE(PinyinReadings(U'x').empty());
}

TEST(PinyinTable, EveryCommonCharacterHasALetter) {
    // The CJK block's characters in GB2312 all have a Mandarin reading.
    const std::u32string_view common =
        U"的一是在不了有和人这中大为上个国我以要他时来用们生到作地于出就分对成会可主发年动同工也能"
        U"下过子说产种面而方后多定行学法所民得经十三之进着等部度家电力里如水化高自二理起小物现实加"
        U"量都两体制机当使点从业本去把性好应开它合还因由其些然前外天政四日那社义事平形相全表间样与"
        U"关各重新线内数正心反你明看原又么利比或但质气第向道命此变条只没结解问意建月公无系军很情者"
        U"最立代想已通并提直题党程展五果料象员革位入常文总次品式活设及管特件长求老头基资边流路级少"
        U"图山统接知较将组见计别她手角期根论运农指几九区强放决西被干做必战先回则任取据处队南给色光"
        U"门即保治北造百规热领七海口东导器压志世金增争济阶油思术极交受联什认六共权收证改清己美再采"
        U"转更单风切打白教速花带安场身车例真务具万每目至达走积示议声报斗完类八离华名确才科张信马节"
        U"话米整空元况今集温传土许步群广石记需段研界拉林律叫且究观越织装影算低持音众书布复容儿须际"
        U"商非验连断深难近矿千周委素技备半办青省列习响约支般史感劳便团往酸历市克何除消构府称太准精"
        U"值号率族维划选标写存候毛亲快效斯院查江型眼王按格养易置派层片始却专状育厂京识适属圆包火住"
        U"调满县局照参红细引听该铁价严龙飞";
    for (const char32_t c : common) {
        EXPECT_TRUE(PinyinInitial(c).has_value()) << static_cast<std::uint32_t>(c);
    }
}

}  // namespace
}  // namespace proseloom
