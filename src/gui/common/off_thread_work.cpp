#include "gui/common/off_thread_work.h"

#include <QMetaObject>

namespace proseloom {

OffThreadWork::~OffThreadWork() {
    if (m_worker.joinable()) m_worker.join();
}

void OffThreadWork::Start(std::function<void()> work, std::function<void()> done) {
    Finish();
    m_done = std::move(done);
    m_worker = std::thread([this, work = std::move(work)] {
        work();
        // Posted to the owner: handled on its thread, dropped when the owner is destroyed first.
        QMetaObject::invokeMethod(
            m_owner, [this] { Finish(); }, Qt::QueuedConnection);
    });
}

void OffThreadWork::Finish() {
    if (!m_worker.joinable()) return;
    m_worker.join();
    const std::function<void()> done = std::move(m_done);
    m_done = nullptr;
    if (done) done();
}

}  // namespace proseloom
