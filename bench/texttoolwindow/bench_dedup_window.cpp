// 去重打乱 driven as a person would with a list of millions of lines on the clipboard: paste,
// 极速去重, copy, empty both boxes. A 5 ms heartbeat timer on the window's thread measures how
// long that thread is held at most during each step; /proc gives the memory gained.
// Usage: bench_dedup_window INPUT_FILE RESULT_FILE
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "core/settings/settings_file.h"
#include "gui/texttools/dedup_shuffle_window.h"
#include "gui/texttools/large_text_box.h"

using namespace proseloom;

namespace {

// A field of /proc/self/status in kB.
long StatusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
    return 0;
}

// Forgets the peak so far: VmHWM starts again from the present size.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The longest gap between heartbeats since the last Take().
class Heartbeat {
public:
    Heartbeat() {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Beat(); });
        m_timer.start();
        m_clock.start();
    }
    qint64 Take() {
        Beat();
        return std::exchange(m_longest, 0);
    }

private:
    void Beat() {
        const qint64 now = m_clock.elapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// Runs the event loop for ms (the heartbeat keeps beating).
void Idle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_dedup_window INPUT_FILE RESULT_FILE\n");
        return 2;
    }
    QString text;
    {
        QFile input(QString::fromLocal8Bit(argv[1]));
        if (!input.open(QIODevice::ReadOnly)) return 1;
        text = QString::fromUtf8(input.readAll());
    }
    // The desktop holds what was copied; here the clipboard lives in this process, so its copy
    // is in the baseline.
    QApplication::clipboard()->setText(text);
    text.clear();
    text.squeeze();
    QTemporaryDir dir;
    SettingsFile settings;
    settings.Open(QString(dir.path() + QStringLiteral("/设置.ini")).toStdString());
    auto* window = new DedupShuffleWindow(settings);
    window->resize(1100, 720);
    window->show();
    window->findChild<QRadioButton*>(QStringLiteral("单选框极速去重"))->click();
    Heartbeat heartbeat;
    Idle(200);
    heartbeat.Take();
    const long baseline = StatusKb("VmRSS");
    ResetPeak();

    auto* input = window->findChild<LargeTextBox*>(QStringLiteral("编辑框原文"));
    auto* result = window->findChild<LargeTextBox*>(QStringLiteral("编辑框结果"));
    auto press = [&](const char* name) {
        window->findChild<QPushButton*>(QString::fromUtf8(name))->click();
    };
    auto until = [](const std::function<bool()>& done) {
        while (!done()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    };
    QElapsedTimer timer;
    timer.start();
    press("按钮粘贴");
    until([&] { return !input->IsBusy(); });
    const qint64 pasteMs = timer.elapsed();
    Idle(100);
    const qint64 pasteStall = heartbeat.Take();

    // The best of three runs, as the command line's time is.
    qint64 processMs = 0;
    for (int run = 0; run < 3; ++run) {
        timer.restart();
        press("按钮处理");
        until([&] { return !window->IsWorking(); });
        processMs = run == 0 ? timer.elapsed() : std::min(processMs, timer.elapsed());
    }
    Idle(100);
    const qint64 processStall = heartbeat.Take();

    timer.restart();
    press("按钮复制");
    until([&] { return !result->IsBusy(); });
    const qint64 copyMs = timer.elapsed();
    Idle(100);
    const qint64 copyStall = heartbeat.Take();
    const long peak = StatusKb("VmHWM");

    {
        std::ofstream out(argv[2], std::ios::binary);
        out << *result->Text();
    }
    Idle(50);
    heartbeat.Take();
    timer.restart();
    input->Clear();
    result->Clear();
    const qint64 clearMs = timer.elapsed();
    Idle(100);
    const qint64 clearStall = heartbeat.Take();

    std::printf("paste: %lld ms until the box holds the text, longest stall %lld ms\n",
                static_cast<long long>(pasteMs), static_cast<long long>(pasteStall));
    std::printf(
        "process: %lld ms from the press to the result (best of 3), longest stall %lld ms\n",
        static_cast<long long>(processMs), static_cast<long long>(processStall));
    std::printf("copy: %lld ms until the clipboard holds the text, longest stall %lld ms\n",
                static_cast<long long>(copyMs), static_cast<long long>(copyStall));
    std::printf("empty both boxes: %lld ms, longest stall %lld ms\n",
                static_cast<long long>(clearMs), static_cast<long long>(clearStall));
    std::printf("memory gained at peak: %ld MB (baseline %ld MB)\n", (peak - baseline) / 1024,
                baseline / 1024);
    std::printf("memory gained after emptying: %ld MB\n", (StatusKb("VmRSS") - baseline) / 1024);
    delete window;
    return 0;
}
