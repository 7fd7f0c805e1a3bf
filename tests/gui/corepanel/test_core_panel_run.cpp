/*
 * Exercises the core panel's generation and preview against a fresh data folder that MakeData
 * builds in init. Results are checked through a RecordingPrompter that ScopedPrompter installs for
 * each test. MakePanel loads a CorePanel over the shared settings, sets the output folder and
 * article count in the bar's edit boxes, and picks the third template node. Runs are stopped from
 * a timer whose callback fires while Generate is still running, either by a second Generate or by
 * closing the main window. This shows Generate keeps processing events until it returns. Further
 * tests compare the window's output with the command-line program's, and cover messages for short
 * runs, failed writes and damaged elements, and preview's capacity estimate.
 */
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <memory>

#include "core/library/library_store.h"
#include "core/records/initial_params.h"
#include "core/settings/settings_file.h"
#include "core/workspace/workspace.h"
#include "gui/corepanel/core_panel.h"
#include "gui/corepanel/generation_bar.h"
#include "gui/corepanel/library_toolbar.h"
#include "gui/corepanel/library_tree_view.h"
#include "gui/corepanel/title_settings_box.h"
#include "gui/shell/main_window.h"
#include "gui/support/recording_prompter.h"
#include "gui/webtools/preview_window.h"
#include "panel_fixture.h"

using namespace proseloom;
using namespace proseloom::panel_fixture;

class CorePanelRunTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SettingsFile> m_settings;
    RecordingPrompter m_prompter;
    // It keeps m_prompter in place for the test, so m_prompter must outlive it. cleanup resets it
    // first.
    std::unique_ptr<ScopedPrompter> m_use;

    QString Folder() const { return m_dir->path(); }

    // It returns null when Load fails, before the edit boxes or tree are touched.
    std::unique_ptr<CorePanel> MakePanel(const QString& out, const QString& count) {
        auto panel = std::make_unique<CorePanel>(*m_settings, Folder());
        if (!panel->Load()) return nullptr;
        panel->Bar()->findChild<QLineEdit*>(QStringLiteral("编辑框保存路径"))->setText(out);
        panel->Bar()->findChild<QLineEdit*>(QStringLiteral("编辑框生成数"))->setText(count);
        panel->Tree(T)->setCurrentItem(panel->Tree(T)->ItemAt(2));  // 首页: 【北京】欢迎你
        return panel;
    }

    // File name -> content of every file in a folder.
    static QMap<QString, QByteArray> FilesIn(const QString& folder) {
        QMap<QString, QByteArray> files;
        for (const QString& name : QDir(folder).entryList(QDir::Files)) {
            QFile file(folder + QLatin1Char('/') + name);
            if (file.open(QIODevice::ReadOnly)) files.insert(name, file.readAll());
        }
        return files;
    }

