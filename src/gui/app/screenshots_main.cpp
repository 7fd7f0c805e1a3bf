// proseloom-screenshots: writes a PNG of every shot of screenshot_shots.cpp, for reviewing what a
// change did to the screen (make screenshots). Not installed: a developer's tool.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/data_folder.h"
#include "core/settings/settings_file.h"
#include "gui/app/screenshot_shots.h"
#include "gui/common/accessibility.h"

using namespace proseloom;

namespace {

// Printed to stderr when an argument is unknown or either folder is missing; main then exits with
// 2.
const char kUsage[] = "用法：proseloom-screenshots --home 数据目录 --out 输出目录\n";

// Shows the widget as a user would see it and renders it; false when the file cannot be written.
bool Take(QWidget* widget, const QString& path) {
    // A window keeps its own size. A child widget its builder did not resize gets its size hint
    // grown to at least 800×600; for example, a hint of 400×700 becomes 800×700.
    if (!widget->isWindow() && !widget->testAttribute(Qt::WA_Resized))
        widget->resize(widget->sizeHint().expandedTo(QSize(800, 600)));
    widget->show();
    // A few rounds of events let layouts, deferred work and the naming done on show settle before
    // the grab.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    return widget->grab().save(path, "PNG");
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> words(argv, argv + argc);
    std::string home;
    QString out;
    // The loop has no step of its own, so each branch that continues must move i past the words it
    // used; --out uses two.
    for (std::size_t i = 1; i < words.size();) {
        if (ReadHomeArgument(words, i, home) == HomeArgument::Folder) continue;
        if (words[i] == "--out" && i + 1 < words.size()) {
            out = QString::fromStdString(words[i + 1]);
            i += 2;
            continue;
        }
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (home.empty() || out.isEmpty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // The application is created only after the arguments pass, so a usage error exits before any
    // GUI setup.
    QApplication app(argc, argv);
    // Installed before any shot is built, so every shown widget is named as it would be in the
    // program.
    NameControlsWhenShown(&app);
    SettingsFile settings;
    if (!settings.Open(SettingsFilePath(home))) {
        std::fprintf(stderr, "无法打开设置文件：%s\n", SettingsFilePath(home).c_str());
        return 1;
    }
    if (!QDir().mkpath(out)) {
        std::fprintf(stderr, "无法创建目录：%s\n", qPrintable(out));
        return 1;
    }
    const ShellContext context{&settings, QString::fromStdString(home)};
    int written = 0;
    int failed = 0;
    for (const Shot& shot : Shots()) {
        // The builder returns a widget with no parent, so the unique_ptr deletes it at the end of
        // each pass, before the next shot is built.
        const std::unique_ptr<QWidget> widget(shot.build(context));
        const QString path = QDir(out).filePath(shot.name + u".png");
        if (Take(widget.get(), path)) {
            ++written;
        } else {
            ++failed;
            std::fprintf(stderr, "无法写入：%s\n", qPrintable(path));
        }
    }
    std::printf("已写入 %d 张截图到 %s\n", written, qPrintable(out));
    // Exits with 1 if any shot failed, even when the others were written.
    return failed == 0 ? 0 : 1;
}
