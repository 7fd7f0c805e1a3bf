#pragma once
// Long work on the window's thread handles pending events and refreshes its progress caption at
// these intervals: doing either per item makes the window many times slower than the work.

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>

namespace proseloom {

inline constexpr qint64 kEventMillis = 15;
inline constexpr qint64 kCaptionMillis = 50;

// True at most once per interval: on the first call after `ms` have passed since the last true.
class IntervalGate {
public:
    explicit IntervalGate(qint64 ms) : m_ms(ms) { m_timer.start(); }
    bool Due() {
        if (m_timer.elapsed() < m_ms) return false;
        m_timer.restart();
        return true;
    }
    void Restart() { m_timer.restart(); }

private:
    qint64 m_ms;
    QElapsedTimer m_timer;
};

// Handles pending events once an event round is due.
class EventPacer {
public:
    explicit EventPacer(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents)
        : m_flags(flags) {}
    void Step() {
        if (m_due.Due()) QApplication::processEvents(m_flags);
    }
    void Restart() { m_due.Restart(); }

private:
    QEventLoop::ProcessEventsFlags m_flags;
    IntervalGate m_due{kEventMillis};
};

}  // namespace proseloom
