#include "core/engine/article_writer.h"

#include <utility>

namespace proseloom {

ArticleWriter::ArticleWriter(WriteOne write, std::size_t maxJobs, std::size_t maxBytes)
    : m_write(std::move(write)), m_maxJobs(maxJobs), m_maxBytes(maxBytes) {
    m_thread = std::thread([this] { Loop(); });
}

ArticleWriter::~ArticleWriter() { Finish(); }

ArticleWriter::PushOutcome ArticleWriter::Push(WriteJob job,
                                               const std::function<bool()>& whileWaiting) {
    const std::size_t bytes = job.article.size() + job.title.size();
    std::unique_lock lock(m_mutex);
    // The bytes the writer is still busy with count too. One article always fits once the writer
    // has nothing, however large, so a huge one cannot wait forever.
    const auto room = [&] {
        return m_ended || (m_jobs.empty() && m_writingBytes == 0) ||
               (m_jobs.size() < m_maxJobs && m_bytes + m_writingBytes + bytes <= m_maxBytes);
    };
    while (!m_hasRoom.wait_for(lock, kWaitStep, room)) {
        if (!whileWaiting) continue;
        lock.unlock();
        const bool giveUp = whileWaiting();
        lock.lock();
        if (giveUp) return PushOutcome::GaveUp;
    }
    if (m_ended) return PushOutcome::Ended;
    m_bytes += bytes;
    m_jobs.push_back(std::move(job));
    // Waking the writer only when it waits keeps the two threads from trading places per article.
    if (m_writerWaits) m_hasWork.notify_one();
    return PushOutcome::Queued;
}

void ArticleWriter::Finish() {
    {
        std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_hasWork.notify_one();
    if (m_thread.joinable()) m_thread.join();
}

void ArticleWriter::Stop() {
    const auto due = std::chrono::steady_clock::now() + kStopGrace;
    m_stopAt.store(due.time_since_epoch().count(), std::memory_order_relaxed);
    Finish();
}

bool ArticleWriter::StopDue() const {
    const auto at = m_stopAt.load(std::memory_order_relaxed);
    return at != 0 && std::chrono::steady_clock::now().time_since_epoch().count() >= at;
}

void ArticleWriter::End() {
    {
        std::lock_guard lock(m_mutex);
        m_ended = true;
        m_jobs.clear();
        m_bytes = 0;
    }
    m_hasRoom.notify_one();
}

void ArticleWriter::Loop() {
    std::deque<WriteJob> batch;
    for (;;) {
        {
            // Everything queued is taken at once: the composer then finds room for a whole
            // queue before it has to wait again.
            std::unique_lock lock(m_mutex);
            m_writerWaits = true;
            m_hasWork.wait(lock, [&] { return !m_jobs.empty() || m_closing; });
            m_writerWaits = false;
            if (m_jobs.empty()) return;
            batch.swap(m_jobs);
            m_writingBytes = m_bytes;
            m_bytes = 0;
        }
        m_hasRoom.notify_one();
        for (WriteJob& job : batch) {
            if (StopDue()) return End();
            if (!m_write(job)) return End();
        }
        batch.clear();
        {
            std::lock_guard lock(m_mutex);
            m_writingBytes = 0;
        }
        m_hasRoom.notify_one();
    }
}

}  // namespace proseloom
