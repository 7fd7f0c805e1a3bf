#include "gui/shell/placeholder_window.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace proseloom {

QWidget* MakePlaceholderWindow(const QString& windowName, const QString& title, QWidget* parent) {
    auto* window = new QWidget(parent);
    window->setObjectName(windowName);
    window->setWindowTitle(title);
    auto* label = new QLabel(title, window);
    label->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(label);
    return window;
}

}  // namespace proseloom
