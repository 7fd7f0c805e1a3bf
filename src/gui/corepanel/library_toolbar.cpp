/*
 * Builds the template or element toolbar from fixed caption tables. The constructor walks design
 * indices 0 up to 12 or 13. Indices 3 and 8 become separators, and each index found in the chosen
 * table becomes a text-only button, stored in m_buttons at that index. Clicks are re-emitted as
 * buttonClicked with the design index. The new and delete buttons get drop-down menus, and on the
 * element toolbar indices 9 to 13 form an exclusive group whose ids 0 to 4 are the element types.
 * ShowStateFor enables buttons by the selected node kind and releases the type buttons through
 * PressTypeButton when no entry is selected.
 */
#include "gui/corepanel/library_toolbar.h"

#include <QButtonGroup>
#include <QMenu>
#include <QToolButton>
#include <algorithm>

namespace proseloom {

namespace {

// One button's design index, caption and tooltip; an index that no table row names gets no button,
// and its m_buttons slot stays nullptr.
struct ButtonText {
    int index;
    const char* caption;
    const char* tooltip;
};

constexpr ButtonText kTemplateButtons[] = {
    {0, "新建", "新建模板，按住Ctrl键时将复制当前模板内容（点击下拉可以新建库）"},
    {1, "保存", "保存模板"},
    {2, "删除", "删除模板或模板库（点击下拉可打开恢复对话框）"},
    {4, "查找", "弹出查找对话框查找模板相关数据"},
    {5, "粘贴", "粘贴内容到模板编辑框"},
    {6, "复制", "复制模板编辑框内容"},
    {7, "清空", "清除模板编辑框内容"},
    {9, "选套", "给模板的选中词条添加【】"},
    {10, "全套", "根据元素列表给模板的相关词条自动添加【】"},
    {11, "建套", "根据模板的【】词条创建到元素列表"},
    {12, "列表", "弹出元素列表，点击即可输入"},
};

constexpr ButtonText kElementButtons[] = {
    {0, "新建", "新建元素，按住Ctrl键时将复制当前元素内容（点击下拉可以新建库）"},
    {1, "保存", "保存元素"},
    {2, "删除", "删除元素或元素库（点击下拉可打开恢复对话框）"},
    {4, "查找", "弹出查找对话框查找元素相关数据"},
    {5, "粘贴", "粘贴内容到元素编辑框"},
    {6, "复制", "复制元素编辑框内容"},
    {7, "清空", "清除元素编辑框内容"},
    {9, "文本", "元素类型：多块文本分隔调用"},
    {10, "随机", "元素类型：随机的汉字、数字、字母"},
    {11, "编号", "元素类型：递进的汉字、数字、字母序列"},
    {12, "数值", "随机的数值，一般可以用于点击量或数目"},
    {13, "时间", "系统时间或随机时间的组合文本"},
};

// Any index listed here becomes a separator before the tables are consulted, so a table row with
// such an index would never become a button.
constexpr int kSeparators[] = {3, 8};

}  // namespace

LibraryToolbar::LibraryToolbar(LibraryKind kind, QWidget* parent) : QToolBar(parent), m_kind(kind) {
    const bool templates = kind == LibraryKind::Template;
    setObjectName(templates ? QStringLiteral("模板工具条") : QStringLiteral("元素工具条"));
    setAccessibleName(templates ? QStringLiteral("模板工具条") : QStringLiteral("元素工具条"));
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setMovable(false);
    m_types = new QButtonGroup(this);
    m_types->setExclusive(true);
    // The template toolbar ends at 12 and the element toolbar at 13, and m_buttons gets last + 1
    // slots so Button can index it directly by design index.
    const int last = templates ? 12 : 13;
    m_buttons.assign(last + 1, nullptr);
    const auto& texts = templates ? std::begin(kTemplateButtons) : std::begin(kElementButtons);
    const auto& end = templates ? std::end(kTemplateButtons) : std::end(kElementButtons);
    // Separators and buttons are appended in index order, so this loop alone fixes their order on
    // the toolbar.
    for (int index = 0; index <= last; ++index) {
        if (std::find(std::begin(kSeparators), std::end(kSeparators), index) !=
            std::end(kSeparators)) {
            addSeparator();
            continue;
        }
        const ButtonText* text =
            std::find_if(texts, end, [&](const ButtonText& t) { return t.index == index; });
        if (text != end) m_buttons[index] = AddButton(index, text->caption, text->tooltip);
    }
    m_newMenu = new QMenu(this);
    m_deleteMenu = new QMenu(this);
    // Indices 0 and 2 appear in both tables, so these slots are never nullptr here; with
    // MenuButtonPopup the main part still emits clicked and only the arrow opens the menu.
    for (auto [index, menu] : {std::pair{kNewButton, m_newMenu}, {kDeleteButton, m_deleteMenu}}) {
        m_buttons[index]->setMenu(menu);
        m_buttons[index]->setPopupMode(QToolButton::MenuButtonPopup);
    }
    // Indices 9 to 13 get group ids 0 to 4, so checkedId returns the type directly; this relies on
    // all five indices having rows in kElementButtons.
    if (!templates)
        for (int type = 0; type < 5; ++type) {
            QToolButton* button = m_buttons[kFirstKindButton + type];
            button->setCheckable(true);
            m_types->addButton(button, type);
        }
    // Starts as with nothing selected: delete, save and index 5 onward are disabled, and no type
    // is pressed.
    ShowStateFor(std::nullopt);
}

// The object name joins KindWord of the toolbar kind with the caption, so the template and element
// buttons with the same caption get distinct names; the index is captured by value so each click
// reports its own index.
QToolButton* LibraryToolbar::AddButton(int index, const char* caption, const char* tooltip) {
    auto* button = new QToolButton(this);
    const QString text = QString::fromUtf8(caption);
    button->setText(text);
    button->setToolTip(QString::fromUtf8(tooltip));
    button->setObjectName(QString::fromUtf8(KindWord(m_kind).data(), KindWord(m_kind).size()) +
                          text);
    button->setAccessibleName(text);
    button->setAccessibleDescription(button->toolTip());
    addWidget(button);
    connect(button, &QToolButton::clicked, this, [this, index] { emit buttonClicked(index); });
    return button;
}

QToolButton* LibraryToolbar::Button(int index) const {
    if (index < 0 || index >= static_cast<int>(m_buttons.size())) return nullptr;
    return m_buttons[index];
}

// Save and every button from index 5 on need an entry node, delete needs any node but the root,
// and new and find stay enabled; for example, a selected library enables new, delete and find and
// disables the rest.
void LibraryToolbar::ShowStateFor(std::optional<TreeItemKind> node) {
    const bool entry = node == TreeItemKind::Entry;
    const bool root = !node || node == TreeItemKind::Root;
    for (int index = 0; index < static_cast<int>(m_buttons.size()); ++index) {
        QToolButton* button = m_buttons[index];
        if (!button) continue;
        const bool needsEntry = index == kSaveButton || (index >= kPasteButton && index != 8);
        bool enabled = needsEntry ? entry : true;
        if (index == kDeleteButton) enabled = !root;
        button->setEnabled(enabled);
    }
    // The type buttons only mean something for an entry, so any other selection releases them.
    if (!entry) PressTypeButton(std::nullopt);
}

// Does nothing on the template toolbar, and a type outside 0 to 4 is handled like nullopt.
void LibraryToolbar::PressTypeButton(std::optional<int> type) {
    if (m_kind != LibraryKind::Element) return;
    if (!type || *type < 0 || *type > 4) {
        // An exclusive group cannot show "none pressed" by itself.
        m_types->setExclusive(false);
        for (QAbstractButton* button : m_types->buttons()) button->setChecked(false);
        m_types->setExclusive(true);
        return;
    }
    // In the exclusive group, checking this button unchecks whichever type button was pressed
    // before.
    m_types->button(*type)->setChecked(true);
}

// checkedId is -1 when no button of the group is checked, which includes the template toolbar,
// whose group stays empty.
std::optional<int> LibraryToolbar::PressedType() const {
    const int id = m_types->checkedId();
    if (id < 0) return std::nullopt;
    return id;
}

}  // namespace proseloom
