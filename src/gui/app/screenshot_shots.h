#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "gui/shell/window_catalog.h"

class QWidget;

namespace proseloom {

// One picture of `make screenshots`: the file name (without .png) and the builder of what it
// shows, on the demo data folder. The builder returns a widget without parent; a widget that is
// not a window and was not sized by its builder is shown at a readable size.
struct Shot {
    QString name;
    std::function<QWidget*(const ShellContext& context)> build;
};

// Every shot, in order: each tab of the main window, each window and each panel page built so far.
std::vector<Shot> Shots();

}  // namespace proseloom
