/*
 * Checks the charset helpers against ICU called directly. RepairedUtf8 is compared with ICU's
 * UTF-8 decoding. Utf8ToGb18030 is compared with ucnv_convert for every character, for mixed and
 * ill-formed text, and for large text handed out in pieces.
 */
#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <iterator>
#include <random>
#include <string>

#include "core/textio/charset_conversion.h"
#include "core/textio/text_files.h"
#include "core/textio/utf8.h"

namespace proseloom {
namespace {

// ICU's own answer, converted in one call: what every GB18030 encoding must equal.
std::string IcuGb18030(const std::string& utf8) {
    UErrorCode err = U_ZERO_ERROR;
    // Sized at four bytes per input byte plus 16, then cut to the length ucnv_convert reports.
    std::string out(utf8.size() * 4 + 16, '\0');
    const int32_t n = ucnv_convert("GB18030", "UTF-8", out.data(), static_cast<int32_t>(out.size()),
                                   utf8.data(), static_cast<int32_t>(utf8.size()), &err);
    EXPECT_TRUE(U_SUCCESS(err)) << u_errorName(err);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string IcuDecodedUtf8(const std::string& bytes) {
    std::string out;
    // Collecting every piece the callback receives gives ICU's decoding of the bytes, with
    // ill-formed parts replaced.
    EXPECT_TRUE(DecodeToUtf8(bytes, "UTF-8", [&](std::string_view piece) {
        out.append(piece);
        return true;
    }));
    return out;
}

TEST(Utf8Repair, ReplacesIllFormedPartsAsIcuDoes) {
    // Pieces that are well-formed, cut short, overlong, surrogates or no UTF-8 at all.
    const char* const pieces[] = {"a",
                                  "中",
                                  "é",
                                  "😀",
                                  "\x80",
                                  "\xBF",
                                  "\xC0\xAF",
                                  "\xC1",
                                  "\xC2",
                                  "\xE0\x80\x80",
                                  "\xE0\xA0",
                                  "\xE4\xB8",
                                  "\xED\xA0\x80",
                                  "\xED\x9F",
                                  "\xEF\xBF",
                                  "\xF0\x80",
                                  "\xF0\x9F\x98",
                                  "\xF4\x90\x80\x80",
                                  "\xF4\x8F",
                                  "\xF5\x80",
                                  "\xFE",
                                  "\xFF",
                                  "\r\nx"};
    std::mt19937 random(9);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        // n starts at a random 0 to 5 and counts down to 0, so each text has one to six pieces;
        // seed 9 keeps the rounds the same on every run.
        for (int n = static_cast<int>(random() % 6); n >= 0; --n)
            bytes += pieces[random() % std::size(pieces)];
        // The failing input is printed escaped, so odd bytes stay visible.
        ASSERT_EQ(RepairedUtf8(bytes), IcuDecodedUtf8(bytes)) << ::testing::PrintToString(bytes);
    }
}

TEST(Gb18030Encoding, EveryCharacterMatchesIcu) {
    std::string all;
    // Every scalar value below 0x10000 except the surrogates D800 to DFFF, plus three
    // supplementary ones ending with U+10FFFF.
    for (char32_t c = 1; c < 0x10000; ++c) {
        if (c < 0xD800 || c > 0xDFFF) AppendUtf8(all, c);
    }
    for (char32_t c : {U'\U0001F600', U'\U00020000', U'\U0010FFFF'}) AppendUtf8(all, c);
    // The whole text is converted in one call and compared with ICU byte for byte.
    EXPECT_EQ(Utf8ToGb18030(all), IcuGb18030(all));
    // Decoding the GB18030 bytes back must give the original text.
    EXPECT_EQ(Gb18030ToUtf8(Utf8ToGb18030(all)), all);
}

TEST(Gb18030Encoding, MixedAndInvalidTextMatchesIcu) {
    const std::string cases[] = {
        "",
        "plain ascii\r\n",
        "标题：今天天气很好😀，我们去公园。\r\n第二行",
        // Ill-formed input is substituted as ICU does: stray, overlong, surrogate, cut short.
        std::string("坏\xFF字节\xE4\xB8", 10),
        "a\xC0\x80"
        "b\xE0\x80\x80"
        "c\xED\xA0\x80"
        "d\xF4\x90\x80\x80"
        "e\xF0\x9F\x98",
    };
    for (const std::string& text : cases) {
        EXPECT_EQ(Utf8ToGb18030(text), IcuGb18030(text)) << text;
    }
}

TEST(Gb18030Encoding, LargeTextComesOutInPiecesThatJoinUp) {
    std::string text;
    while (text.size() < 300000) text += "春眠不觉晓，处处闻啼鸟。🌸abc\r\n";
    std::string joined;
    int pieces = 0;
    ASSERT_TRUE(EncodeFromUtf8(text, "gb18030", [&](std::string_view piece) {
        joined.append(piece);
        ++pieces;
        return true;
    }));
    EXPECT_GT(pieces, 1);
    EXPECT_EQ(joined, IcuGb18030(text));

    text.insert(100001, "\xFF");  // bad bytes inside and at the end of a large text
    text += "\xE4\xB8";
    EXPECT_EQ(Utf8ToGb18030(text), IcuGb18030(text));
}

}  // namespace
}  // namespace proseloom
