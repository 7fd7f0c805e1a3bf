/*
 * Opens the current prompter's folder chooser with a default title and returns the trimmed path.
 * The line-edit variant takes its starting folder from the box and writes the result back.
 */
#include "gui/common/pick_folder.h"

#include <QLineEdit>

#include "gui/common/prompter.h"

namespace proseloom {

QString PickFolder(const QString& initialFolder, const QString& title, bool includeFiles,
                   QWidget* parent) {
    const QString shownTitle = title.isEmpty() ? QStringLiteral("请选择一个文件夹") : title;
    return CurrentPrompter()
        .ChooseFolder(parent, shownTitle, initialFolder, includeFiles)
        .trimmed();
}

void PickFolderInto(QLineEdit* box, const QString& title, bool includeFiles) {
    // The box's top-level window parents the dialog, so the chooser opens over the whole window.
    const QString chosen = PickFolder(box->text(), title, includeFiles, box->window());
    // Cancelling leaves the box's text as it was.
    if (!chosen.isEmpty()) box->setText(chosen);
}

}  // namespace proseloom
