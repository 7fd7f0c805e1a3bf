/*
 * Saves widget values to the settings file and loads them back, choosing the storage form from the
 * prefix of each control's object name. SaveControls and LoadControls walk every widget below the
 * scope's container (or the window) and filter them through Stored before handing each one to
 * SaveOne or LoadOne. Those switch on ControlKindOf. Each control's key is its object name, in the
 * scope's section when one is given; list and combo controls add suffixed keys for items,
 * selection and checks. Every read passes the widget's current value as the default, so a missing
 * or unreadable key leaves that value unchanged.
 */
#include "gui/common/control_persistence.h"

#include <QAbstractButton>
#include <QAction>
#include <QColor>
#include <QComboBox>
#include <QListWidget>
#include <QMetaProperty>
#include <QTextEdit>

#include "core/settings/settings_encoding.h"
#include "core/settings/settings_file.h"
#include "core/textio/text_utils.h"

namespace proseloom {
namespace {

// toStdString yields UTF-8, which is the form of every key and text handed to the settings file
// here.
std::string Utf8(const QString& text) { return text.toStdString(); }

// Widgets hand out lone LF; stored texts use CR LF like every text the program writes.
std::string StoredText(const QString& text) { return ToCrLf(Utf8(text)); }

// This is the inverse of StoredText: CR LF is turned back into LF before the text reaches a
// widget.
QString WidgetText(const std::string& stored) { return QString::fromStdString(ToLf(stored)); }

// Text either in the settings file or, as GB18030 bytes, in a side file.
void WriteText(SettingsFile& settings, const std::string& key, const QString& text, bool asBytes) {
    if (asBytes)
        settings.WriteBytesKey(key, EncodeSettingsText(StoredText(text)));
    else
        settings.WriteTextKey(key, StoredText(text));
}

QString ReadText(const SettingsFile& settings, const std::string& key, const QString& current,
                 bool asBytes) {
    // The default passed here is the current text in stored form, so a missing key gives back the
    // widget's own text after the CR LF and LF round trip.
    if (!asBytes) return WidgetText(settings.ReadTextKey(key, StoredText(current)));
    const std::string bytes = settings.ReadBytesKey(key);
    // An empty value, or one that does not decode, keeps the current text rather than clearing the
    // widget.
    if (bytes.empty()) return current;
    const std::optional<std::string> text = DecodeSettingsText(bytes);
    return text ? WidgetText(*text) : current;
}

// Copies Qt's list into the std::vector that FormatIndexList takes; the result is what the .选中 and
// .打勾 keys hold.
std::string Indices(const QList<int>& indices) {
    return FormatIndexList(std::vector<int>(indices.begin(), indices.end()));
}

QStringList ListItems(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    return items;
}

QStringList ComboItems(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
}

// Item lists are kept as bytes: the items joined by CR LF.
void WriteItems(SettingsFile& settings, const std::string& key, const QStringList& items) {
    // The items are joined with CR LF directly, with no ToCrLf step, and ReadItems splits on that
    // same separator.
    settings.WriteBytesKey(key, EncodeSettingsText(Utf8(items.join(QStringLiteral("\r\n")))));
}

std::optional<QStringList> ReadItems(const SettingsFile& settings, const std::string& key) {
    const std::string bytes = settings.ReadBytesKey(key);
    // Returns nullopt when the key is missing or does not decode, so the caller keeps the widget's
    // own items.
    if (bytes.empty()) return std::nullopt;
    const std::optional<std::string> text = DecodeSettingsText(bytes);
    if (!text) return std::nullopt;
    // For example, the decoded text "甲\r\n乙" comes back as the two items 甲 and 乙.
    return QString::fromStdString(*text).split(QStringLiteral("\r\n"));
}

// A QTextEdit is read as plain text instead of through its user property. Any other widget is read
// through its USER property (a line edit's text, for example), and a widget without one gives an
// empty string.
QString EditText(const QWidget* widget) {
    if (auto* rich = qobject_cast<const QTextEdit*>(widget)) return rich->toPlainText();
    const QMetaProperty user = widget->metaObject()->userProperty();
    return user.isValid() ? user.read(widget).toString() : QString();
}

// Writes the text the same way EditText reads it; a widget with no user property is left
// untouched.
void SetEditText(QWidget* widget, const QString& text) {
    if (auto* rich = qobject_cast<QTextEdit*>(widget)) {
        rich->setPlainText(text);
        return;
    }
    const QMetaProperty user = widget->metaObject()->userProperty();
    if (user.isValid()) user.write(widget, text);
}

QList<int> SelectedRows(const QListWidget* list) {
    QList<int> rows;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected()) rows << i;
    return rows;
}

QList<int> CheckedRows(const QListWidget* list) {
    QList<int> rows;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked) rows << i;
    return rows;
}

