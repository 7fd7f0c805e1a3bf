#pragma once
// Controls made with their object name (the settings key and the name tests and automation find
// them by) and caption in one call.

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QString;
class QWidget;

namespace proseloom {

QPushButton* NamedButton(const char* name, const char* caption, QWidget* parent);
QCheckBox* NamedCheck(const char* name, const char* caption, bool checked, QWidget* parent);
QLineEdit* NamedEdit(const char* name, const QString& text, QWidget* parent);
// A label that names `buddy` (its accessible name and Alt key come from it).
QLabel* BuddyLabel(const char* caption, QWidget* buddy, QWidget* parent);
// The status line of a tool window ("标签状态"): wrapped, its text selectable for copying.
QLabel* StatusLine(QWidget* parent);

}  // namespace proseloom
