#include "gui/common/tool_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QWidget>
#include <algorithm>
#include <optional>

namespace proseloom {
namespace {

// Set once a window has been placed: later showings keep where the user put it.
constexpr char kPlacedProperty[] = "proseloomPlaced";

QMargins FrameOf(const QWidget* window) {
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

// The window manager's title bar and borders: a window not yet shown cannot tell its own, so it
// takes those of a shown window beside it, else room for common ones.
QMargins FrameAllowance(const QWidget* window, const QWidget* shownBeside) {
    if (window->isVisible()) return FrameOf(window);
    if (shownBeside && shownBeside->isVisible()) return FrameOf(shownBeside);
    return {4, 32, 4, 4};
}

// Sizes the window to fit the screen's available area and moves its frame so that it is
// centred on `centre` (its current place when none) and wholly inside that area.
void Fit(QWidget* window, QScreen* screen, std::optional<QPoint> centre,
         const QWidget* shownBeside) {
    const QRect area = screen->availableGeometry();
    const QMargins frame = FrameAllowance(window, shownBeside);
    window->ensurePolished();
    QSize size = window->testAttribute(Qt::WA_Resized)
                     ? window->size()
                     : window->sizeHint().expandedTo(window->minimumSizeHint());
    size = size.expandedTo(window->minimumSize())
               .boundedTo(area.size().shrunkBy(frame))
               .boundedTo(window->maximumSize());
    window->resize(size);
    QRect outer(window->pos(), window->size().grownBy(frame));
    if (centre) outer.moveCenter(*centre);
    outer.moveLeft(std::clamp(outer.left(), area.left(), area.right() + 1 - outer.width()));
    outer.moveTop(std::clamp(outer.top(), area.top(), area.bottom() + 1 - outer.height()));
    window->move(outer.topLeft());  // a top-level window's position is its frame's
}

QScreen* ScreenOf(QWidget* window) {
    QScreen* screen = window ? window->screen() : nullptr;
    return screen ? screen : QGuiApplication::primaryScreen();
}

}  // namespace

void PlaceToolWindow(QWidget* window, QWidget* over) {
    QWidget* anchor = over ? over->window() : nullptr;
    if (anchor == window) anchor = nullptr;
    QScreen* screen = ScreenOf(anchor ? anchor : window);
    if (!screen) return;
    Fit(window, screen,
        anchor && anchor->isVisible() ? anchor->frameGeometry().center()
                                      : screen->availableGeometry().center(),
        anchor);
    window->setProperty(kPlacedProperty, true);
}

void KeepOnScreen(QWidget* window) {
    if (QScreen* screen = ScreenOf(window)) Fit(window, screen, std::nullopt, nullptr);
}

void OpenToolWindow(QWidget* window, QWidget* over) {
    if (!window->property(kPlacedProperty).toBool()) PlaceToolWindow(window, over);
    window->show();
    window->raise();
    window->activateWindow();
}

void CloseOnEscape(QWidget* window) {
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, window, &QWidget::close);
}

}  // namespace proseloom
