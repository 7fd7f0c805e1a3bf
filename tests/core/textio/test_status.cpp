/*
 * Checks Status, which is success by default or a failure with a message and an error number, and
 * Result, which holds either a value or a failing Status and converts to false on failure.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "core/textio/status.h"

namespace proseloom {
namespace {

TEST(Status, DefaultIsSuccessAndFailureKeepsMessageAndErrorNumber) {
    const Status ok;
    EXPECT_TRUE(ok.Ok());
    EXPECT_TRUE(ok.Message().empty());

    const Status failed = Status::Failure("无法写出", ENOSPC);
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.Message(), "无法写出");
    EXPECT_EQ(failed.ErrorNumber(), ENOSPC);
    // A failure without words is still a failure.
    EXPECT_FALSE(Status::Failure(""));
}

TEST(Result, HoldsValueOrFailure) {
    Result<std::string> value(std::string("内容"));
    ASSERT_TRUE(value);
    EXPECT_EQ(*value, "内容");
    EXPECT_EQ(value->size(), 6u);
    EXPECT_EQ(std::move(value).Value(), "内容");

    const Result<int> failed = Status::Failure("读不出");
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.Message(), "读不出");
    EXPECT_EQ(failed.ValueOr(7), 7);
}

TEST(Result, SuccessfulStatusWithoutValueCountsAsFailure) {
    // A Result built from a successful Status has no value, so it reports failure with a message
    // of its own.
    const Result<int> odd{Status()};
    EXPECT_FALSE(odd);
    EXPECT_FALSE(odd.Message().empty());
}

}  // namespace
}  // namespace proseloom
