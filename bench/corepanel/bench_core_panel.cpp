// First activation of the core panel (trees filled, editors and element index ready) on a data
// folder whose element library holds 100,000 elements. Prints the median of several activations.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/records/initial_params.h"
#include "core/settings/data_folder.h"
#include "core/settings/settings_file.h"
#include "core/workspace/workspace.h"
#include "gui/common/prompter.h"
#include "gui/corepanel/core_panel.h"
#include "gui/corepanel/generation_bar.h"
#include "gui/corepanel/title_settings_box.h"

using namespace proseloom;

namespace {

constexpr int kElements = 100000;

bool MakeData(const std::string& folder) {
    if (std::filesystem::exists(folder + "/.ready")) return true;
    std::filesystem::remove_all(folder);
    Workspace data;
    if (!data.Open(folder)) return false;
    LibraryStore& store = data.Store(LibraryKind::Element);
    if (!store.SelectLibrary(kFirstElementLibrary)) return false;
    std::vector<ElementRecord> records;
    records.reserve(kElements);
    const std::string params = InitialElementParams(ElementType::Text);
    for (int i = 0; i < kElements; ++i)
        records.push_back({"元素" + std::to_string(i), "甲|乙|丙", 0, params});
    if (!store.AddElementRecords(records)) return false;
    std::FILE* ready = std::fopen((folder + "/.ready").c_str(), "w");
    if (ready) std::fclose(ready);
    return true;
}

}  // namespace

// Answers nothing and shows nothing: the final message box would wait for a click.
class SilentPrompter : public Prompter {
public:
    void Inform(QWidget*, const QString&, const QString& text) override {
        std::printf("%s\n", text.toStdString().c_str());
    }
    void Warn(QWidget* w, const QString& t, const QString& text) override { Inform(w, t, text); }
    bool AskOkCancel(QWidget*, const QString&, const QString&) override { return false; }
    bool AskYesNo(QWidget*, const QString&, const QString&) override { return false; }
    Answer AskYesNoCancel(QWidget*, const QString&, const QString&) override { return Answer::No; }
    QStringList ChooseOpenFiles(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
    QString ChooseOpenFile(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
    QString ChooseSaveFile(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
    QString ChooseFolder(QWidget*, const QString&, const QString&, bool) override { return {}; }
};

// 生成 from the window: `--generate HOME OUT COUNT` times one run on a data folder the command
// line prepared (its saved selection and settings), so the run script can compare the two.
int GenerateFromWindow(const std::string& home, const QString& out, const QString& count) {
    SilentPrompter silent;
    SetPrompter(&silent);
    SettingsFile settings;
    settings.Open(SettingsFilePath(home));
    CorePanel panel(settings, QString::fromStdString(home));
    if (!panel.Load()) return 1;
    panel.Bar()->findChild<QLineEdit*>(QStringLiteral("编辑框保存路径"))->setText(out);
    panel.Bar()->findChild<QLineEdit*>(QStringLiteral("编辑框生成数"))->setText(count);
    // As the script's command line: every article written, repeated titles renamed.
    panel.TitleBox()->findChild<QRadioButton*>(QStringLiteral("单选框重命名"))->setChecked(true);
    panel.SetRunSeed(1);
    QElapsedTimer timer;
    timer.start();
    panel.Generate();
    std::printf("window generate: %.2f s\n", static_cast<double>(timer.nsecsElapsed()) / 1e9);
    return 0;
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc == 5 && std::string(argv[1]) == "--generate")
        return GenerateFromWindow(argv[2], QString::fromUtf8(argv[3]), QString::fromUtf8(argv[4]));
    const std::string folder = argc > 1 ? argv[1] : "bench-data/corepanel";
    if (!MakeData(folder)) {
        std::fprintf(stderr, "cannot make the data folder %s\n", folder.c_str());
        return 1;
    }
    std::vector<double> times;
    for (int run = 0; run < 5; ++run) {
        SettingsFile settings;
        settings.Open(SettingsFilePath(folder));
        QElapsedTimer timer;
        timer.start();
        CorePanel panel(settings, QString::fromStdString(folder));
        panel.resize(1100, 720);
        panel.show();
        if (!panel.Load()) return 1;
        QApplication::processEvents();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    std::printf("core panel first activation, %d elements: median %.0f ms (min %.0f, max %.0f)\n",
                kElements, times[times.size() / 2], times.front(), times.back());

    // 列表: the menu built and one range of the library opened.
    SettingsFile settings;
    settings.Open(SettingsFilePath(folder));
    CorePanel panel(settings, QString::fromStdString(folder));
    if (!panel.Load()) return 1;
    std::vector<double> menuTimes;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        QMenu* menu = panel.BuildElementListMenu();
        QMenu* library = menu->actions().front()->menu();
        QMenu* range = library->actions().back()->menu();
        emit range->aboutToShow();
        menuTimes.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(menuTimes.begin(), menuTimes.end());
    std::printf("element list menu with one range opened: median %.1f ms\n",
                menuTimes[menuTimes.size() / 2]);
    return 0;
}
