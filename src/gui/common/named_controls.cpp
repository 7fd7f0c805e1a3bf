/*
 * Creates common widgets under a Qt parent with their object name and caption set in one call. The
 * parent owns each widget and deletes it. The status label always gets the fixed name 标签状态.
 */
#include "gui/common/named_controls.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace proseloom {

QPushButton* NamedButton(const char* name, const char* caption, QWidget* parent) {
    // Names and captions arrive as narrow UTF-8 literals and are decoded here, so Chinese text
    // survives.
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromUtf8(name));
    return button;
}

QCheckBox* NamedCheck(const char* name, const char* caption, bool checked, QWidget* parent) {
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(QString::fromUtf8(name));
    box->setChecked(checked);
    return box;
}

QLineEdit* NamedEdit(const char* name, const QString& text, QWidget* parent) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QString::fromUtf8(name));
    return edit;
}

QLabel* BuddyLabel(const char* caption, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    // Pressing the label's mnemonic key moves focus to the buddy.
    label->setBuddy(buddy);
    return label;
}

QLabel* StatusLine(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("标签状态"));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace proseloom
