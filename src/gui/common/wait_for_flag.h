#pragma once

#include <atomic>

namespace proseloom {

// Waits in 10 ms steps, processing pending events after each, until the flag is set or limitMs
// worth of steps have passed (steps are counted, not the clock).
void WaitForFlag(int limitMs, const bool& flag);
void WaitForFlag(int limitMs, const std::atomic<bool>& flag);

}  // namespace proseloom
