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
    // One article always fits, however large, so a huge one cannot wait forever.
    const auto room = [&] {
        return m_ended || m_jobs.empty() ||
               (m_jobs.size() < m_maxJobs && m_bytes + bytes <= m_maxBytes);
    };
    while (!m_changed.wait_for(lock, kWaitStep, room)) {
        if (!whileWaiting) continue;
        lock.unlock();
        const bool giveUp = whileWaiting();
        lock.lock();
        if (giveUp) return PushOutcome::GaveUp;
    }
    if (m_ended) return PushOutcome::Ended;
    m_bytes += bytes;
    m_jobs.push_back(std::move(job));
    m_changed.notify_all();
    return PushOutcome::Queued;
}

void ArticleWriter::Finish() {
    {
        std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_changed.notify_all();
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

void ArticleWriter::Loop() {
    for (;;) {
        WriteJob job;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return !m_jobs.empty() || m_closing; });
            if (m_jobs.empty() || StopDue()) return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
            m_bytes -= job.article.size() + job.title.size();
        }
        m_changed.notify_all();
        if (m_write(job)) continue;
        std::lock_guard lock(m_mutex);
        m_ended = true;
        m_jobs.clear();
        m_bytes = 0;
        m_changed.notify_all();
        return;
    }
}

}  // namespace proseloom
