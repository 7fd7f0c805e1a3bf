/*
 * Drives the page source window against a local loopback HTTP server. Each test builds a window
 * over a SettingsFile, finds its controls by object name, and checks what a read, a find, a close
 * or a paste leaves in them. A read blocks the calling test until it finishes or is stopped, so a
 * timer queued beforehand is how a test acts during one. The limit test writes its settings before
 * constructing the window that must obey them.
 */
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "core/settings/settings_file.h"
#include "core/textio/text_files.h"
#include "gui/common/accessibility.h"
#include "gui/webtools/page_source_window.h"
#include "gui/webtools/web_view.h"
#include "loopback_server.h"

using namespace proseloom;
using proseloom::testing::LoopbackServer;
using proseloom::testing::Route;

class PageSourceWindowTest : public QObject {
    Q_OBJECT

private:
    // Searches all descendants for a control with this object name and returns null if none
    // matches, so a renamed control fails at its first dereference.
    template <typename T>
    static T* Child(QWidget& window, const char* name) {
        return window.findChild<T*>(QString::fromUtf8(name));
    }

private slots:
    void controlsAndNames() {
        SettingsFile settings;
        PageSourceWindow window(settings);
        QCOMPARE(window.windowTitle(),
                 QStringLiteral("网页代码查看器 - 右键单击读取按钮，自动补全相对地址"));
        QCOMPARE(Child<QPushButton>(window, "按钮读取")->text(), QStringLiteral("读取网址"));
        QCOMPARE(Child<QComboBox>(window, "组合框文件编码")->count(), 3);
        QVERIFY(Child<QCheckBox>(window, "选择框忽略大小写")->isChecked());
        window.show();
        // Names are assigned after show(), and UnnamedControls must then come back empty.
        SetAccessibleNames(&window);
        QCOMPARE(UnnamedControls(&window), QStringList());
    }

    void readsAPageAndCompletesOnRightClick() {
        LoopbackServer server;
        // The body is GB18030 bytes under a gbk charset header, so the later comparison passes
        // only if the window decodes them with a GBK-compatible codec rather than as UTF-8.
        server.Serve("/d/p.html", Route{.headers = {{"Content-Type", "text/html; charset=gbk"}},
                                        .body = Utf8ToGb18030("<a href=\"x.html\">中文</a>")});
        SettingsFile settings;
        PageSourceWindow window(settings);
        window.show();
        Child<QLineEdit>(window, "编辑框网址")
            ->setText(QString::fromStdString(server.Url("/d/p.html")));
        QTest::mouseClick(Child<QPushButton>(window, "按钮读取"), Qt::LeftButton);
        auto* source = Child<QPlainTextEdit>(window, "编辑框代码");
        QCOMPARE(source->toPlainText(), QStringLiteral("<a href=\"x.html\">中文</a>"));
        // Calling Read with true first rewrites the relative href x.html against the page's folder
        // /d/, giving server.Url("/d/x.html"), and the button text is back to its idle label
        // afterwards.
        window.Read(true, false);
        QCOMPARE(source->toPlainText(), QStringLiteral("<a href=\"%1\">中文</a>")
                                            .arg(QString::fromStdString(server.Url("/d/x.html"))));
        QCOMPARE(Child<QPushButton>(window, "按钮读取")->text(), QStringLiteral("读取网址"));
    }

    void limitsComeFromTheSettings() {
        LoopbackServer server;
        // A 5000-byte body against a 1000-byte limit: nothing reaches the source pane, and the
        // read button's tooltip names the limit.
        server.Serve("/big", Route{.body = std::string(5000, 'b')});
        QTemporaryDir dir;
        SettingsFile settings;
        // The settings live in a real file in a temporary folder, and the limit key is written
        // before the window is constructed.
        QVERIFY(settings.Open(dir.filePath(QStringLiteral("s.ini")).toStdString()));
        settings.SetSection("网页抓取");
        QVERIFY(settings.WriteNumberKey("最大字节数", 1000));
        PageSourceWindow window(settings);
        window.show();
        Child<QLineEdit>(window, "编辑框网址")->setText(QString::fromStdString(server.Url("/big")));
        window.Read(false, false);
        auto* read = Child<QPushButton>(window, "按钮读取");
        QCOMPARE(Child<QPlainTextEdit>(window, "编辑框代码")->toPlainText(), QString());
        QVERIFY(read->toolTip().contains(QStringLiteral("1000 字节")));
    }

    void findWrapsAround() {
        SettingsFile settings;
        PageSourceWindow window(settings);
        window.show();
        auto* source = Child<QPlainTextEdit>(window, "编辑框代码");
        // Case-insensitive search is on by default, so "word" matches "Word" at offset 4, just
        // after "abc ".
        source->setPlainText(QStringLiteral("abc Word def"));
        Child<QLineEdit>(window, "编辑框关键字")->setText(QStringLiteral("word"));
        auto* find = Child<QPushButton>(window, "按钮查找字符");
        QTest::mouseClick(find, Qt::LeftButton);
        QCOMPARE(source->textCursor().selectedText(), QStringLiteral("Word"));
        QCOMPARE(source->textCursor().selectionStart(), 4);
        QTest::mouseClick(find, Qt::LeftButton);  // wraps to the same, only occurrence
        QCOMPARE(source->textCursor().selectionStart(), 4);
        // With case sensitivity on, "word" matches nothing and the find button reports that in its
        // own text.
        Child<QCheckBox>(window, "选择框忽略大小写")->setChecked(false);
        QTest::mouseClick(find, Qt::LeftButton);
        QCOMPARE(find->text(), QStringLiteral("找不到！"));
    }

    void closingDuringAReadStopsItAndClosesLater() {
        LoopbackServer server;
        // The 10 s server delay is twice the 5 s bound checked below, so a pass means the close
        // interrupted the read rather than waiting it out.
        server.Serve("/slow", Route{.body = "slow", .delayMs = 10000});
        SettingsFile settings;
        // QPointer turns null once WA_DeleteOnClose has deleted the window, which the final check
        // waits for.
        QPointer<PageSourceWindow> window = new PageSourceWindow(settings);
        window->setAttribute(Qt::WA_DeleteOnClose, true);
        window->show();
        Child<QLineEdit>(*window, "编辑框网址")
            ->setText(QString::fromStdString(server.Url("/slow")));
        // Giving the window as the timer's context drops the callback if the window is already
        // gone.
        QTimer::singleShot(200, window, [window] { window->close(); });
        QElapsedTimer timer;
        timer.start();
        window->Read(false, false);  // returns once the close stopped it
        QVERIFY(timer.elapsed() < 5000);
        // The window outlives the close while the blocked Read is still on the stack; QTRY_VERIFY
        // then runs the event loop until its deletion clears the pointer.
        QVERIFY(window);  // still alive while its handler runs
        QTRY_VERIFY(window.isNull());
    }

    void browserModeShowsTheSource() {
        SettingsFile settings;
        PageSourceWindow window(settings);
        window.show();
        // The clipboard supplies the source: PasteSource creates and loads the web view, whose
        // body markup must equal the pasted HTML.
        QApplication::clipboard()->setText(QStringLiteral("<p>粘贴的网页</p>"));
        window.PasteSource();
        QVERIFY(window.WebView());
        QVERIFY(window.WebView()->WaitLoaded());
        QCOMPARE(window.WebView()->BodyMarkup().value_or(QString()),
                 QStringLiteral("<p>粘贴的网页</p>"));
    }
};

// QTEST_MAIN supplies a main with a QApplication, which these widget tests need.
QTEST_MAIN(PageSourceWindowTest)
#include "test_page_source_window.moc"
