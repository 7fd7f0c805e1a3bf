/*
 * Exercises ArticleWriter, which hands pushed WriteJobs to a write callback on another thread
 * through a queue whose bound is the constructor's second argument. Push reports Queued, Ended
 * after a failed write, or GaveUp when its give-up callback says so. Finish waits for the queue to
 * drain, while Stop may abandon jobs once StopDue reports the grace period over.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "core/engine/article_writer.h"

namespace proseloom {
namespace {

// Titles carry the job's number, so the order of writes can be checked from the titles alone.
WriteJob Job(int number) {
    WriteJob job;
    job.title = std::to_string(number);
    job.article = "正文";
    return job;
}

TEST(ArticleWriterTest, WritesEveryArticleInTheOrderHandedIn) {
    std::vector<std::string> written;
    {
        // A queue bound of 4 with 1000 pushes means Push must wait for room rather than fail,
        // since every outcome has to be Queued.
        ArticleWriter writer(
            [&](WriteJob& job) {
                written.push_back(job.title);
                return true;
            },
            4);
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(writer.Push(Job(i)), ArticleWriter::PushOutcome::Queued);
        writer.Finish();
    }
    // The writer's scope has closed, so its destructor has run before `written` is read on this
    // thread.
    ASSERT_EQ(written.size(), 1000u);
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ(written[static_cast<std::size_t>(i)], std::to_string(i));
}

TEST(ArticleWriterTest, AnEndedRunTakesNoMoreArticles) {
    std::atomic<int> calls{0};
    // ++calls < 3 is true on calls 1 and 2 and false on call 3, so the third write is the one that
    // fails.
    ArticleWriter writer([&](WriteJob&) { return ++calls < 3; }, 2);
    ArticleWriter::PushOutcome outcome = ArticleWriter::PushOutcome::Queued;
    // The loop ends at the first outcome that is not Queued; the 100000 cap keeps it finite if
    // Ended never comes.
    for (int i = 0; i < 100000 && outcome == ArticleWriter::PushOutcome::Queued; ++i)
        outcome = writer.Push(Job(i));
    EXPECT_EQ(outcome, ArticleWriter::PushOutcome::Ended);
    writer.Finish();
    EXPECT_EQ(calls, 3);  // the failing article ends the run; the queued ones are dropped
}

TEST(ArticleWriterTest, AFullQueueWaitsAndCanBeGivenUp) {
    std::promise<void> gate;
    // The shared future holds the callback inside its first write until the gate opens, so the
    // queue can be filled without a race.
    std::shared_future<void> open = gate.get_future().share();
    std::atomic<bool> writing{false};
    std::atomic<int> calls{0};
    ArticleWriter writer(
        [&](WriteJob&) {
            writing = true;
            open.wait();
            ++calls;
            return true;
        },
        4);
    // One article in the writer's hands, four queued: the sixth finds no room.
    ASSERT_EQ(writer.Push(Job(0)), ArticleWriter::PushOutcome::Queued);
    while (!writing) std::this_thread::yield();
    // With job 0 held by the callback, these four fill the queue to its bound.
    for (int i = 1; i < 5; ++i) ASSERT_EQ(writer.Push(Job(i)), ArticleWriter::PushOutcome::Queued);
    int waits = 0;
    // The predicate runs each time Push would wait for room; returning true on the third call
    // makes Push give up, and waits == 3 shows it was asked repeatedly.
    const auto outcome = writer.Push(Job(5), [&] { return ++waits == 3; });
    EXPECT_EQ(outcome, ArticleWriter::PushOutcome::GaveUp);
    EXPECT_EQ(waits, 3);
    gate.set_value();
    writer.Finish();
    // Job 0 plus the four queued jobs make 5; job 5 was never queued.
    EXPECT_EQ(calls, 5);
}

TEST(ArticleWriterTest, AStopGivesUpWhatItCannotWriteInTime) {
    std::atomic<int> calls{0};
    std::atomic<bool> writing{false};
    // The callback needs the writer it belongs to; self is set right after construction, before
    // any Push can start a write.
    ArticleWriter* self = nullptr;
    ArticleWriter writer([&](WriteJob&) {
        ++calls;
        writing = true;
        // A write that lasts until the stop's grace has run out.
        while (!self->StopDue()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    });
    self = &writer;
    for (int i = 0; i < 10; ++i) ASSERT_EQ(writer.Push(Job(i)), ArticleWriter::PushOutcome::Queued);
    while (!writing) std::this_thread::yield();
    // The first write outlasts Stop's grace, so the nine queued jobs never reach the callback.
    writer.Stop();
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace proseloom
