#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/engine/composition.h"

namespace proseloom {

// One composed article on its way to the disk.
struct WriteJob {
    std::string title;
    std::string article;
    int folderIndex = 0;        // 1..folderCount in a multi-folder run, else 0
    bool titleDropped = false;  // the title step refused it: nothing to write, only to count
    bool encoded = false;       // article holds the encoded bytes (EncodeArticle), not the text
    int templateNumber = 0;
    std::vector<DrawnValue> draws;  // filled only when someone asks where articles came from
};

// Writes a run's articles on a thread of its own, one at a time in the order handed in, while the
// caller composes the next ones. The queue between them is bounded in articles and in bytes
// (counting what the writer holds), so a run holds a few articles at most however many it writes.
class ArticleWriter {
public:
    // Writes or counts one article; false ends the run after it (a failure, titles used up).
    using WriteOne = std::function<bool(WriteJob& job)>;

    explicit ArticleWriter(WriteOne write, std::size_t maxJobs = 64,
                           std::size_t maxBytes = std::size_t{4} << 20);
    ~ArticleWriter();
    ArticleWriter(const ArticleWriter&) = delete;
    ArticleWriter& operator=(const ArticleWriter&) = delete;

    // How long a stop lets the queued articles be written before the rest is given up.
    static constexpr std::chrono::milliseconds kStopGrace{50};

    // How often a Push that waits for room calls its hook.
    static constexpr std::chrono::milliseconds kWaitStep{10};

    enum class PushOutcome { Queued, Ended, GaveUp };
    // Queues an article, waiting while the queue is full and calling whileWaiting every
    // kWaitStep meanwhile (true gives up). Ended: the writer ended the run, the article is
    // dropped and no more are wanted.
    PushOutcome Push(WriteJob job, const std::function<bool()>& whileWaiting = {});
    // Writes everything queued, then waits for the thread.
    void Finish();
    // As Finish, but what is not written within kStopGrace is given up: the write under way stops
    // at its next check and the rest of the queue is dropped.
    void Stop();
    // True once a stop's grace ran out; a write polls it.
    bool StopDue() const;

private:
    void Loop();
    // The writer ended the run: no more articles are taken.
    void End();

    WriteOne m_write;
    const std::size_t m_maxJobs;
    const std::size_t m_maxBytes;
    std::mutex m_mutex;
    std::condition_variable m_hasWork;  // the writer waits on it
    std::condition_variable m_hasRoom;  // a Push waits on it
    std::deque<WriteJob> m_jobs;
    std::size_t m_bytes = 0;         // queued
    std::size_t m_writingBytes = 0;  // taken by the writer and not yet written
    bool m_closing = false;          // no more jobs come
    bool m_ended = false;            // the writer ended the run
    bool m_writerWaits = false;
    // Steady-clock ticks after which a stop gives up; 0 while no stop was asked for.
    std::atomic<std::chrono::steady_clock::rep> m_stopAt{0};
    std::thread m_thread;
};

}  // namespace proseloom
