#pragma once

#include <QString>

class QAbstractButton;

namespace proseloom {

// Shows caption on button for millis, then the button's own caption again ("完成", "找不到了").
// The timer belongs to the button: the window keeps working and nothing fires once the button is
// gone. A press while the caption shows changes nothing.
void FlashCaption(QAbstractButton* button, const QString& caption, int millis);

}  // namespace proseloom
