/*
 * Tests MainWindow, built from a ShellContext (settings file and directory) and a WindowCatalog of
 * per-tab factories. CountingCatalog gives every tab a plain widget named after its Tabs() entry.
 * BusyWindow implements StoppableWork to stand for a running job that spins the event loop. The
 * tests cover lazy per-tab construction, the tab index saved in the settings file, tab switching,
 * tray clicks, help and tool windows, and exits that must wait for running work. init wipes the
 * settings file, so StoredTab returns -1 until the window saves.
 */
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "core/settings/settings_file.h"
#include "gui/common/stoppable_work.h"
#include "gui/shell/help_list_window.h"
#include "gui/shell/main_window.h"
#include "gui/shell/product.h"
#include "gui/support/recording_prompter.h"

using namespace proseloom;

namespace {

// Every tab gets a window with an edit box, so tests can see contents survive hiding.
WindowCatalog CountingCatalog() {
    WindowCatalog catalog;
    for (int i = 0; i < kTabCount; ++i) {
        // Captures `i` by value so each factory keeps its own tab. The objectName is what tests
        // compare with EmbeddedWindow.
        catalog.tabs[i] = [i](const ShellContext&, QWidget* parent) -> QWidget* {
            auto* window = new QWidget(parent);
            window->setObjectName(QString::fromUtf8(Tabs()[i].windowName));
            // Gives tests a place to write text and confirm it survives tab switches.
            new QLineEdit(window);
            return window;
        };
    }
    return catalog;
}

// A tab window whose work handles events until it is asked to stop, as a run does.
class BusyWindow : public QWidget, public StoppableWork {
public:
    using QWidget::QWidget;
    bool working = false;
    bool stopAsked = false;
    // Defaults to letting the exit stop the work.
    bool mayStop = true;  // the answer to "stop for the exit?"
    int stopQuestions = 0;
    bool IsWorking() const override { return working; }
    bool AgreeToStopForExit() override {
        ++stopQuestions;
        return mayStop;
    }
    void StopForExit() override { stopAsked = true; }
    void Work() {
        working = true;
        QElapsedTimer timer;
        timer.start();
        while (!stopAsked && timer.elapsed() < 10000) QCoreApplication::processEvents();
        working = false;
    }
};

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    SettingsFile m_settings;
    RecordingPrompter m_prompter;

    std::unique_ptr<MainWindow> MakeWindow(WindowCatalog catalog = CountingCatalog()) {
        return std::make_unique<MainWindow>(ShellContext{&m_settings, m_dir.path()},
                                            std::move(catalog));
    }

    // Written as a number, so out-of-range values such as 99999 or -1 can be stored.
    void SaveTab(double index) {
        m_settings.SetSection("主界面");
        m_settings.WriteNumberKey("功能索引", index);
    }

    int StoredTab() {
        m_settings.SetSection("主界面");
        // -1 means no tab has been saved yet.
        return m_settings.ReadIntKey("功能索引", -1);
    }

private slots:
    void init() {
        QVERIFY(m_dir.isValid());
        QFile::remove(m_dir.filePath(QStringLiteral("settings.ini")));
        // A new SettingsFile reopened on the deleted path, so no tab index carries over between
        // tests.
        m_settings = SettingsFile();
        QVERIFY(m_settings.Open(m_dir.filePath(QStringLiteral("settings.ini")).toStdString()));
        m_prompter = RecordingPrompter();
    }

    void captionTabsAndTooltips() {
        auto window = MakeWindow();
        QCOMPARE(window->windowTitle(), MainWindowCaption());
        QVERIFY(window->windowTitle().contains(
            QStringLiteral("v1.5.13.1       全自由原创组合模式，更强大更易用 ，")));
        auto* tabs = window->findChild<QTabBar*>(QStringLiteral("选择夹"));
        QVERIFY(tabs);
        // Fifteen tabs, so the valid indices are 0 to 14.
        QCOMPARE(tabs->count(), 15);
        QCOMPARE(tabs->tabText(0), QStringLiteral(" 核心面板 "));
        QCOMPARE(tabs->tabToolTip(5),
                 QStringLiteral("包含词筛选器，在N个词语中找出包含指定关键词的词语"));
        QCOMPARE(tabs->tabText(14), QStringLiteral(" 去重打乱 "));
        for (const char* name : {"图片框3", "标签3", "图片疑点说明", "链接疑点说明",
                                 "图片网页标题提取器", "链接长尾词采集器"})
            QVERIFY2(window->findChild<QWidget*>(QString::fromUtf8(name)), name);
    }

