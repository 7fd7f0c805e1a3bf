#pragma once

#include <QStringList>

class QCoreApplication;
class QWidget;

namespace proseloom {

// Gives every control below `root` without an accessible name one a person can read: an input
// box's label without the trailing colon, else the control's object name; a tooltip becomes the
// accessible description where none is set. A button with a caption is named by its caption
// (without '&') as it changes, so it gets no fixed name. Names a window sets itself are kept.
void SetAccessibleNames(QWidget* root);

// The name a screen reader hears: the accessible name, else a button's caption without '&'.
QString AccessibleNameOf(const QWidget* widget);

// Names the controls of every window when it is shown, and a control shown later inside one (a
// tab window built on first use), for as long as `app` lives.
void NameControlsWhenShown(QCoreApplication* app);

// The controls below `root` whose accessible name is empty, as "class objectName".
QStringList UnnamedControls(QWidget* root);

}  // namespace proseloom
