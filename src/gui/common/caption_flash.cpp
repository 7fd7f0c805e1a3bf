/*
 * Shows a temporary caption on a button and restores its earlier caption after a delay, using a
 * single-shot timer that the button owns.
 */
#include "gui/common/caption_flash.h"

#include <QAbstractButton>
#include <QTimer>

namespace proseloom {

void FlashCaption(QAbstractButton* button, const QString& caption, int millis) {
    const QString own = button->text();
    if (own == caption) return;
    button->setText(caption);
    QTimer::singleShot(millis, button, [button, own] { button->setText(own); });
}

}  // namespace proseloom
