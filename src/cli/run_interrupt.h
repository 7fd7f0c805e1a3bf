#pragma once

namespace proseloom {

// Ctrl-C during a run acts like the stop button: SIGINT only sets a flag that the run polls.
// A second Ctrl-C ends the program at once.
void InstallInterruptHandler();
// True once SIGINT arrived (or RequestInterrupt was called) since the last reset.
bool InterruptRequested();
// Sets the flag as SIGINT does (for tests driving the commands in-process).
void RequestInterrupt();
// Clears the flag (before a preview, and for tests).
void ResetInterrupt();

}  // namespace proseloom
