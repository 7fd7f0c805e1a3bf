#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

namespace proseloom {

// The rows of the help list, in order (separator rows included).
QStringList HelpRowNames();
// The stored text of a row: a banner line with the topic name and the topic's text (CR LF breaks),
// or "华丽的分隔符" for a separator row; empty for an index out of range.
QString HelpRowText(int row);

// List of concepts (列表框) beside the text of the chosen one (编辑框).
class HelpListWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpListWindow(QWidget* parent = nullptr);
    // Selects a row and shows its text, as a click on it does.
    void ChooseRow(int row);
    // The text shown in 编辑框 (CR LF breaks).
    QString ShownText() const;
};

}  // namespace proseloom
