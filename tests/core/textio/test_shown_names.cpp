/*
 * Checks the display form of file names and its inverse: EscapedName writes control bytes,
 * backslashes, bytes that are not valid UTF-8 and some invisible or direction-changing code points
 * as backslash escapes, UnescapedName restores the exact bytes, and GivenPath turns a typed
 * escaped path back into an existing file's path.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/textio/shown_names.h"
#include "temp_folder.h"

namespace proseloom {
namespace {

TEST(ShownNamesTest, EscapesWhatWouldHideAndGivesEveryByteBack) {
    const struct {
        std::string name;
        std::string shown;
    } cases[] = {
        {"文章.txt", "文章.txt"},
        {"a\nb.txt", "a\\nb.txt"},
        {"a\r\tb", "a\\r\\tb"},
        {"back\\slash", "back\\\\slash"},
        {std::string("nul\0bel\x07", 8) + "del\x7F", "nul\\x00bel\\x07del\\x7F"},
        {"\xD6\xD0.txt", "\\xD6\\xD0.txt"},  // GBK, not UTF-8
        {"cut\xE4\xB8", "cut\\xE4\\xB8"},    // a sequence broken off
        {"c1\xC2\x85", "c1\\u0085"},
        {"line\xE2\x80\xA8sep", "line\\u2028sep"},
        {"rtl\xE2\x80\xAEtxt.exe", "rtl\\u202Etxt.exe"},
        {"emoji😀", "emoji😀"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EscapedName(c.name), c.shown);
        // Each shown form must give back the original bytes, so escaping loses nothing.
        EXPECT_EQ(UnescapedName(c.shown), c.name) << c.shown;
    }
    // Backslashes that escape nothing stay.
    EXPECT_EQ(UnescapedName("a\\qb\\x4\\"), "a\\qb\\x4\\");
}

TEST(ShownNamesTest, GivenPathTakesTheEscapedFormBack) {
    testing::TempFolder temp;
    const std::string odd = temp.File("a\nb.txt");
    testing::WriteBytes(odd, "x");
    EXPECT_EQ(GivenPath(temp.File("a\\nb.txt")), odd);
    // A name that exists as typed is taken as typed.
    const std::string typed = temp.File("c\\nd");
    testing::WriteBytes(typed, "x");
    testing::WriteBytes(temp.File("c\nd"), "x");
    // When both names exist, the name as typed wins; when neither exists, the path comes back as
    // typed.
    EXPECT_EQ(GivenPath(typed), typed);
    EXPECT_EQ(GivenPath(temp.File("none\\n")), temp.File("none\\n"));
}

}  // namespace
}  // namespace proseloom
