// First activation of the core panel (trees filled, editors and element index ready) on a data
// folder whose element library holds 100,000 elements. Prints the median of several activations.
// With --generate or --stop: 生成 from the window on a prepared data folder.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/editing/content_editing.h"
#include "core/records/initial_params.h"
#include "core/settings/data_folder.h"
#include "core/settings/settings_file.h"
#include "core/workspace/workspace.h"
#include "gui/common/prompter.h"
#include "gui/corepanel/core_panel.h"
#include "gui/corepanel/generation_bar.h"
#include "gui/corepanel/library_toolbar.h"
#include "gui/corepanel/library_tree_view.h"
#include "gui/corepanel/title_settings_box.h"

using namespace proseloom;

namespace {

constexpr int kElements = 100000;

bool MakeData(const std::string& folder, int elements = kElements) {
    if (std::filesystem::exists(folder + "/.ready")) return true;
    std::filesystem::remove_all(folder);
    Workspace data;
    if (!data.Open(folder)) return false;
    LibraryStore& store = data.Store(LibraryKind::Element);
    if (!store.SelectLibrary(kFirstElementLibrary)) return false;
    std::vector<ElementRecord> records;
    records.reserve(static_cast<std::size_t>(elements));
    const std::string params = InitialElementParams(ElementType::Text);
    for (int i = 0; i < elements; ++i)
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
    bool AskOkCancel(QWidget*, const QString&, const QString&) override { return ok; }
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
    bool ok = false;  // the answer to OK / Cancel questions
};

// A panel on a data folder the command line prepared (its saved selection and settings), with the
// output folder, the count and the repeated-title choice set; `run` does the timing.
int WithRunPanel(const std::string& home, const QString& out, const QString& count,
                 const char* titleChoice, const std::function<void(CorePanel&)>& run) {
    SilentPrompter silent;
    SetPrompter(&silent);
    SettingsFile settings;
    settings.Open(SettingsFilePath(home));
    CorePanel panel(settings, QString::fromStdString(home));
    if (!panel.Load()) return 1;
    panel.Bar()->findChild<QLineEdit*>(QStringLiteral("编辑框保存路径"))->setText(out);
    panel.Bar()->findChild<QLineEdit*>(QStringLiteral("编辑框生成数"))->setText(count);
    panel.TitleBox()->findChild<QRadioButton*>(QString::fromUtf8(titleChoice))->setChecked(true);
    run(panel);
    return 0;
}

// `--generate HOME OUT COUNT`: one run, as the script's command line (every article written,
// repeated titles renamed), so the script can compare the two.
int GenerateFromWindow(const std::string& home, const QString& out, const QString& count) {
    return WithRunPanel(home, out, count, "单选框重命名", [](CorePanel& panel) {
        panel.SetRunSeed(1);
        QElapsedTimer timer;
        timer.start();
        panel.Generate();
        std::printf("window generate: %.2f s\n", static_cast<double>(timer.nsecsElapsed()) / 1e9);
    });
}

// `--stop HOME OUT`: a stop pressed during 生成, timed from the moment the press is due (a timer,
// so the wait for the next event round counts) to the run's return, five times. Overwriting never
// runs out of titles: only the stop ends the run.
int StopFromWindow(const std::string& home, const QString& out) {
    return WithRunPanel(home, out, QStringLiteral("2000000"), "单选框覆盖", [](CorePanel& panel) {
        constexpr int kPressAt = 300;
        std::vector<double> times;
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer timer;
            timer.start();
            QTimer::singleShot(kPressAt, &panel, [&panel] { panel.Generate(); });
            panel.Generate();
            times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6 - kPressAt);
        }
        std::sort(times.begin(), times.end());
        std::printf("stop during generate: median %.1f ms, max %.1f ms\n", times[times.size() / 2],
                    times.back());
    });
}

// `--delete FOLDER`: deleting elements from a library of 200,000 (made once in FOLDER), one at a
// time with the toolbar's 删除 and 5,000 selected at once.
int DeleteElements(const std::string& folder) {
    constexpr int kDeleteElements = 200000;
    if (!MakeData(folder, kDeleteElements)) {
        std::fprintf(stderr, "cannot make the data folder %s\n", folder.c_str());
        return 1;
    }
    // Each run deletes from a fresh copy: deletions are kept until the program ends.
    const std::string copy = folder + "-run";
    std::filesystem::remove_all(copy);
    std::filesystem::copy(folder, copy, std::filesystem::copy_options::recursive);
    SilentPrompter silent;
    silent.ok = true;
    SetPrompter(&silent);
    SettingsFile settings;
    settings.Open(SettingsFilePath(copy));
    CorePanel panel(settings, QString::fromStdString(copy));
    panel.resize(1100, 720);
    panel.show();
    if (!panel.Load()) return 1;
    LibraryTreeView* tree = panel.Tree(LibraryKind::Element);
    QTreeWidgetItem* library = tree->topLevelItem(0)->child(0);
    library->setExpanded(true);
    QApplication::processEvents();
    std::vector<double> one;
    for (int i = 0; i < 200; ++i) {
        tree->setCurrentItem(library->child(1000));
        QElapsedTimer timer;
        timer.start();
        panel.Toolbar(LibraryKind::Element)->Button(kDeleteButton)->click();
        QApplication::processEvents();
        one.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(one.begin(), one.end());
    std::printf("delete one element of %d: median %.1f ms, max %.1f ms\n", kDeleteElements,
                one[one.size() / 2], one.back());
    // What each deletion cost before: the candidates rebuilt whole, twice in each of two editors.
    QElapsedTimer rebuild;
    rebuild.start();
    for (int i = 0; i < 4; ++i) (void)BuildCandidateIndex(panel.Index());
    std::printf("the four whole rebuilds of the candidates a deletion made before: %.1f ms\n",
                static_cast<double>(rebuild.nsecsElapsed()) / 1e6);
    tree->setCurrentItem(library->child(2000));
    for (int i = 2000; i < 7000; ++i) library->child(i)->setSelected(true);
    QElapsedTimer timer;
    timer.start();
    panel.Toolbar(LibraryKind::Element)->Button(kDeleteButton)->click();
    QApplication::processEvents();
    std::printf("delete 5,000 selected elements at once: %.0f ms (%zu left in the tree)\n",
                static_cast<double>(timer.nsecsElapsed()) / 1e6,
                static_cast<std::size_t>(library->childCount()));
    return 0;
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc == 3 && std::string(argv[1]) == "--delete") return DeleteElements(argv[2]);
    if (argc == 4 && std::string(argv[1]) == "--stop")
        return StopFromWindow(argv[2], QString::fromUtf8(argv[3]));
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
