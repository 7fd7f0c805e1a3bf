#pragma once

#include <QString>
#include <QStringList>

class QAbstractButton;
class QAction;
class QObject;
class QWidget;

namespace proseloom {

class SettingsFile;

// The free-text marker of a control is the dynamic property "tag".
inline constexpr char kTagProperty[] = "tag";
// Tag that keeps a control out of the settings file.
QString NoSaveTag();  // "禁止保存"
// Tag that sends a control's text value to a side file as bytes.
QString BytesTag();  // "字节集方式"

// Sets / reads the tag of a control.
void SetControlTag(QObject* control, const QString& tag);
QString ControlTag(const QObject* control);

// How a control's name decides what is stored.
enum class ControlKind { None, Button, Edit, Check, Radio, Combo, List, CheckList, Color };
// The kind taken from the start of the name ("按钮", "编辑框", "选择框", "单选框", "组合框",
// "列表框", "选择列表框", "颜色选择器"); None for any other name.
ControlKind ControlKindOf(const QString& name);

// Which controls SaveControls / LoadControls visit.
struct ControlScope {
    QString section;               // when not empty, selected before the pass
    QWidget* container = nullptr;  // only the controls inside it; the whole window when null
    QStringList skip;              // control names left alone
    bool comboLists =
        false;  // combo boxes also keep their item list (".列表") and edit text (".内容")
};

// Saves every named control of the window (or of scope.container) under the scope's section.
// Widgets: 按钮 any QAbstractButton (its tag), 编辑框 QLineEdit / QPlainTextEdit / QTextEdit /
// spin boxes (or the widget's user property), 选择框 / 单选框 QAbstractButton, 组合框 QComboBox,
// 列表框 / 选择列表框 QListWidget, 颜色选择器 any widget with a QColor property "color".
void SaveControls(SettingsFile& settings, QWidget* window, const ControlScope& scope = {});
// Restores what SaveControls saved; a missing key keeps the control's current value.
void LoadControls(SettingsFile& settings, QWidget* window, const ControlScope& scope = {});

// Key = the item's caption, value = its check mark, in the current section.
void SaveMenuCheck(SettingsFile& settings, const QAction* item);
// Restores a menu item's check mark (the current mark is the default).
void LoadMenuCheck(SettingsFile& settings, QAction* item);

// Key = the control's object name, value = its checked state, in the current section.
void SaveCheck(SettingsFile& settings, const QAbstractButton* control);
// Restores a control's checked state (the current state is the default).
void LoadCheck(SettingsFile& settings, QAbstractButton* control);

}  // namespace proseloom
