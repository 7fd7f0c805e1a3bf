#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/texttools/url_compare.h"

namespace proseloom {
namespace {

using Lines = std::vector<std::string>;

UrlCompareOptions Options(bool names, bool values, UrlDecoding decoding = UrlDecoding::None) {
    UrlCompareOptions options;
    options.names = names;
    options.values = values;
    options.decoding = decoding;
    return options;
}

TEST(UrlCompareTest, SharedAndDifferentParameters) {
    struct Case {
        const char* url1;
        const char* url2;
        UrlCompareOptions options;
        Lines different1;
        std::string common1;
        Lines different2;
        std::string common2;
    };
    const Case cases[] = {
        // Parameters in another order are still common.
        {"http://a.cn/s?x=1&y=2",
         "http://b.cn/t?y=2&x=1",
         Options(true, true),
         {},
         "http://a.cn/s?x=1&y=2",
         {},
         "http://b.cn/t?y=2&x=1"},
        // Names only: a changed value is still common; with values it differs.
        {"http://a.cn/?x=1&y=2",
         "http://a.cn/?x=1&y=3&z=4",
         Options(true, false),
         {},
         "http://a.cn/?x=1&y=2",
         {"z=4"},
         "http://a.cn/?x=1&y=3"},
        {"http://a.cn/?x=1&y=2",
         "http://a.cn/?x=1&y=3&z=4",
         Options(true, true),
         {"y=2"},
         "http://a.cn/?x=1",
         {"y=3", "z=4"},
         "http://a.cn/?x=1"},
        // Without comparing names every parameter is different.
        {"http://a.cn/?x=1",
         "http://a.cn/?x=1",
         Options(false, true),
         {"x=1"},
         "http://a.cn/?",
         {"x=1"},
         "http://a.cn/?"},
        // No "?": all query and no prefix; empty parameters are skipped; a bare name stays bare.
        {"x=1&&flag&", "flag&x=2", Options(true, true), {"x=1"}, "flag", {"x=2"}, "flag"},
        // Decoded names and values are compared; the shared ones keep their written form.
        {"http://a.cn/?q=%E4%B8%AD&p=1",
         "http://a.cn/?q=中&p=2",
         Options(true, true, UrlDecoding::Utf8),
         {"p=1"},
         "http://a.cn/?q=%E4%B8%AD",
         {"p=2"},
         "http://a.cn/?q=中"},
        {"http://a.cn/?q=%D6%D0",
         "http://a.cn/?q=%E4%B8%AD",
         Options(true, true, UrlDecoding::Gbk),
         {"q=中"},
         "http://a.cn/?",
         {"q=涓\xEF\xBF\xBD"},
         "http://a.cn/?"},
        // A value holding "=" keeps all of it.
        {"http://a.cn/?t=YQ==",
         "http://a.cn/?t=YQ=",
         Options(true, true),
         {"t=YQ=="},
         "http://a.cn/?",
         {"t=YQ="},
         "http://a.cn/?"},
    };
    for (const Case& c : cases) {
        const UrlCompareResult result = CompareUrls(c.url1, c.url2, c.options);
        EXPECT_EQ(result.first.different, c.different1) << c.url1;
        EXPECT_EQ(result.first.common, c.common1) << c.url1;
        EXPECT_EQ(result.second.different, c.different2) << c.url2;
        EXPECT_EQ(result.second.common, c.common2) << c.url2;
    }
}

// A redirect parameter that repeats the page's own address stays whole: the query is the text
// after the first "?", not the address with every copy of its prefix cut out.
TEST(UrlCompareTest, RedirectRepeatingThePrefixStaysWhole) {
    const char* url1 = "http://a.cn/go?to=http://a.cn/go?id=7&x=1";
    const char* url2 = "http://a.cn/go?x=1&to=http://a.cn/go?id=7";
    const UrlCompareResult result = CompareUrls(url1, url2, Options(true, true));
    EXPECT_EQ(result.first.different, Lines{});
    EXPECT_EQ(result.first.common, url1);
    EXPECT_EQ(result.second.common, url2);
    const UrlCompareResult other =
        CompareUrls(url1, "http://a.cn/go?to=http://b.cn/&x=1", Options(true, true));
    EXPECT_EQ(other.first.different, Lines{"to=http://a.cn/go?id=7"});
}

// An encoded "&" or "=" is part of its value: the parameters are cut first, then decoded.
TEST(UrlCompareTest, EncodedSeparatorsStayInTheirValue) {
    const char* url1 = "http://a.cn/?q=a%26b%3Dc&n=1";
    const char* url2 = "http://a.cn/?q=a&b=c&n=1";
    for (UrlDecoding decoding : {UrlDecoding::Utf8, UrlDecoding::Gbk}) {
        const UrlCompareResult result = CompareUrls(url1, url2, Options(true, true, decoding));
        EXPECT_EQ(result.first.different, Lines{"q=a&b=c"});
        EXPECT_EQ(result.first.common, "http://a.cn/?n=1");
        EXPECT_EQ(result.second.different, (Lines{"q=a", "b=c"}));
    }
}

TEST(PercentDecodeTest, EscapesToCharacters) {
    struct Case {
        const char* text;
        UrlDecoding decoding;
        std::string decoded;
    };
    const Case cases[] = {
        {"%E4%B8%AD", UrlDecoding::Utf8, "中"},
        {"%e4%b8%ad", UrlDecoding::Utf8, "中"},
        {"%D6%D0", UrlDecoding::Gbk, "中"},
        {"a+b%20c", UrlDecoding::Utf8, "a+b c"},
        // Incomplete or invalid escapes stay as written.
        {"%4%zz%", UrlDecoding::Utf8, "%4%zz%"},
        {"100%", UrlDecoding::Gbk, "100%"},
        {"%FF", UrlDecoding::Utf8, "\xEF\xBF\xBD"},
        {"中%41", UrlDecoding::Gbk, "中A"},
        {"%E4%B8%AD", UrlDecoding::None, "%E4%B8%AD"},
    };
    for (const Case& c : cases) EXPECT_EQ(PercentDecode(c.text, c.decoding), c.decoded) << c.text;
}

}  // namespace
}  // namespace proseloom
