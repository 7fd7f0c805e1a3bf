#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace proseloom {

class SettingsFile;

// What the dialog needs of the tree it searches; it knows nothing else of the panel.
struct FindTarget {
    // The names of all nodes in tree order, item 0 the root.
    std::function<std::vector<std::string>()> names;
    // The index of the selected node in that order; -1 when none.
    std::function<int()> selected;
    // Selects the node at that index and gives the tree the focus.
    std::function<void(int)> select;
};

// Finds a node of one library tree by its name, forwards or backwards from the selected node.
// Non-modal; its controls are kept in the settings section "查找对话框".
class FindDialog : public QDialog {
    Q_OBJECT
public:
    // kindWord is "模板" or "元素": the tree this dialog serves.
    FindDialog(const QString& kindWord, FindTarget target, SettingsFile& settings,
               QWidget* parent = nullptr);
    ~FindDialog() override;

    // Searches from the selected node; true when a node was found and selected.
    bool FindInTree(bool backwards);
    void PasteFindText();
    void SaveSettings();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void BuildControls();
    void ShowNotFound(QPushButton* button);

    FindTarget m_target;
    SettingsFile& m_settings;
    QLineEdit* m_findText = nullptr;
    QCheckBox* m_ignoreCase = nullptr;
    QCheckBox* m_wholeName = nullptr;
    QCheckBox* m_regex = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_previous = nullptr;
};

}  // namespace proseloom
