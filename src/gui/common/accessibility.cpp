#include "gui/common/accessibility.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QVariant>

namespace proseloom {
namespace {

// Remembers the name this module gave, so a later call can tell it from one the window set.
const char kGivenName[] = "proseloomGivenName";
const char kGivenDescription[] = "proseloomGivenDescription";

using BuddyLabels = QHash<const QWidget*, const QLabel*>;

// Something a person can reach with the keyboard or the mouse.
bool IsControl(const QWidget* widget) {
    return !widget->isWindow() && widget->focusPolicy() != Qt::NoFocus;
}

// "&Open" -> "Open", "A&&B" -> "A&B".
QString WithoutMnemonic(const QString& caption) {
    QString plain;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size()) ++i;
        plain += caption[i];
    }
    return plain;
}

QString LabelText(const QLabel* label) {
    QString text = label->text();
    if (label->textFormat() == Qt::RichText ||
        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
        text = QTextDocumentFragment::fromHtml(text).toPlainText();
    text = WithoutMnemonic(text).trimmed();
    while (text.endsWith(u'：') || text.endsWith(u':')) text.chop(1);
    return text.trimmed();
}

bool TakesInput(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QTextEdit*>(widget);
}

BuddyLabels FindBuddyLabels(const QWidget* window) {
    BuddyLabels buddies;
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (label->buddy()) buddies.insert(label->buddy(), label);
    return buddies;
}

// The compound control a part belongs to (the edit box inside a spin box or an editable combo).
const QWidget* OwnerOfPart(const QWidget* widget) {
    const QWidget* parent = widget->parentWidget();
    if (!parent || widget->isWindow()) return nullptr;
    const bool compound = qobject_cast<const QAbstractSpinBox*>(parent) ||
                          qobject_cast<const QComboBox*>(parent) || parent->focusProxy() == widget;
    return compound ? parent : nullptr;
}

QString ReadableName(const QWidget* widget, const BuddyLabels& buddies) {
    if (const QWidget* owner = OwnerOfPart(widget)) {
        if (!owner->accessibleName().isEmpty()) return owner->accessibleName();
        return ReadableName(owner, buddies);
    }
    QString name;
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        name = WithoutMnemonic(button->text()).trimmed();
    else if (const auto* group = qobject_cast<const QGroupBox*>(widget))
        name = WithoutMnemonic(group->title()).trimmed();
    else if (TakesInput(widget) && buddies.contains(widget))
        name = LabelText(buddies.value(widget));
    return name.isEmpty() ? widget->objectName() : name;
}

// Sets `value` unless the widget holds a value of its own (one that this module did not give).
void Give(QWidget* widget, const char* marker, const QString& current, const QString& value,
          void (QWidget::*set)(const QString&)) {
    if (!current.isEmpty() && widget->property(marker).toString() != current) return;
    if (current == value) return;
    (widget->*set)(value);
    widget->setProperty(marker, value);
}

// The caption of a button that has one, else empty.
QString CaptionName(const QWidget* widget) {
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    return button ? WithoutMnemonic(button->text()).trimmed() : QString();
}

// A button with a caption is left to Qt, which reads the caption out as it changes (开始 turns
// into 停止 during a run); a name given here would stay behind. One given earlier is taken back.
void NameByCaption(QWidget* widget) {
    const QString given = widget->property(kGivenName).toString();
    if (given.isEmpty() || widget->accessibleName() != given) return;
    widget->setAccessibleName({});
    widget->setProperty(kGivenName, QVariant());
}

void NameOne(QWidget* widget, const BuddyLabels& buddies) {
    if (IsControl(widget) && !CaptionName(widget).isEmpty())
        NameByCaption(widget);
    else if (IsControl(widget))
        Give(widget, kGivenName, widget->accessibleName(), ReadableName(widget, buddies),
             &QWidget::setAccessibleName);
    if (!widget->toolTip().isEmpty())
        Give(widget, kGivenDescription, widget->accessibleDescription(), widget->toolTip(),
             &QWidget::setAccessibleDescription);
}

// Names a window whole when it is shown, and a single widget shown later inside a shown window.
class ShowWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow()) {
                SetAccessibleNames(widget);
            } else {
                // Looking for the label costs a walk over the window: only an input box needs it.
                const bool needsLabel = IsControl(widget) && TakesInput(widget);
                NameOne(widget, needsLabel ? FindBuddyLabels(widget->window()) : BuddyLabels());
            }
        }
        return false;
    }
};

}  // namespace

void SetAccessibleNames(QWidget* root) {
    if (!root) return;
    const BuddyLabels buddies = FindBuddyLabels(root->window());
    NameOne(root, buddies);
    for (QWidget* widget : root->findChildren<QWidget*>()) NameOne(widget, buddies);
}

QString AccessibleNameOf(const QWidget* widget) {
    const QString own = widget->accessibleName();
    return own.isEmpty() ? CaptionName(widget) : own;
}

void NameControlsWhenShown(QCoreApplication* app) { app->installEventFilter(new ShowWatcher(app)); }

QStringList UnnamedControls(QWidget* root) {
    QStringList unnamed;
    for (const QWidget* widget : root->findChildren<QWidget*>())
        if (IsControl(widget) && AccessibleNameOf(widget).isEmpty())
            unnamed << QString::fromUtf8(widget->metaObject()->className()) + u' ' +
                           widget->objectName();
    return unnamed;
}

}  // namespace proseloom
