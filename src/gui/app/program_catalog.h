#pragma once

#include "gui/shell/window_catalog.h"

namespace proseloom {

// Every window of the program that exists so far. Windows join it here, so that only this folder
// knows all window families and the shell knows none of them.
WindowCatalog ProgramCatalog();

}  // namespace proseloom
