#pragma once

namespace proseloom {

// A window whose long work runs on the GUI thread and handles events as it goes. The program may
// only end once that work has returned through its own call stack, so an exit asks it to stop and
// waits for it.
class StoppableWork {
public:
    virtual ~StoppableWork() = default;
    virtual bool IsWorking() const = 0;
    // Asked before an exit stops running work: work the user may want to finish asks whether to
    // stop it; false keeps the program and the work going.
    virtual bool AgreeToStopForExit() { return true; }
    // Asks the work to stop without the messages a finished run shows (the program is ending).
    virtual void StopForExit() = 0;
};

}  // namespace proseloom
