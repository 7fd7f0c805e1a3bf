#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "core/library/tree_order.h"

class QLabel;
class QMenu;
class QPushButton;
class QTableView;

namespace proseloom {

class CorePanel;
class DeletedListModel;

// 恢复已删除的: the deleted entries of one area, their contents, and bringing selected ones back
// into their libraries, the tree and the element index. Non-modal.
class RestoreDeletedWindow : public QWidget {
    Q_OBJECT
public:
    // panel must outlive the window.
    RestoreDeletedWindow(CorePanel& panel, LibraryKind kind, QWidget* parent = nullptr);
    ~RestoreDeletedWindow() override;

    LibraryKind Kind() const { return m_kind; }
    // Lists the area's deleted entries afresh (each time the window is opened from a toolbar).
    void FillRestoreList();
    // Double click on a row: the first 10,000 characters in the text dialog, or with Alt the whole
    // content written to a file under 已删除内容 and opened.
    void PreviewDeleted(int row, bool withAlt);
    void RestoreSelected();
    void SelectAll();

    QTableView* List() const { return m_list; }
    // The menu a right click on the list shows (its items do what the buttons and clicks do).
    QMenu* ContextMenu() const { return m_menu; }
    // Where Alt is read from, and how a written file is opened (tests replace both).
    void SetModifierSource(std::function<Qt::KeyboardModifiers()> source) {
        m_modifiers = std::move(source);
    }
    void SetFileOpener(std::function<void(const QString&)> opener) { m_open = std::move(opener); }

private:
    void BuildControls();
    void ShowCaption();
    std::vector<int> SelectedRows() const;
    int CurrentRow() const;

    CorePanel& m_panel;
    LibraryKind m_kind;
    DeletedListModel* m_model = nullptr;
    QTableView* m_list = nullptr;
    QMenu* m_menu = nullptr;
    QPushButton* m_restoreButton = nullptr;
    std::function<Qt::KeyboardModifiers()> m_modifiers;
    std::function<void(const QString&)> m_open;
};

}  // namespace proseloom