private slots:
    // Order matters: the folder exists before MakeData fills it, the settings file is opened
    // inside that folder, and the prompter is reset before it is scoped.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        MakeData(Folder().toStdString());
        m_settings = std::make_unique<SettingsFile>();
        QVERIFY(m_settings->Open(SettingsFilePath(Folder().toStdString())));
        // Resetting clears calls recorded by an earlier test, so the size checks count only this
        // test's prompts.
        m_prompter = RecordingPrompter();
        m_use = std::make_unique<ScopedPrompter>(m_prompter);
    }

    // This runs in the reverse of init's order: the prompter scope ends first, then the settings
    // file closes before its folder is removed.
    void cleanup() {
        m_use.reset();
        m_settings.reset();
        m_dir.reset();
    }

    // The window writes what the command line writes for the same choices and seed.
    void generateWritesWhatTheCommandLineWrites() {
        const QString fromWindow = Folder() + QStringLiteral("/窗口");
        const QString fromCli = Folder() + QStringLiteral("/命令行");
        {
            auto panel = MakePanel(fromWindow, QStringLiteral("4"));
            // Seed 7 matches the "--seed 7" passed to the command line below, so both runs draw
            // the same choices.
            panel->SetRunSeed(7);
            panel->Generate();
            QVERIFY(m_prompter.calls.last().text.startsWith(QStringLiteral("生成了 ")));
            QCOMPARE(panel->Bar()->findChild<QPushButton*>(QStringLiteral("按钮生成"))->text(),
                     QStringLiteral("生成"));
        }  // the panel saves its state as it closes
        // This releases the settings file before the command-line program opens the same home
        // folder.
        m_settings.reset();
        QProcess cli;
        cli.start(
            QStringLiteral(PROSELOOM_CLI),
            {QStringLiteral("--home"), Folder(), QStringLiteral("generate"),
             QStringLiteral("--seed"), QStringLiteral("7"), QStringLiteral("--out"), fromCli});
        QVERIFY(cli.waitForFinished(30000));
        QCOMPARE(cli.exitCode(), 0);
        const auto window = FilesIn(fromWindow);
        QVERIFY(!window.isEmpty());
        // QMap equality compares every file name and its bytes, so both runs must write the same
        // set of files with identical content.
        QCOMPARE(window, FilesIn(fromCli));
    }

    // A second press stops the run soon; the count is what was written, the actions come back.
    void secondPressStops() {
        // A count of 2000000 cannot finish before the 100 ms timer fires, so the timer always
        // finds the run in progress.
        auto panel = MakePanel(Folder() + QStringLiteral("/文章"), QStringLiteral("2000000"));
        // Overwriting never runs out of new titles: only the stop ends this run.
        panel->TitleBox()->findChild<QRadioButton*>(QStringLiteral("单选框覆盖"))->setChecked(true);
        bool disabledWhileRunning = false;
        // The callback runs inside the first Generate's event processing. There it records whether
        // the trees are disabled, calls Preview, which is refused, and issues the second Generate
        // that stops the run.
        QTimer::singleShot(100, panel.get(), [&] {
            disabledWhileRunning = !panel->Tree(T)->isEnabled() && !panel->Toolbar(E)->isEnabled();
            panel->Preview();  // refused while 生成 runs
            panel->Generate();
        });
        panel->Generate();
        QVERIFY(disabledWhileRunning);
        QVERIFY(!panel->IsRunning());
        QVERIFY(panel->Tree(T)->isEnabled());
        const QString message = m_prompter.calls.last().text;
        QVERIFY2(message.startsWith(QStringLiteral("生成了 ")), qPrintable(message));
        // The count in the message is what was written, which falls short of the requested
        // 2000000.
        QVERIFY(!message.startsWith(QStringLiteral("生成了 2000000 篇")));
        QVERIFY(panel->PreviewShown() == nullptr);
    }

    // Closing the program during 生成 stops the run quietly; the exit comes after it returned.
    void closingDuringARunStopsItFirst() {
        WindowCatalog catalog;
        // Tab 0's factory builds a CorePanel parented to the window, so the window owns it.
        catalog.tabs[0] = [](const ShellContext& context, QWidget* parent) -> QWidget* {
            return new CorePanel(*context.settings, context.dataFolder, parent);
        };
        MainWindow window(ShellContext{m_settings.get(), Folder()}, std::move(catalog));
        window.show();
        window.ShowTab(0);
        auto* panel = qobject_cast<CorePanel*>(window.TabWindow(0));
        QVERIFY(panel && panel->Load());
        const QString out = Folder() + QStringLiteral("/文章");
        panel->Bar()->findChild<QLineEdit*>(QStringLiteral("编辑框保存路径"))->setText(out);
        panel->Bar()
            ->findChild<QLineEdit*>(QStringLiteral("编辑框生成数"))
            ->setText(QStringLiteral("2000000"));
        panel->TitleBox()->findChild<QRadioButton*>(QStringLiteral("单选框覆盖"))->setChecked(true);
        panel->Tree(T)->setCurrentItem(panel->Tree(T)->ItemAt(2));
        // It starts true so the final check fails if exitRequested is never emitted.
        bool runningAtExit = true;
        // This is connected before the spy and records the running state at the moment the window
        // asks to exit.
        connect(&window, &MainWindow::exitRequested, this,
                [&] { runningAtExit = panel->IsRunning(); });
        QSignalSpy exit(&window, &MainWindow::exitRequested);
        QTimer::singleShot(100, &window, [&] { window.close(); });
        panel->Generate();
        QVERIFY(!panel->IsRunning());
        QVERIFY(m_prompter.calls.isEmpty());  // no final message for a program that is ending
        QVERIFY(!QDir(out).isEmpty());
        // The exit signal may arrive after Generate has returned, so the spy waits up to 2 seconds
        // for it.
        QVERIFY(exit.wait(2000));
        QVERIFY(!runningAtExit);
    }

    // A run that writes fewer articles than asked says why in the message that gives the count,
    // in the command line's words; 生成数 takes only the digits typed.
    void shortRunSaysWhyInTheSameMessage() {
        const QString out = Folder() + QStringLiteral("/文章");
        auto panel = MakePanel(out, QStringLiteral("1"));
        panel->show();
        // This template gives one fixed title, so asking for 3 writes 1 and skips 2 because the
        // title already exists.
        panel->Tree(T)->setCurrentItem(panel->Tree(T)->ItemAt(3));  // 内页: one fixed title
        auto* count = panel->Bar()->findChild<QLineEdit*>(QStringLiteral("编辑框生成数"));
        count->setFocus();
        count->selectAll();
        // The selected "1" is replaced. The 'x' is refused, leaving "3".
        QTest::keyClicks(count, QStringLiteral("3x"));
        QCOMPARE(count->text(), QStringLiteral("3"));
        QTest::mouseClick(panel->Bar()->findChild<QPushButton*>(QStringLiteral("按钮生成")),
                          Qt::LeftButton);
        QCOMPARE(m_prompter.calls.size(), 1);
        const RecordingPrompter::Call& call = m_prompter.calls.last();
        QCOMPARE(call.kind, QStringLiteral("warn"));
        QVERIFY2(call.text.startsWith(QStringLiteral("生成了 1 篇！耗时 ")), qPrintable(call.text));
        QVERIFY2(call.text.endsWith(QStringLiteral("\r\n跳过 2 篇（标题已存在）")),
                 qPrintable(call.text));

        // A write that fails ends the run: the same message names it and what was left.
        QFile blocker(Folder() + QStringLiteral("/文件"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        panel->Bar()
            ->findChild<QLineEdit*>(QStringLiteral("编辑框保存路径"))
            ->setText(blocker.fileName() + QStringLiteral("/子目录"));
        m_prompter.calls.clear();
        QTest::mouseClick(panel->Bar()->findChild<QPushButton*>(QStringLiteral("按钮生成")),
                          Qt::LeftButton);
        QCOMPARE(m_prompter.calls.size(), 1);
        QCOMPARE(m_prompter.calls.last().kind, QStringLiteral("warn"));
        QVERIFY2(
            m_prompter.calls.last().text.contains(QStringLiteral("，停止生成（还有 3 篇未生成）")),
            qPrintable(m_prompter.calls.last().text));
    }

    // An element whose overflow file is gone is damage: both runs say which file, write nothing
    // and never leave the reference in an article.
    void unreadableElementIsToldAndNothingWritten() {
        std::filesystem::path overflow;
        {
            Workspace data;
            QVERIFY(data.Open(Folder().toStdString()));
            LibraryStore& elements = data.Store(E);
            QVERIFY(elements.SelectLibrary(kFirstElementLibrary));
            // The value is one character past kOverflowLimit, so the store keeps it in an overflow
            // file whose path is taken next.
            QVERIFY(elements.AddElementRecord({"大", std::string(kOverflowLimit + 1, 'a'), 0,
                                               InitialElementParams(ElementType::Text)}));
            overflow = elements.OverflowFilePath(elements.Bookmark());
            LibraryStore& templates = data.Store(T);
            QVERIFY(templates.SelectLibrary(kFirstTemplateLibrary));
            QVERIFY(templates.AddTemplateRecord({"大页", "标题\r\n【大】"}));
        }
        // std::filesystem::remove returns true only if the file existed, confirming the path
        // pointed at a real file.
        QVERIFY(std::filesystem::remove(overflow));
        const QString out = Folder() + QStringLiteral("/文章");
        auto panel = MakePanel(out, QStringLiteral("3"));
        // 大页 is the node added above, and the next line verifies that index 4 reaches it.
        panel->Tree(T)->setCurrentItem(panel->Tree(T)->ItemAt(4));  // 大页
        QCOMPARE(panel->Tree(T)->currentItem()->text(0), QStringLiteral("大页"));
        panel->Generate();
        QCOMPARE(m_prompter.calls.size(), 1);
        QCOMPARE(m_prompter.calls.last().kind, QStringLiteral("warn"));
        const QString path = QString::fromStdString(overflow.string());
        QVERIFY2(m_prompter.calls.last().text.contains(path),
                 qPrintable(m_prompter.calls.last().text));
        // Nothing may be written: the output folder is either never created or left empty.
        QVERIFY(!QDir(out).exists() || QDir(out).isEmpty());

        m_prompter.calls.clear();
        panel->Preview();
        QCOMPARE(m_prompter.calls.size(), 1);
        QCOMPARE(m_prompter.calls.last().kind, QStringLiteral("warn"));
        QVERIFY(m_prompter.calls.last().text.contains(path));
        // The message names the damaged file, not the generic message for a missing element.
        QVERIFY(!m_prompter.calls.last().text.contains(QStringLiteral("未找到元素")));
        QVERIFY(panel->PreviewShown() == nullptr);
    }

    void previewShowsTheArticle() {
        auto panel = MakePanel(Folder() + QStringLiteral("/文章"), QStringLiteral("1"));
        panel->SetRunSeed(3);
        panel->Preview();
        PreviewWindow* preview = panel->PreviewShown();
        QVERIFY(preview);
        // With seed 3 the preview's article ends with 欢迎你, while the output folder stays empty.
        QVERIFY(preview->Article().endsWith(QStringLiteral("欢迎你")));
        QVERIFY(QDir(Folder() + QStringLiteral("/文章")).isEmpty());  // nothing written
    }

    void previewTellsHowManyArticlesTheSelectionGives() {
        auto panel = MakePanel(Folder() + QStringLiteral("/文章"), QStringLiteral("100"));
        panel->Preview();
        PreviewWindow* preview = panel->PreviewShown();
        QVERIFY(preview);
        // 【北京】欢迎你 over the five blocks of 北京.
        QCOMPARE(preview->CapacitySummary(), QStringLiteral("可生成不同文章 5 篇"));
        auto* line = preview->findChild<QLabel*>(QStringLiteral("标签可生成篇数"));
        QVERIFY(line && line->isVisible());
        // With 5 different articles possible and 100 requested, at least 100 − 5 = 95 repeats
        // follow, which matches the tooltip's estimate.
        QVERIFY2(
            line->toolTip().contains(QStringLiteral("生成 100 篇时预计完全相同的文章：约 95 篇")),
            qPrintable(line->toolTip()));
    }
};

QTEST_MAIN(CorePanelRunTest)
#include "test_core_panel_run.moc"
