#pragma once

#include <iosfwd>

#include "core/workspace/workspace.h"

namespace proseloom {

// Exit codes of every command.
inline constexpr int kExitDone = 0;
inline constexpr int kExitRefused = 1;
inline constexpr int kExitUsage = 2;

// Where a command writes: results on out, refusals and progress on err.
struct CliStreams {
    std::ostream& out;
    std::ostream& err;
    bool errIsTerminal = false;  // progress is shown only on a terminal
};

}  // namespace proseloom
