#include <gtest/gtest.h>

#include "core/web/fetch.h"
#include "loopback_server.h"

namespace proseloom {
namespace {

TEST(PercentEncode, KeepsLettersDigitsAndDotUnderscoreDash) {
    EXPECT_EQ(PercentEncode("a b.c_d-e~", false, false), "a%20b.c_d-e%7E");
    EXPECT_EQ(PercentEncode("x=1&y=2", false, true), "x=1&y=2");
    EXPECT_EQ(PercentEncode("x=1&y=2", false, false), "x%3D1%26y%3D2");
    EXPECT_EQ(PercentEncode("中", true, false), "%E4%B8%AD");
    EXPECT_EQ(PercentEncode("中", false, false), "%D6%D0");
}

}  // namespace
}  // namespace proseloom
