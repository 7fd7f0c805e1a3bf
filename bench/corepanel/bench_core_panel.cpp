// First activation of the core panel (trees filled, editors and element index ready) on a data
// folder whose element library holds 100,000 elements. Prints the median of several activations.
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/records/initial_params.h"
#include "core/settings/data_folder.h"
#include "core/settings/settings_file.h"
#include "core/workspace/workspace.h"
#include "gui/corepanel/core_panel.h"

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

int main(int argc, char** argv) {
    QApplication app(argc, argv);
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
