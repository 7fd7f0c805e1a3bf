/*
 * Waits on a plain or atomic flag on the calling thread: each step sleeps 10 ms and then processes
 * pending events, so handlers can set the flag meanwhile.
 */
#include "gui/common/wait_for_flag.h"

#include <QCoreApplication>
#include <QThread>

namespace proseloom {
namespace {

template <typename Flag>
void WaitSteps(int limitMs, const Flag& flag) {
    for (int counted = 0; counted < limitMs && !flag; counted += 10) {
        QThread::msleep(10);
        QCoreApplication::processEvents();
    }
}

}  // namespace

void WaitForFlag(int limitMs, const bool& flag) { WaitSteps(limitMs, flag); }

void WaitForFlag(int limitMs, const std::atomic<bool>& flag) { WaitSteps(limitMs, flag); }

}  // namespace proseloom