// The same .选中 suffix holds different data by kind: for a plain list it holds all selected rows,
// and for a check list it holds the current row as a number. The checked rows of a check list go
// under .打勾.
void SaveList(SettingsFile& settings, const std::string& key, const QListWidget* list,
              bool checks) {
    WriteItems(settings, key, ListItems(list));
    if (!checks) {
        settings.WriteTextKey(key + ".选中", Indices(SelectedRows(list)));
        return;
    }
    settings.WriteNumberKey(key + ".选中", list->currentRow());
    settings.WriteTextKey(key + ".打勾", Indices(CheckedRows(list)));
}

void LoadList(SettingsFile& settings, const std::string& key, QListWidget* list, bool checks) {
    // The items are replaced only when a stored list decodes; otherwise the selection below is
    // applied to the items the widget already has.
    if (const std::optional<QStringList> items = ReadItems(settings, key)) {
        list->clear();
        list->addItems(*items);
        if (checks) {
            for (int i = 0; i < list->count(); ++i) {
                // Loaded items are made checkable and start unchecked, so that only the .打勾 key
                // decides which rows end up checked.
                list->item(i)->setFlags(list->item(i)->flags() | Qt::ItemIsUserCheckable);
                list->item(i)->setCheckState(Qt::Unchecked);
            }
        }
    }
    if (!checks) {
        // The default is the current selection, so a missing key reselects the same rows after
        // clearSelection.
        const std::string rows = settings.ReadTextKey(key + ".选中", Indices(SelectedRows(list)));
        list->clearSelection();
        for (int row : ParseIndexList(rows))
            if (QListWidgetItem* item = list->item(row)) item->setSelected(true);
        return;
    }
    list->setCurrentRow(settings.ReadIntKey(key + ".选中", list->currentRow()));
    const std::string checked = settings.ReadTextKey(key + ".打勾", Indices(CheckedRows(list)));
    // Every row is unchecked first, so only the stored rows remain checked.
    for (int i = 0; i < list->count(); ++i) list->item(i)->setCheckState(Qt::Unchecked);
    for (int row : ParseIndexList(checked))
        if (QListWidgetItem* item = list->item(row)) item->setCheckState(Qt::Checked);
}

// The index goes under the key itself. With lists set, the items also go under .列表 and the current
// text under .内容.
void SaveCombo(SettingsFile& settings, const std::string& key, const QComboBox* combo, bool lists) {
    settings.WriteNumberKey(key, combo->currentIndex());
    if (!lists) return;
    WriteItems(settings, key + ".列表", ComboItems(combo));
    settings.WriteTextKey(key + ".内容", Utf8(combo->currentText()));
}

void LoadCombo(SettingsFile& settings, const std::string& key, QComboBox* combo, bool lists) {
    if (lists) {
        if (const std::optional<QStringList> items = ReadItems(settings, key + ".列表")) {
            combo->clear();
            combo->addItems(*items);
        }
    }
    const int index = settings.ReadIntKey(key, combo->currentIndex());
    // Index -1 (no selection) is allowed; an out-of-range value is ignored. For example, a stored
    // 7 on a five-item combo keeps the current index.
    if (index >= -1 && index < combo->count()) combo->setCurrentIndex(index);
    // The edit text is restored after the index, because setCurrentIndex replaces an editable
    // combo's text.
    if (lists && combo->isEditable())
        combo->setEditText(QString::fromStdString(
            settings.ReadTextKey(key + ".内容", Utf8(combo->currentText()))));
}

// A control is stored only when it has an object name, is not in the skip list, is not tagged
// NoSaveTag and has a known prefix.
bool Stored(const QWidget* control, const QStringList& skip) {
    const QString name = control->objectName();
    return !name.isEmpty() && !skip.contains(name) && ControlTag(control) != NoSaveTag() &&
           ControlKindOf(name) != ControlKind::None;
}

void SaveOne(SettingsFile& settings, QWidget* control, bool comboLists) {
    const std::string key = Utf8(control->objectName());
    // Byte mode only affects the Button and Edit kinds, the two that go through WriteText and
    // ReadText.
    const bool asBytes = ControlTag(control) == BytesTag();
    auto* button = qobject_cast<QAbstractButton*>(control);
    auto* list = qobject_cast<QListWidget*>(control);
    switch (ControlKindOf(control->objectName())) {
        // A button saves its tag text under TagKey(key), and loading sets that tag back; its
        // checked state is not stored.
        case ControlKind::Button:
            WriteText(settings, TagKey(key), ControlTag(control), asBytes);
            break;
        case ControlKind::Edit:
            WriteText(settings, key, EditText(control), asBytes);
            break;
        case ControlKind::Check:
        case ControlKind::Radio:
            if (button) settings.WriteBoolKey(key, button->isChecked());
            break;
        case ControlKind::Combo:
            if (auto* combo = qobject_cast<QComboBox*>(control))
                SaveCombo(settings, key, combo, comboLists);
            break;
        case ControlKind::List:
            if (list) SaveList(settings, key, list, false);
            break;
        case ControlKind::CheckList:
            if (list) SaveList(settings, key, list, true);
            break;
        case ControlKind::Color:
            // The colour is kept as 0xRRGGBB with the alpha dropped: opaque red, 0xFFFF0000, is
            // stored as 0xFF0000, which is 16711680.
            settings.WriteNumberKey(key,
                                    control->property("color").value<QColor>().rgb() & 0xFFFFFFu);
            break;
        case ControlKind::None:
            break;
    }
}

