#pragma once

class QWidget;

namespace proseloom {

// Shows a window that works beside the main window (a tool, a preview, the help list): the first
// time centred on `over`'s window and wholly inside the available area of that screen, shrunk to
// fit it; afterwards where the user left it. Raised and activated either way.
void OpenToolWindow(QWidget* window, QWidget* over);

// Places `window` as OpenToolWindow does the first time, without showing it.
void PlaceToolWindow(QWidget* window, QWidget* over);

// Shrinks a window to the available area of its screen and moves it wholly inside it.
void KeepOnScreen(QWidget* window);

// Esc closes the window, as it closes a dialog.
void CloseOnEscape(QWidget* window);

}  // namespace proseloom
