#pragma once

class QCoreApplication;

namespace proseloom {

// Loads Qt's own Chinese translations (standard buttons 是/否/取消/确定, context menus of text
// boxes, the file kinds of the file dialogs) into app. False when they are not installed; the
// program then shows Qt's English texts.
bool InstallQtTranslations(QCoreApplication& app);

}  // namespace proseloom
