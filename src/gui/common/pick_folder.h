#pragma once

#include <QString>

class QLineEdit;
class QWidget;

namespace proseloom {

// The folder browser with an editable path; title defaults to "请选择一个文件夹". Returns the
// chosen path trimmed, or empty text when cancelled.
QString PickFolder(const QString& initialFolder, const QString& title = {},
                   bool includeFiles = false, QWidget* parent = nullptr);
// Uses the box's text as the starting folder and writes the choice back only when there is one.
void PickFolderInto(QLineEdit* box, const QString& title = {}, bool includeFiles = false);

}  // namespace proseloom
