#pragma once

#include <QString>

class QWidget;

namespace proseloom {

// An empty window carrying a tool's name, standing in for a window that is not built yet.
QWidget* MakePlaceholderWindow(const QString& windowName, const QString& title, QWidget* parent);

}  // namespace proseloom
