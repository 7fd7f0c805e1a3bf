#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "core/textio/status.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace proseloom {

class ContentEditor;
class ContentSearch;
class SettingsFile;

// What the dialog needs of the tree it searches; it knows nothing else of the panel.
struct FindTarget {
    // The names of all nodes in tree order, item 0 the root.
    std::function<std::vector<std::string>()> names;
    // The index of the selected node in that order; -1 when none.
    std::function<int()> selected;
    // Selects the node at that index and gives the tree the focus.
    std::function<void(int)> select;
    // The editor showing the selected node's text: the target 当前内容 and the replace controls.
    ContentEditor* editor = nullptr;
};

// Finds a node of one library tree by its name, forwards or backwards from the selected node,
// or (target 当前内容) a match in the shown text, which the replace controls replace.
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
    // Searches the shown text from the selection with one wrap-around and selects the match.
    bool FindInContent(bool backwards);
    // 替换查找到的: a selection that is a match is replaced, then the next match is selected.
    void ReplaceFound();
    // 替换全部: every match of the shown text, as one undo step.
    void ReplaceAll();
    void PasteFindText();
    void SaveSettings();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void BuildControls();
    void ShowNotFound(QPushButton* button);
    void ApplyTarget();
    // The search the controls describe; a problem is shown and gives a failure.
    Result<ContentSearch> MakeSearch(const QString& failTitle);
    // The shown editor when it may be changed; a read-only one is refused with a message.
    ContentEditor* WritableEditor();
    void ShowReplaced(int count);

    FindTarget m_target;
    SettingsFile& m_settings;
    QLineEdit* m_findText = nullptr;
    QCheckBox* m_ignoreCase = nullptr;
    QCheckBox* m_wholeName = nullptr;
    QCheckBox* m_regex = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_previous = nullptr;
    QRadioButton* m_content = nullptr;
    QLineEdit* m_replaceText = nullptr;
    QPushButton* m_pasteReplace = nullptr;
    QPushButton* m_replace = nullptr;
    QPushButton* m_replaceAll = nullptr;
    QLabel* m_replaced = nullptr;
};

}  // namespace proseloom
