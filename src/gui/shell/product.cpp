/*
 * Fixed product strings for the shell; the settings file name is built from ProductName, so
 * changing the product name also changes which settings file is read.
 */
#include "gui/shell/product.h"

namespace proseloom {

QString ProductName() { return QStringLiteral("澄岫·文句织机"); }

QString MainWindowCaption() {
    return QStringLiteral(
        "澄岫·文句织机(ProseLoom) v1.5.13.1       全自由原创组合模式，更强大更易用 ，"
        "《墨枢工坊》的全新替代软件");
}

QString MainWindowClassName() { return QStringLiteral("cxProseLoom"); }

QString SettingsFileName() { return ProductName() + u".ini"; }

}  // namespace proseloom
