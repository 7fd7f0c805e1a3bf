/*
 * Tests shell-level GUI helpers with Qt Test. Qt's own translations must turn message-box buttons
 * and Qt's folder dialog into Chinese. PickFolder and PickFolderInto must go through whatever
 * prompter is installed. WaitForFlag must pump events until a flag is set or a time limit passes.
 * QtFileFilter must turn pipe-separated filters into Qt's filter syntax. Tests that open a real
 * modal dialog check it from a zero-delay timer that runs inside the dialog's event loop. The
 * others install a RecordingPrompter through ScopedPrompter, which supplies answers and records
 * each call.
 */
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "gui/common/pick_folder.h"
#include "gui/common/prompter.h"
#include "gui/common/qt_translations.h"
#include "gui/common/wait_for_flag.h"
#include "gui/support/recording_prompter.h"

using namespace proseloom;

class ShellHelpersTest : public QObject {
    Q_OBJECT

private slots:
    // Message boxes answer in Chinese, from Qt's own translations.
    void standardButtonsAreChinese() {
        // The checks use startsWith because a translated label can carry more after the word, such
        // as a mnemonic.
        QVERIFY(InstallQtTranslations(*QCoreApplication::instance()));
        QMessageBox box(QMessageBox::Question, QStringLiteral("标题"), QStringLiteral("问题"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QVERIFY(box.button(QMessageBox::Yes)->text().startsWith(QStringLiteral("是")));
        QVERIFY(box.button(QMessageBox::No)->text().startsWith(QStringLiteral("否")));
        QVERIFY(box.button(QMessageBox::Cancel)->text().startsWith(QStringLiteral("取消")));
    }

    // The folder picker is the desktop's own where there is one; Qt's (offscreen there is no
    // other) names kinds in Chinese and shows each column's text whole.
    void folderPickerIsChinese() {
        QVERIFY(InstallQtTranslations(*QCoreApplication::instance()));
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("子文件夹"))));
        QtPrompter prompter;
        bool nativeAllowed = false;
        QString kind;
        QStringList cut;
        // The zero-delay timer fires only after ChooseFolder's modal dialog runs its event loop,
        // so activeModalWidget is that dialog. A failing QVERIFY here returns only from the
        // lambda.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // The test expects ChooseFolder not to force Qt's own dialog, even though offscreen
            // Qt's dialog is the one that appears.
            nativeAllowed = !dialog->testOption(QFileDialog::DontUseNativeDialog);
            auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            QVERIFY(view);
            dialog->setViewMode(QFileDialog::Detail);
            QAbstractItemModel* model = view->model();
            // The file system model fills the folder asynchronously, so this polls until the
            // single subfolder is listed.
            QTRY_VERIFY(model->rowCount(view->rootIndex()) == 1);
            QTest::qWait(50);  // columns follow their contents
            kind = model->index(0, 2, view->rootIndex()).data().toString();
            for (int column = 0; column < model->columnCount(view->rootIndex()); ++column) {
                if (view->isColumnHidden(column)) continue;
                // The cast calls sizeHintForColumn through the base class, where it is public; the
                // call still dispatches to the tree view's override. A visible column whose
                // section is narrower than this hint is collected by header text.
                const int needed = static_cast<QAbstractItemView*>(view)->sizeHintForColumn(column);
                if (view->header()->sectionSize(column) < needed)
                    cut << model->headerData(column, Qt::Horizontal).toString();
            }
            dialog->reject();
        });
        // This blocks until the timer's lambda rejects the dialog, and a rejected picker yields an
        // empty string.
        QCOMPARE(prompter.ChooseFolder(nullptr, QStringLiteral("选文件夹"), dir.path(), false),
                 QString());
        QVERIFY(nativeAllowed);
        QCOMPARE(kind, QStringLiteral("文件夹"));
        QCOMPARE(cut, QStringList());
    }

    void pickFolder() {
        RecordingPrompter prompter;
        ScopedPrompter use(prompter);
        // Answers are used in order, one per chooser call: a path padded with spaces, which must
        // come back trimmed, then an empty list standing for a cancel.
        prompter.fileAnswers = {{QStringLiteral("  /tmp/选中 ")}, {}};
        QCOMPARE(PickFolder(QStringLiteral("/home")), QStringLiteral("/tmp/选中"));
        QCOMPARE(prompter.calls[0].title, QStringLiteral("请选择一个文件夹"));
        QCOMPARE(prompter.calls[0].text, QStringLiteral("/home"));
        // Without a title argument the first call got the default title; here the given title is
        // used and the cancel yields an empty string.
        QCOMPARE(PickFolder(QString(), QStringLiteral("标题")), QString());  // cancelled
        QCOMPARE(prompter.calls[1].title, QStringLiteral("标题"));
    }

    void pickFolderIntoBox() {
        RecordingPrompter prompter;
        ScopedPrompter use(prompter);
        QLineEdit box(QStringLiteral("/start"));
        prompter.fileAnswers = {{}, {QStringLiteral("/chosen")}};
        // The first answer is a cancel, so the box keeps its text.
        PickFolderInto(&box);
        QCOMPARE(box.text(), QStringLiteral("/start"));  // cancelled: left alone
        PickFolderInto(&box);
        QCOMPARE(box.text(), QStringLiteral("/chosen"));
        // The box's current text is offered to the chooser as the start folder.
        QCOMPARE(prompter.calls[1].text, QStringLiteral("/start"));
    }

    void waitForFlagEndsWhenAnEventSetsIt() {
        bool flag = false;
        // The timer sets the flag after 30 ms, well inside the 60 s limit, so returning with the
        // flag set shows the wait ended on the flag.
        QTimer::singleShot(30, [&flag] { flag = true; });
        QElapsedTimer clock;
        clock.start();
        WaitForFlag(60000, flag);
        QVERIFY(flag);  // came back because events ran and set it, not because the limit passed
    }

    void waitForFlagEndsAtTheLimit() {
        bool flag = false;
        int events = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&events] { ++events; });
        // A zero-interval ticker fires on every event-loop pass, so a positive count proves
        // WaitForFlag processed events until its 50 ms limit.
        ticker.start(0);
        WaitForFlag(50, flag);
        QVERIFY(!flag);
        QVERIFY(events > 0);
        std::atomic<bool> set{true};
        events = 0;
        // WaitForFlag also takes std::atomic<bool>. When the flag is already set it returns before
        // processing any event, so the count stays 0.
        WaitForFlag(60000, set);  // already set: no step at all
        QCOMPARE(events, 0);
    }

    void fileFilters_data() {
        QTest::addColumn<QString>("pipe");
        QTest::addColumn<QString>("qt");
        // Each "name|patterns" pair becomes "name (patterns)", with ';' between patterns turned
        // into spaces and pairs joined by ";;".
        QTest::newRow("two") << QStringLiteral("文本文本|*.txt;*.ini|全部文件|*.*")
                             << QStringLiteral("文本文本 (*.txt *.ini);;全部文件 (*.*)");
        QTest::newRow("one") << QStringLiteral("网页|*.html") << QStringLiteral("网页 (*.html)");
        QTest::newRow("empty") << QString() << QString();
    }

    void fileFilters() {
        QFETCH(QString, pipe);
        QFETCH(QString, qt);
        QCOMPARE(QtFileFilter(pipe), qt);
    }
};

QTEST_MAIN(ShellHelpersTest)
#include "test_shell_helpers.moc"
