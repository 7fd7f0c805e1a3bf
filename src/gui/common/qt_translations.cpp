#include "gui/common/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace proseloom {
namespace {

// Qt 6 moved the file kinds of its file dialogs to a context its Chinese catalogue does not
// carry yet, so the folder picker listed "Folder" and "File"; these fill that gap.
class FileKindTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return {};
        static const char* const kKinds[][2] = {{"Folder", "文件夹"},     {"File", "文件"},
                                                {"%1 File", "%1 文件"},   {"Drive", "驱动器"},
                                                {"Shortcut", "快捷方式"}, {"Unknown", "未知"}};
        for (const auto& [english, chinese] : kKinds)
            if (qstrcmp(source, english) == 0) return QString::fromUtf8(chinese);
        return {};
    }
};

}  // namespace

bool InstallQtTranslations(QCoreApplication& app) {
    // The program's own captions are Chinese whatever the system locale, so Qt's must be too.
    QCoreApplication::installTranslator(new FileKindTranslator(&app));
    auto* translator = new QTranslator(&app);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                          QStringLiteral("_"), folder)) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

}  // namespace proseloom
