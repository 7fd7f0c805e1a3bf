#pragma once

#include <QObject>
#include <functional>
#include <thread>

namespace proseloom {

// One piece of work on a worker thread whose last step runs on the owner's (a window's) thread:
// the window goes on answering meanwhile. The work itself touches no widget.
class OffThreadWork {
public:
    explicit OffThreadWork(QObject* owner) : m_owner(owner) {}
    // Waits for the worker; its last step is dropped (the owner is going away).
    ~OffThreadWork();
    OffThreadWork(const OffThreadWork&) = delete;
    OffThreadWork& operator=(const OffThreadWork&) = delete;

    // Runs work on a worker thread, then done on the owner's thread once its events are handled
    // (or at Finish, whichever comes first). A work still running is finished first.
    void Start(std::function<void()> work, std::function<void()> done);
    // Waits for the worker and runs its last step now; nothing when no work runs.
    void Finish();
    bool Running() const { return m_worker.joinable(); }

private:
    QObject* m_owner;
    std::thread m_worker;
    std::function<void()> m_done;
};

}  // namespace proseloom