    void savedTabOpensOnlyThatWindow() {
        SaveTab(5);
        auto window = MakeWindow();
        QCOMPARE(window->CurrentTab(), 5);
        QCOMPARE(window->findChild<QTabBar*>(QStringLiteral("选择夹"))->currentIndex(), 5);
        QCOMPARE(window->EmbeddedWindow()->objectName(), QStringLiteral("ContainsFilterWindow"));
        // Only the saved tab's window is built at start. Tab 0 is built on its first ShowTab.
        QVERIFY(!window->TabWindow(0));  // the core panel waits until its tab is chosen
        window->ShowTab(0);
        QCOMPARE(window->EmbeddedWindow()->objectName(), QStringLiteral("CorePanel"));
    }

    void savedTabOutOfRangeOpensTabZero_data() {
        QTest::addColumn<double>("saved");
        // 15 is one past the last tab. This value and the others all fall back to tab 0, whose
        // window is then built.
        QTest::newRow("too large") << 15.0;
        QTest::newRow("negative") << -1.0;
        QTest::newRow("far off") << 99999.0;
    }

    void savedTabOutOfRangeOpensTabZero() {
        QFETCH(double, saved);
        SaveTab(saved);
        auto window = MakeWindow();
        QCOMPARE(window->CurrentTab(), 0);
        QVERIFY(window->TabWindow(0));
    }

    void tabSwitchingHidesAndKeepsWindows() {
        auto window = MakeWindow();
        window->show();
        QWidget* core = window->TabWindow(0);
        core->findChild<QLineEdit*>()->setText(QStringLiteral("保留"));
        // Showing the current tab again neither rebuilds it nor replaces the embedded window.
        window->ShowTab(0);  // already shown: nothing happens
        QCOMPARE(window->TabBuildCount(0), 1);
        QCOMPARE(window->EmbeddedWindow(), core);

        // Changing the tab bar's index goes through the same switch as ShowTab, hiding the old
        // window and showing the new one.
        window->findChild<QTabBar*>(QStringLiteral("选择夹"))
            ->setCurrentIndex(3);  // as a click does
        QCOMPARE(window->CurrentTab(), 3);
        QVERIFY(core->isHidden());
        QVERIFY(window->TabWindow(3)->isVisible());

        window->ShowTab(0);
        QCOMPARE(window->TabWindow(0), core);
        // Returning reuses the hidden window with its text intact, and the build count stays at 1.
        QCOMPARE(window->TabBuildCount(0), 1);
        QCOMPARE(core->findChild<QLineEdit*>()->text(), QStringLiteral("保留"));
        QVERIFY(window->TabWindow(3)->isHidden());

        // Out-of-range indices are ignored and the current tab stays 0.
        window->ShowTab(15);  // no such tab
        window->ShowTab(-1);
        QCOMPARE(window->CurrentTab(), 0);
    }

    void unbuiltWindowsAreStandIns() {
        // With an empty catalog the window still embeds a placeholder under the tab's window name,
        // with a label naming the tool.
        auto window = MakeWindow(WindowCatalog{});
        window->ShowTab(12);
        QCOMPARE(window->EmbeddedWindow()->objectName(), QStringLiteral("PinyinWindow"));
        QVERIFY(window->EmbeddedWindow()->findChild<QLabel*>()->text().contains(
            QStringLiteral("拼音")));
    }

    void bannerOpensHelpAndWebTools() {
        auto window = MakeWindow();
        window->show();
        QTest::mouseClick(window->findChild<QToolButton*>(QStringLiteral("图片疑点说明")),
                          Qt::LeftButton);
        auto* help = window->findChild<HelpListWindow*>();
        QVERIFY(help && help->isVisible());
        QVERIFY(help->isWindow());
        // Opening the help again returns the existing top-level window, even when started from a
        // widget inside a tab.
        QCOMPARE(window->OpenHelpList(), help);  // a second click brings up the same window
        QCOMPARE(OpenHelpListFrom(window->TabWindow(0)->findChild<QLineEdit*>()),
                 help);  // from a tab's menu

        // Emitting the label's link signal opens the tool window as its own top-level window.
        emit window->findChild<QLabel*>(QStringLiteral("链接长尾词采集器"))
            ->linkActivated(QStringLiteral("open"));
        QWidget* tool = window->findChild<QWidget*>(QStringLiteral("LongTailWindow"));
        QVERIFY(tool && tool->isVisible() && tool->isWindow());
        QCOMPARE(tool->windowTitle(), QStringLiteral("长尾词采集"));
        QTest::mouseClick(window->findChild<QToolButton*>(QStringLiteral("图片长尾词采集器")),
                          Qt::LeftButton);
        // The second trigger from the tool button reuses that window rather than creating another.
        QCOMPARE(window->findChildren<QWidget*>(QStringLiteral("LongTailWindow")).size(), 1);
    }

    void closingSavesTheTab() {
        auto window = MakeWindow();
        window->show();
        window->ShowTab(7);
        // Closing emits exitRequested once and stores the current tab.
        QSignalSpy exit(window.get(), &MainWindow::exitRequested);
        window->close();
        QCOMPARE(StoredTab(), 7);
        QCOMPARE(exit.size(), 1);
        QVERIFY(m_prompter.calls.isEmpty());
    }

