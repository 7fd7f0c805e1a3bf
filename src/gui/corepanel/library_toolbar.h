#pragma once

#include <QToolBar>
#include <optional>
#include <vector>

#include "core/library/tree_order.h"

class QAbstractButton;
class QButtonGroup;
class QMenu;
class QToolButton;

namespace proseloom {

// The toolbar above a library tree (模板工具条 / 元素工具条). Buttons are addressed by their
// index in the toolbar's design (3 and 8 are separators; 13 exists on the element toolbar only).
class LibraryToolbar : public QToolBar {
    Q_OBJECT

public:
    LibraryToolbar(LibraryKind kind, QWidget* parent = nullptr);

    // The button at a design index, or nullptr for a separator or a missing index.
    QToolButton* Button(int index) const;
    // The drop-down menus of 新建 (new library) and 删除 (restore deleted).
    QMenu* NewMenu() const { return m_newMenu; }
    QMenu* DeleteMenu() const { return m_deleteMenu; }

    // Enables the buttons for the node now selected (nothing selected: as for the root).
    void ShowStateFor(std::optional<TreeItemKind> node);
    // Element toolbar: presses the type button of type (0 to 4), or releases all for nullopt.
    void PressTypeButton(std::optional<int> type);
    // The pressed type button's type, or nullopt.
    std::optional<int> PressedType() const;

signals:
    // A button was clicked: its design index.
    void buttonClicked(int index);

private:
    QToolButton* AddButton(int index, const char* caption, const char* tooltip);

    LibraryKind m_kind;
    std::vector<QToolButton*> m_buttons;  // by design index; nullptr for separators
    QMenu* m_newMenu = nullptr;
    QMenu* m_deleteMenu = nullptr;
    QButtonGroup* m_types = nullptr;
};

// Design indices of the shared buttons.
enum ToolbarButton {
    kNewButton = 0,
    kSaveButton = 1,
    kDeleteButton = 2,
    kFindButton = 4,
    kPasteButton = 5,
    kCopyButton = 6,
    kClearButton = 7,
    kFirstKindButton = 9,  // 选套 / 文本
};

}  // namespace proseloom
