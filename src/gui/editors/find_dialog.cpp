/*
 * A modeless dialog that searches either the names supplied by its FindTarget or the text of the
 * target's ContentEditor, and can replace matches in that text. Both searches build a matcher from
 * the find text and the three option boxes, report a bad pattern or a failed search through the
 * prompter, and flash a not-found caption on the pressed button when nothing matches. ReplaceFound
 * replaces the selection if it is a match and then searches on; ReplaceAll rewrites the whole text
 * as one undo step. Control states are loaded from one settings section at construction and saved
 * on hide and on destruction.
 */
#include "gui/editors/find_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <type_traits>
#include <utility>

#include "core/editing/content_search.h"
#include "core/editing/find_names.h"
#include "gui/common/accessibility.h"
#include "gui/common/caption_flash.h"
#include "gui/common/control_persistence.h"
#include "gui/common/prompter.h"
#include "gui/editors/content_editor.h"

namespace proseloom {
namespace {

// All control states are stored under this one section.
const QString kSection = QStringLiteral("查找对话框");
const QString kNotFound = QStringLiteral("找不到了");
const QString kFindFailed = QStringLiteral("查找失败！");
const QString kReplaceFailed = QStringLiteral("替换失败！");
// How long the not-found caption stays on the button.
constexpr int kNotFoundMillis = 1000;

template <typename W>
W* Named(QWidget* owner, const char16_t* name, const QString& caption = {}) {
    auto* widget = new W(owner);
    widget->setObjectName(QString::fromUtf16(name));
    if constexpr (std::is_base_of_v<QAbstractButton, W>) widget->setText(caption);
    if constexpr (std::is_same_v<W, QPushButton>) widget->setAutoDefault(false);
    return widget;
}

QLabel* LabelFor(QWidget* owner, const QString& caption, QWidget* buddy = nullptr) {
    // Without a buddy the label only names a row.
    auto* label = new QLabel(caption, owner);
    label->setBuddy(buddy);
    return label;
}

QHBoxLayout* Row(std::initializer_list<QWidget*> widgets) {
    auto* row = new QHBoxLayout;
    for (QWidget* widget : widgets) row->addWidget(widget);
    // The trailing stretch packs the widgets to the left.
    row->addStretch(1);
    return row;
}

}  // namespace

FindDialog::FindDialog(const QString& kindWord, FindTarget target, SettingsFile& settings,
                       QWidget* parent)
    : QDialog(parent), m_target(std::move(target)), m_settings(settings) {
    setObjectName(QStringLiteral("FindDialog"));
    setWindowTitle(QStringLiteral("查找") + kindWord + QStringLiteral("区"));
    setModal(false);
    // Controls exist before LoadControls restores their states; ApplyTarget then enables the
    // replace buttons for the restored target.
    BuildControls();
    LoadControls(m_settings, this, {kSection});
    ApplyTarget();
    SetAccessibleNames(this);
}

// Saving here too keeps the states when the dialog is destroyed without being hidden first.
FindDialog::~FindDialog() { SaveSettings(); }

void FindDialog::BuildControls() {
    m_findText = Named<QLineEdit>(this, u"编辑框查找内容");
    auto* pasteFind = Named<QPushButton>(this, u"按钮粘贴查找", QStringLiteral("粘贴>>"));
    pasteFind->setToolTip(QStringLiteral("把剪贴板的文本放入查找内容"));
    connect(pasteFind, &QPushButton::clicked, this, &FindDialog::PasteFindText);

    m_ignoreCase = Named<QCheckBox>(this, u"选择框忽略大小写", QStringLiteral("忽略大小写"));
    m_wholeName = Named<QCheckBox>(this, u"选择框完整匹配", QStringLiteral("完整匹配"));
    m_regex = Named<QCheckBox>(this, u"选择框使用正则", QStringLiteral("使用正则表达式"));
    // These defaults apply only until LoadControls restores saved states.
    m_ignoreCase->setChecked(true);
    m_wholeName->setChecked(true);

    auto* treeNames = Named<QRadioButton>(this, u"单选框树名称", QStringLiteral("树列表名称"));
    m_content = Named<QRadioButton>(this, u"单选框当前内容", QStringLiteral("当前内容"));
    treeNames->setChecked(true);
    // toggled fires on both check and uncheck, so ApplyTarget follows either radio button.
    connect(m_content, &QRadioButton::toggled, this, &FindDialog::ApplyTarget);

    m_next = Named<QPushButton>(this, u"按钮查找下一个", QStringLiteral("查找下一个"));
    m_previous = Named<QPushButton>(this, u"按钮查找上一个", QStringLiteral("查找上一个"));
    m_next->setDefault(true);
    connect(m_next, &QPushButton::clicked, this,
            [this] { m_content->isChecked() ? FindInContent(false) : FindInTree(false); });
    connect(m_previous, &QPushButton::clicked, this,
            [this] { m_content->isChecked() ? FindInContent(true) : FindInTree(true); });

    // Replacing works on the shown text: its buttons only with the target 当前内容.
    auto* showReplace =
        Named<QCheckBox>(this, u"选择框显示替换功能", QStringLiteral("显示替换功能"));
    auto* replaceArea = new QWidget(this);
    m_replaceText = Named<QLineEdit>(replaceArea, u"编辑框替换内容");
    m_pasteReplace = Named<QPushButton>(replaceArea, u"按钮粘贴替换", QStringLiteral("粘贴>>"));
    m_replace = Named<QPushButton>(replaceArea, u"按钮替换", QStringLiteral("替换查找到的"));
    m_replaceAll = Named<QPushButton>(replaceArea, u"按钮替换全部", QStringLiteral("替换全部"));
    m_replaced = Named<QLabel>(replaceArea, u"标签替换结果");
    m_pasteReplace->setToolTip(QStringLiteral("把剪贴板的文本放入替换内容"));
    for (QPushButton* button : {m_replace, m_replaceAll})
        button->setToolTip(
            QStringLiteral("查找目标为“当前内容”时可用；正则表达式的替换内容可用 $1"));
    connect(m_pasteReplace, &QPushButton::clicked, this,
            [this] { m_replaceText->setText(QApplication::clipboard()->text()); });
    connect(m_replace, &QPushButton::clicked, this, &FindDialog::ReplaceFound);
    connect(m_replaceAll, &QPushButton::clicked, this, &FindDialog::ReplaceAll);
    auto* replaceGrid = new QGridLayout(replaceArea);
    replaceGrid->setContentsMargins(0, 0, 0, 0);
    replaceGrid->addWidget(LabelFor(replaceArea, QStringLiteral("替换内容："), m_replaceText), 0,
                           0);
    replaceGrid->addWidget(m_replaceText, 0, 1);
    replaceGrid->addWidget(m_pasteReplace, 0, 2);
    replaceGrid->addLayout(Row({m_replace, m_replaceAll, m_replaced}), 1, 1, 1, 2);
    // The replace area stays hidden until its check box is on; the connection is made before
    // LoadControls, so a restored check also shows it.
    replaceArea->setVisible(false);
    connect(showReplace, &QCheckBox::toggled, replaceArea, &QWidget::setVisible);

    auto* grid = new QGridLayout(this);
    grid->addWidget(LabelFor(this, QStringLiteral("查找内容："), m_findText), 0, 0);
    grid->addWidget(m_findText, 0, 1);
    grid->addWidget(pasteFind, 0, 2);
    grid->addWidget(LabelFor(this, QStringLiteral("查找选项：")), 1, 0);
    grid->addLayout(Row({m_ignoreCase, m_wholeName, m_regex}), 1, 1, 1, 2);
    grid->addWidget(LabelFor(this, QStringLiteral("查找目标：")), 2, 0);
    grid->addLayout(Row({treeNames, m_content}), 2, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(showReplace);
    buttons->addStretch(1);
    buttons->addWidget(m_previous);
    buttons->addWidget(m_next);
    grid->addLayout(buttons, 3, 0, 1, 3);
    grid->addWidget(replaceArea, 4, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    // A fixed size lets the dialog grow and shrink as the replace area is shown or hidden.
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

bool FindDialog::FindInTree(bool backwards) {
    QPushButton* pressed = backwards ? m_previous : m_next;
    const FindOptions options{m_ignoreCase->isChecked(), m_wholeName->isChecked(),
                              m_regex->isChecked()};
    Result<NameMatcher> matcher = NameMatcher::Create(m_findText->text().toStdString(), options);
    // A bad pattern's status is carried into found, so one warning reports both pattern and search
    // failures.
    Result<std::optional<int>> found =
        matcher ? FindName(m_target.names(), m_target.selected(), backwards, *matcher)
                : Result<std::optional<int>>(matcher.GetStatus());
    if (!found) {
        CurrentPrompter().Warn(this, QStringLiteral("查找失败！"),
                               QString::fromStdString(found.Message()));
        return false;
    }
    if (!*found) {
        ShowNotFound(pressed);
        return false;
    }
    // The match is the index of a name in the target's list; selecting it moves the target there.
    m_target.select(**found);
    return true;
}

void FindDialog::ApplyTarget() {
    for (QPushButton* button : {m_replace, m_replaceAll})
        button->setEnabled(m_content->isChecked());
}

// Warns under the given title when the pattern is rejected; the caller still checks the result.
Result<ContentSearch> FindDialog::MakeSearch(const QString& failTitle) {
    const FindOptions options{m_ignoreCase->isChecked(), m_wholeName->isChecked(),
                              m_regex->isChecked()};
    Result<ContentSearch> search = ContentSearch::Create(m_findText->text().toStdString(), options);
    if (!search) CurrentPrompter().Warn(this, failTitle, QString::fromStdString(search.Message()));
    return search;
}

bool FindDialog::FindInContent(bool backwards) {
    QPushButton* pressed = backwards ? m_previous : m_next;
    ContentEditor* editor = m_target.editor;
    // With no editor to search, the press is reported as not found.
    if (!editor) {
        ShowNotFound(pressed);
        return false;
    }
    Result<ContentSearch> search = MakeSearch(kFindFailed);
    if (!search) return false;
    // The search runs from the current selection, and a match is selected, so the next press
    // continues past it.
    const auto [start, end] = editor->Selection();
    Result<std::optional<TextSpan>> found =
        search->Find(editor->TextView(), TextSpan{start, end}, backwards);
    if (!found) {
        CurrentPrompter().Warn(this, kFindFailed, QString::fromStdString(found.Message()));
        return false;
    }
    if (!*found) {
        ShowNotFound(pressed);
        return false;
    }
    editor->Select((*found)->start, (*found)->end);
    return true;
}

ContentEditor* FindDialog::WritableEditor() {
    ContentEditor* editor = m_target.editor;
    // A null editor is returned without a warning, and callers then do nothing.
    if (editor && editor->IsReadOnly()) {
        CurrentPrompter().Warn(this, kReplaceFailed,
                               QStringLiteral("当前显示的内容是只读的，不能替换。"));
        return nullptr;
    }
    return editor;
}

void FindDialog::ShowReplaced(int count) {
    m_replaced->setText(QStringLiteral("已替换 %1 处").arg(count));
}

void FindDialog::ReplaceFound() {
    ContentEditor* editor = WritableEditor();
    if (!editor) return;
    Result<ContentSearch> search = MakeSearch(kReplaceFailed);
    if (!search) return;
    const auto [start, end] = editor->Selection();
    const std::string with = m_replaceText->text().toStdString();
    // A replacement comes back only when the selection is itself a match.
    Result<std::optional<std::string>> replacement =
        search->ReplacementAt(editor->TextView(), TextSpan{start, end}, with);
    if (!replacement) {
        CurrentPrompter().Warn(
            this, kReplaceFailed,
            QString::fromStdString(replacement.Message()) + QStringLiteral("，未做任何替换。"));
        return;
    }
    // A selection that is no match is left alone: the press finds the next match first.
    if (*replacement) {
        // ReplaceSpan selects the new text, so the following search starts after it.
        editor->ReplaceSpan(start, end, **replacement);
        ShowReplaced(1);
    }
    // Runs after a replacement and also after a selection that was no match.
    FindInContent(false);
}

void FindDialog::ReplaceAll() {
    ContentEditor* editor = WritableEditor();
    if (!editor) return;
    Result<ContentSearch> search = MakeSearch(kReplaceFailed);
    if (!search) return;
    // The view is read before ReplaceSpan changes the text, including its size as the end of the
    // span.
    const std::string_view text = editor->TextView();
    Result<ContentReplaced> replaced =
        search->ReplaceAll(text, m_replaceText->text().toStdString());
    if (!replaced) {
        CurrentPrompter().Warn(
            this, kReplaceFailed,
            QString::fromStdString(replaced.Message()) + QStringLiteral("，未做任何替换。"));
        return;
    }
    if (replaced->count > 0) {
        // The old selection start, taken before the text is replaced.
        const std::size_t caret = editor->Selection().first;
        editor->ReplaceSpan(0, text.size(), replaced->text);
        std::size_t back = std::min(caret, replaced->text.size());
        // Steps back over UTF-8 continuation bytes, whose top bits are 10: a caret at byte 4
        // inside a three-byte character starting at byte 3 moves to 3.
        while (back > 0 && (static_cast<unsigned char>(replaced->text[back]) & 0xC0) == 0x80)
            --back;  // not inside a character
        editor->Select(back, back);
    }
    // The count is shown even when it is zero.
    ShowReplaced(replaced->count);
}

void FindDialog::ShowNotFound(QPushButton* button) {
    FlashCaption(button, kNotFound, kNotFoundMillis);
}

void FindDialog::PasteFindText() { m_findText->setText(QApplication::clipboard()->text()); }

void FindDialog::SaveSettings() { SaveControls(m_settings, this, {kSection}); }

void FindDialog::hideEvent(QHideEvent* event) {
    // States are saved on every hide, before the base class handles the event.
    SaveSettings();
    QDialog::hideEvent(event);
}

}  // namespace proseloom