    void trayLeftClickTogglesAndRestores() {
        auto window = MakeWindow();
        window->show();
        window->TrayLeftClick();
        QVERIFY(!window->isVisible());
        window->TrayLeftClick();
        QVERIFY(window->isVisible());

        // Starting from the corner makes the centring check below meaningful.
        window->move(0, 0);
        window->showMinimized();
        QVERIFY(window->windowState() & Qt::WindowMinimized);
        // Hiding a minimised window and bringing it back clears the minimised state.
        window->TrayLeftClick();
        QVERIFY(!window->isVisible());
        window->TrayLeftClick();
        QVERIFY(window->isVisible());
        QVERIFY(!(window->windowState() & Qt::WindowMinimized));
        const QPoint centre = window->screen()->availableGeometry().center();
        // The restored frame is centred on the screen's available area, within 4 pixels in
        // Manhattan distance.
        QVERIFY((window->frameGeometry().center() - centre).manhattanLength() < 4);
    }

    void trayExitQuestion() {
        ScopedPrompter use(m_prompter);
        auto window = MakeWindow();
        window->show();
        window->ShowTab(9);
        QSignalSpy exit(window.get(), &MainWindow::exitRequested);

        // Cancel: no exit, nothing stored (still -1 after init), and the window stays visible.
        m_prompter.answers = {Answer::Cancel};
        window->TrayRightClick();
        QCOMPARE(m_prompter.calls.size(), 1);
        QCOMPARE(m_prompter.calls[0].text, QStringLiteral("确定要退出本软件《澄岫·文句织机》吗？"));
        QCOMPARE(exit.size(), 0);
        QCOMPARE(StoredTab(), -1);
        QVERIFY(window->isVisible());

        // Yes: exit is emitted and the current tab 9 is stored.
        m_prompter.answers = {Answer::Yes};
        window->TrayRightClick();
        QCOMPARE(exit.size(), 1);
        QCOMPARE(StoredTab(), 9);
    }

    // Closing or the tray's exit during a tab's work asks the work, then stops it; the exit
    // comes once it returned. Work that says no keeps the window, the work and the program.
    void exitWaitsForRunningWork_data() {
        QTest::addColumn<bool>("fromTray");
        QTest::addColumn<bool>("mayStop");
        QTest::newRow("window closed") << false << true;
        QTest::newRow("tray exit") << true << true;
        QTest::newRow("window closed, work says no") << false << false;
        QTest::newRow("tray exit, work says no") << true << false;
    }

    // The 20 ms timer fires inside Work's event loop and closes or exits from the tray. The window
    // asks AgreeToStopForExit exactly once.
    void exitWaitsForRunningWork() {
        QFETCH(bool, fromTray);
        QFETCH(bool, mayStop);
        ScopedPrompter use(m_prompter);
        // Answers Yes to the tray's exit question. Closing the window may ask nothing.
        m_prompter.answers = {Answer::Yes};
        WindowCatalog catalog = CountingCatalog();
        catalog.tabs[0] = [](const ShellContext&, QWidget* parent) -> QWidget* {
            return new BusyWindow(parent);
        };
        auto window = MakeWindow(std::move(catalog));
        window->show();
        window->ShowTab(0);
        auto* busy = dynamic_cast<BusyWindow*>(window->TabWindow(0));
        QVERIFY(busy);
        busy->mayStop = mayStop;
        int exits = 0;
        bool workingAtExit = true;
        connect(window.get(), &MainWindow::exitRequested, this, [&] {
            ++exits;
            workingAtExit = busy->working;
        });
        // The window is the timer's context, so the call is dropped if the window is already gone.
        QTimer::singleShot(20, window.get(), [&] {
            if (fromTray)
                window->TrayRightClick();
            else
                window->close();
        });
        // Work that goes on ends by itself a little later.
        if (!mayStop) QTimer::singleShot(120, window.get(), [&] { busy->stopAsked = true; });
        busy->Work();
        QCOMPARE(busy->stopQuestions, 1);
        if (!mayStop) {
            // Waiting 50 ms more shows that no exit was queued: none emitted, none pending, and
            // the window is still shown.
            QTest::qWait(50);
            QCOMPARE(exits, 0);
            QVERIFY(!window->ExitPending());
            QVERIFY(window->isVisible());
            return;
        }
        QVERIFY(busy->stopAsked);
        // Once the work agreed, StopForExit ended it, but the exit is deferred while ExitPending
        // holds.
        QCOMPARE(exits, 0);  // the work was still on the stack
        QVERIFY(window->ExitPending());
        // QTRY runs the event loop until the deferred exit arrives. workingAtExit shows Work had
        // already finished by then.
        QTRY_COMPARE(exits, 1);
        QVERIFY(!workingAtExit);
        QVERIFY(!window->ExitPending());
        QCOMPARE(StoredTab(), 0);
    }
};

QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
