#include "gui/shell/app_startup.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <cstdio>
#include <utility>

#include "core/settings/data_folder.h"
#include "core/settings/settings_file.h"
#include "gui/shell/main_window.h"
#include "gui/shell/product.h"
#include "gui/shell/single_instance.h"

namespace proseloom {
namespace {

struct StartOptions {
  QString home;
  bool startupProbe = false;  // end as soon as the main window is shown (start-up timing)
};

StartOptions ParseOptions(const QStringList& arguments) {
  StartOptions options;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument == u"--home" && i + 1 < arguments.size())
      options.home = arguments[++i];
    else if (argument.startsWith(u"--home="))
      options.home = argument.mid(7);
    else if (argument == u"--startup-probe")
      options.startupProbe = true;
  }
  return options;
}

}  // namespace

int RunApplication(int argc, char** argv, WindowCatalog catalog) {
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);  // the tray keeps the program alive; exit is explicit
  const StartOptions options = ParseOptions(QCoreApplication::arguments());

  SingleInstance instance;
  if (!instance.FindRunningInstance(MainWindowClassName())) return 0;

  const std::string dataFolder = ResolveDataFolder(options.home.toStdString());
  QDir().mkpath(QString::fromStdString(dataFolder));
  SettingsFile settings;
  settings.Open(SettingsFilePath(dataFolder));  // on failure every read gives its default

  MainWindow window({&settings, QString::fromStdString(dataFolder)}, std::move(catalog));
  QObject::connect(&window, &MainWindow::exitRequested, &app, &QCoreApplication::quit,
                   Qt::QueuedConnection);
  QObject::connect(&instance, &SingleInstance::showRequested, &window, &MainWindow::BringToFront);
  window.show();
  if (options.startupProbe) {
    QTimer::singleShot(0, &app, [] {
      std::puts("shown");
      std::fflush(stdout);
      QCoreApplication::quit();
    });
  }
  return app.exec();
}

}  // namespace proseloom
