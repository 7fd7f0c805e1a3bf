#include "gui/shell/app_startup.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/settings/data_folder.h"
#include "core/settings/settings_file.h"
#include "gui/common/accessibility.h"
#include "gui/common/prompter.h"
#include "gui/common/qt_translations.h"
#include "gui/shell/main_window.h"
#include "gui/shell/product.h"
#include "gui/shell/program_help.h"
#include "gui/shell/single_instance.h"

namespace proseloom {
namespace {

struct StartOptions {
    std::string home;
    bool startupProbe = false;  // end as soon as the main window is shown (start-up timing)
    bool homeMissing = false;   // --home without a folder: refused before anything starts
};

StartOptions ParseOptions(int argc, char** argv) {
    const std::vector<std::string> words(argv, argv + argc);
    StartOptions options;
    for (std::size_t i = 1; i < words.size();) {
        const HomeArgument home = ReadHomeArgument(words, i, options.home);
        if (home == HomeArgument::Folder) continue;
        if (home == HomeArgument::Missing) options.homeMissing = true;
        if (words[i] == "--startup-probe") options.startupProbe = true;
        ++i;
    }
    return options;
}

// A data folder the program cannot write (a mistyped --home, a read-only home): it still starts,
// and says on stderr and in a message why nothing will be kept and how to choose another folder.
void ReportUnusableDataFolder(QWidget& window, const std::string& dataFolder,
                              const SettingsFile& settings, const StartOptions& options) {
    const std::string text = settings.LastError() + "\n设置和库都保存在数据目录 " + dataFolder +
                             " 中，现在无法保存；请用 --home 或环境变量 PROSELOOM_HOME "
                             "选择一个可以写入的目录。";
    std::fprintf(stderr, "%s\n", text.c_str());
    if (options.startupProbe) return;  // a timing run answers no questions
    QTimer::singleShot(0, &window, [&window, text] {
        CurrentPrompter().Warn(&window, ProductName(), QString::fromStdString(text));
    });
}

}  // namespace

int RunApplication(int argc, char** argv, WindowCatalog catalog) {
    if (std::string text; AnswerInformationOption({argv, argv + argc}, text)) {
        std::fputs(text.c_str(), stdout);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    const StartOptions options = ParseOptions(argc, argv);
    if (options.homeMissing) {
        std::fprintf(stderr, "%s\n", kHomeMissing);
        return 2;  // bad usage, as the command line answers it
    }
    // Qt WebEngine (the preview's web page) asks for this before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);  // the tray keeps the program alive; exit is explicit
    InstallQtTranslations(app);
    // Lets the desktop match the windows to the installed entry and its icon.
    QGuiApplication::setDesktopFileName(QString::fromUtf8(kDesktopId));
    NameControlsWhenShown(&app);

    SingleInstance instance;
    if (!instance.FindRunningInstance(MainWindowClassName())) return 0;

    const std::string dataFolder = ResolveDataFolder(options.home);
    QDir().mkpath(QString::fromStdString(dataFolder));
    SettingsFile settings;
    // On failure every read gives its default; the user is told once the window is up.
    const bool settingsOpened = settings.Open(SettingsFilePath(dataFolder));

    MainWindow window({&settings, QString::fromStdString(dataFolder)}, std::move(catalog));
    QObject::connect(&window, &MainWindow::exitRequested, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    QObject::connect(&instance, &SingleInstance::showRequested, &window, &MainWindow::BringToFront);
    window.show();
    if (!settingsOpened) ReportUnusableDataFolder(window, dataFolder, settings, options);
    if (options.startupProbe) {
        QTimer::singleShot(0, &app, [] {
            std::puts("shown");
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    }
    const int code = app.exec();
    // Closing the windows saves their state and may take seconds: a start meanwhile waits for
    // this process to end instead of asking it to show a window that is going away.
    window.hide();
    instance.StopListening();
    return code;
}

}  // namespace proseloom
