/*
 * Finds the family used for 宋体 text: the first of four candidate names that Qt's font database
 * lists, or empty text when none is.
 */
#include "gui/common/font_choice.h"

#include <QFontDatabase>
#include <QStringList>

namespace proseloom {

QString SongFontFamily() {
    // Computed on the first call only, so fonts installed later are not seen.
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const QString& name :
             {QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC"),
              QStringLiteral("Noto Sans CJK SC")}) {
            // Returns the candidate's own spelling, even when the installed family differs in
            // letter case.
            if (installed.contains(name, Qt::CaseInsensitive)) return name;
        }
        return QString();
    }();
    return family;
}

}  // namespace proseloom
