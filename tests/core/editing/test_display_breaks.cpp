/*
 * Checks that WithDisplayBreaks splits lines longer than kLongestShownLine into pieces by adding
 * lone line feeds, and that WithoutDisplayBreaks removes just those to give back the original
 * bytes. HasDisplayBreaks tells whether shown text carries such breaks. Pieces end after a 】 or
 * before a whole character, so no UTF-8 character is cut.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/editing/display_breaks.h"

namespace proseloom {
namespace {

// Repeats unit until the line is at least bytes long, so it may overshoot by less than one unit.
std::string LongLine(std::size_t bytes, std::string_view unit) {
    std::string line;
    while (line.size() < bytes) line += unit;
    return line;
}

// The longest run between line ends of any kind.
std::size_t LongestPiece(std::string_view text) {
    std::size_t longest = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
            longest = std::max(longest, i - start);
            start = i + 1;
        }
    }
    return longest;
}

TEST(DisplayBreaks, LongLinesAreShownInPiecesAndComeBackByteForByte) {
    const std::string cases[] = {
        "",
        "short\r\nlines\r\n",
        LongLine(kLongestShownLine, "中"),                       // at the limit: untouched
        LongLine(300 * 1024, "中文"),                            // characters only
        LongLine(300 * 1024, "【北京】今天天气不错 "),           // references and blanks
        "a\r\n" + LongLine(200 * 1024, "ab") + "\r\n\r\nb\r\n",  // among short lines
    };
    for (const std::string& text : cases) {
        const std::string shown = WithDisplayBreaks(text);
        EXPECT_EQ(WithoutDisplayBreaks(shown), text);
        // Uses the whole text's size, which fits these cases because each long one is a single
        // long line among short ones.
        EXPECT_EQ(HasDisplayBreaks(shown), text.size() > kLongestShownLine);
        const std::size_t longest = LongestPiece(text);
        // Split lines have no piece longer than 2 * kShownPiece, and unsplit text keeps its
        // longest piece.
        EXPECT_LE(LongestPiece(shown), longest > kLongestShownLine ? 2 * kShownPiece : longest);
    }
}

TEST(DisplayBreaks, PiecesEndAfterAReferenceOrAtACharacter) {
    const std::string shown = WithDisplayBreaks(LongLine(100 * 1024, "【北京】今天天气不错"));
    // Every added line feed comes right after the 3-byte 】.
    for (std::size_t i = shown.find('\n'); i != std::string::npos; i = shown.find('\n', i + 1))
        EXPECT_EQ(shown.substr(i - 3, 3), "】");
    const std::string chinese = WithDisplayBreaks(LongLine(100 * 1024, "中"));
    // In a line of only 中, every break is followed by a whole 中.
    for (std::size_t i = chinese.find('\n'); i != std::string::npos; i = chinese.find('\n', i + 1))
        EXPECT_EQ(chinese.substr(i + 1, 3), "中");
}

TEST(DisplayBreaks, OnlyLoneLineFeedsAreTakenOut) {
    // The CR LF stays, while both lone line feeds, the trailing one included, are removed.
    EXPECT_EQ(WithoutDisplayBreaks("a\nb\r\nc\n"), "ab\r\nc");
    EXPECT_FALSE(HasDisplayBreaks("a\r\nb"));
    EXPECT_TRUE(HasDisplayBreaks("\na"));
}

}  // namespace
}  // namespace proseloom