void LoadOne(SettingsFile& settings, QWidget* control, bool comboLists) {
    const std::string key = Utf8(control->objectName());
    const bool asBytes = ControlTag(control) == BytesTag();
    auto* button = qobject_cast<QAbstractButton*>(control);
    auto* list = qobject_cast<QListWidget*>(control);
    switch (ControlKindOf(control->objectName())) {
        case ControlKind::Button:
            SetControlTag(control, ReadText(settings, TagKey(key), ControlTag(control), asBytes));
            break;
        case ControlKind::Edit:
            SetEditText(control, ReadText(settings, key, EditText(control), asBytes));
            break;
        case ControlKind::Check:
        case ControlKind::Radio:
            if (button) button->setChecked(settings.ReadBoolKey(key, button->isChecked()));
            break;
        case ControlKind::Combo:
            if (auto* combo = qobject_cast<QComboBox*>(control))
                LoadCombo(settings, key, combo, comboLists);
            break;
        case ControlKind::List:
            if (list) LoadList(settings, key, list, false);
            break;
        case ControlKind::CheckList:
            if (list) LoadList(settings, key, list, true);
            break;
        case ControlKind::Color: {
            const QColor current = control->property("color").value<QColor>();
            const double value = settings.ReadNumberKey(key, current.rgb() & 0xFFFFFFu);
            if (value >= 0 && value <= 0xFFFFFF)  // anything else is a damaged value
                control->setProperty("color",
                                     QColor::fromRgb(static_cast<QRgb>(value) | 0xFF000000u));
            break;
        }
        case ControlKind::None:
            break;
    }
}

QList<QWidget*> ControlsOf(QWidget* window, const ControlScope& scope) {
    // The scope's container takes precedence over the window; when both are null there is nothing
    // to walk. findChildren searches recursively, so nested controls are included.
    QWidget* root = scope.container ? scope.container : window;
    return root ? root->findChildren<QWidget*>() : QList<QWidget*>{};
}

}  // namespace

QString NoSaveTag() { return QStringLiteral("禁止保存"); }

QString BytesTag() { return QStringLiteral("字节集方式"); }

void SetControlTag(QObject* control, const QString& tag) {
    control->setProperty(kTagProperty, tag);
}

QString ControlTag(const QObject* control) { return control->property(kTagProperty).toString(); }

ControlKind ControlKindOf(const QString& name) {
    // The first matching prefix wins. For example, "编辑框标题" is read as Edit, while a name with no
    // listed prefix is None and is never stored.
    static const std::pair<const char16_t*, ControlKind> kinds[] = {
        {u"按钮", ControlKind::Button},          {u"编辑框", ControlKind::Edit},
        {u"选择框", ControlKind::Check},         {u"单选框", ControlKind::Radio},
        {u"组合框", ControlKind::Combo},         {u"列表框", ControlKind::List},
        {u"选择列表框", ControlKind::CheckList}, {u"颜色选择器", ControlKind::Color},
    };
    for (const auto& [prefix, kind] : kinds)
        if (name.startsWith(QStringView(prefix))) return kind;
    return ControlKind::None;
}

void SaveControls(SettingsFile& settings, QWidget* window, const ControlScope& scope) {
    // An empty section leaves whatever section the settings file is already in.
    if (!scope.section.isEmpty()) settings.SetSection(Utf8(scope.section));
    // All writes of one save sit between BeginBatch and EndBatch; loading only reads and uses no
    // batch.
    settings.BeginBatch();
    for (QWidget* control : ControlsOf(window, scope))
        if (Stored(control, scope.skip)) SaveOne(settings, control, scope.comboLists);
    settings.EndBatch();
}

void LoadControls(SettingsFile& settings, QWidget* window, const ControlScope& scope) {
    if (!scope.section.isEmpty()) settings.SetSection(Utf8(scope.section));
    for (QWidget* control : ControlsOf(window, scope))
        if (Stored(control, scope.skip)) LoadOne(settings, control, scope.comboLists);
}

// The key is the menu item's visible text in the current section, so changing that text changes
// the key.
void SaveMenuCheck(SettingsFile& settings, const QAction* item) {
    settings.WriteBoolKey(Utf8(item->text()), item->isChecked());
}

void LoadMenuCheck(SettingsFile& settings, QAction* item) {
    item->setChecked(settings.ReadBoolKey(Utf8(item->text()), item->isChecked()));
}

// The key is the object name alone, with no check of prefix, tag or skip list as SaveControls
// applies.
void SaveCheck(SettingsFile& settings, const QAbstractButton* control) {
    settings.WriteBoolKey(Utf8(control->objectName()), control->isChecked());
}

void LoadCheck(SettingsFile& settings, QAbstractButton* control) {
    control->setChecked(settings.ReadBoolKey(Utf8(control->objectName()), control->isChecked()));
}

}  // namespace proseloom
