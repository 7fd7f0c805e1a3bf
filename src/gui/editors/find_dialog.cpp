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

#include "core/editing/find_names.h"
#include "gui/common/accessibility.h"
#include "gui/common/caption_flash.h"
#include "gui/common/control_persistence.h"
#include "gui/common/prompter.h"

namespace proseloom {
namespace {

const QString kSection = QStringLiteral("查找对话框");
const QString kNotFound = QStringLiteral("找不到了");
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
    auto* label = new QLabel(caption, owner);
    label->setBuddy(buddy);
    return label;
}

QHBoxLayout* Row(std::initializer_list<QWidget*> widgets) {
    auto* row = new QHBoxLayout;
    for (QWidget* widget : widgets) row->addWidget(widget);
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
    BuildControls();
    LoadControls(m_settings, this, {kSection});
    SetAccessibleNames(this);
}

FindDialog::~FindDialog() { SaveSettings(); }

void FindDialog::BuildControls() {
    m_findText = Named<QLineEdit>(this, u"编辑框查找内容");
    auto* pasteFind = Named<QPushButton>(this, u"按钮粘贴查找", QStringLiteral("粘贴>>"));
    pasteFind->setToolTip(QStringLiteral("把剪贴板的文本放入查找内容"));
    connect(pasteFind, &QPushButton::clicked, this, &FindDialog::PasteFindText);

    m_ignoreCase = Named<QCheckBox>(this, u"选择框忽略大小写", QStringLiteral("忽略大小写"));
    m_wholeName = Named<QCheckBox>(this, u"选择框完整匹配", QStringLiteral("完整匹配"));
    m_regex = Named<QCheckBox>(this, u"选择框使用正则", QStringLiteral("使用正则表达式"));
    m_ignoreCase->setChecked(true);
    m_wholeName->setChecked(true);

    // Both targets search the tree names; the second is kept for the saved settings.
    auto* treeNames = Named<QRadioButton>(this, u"单选框树名称", QStringLiteral("树列表名称"));
    auto* content = Named<QRadioButton>(this, u"单选框当前内容", QStringLiteral("当前内容"));
    treeNames->setChecked(true);

    m_next = Named<QPushButton>(this, u"按钮查找下一个", QStringLiteral("查找下一个"));
    m_previous = Named<QPushButton>(this, u"按钮查找上一个", QStringLiteral("查找上一个"));
    m_next->setDefault(true);
    connect(m_next, &QPushButton::clicked, this, [this] { FindInTree(false); });
    connect(m_previous, &QPushButton::clicked, this, [this] { FindInTree(true); });

    // Replacing has no behaviour: its controls only show when asked for, and cannot be pressed.
    auto* showReplace =
        Named<QCheckBox>(this, u"选择框显示替换功能", QStringLiteral("显示替换功能"));
    auto* replaceArea = new QWidget(this);
    auto* replaceText = Named<QLineEdit>(replaceArea, u"编辑框替换内容");
    auto* pasteReplace = Named<QPushButton>(replaceArea, u"按钮粘贴替换", QStringLiteral("粘贴>>"));
    auto* replace = Named<QPushButton>(replaceArea, u"按钮替换", QStringLiteral("替换查找到的"));
    auto* replaceAll = Named<QPushButton>(replaceArea, u"按钮替换全部", QStringLiteral("替换全部"));
    pasteReplace->setToolTip(QStringLiteral("把剪贴板的文本放入替换内容"));
    for (QPushButton* button : {pasteReplace, replace, replaceAll}) button->setEnabled(false);
    auto* replaceGrid = new QGridLayout(replaceArea);
    replaceGrid->setContentsMargins(0, 0, 0, 0);
    replaceGrid->addWidget(LabelFor(replaceArea, QStringLiteral("替换内容："), replaceText), 0, 0);
    replaceGrid->addWidget(replaceText, 0, 1);
    replaceGrid->addWidget(pasteReplace, 0, 2);
    replaceGrid->addLayout(Row({replace, replaceAll}), 1, 1, 1, 2);
    replaceArea->setVisible(false);
    connect(showReplace, &QCheckBox::toggled, replaceArea, &QWidget::setVisible);

    auto* grid = new QGridLayout(this);
    grid->addWidget(LabelFor(this, QStringLiteral("查找内容："), m_findText), 0, 0);
    grid->addWidget(m_findText, 0, 1);
    grid->addWidget(pasteFind, 0, 2);
    grid->addWidget(LabelFor(this, QStringLiteral("查找选项：")), 1, 0);
    grid->addLayout(Row({m_ignoreCase, m_wholeName, m_regex}), 1, 1, 1, 2);
    grid->addWidget(LabelFor(this, QStringLiteral("查找目标：")), 2, 0);
    grid->addLayout(Row({treeNames, content}), 2, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(showReplace);
    buttons->addStretch(1);
    buttons->addWidget(m_previous);
    buttons->addWidget(m_next);
    grid->addLayout(buttons, 3, 0, 1, 3);
    grid->addWidget(replaceArea, 4, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

bool FindDialog::FindInTree(bool backwards) {
    QPushButton* pressed = backwards ? m_previous : m_next;
    const FindOptions options{m_ignoreCase->isChecked(), m_wholeName->isChecked(),
                              m_regex->isChecked()};
    Result<NameMatcher> matcher = NameMatcher::Create(m_findText->text().toStdString(), options);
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
    m_target.select(**found);
    return true;
}

void FindDialog::ShowNotFound(QPushButton* button) {
    FlashCaption(button, kNotFound, kNotFoundMillis);
}

void FindDialog::PasteFindText() { m_findText->setText(QApplication::clipboard()->text()); }

void FindDialog::SaveSettings() { SaveControls(m_settings, this, {kSection}); }

void FindDialog::hideEvent(QHideEvent* event) {
    SaveSettings();
    QDialog::hideEvent(event);
}

}  // namespace proseloom
