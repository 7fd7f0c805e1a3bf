// The tab 查看 on a folder of 1,000,000 files: how soon the first 1,000 names by order show, how
// soon the whole list is in, and the longest time the window's event loop was held up meanwhile;
// then 全删除 of 1,000 files into a trash folder, and opening a tree node of the big folder.
// Usage: bench_viewer_window DATA_FOLDER (the big folder is made once and kept).
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/settings/settings_file.h"
#include "core/viewer/home_trash.h"
#include "gui/support/recording_prompter.h"
#include "gui/viewer/article_viewer.h"
#include "gui/viewer/directory_tree.h"

using namespace proseloom;

namespace {

constexpr int kBigFolderFiles = 1000000;
constexpr int kDeleteFiles = 1000;

bool MakeFiles(const std::string& folder, int count) {
    std::filesystem::create_directories(folder);
    for (int i = 0; i < count; ++i) {
        // Not in name order, so the listing has to sort.
        const std::string name = folder + "/文章" + std::to_string((i * 7919L) % count) + ".txt";
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) return false;
        ::close(fd);
    }
    return true;
}

bool MakeBigFolder(const std::string& folder) {
    if (std::filesystem::exists(folder + ".ready")) return true;
    std::filesystem::remove_all(folder);
    if (!MakeFiles(folder, kBigFolderFiles)) return false;
    return ::close(::open((folder + ".ready").c_str(), O_WRONLY | O_CREAT, 0644)) == 0;
}

// Lists the big folder with a limit and reports the times and the longest event-loop stall.
void MeasureListing(ArticleViewer& viewer, const std::string& folder, const char* limit) {
    viewer.findChild<QLineEdit*>(QStringLiteral("编辑框数量"))->setText(QString::fromUtf8(limit));
    QAbstractItemModel* model =
        viewer.findChild<QListView*>(QStringLiteral("列表框文件列表"))->model();
    QElapsedTimer clock;
    qint64 firstThousand = -1;
    qint64 longestStall = 0;
    qint64 lastTick = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longestStall = std::max(longestStall, now - lastTick);
        lastTick = now;
        if (firstThousand < 0 && model->rowCount() >= 1000) firstThousand = now;
    });
    QEventLoop done;
    QObject::connect(&viewer, &ArticleViewer::Listed, &done, &QEventLoop::quit);
    clock.start();
    ticker.start();
    viewer.Tree()->Navigate(folder);
    if (viewer.IsListing()) done.exec();
    const qint64 whole = clock.elapsed();
    longestStall = std::max(longestStall, whole - lastTick);
    if (firstThousand < 0) firstThousand = whole;
    std::printf(
        "list %s (读入数量 %s): first 1,000 shown %lld ms, all %d in %lld ms, window "
        "held up at most %lld ms\n",
        folder.c_str(), limit, static_cast<long long>(firstThousand), model->rowCount(),
        static_cast<long long>(whole), static_cast<long long>(longestStall));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("用法：bench_viewer_window 数据目录\n", stderr);
        return 2;
    }
    const std::string data = std::filesystem::absolute(argv[1]).lexically_normal().string();
    const std::string big = data + "/百万";
    std::printf("making %s (once)...\n", big.c_str());
    if (!MakeBigFolder(big)) {
        std::fprintf(stderr, "无法建立 %s\n", big.c_str());
        return 1;
    }
    // A fresh start: no last folder to open, nothing listed but what is measured.
    std::filesystem::remove(data + "/bench.ini");
    std::filesystem::remove(data + "/目录树.ini");
    QApplication app(argc, argv);
    RecordingPrompter prompter;  // says yes to 确定要删除全部文件吗
    prompter.defaultAnswer = Answer::Yes;
    ScopedPrompter scoped(prompter);
    SettingsFile settings;
    settings.Open(data + "/bench.ini");
    ArticleViewer viewer(settings, QString::fromStdString(data));
    viewer.SetTrash(MakeHomeTrash(data + "/trash"));
    viewer.findChild<QCheckBox*>(QStringLiteral("选择框网页模式"))->setChecked(false);
    viewer.resize(1100, 720);
    viewer.show();
    for (const char* limit : {"0", "1000", "0"}) {
        viewer.Tree()->Navigate(data);  // away, so the next Navigate lists again
        MeasureListing(viewer, big, limit);
    }

    const std::string small = data + "/千";
    std::filesystem::remove_all(small);
    MakeFiles(small, kDeleteFiles);
    viewer.Tree()->Navigate(data);
    MeasureListing(viewer, small, "0");
    if (viewer.Folder() != small) {  // 全删除 answers yes: never on another folder
        std::fprintf(stderr, "%s 没有列出\n", small.c_str());
        return 1;
    }
    QElapsedTimer clock;
    clock.start();
    viewer.findChild<QPushButton*>(QStringLiteral("按钮全删除"))->click();
    std::printf("全删除 of %d files into a trash: %lld ms (%s)\n", kDeleteFiles,
                static_cast<long long>(clock.elapsed()),
                viewer.windowTitle().toStdString().c_str());
    std::filesystem::remove_all(data + "/trash");

    DirectoryTree* tree = viewer.Tree();
    tree->Navigate(big);
    clock.restart();
    tree->currentItem()->setExpanded(true);
    std::printf("opening the tree node of %s: %lld ms\n", big.c_str(),
                static_cast<long long>(clock.elapsed()));
    for (const RecordingPrompter::Call& call : prompter.calls)
        if (call.kind == QStringLiteral("warn"))
            std::printf("warning: %s\n", call.text.toStdString().c_str());
    return 0;
}
