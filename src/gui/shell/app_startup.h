#pragma once

#include "gui/shell/window_catalog.h"

namespace proseloom {

// The program: data folder (--home, PROSELOOM_HOME, portable, XDG), single instance, settings file,
// main window with the windows of `catalog` and event loop. With --startup-probe it ends as soon as
// the main window is shown.
int RunApplication(int argc, char** argv, WindowCatalog catalog);

}  // namespace proseloom
