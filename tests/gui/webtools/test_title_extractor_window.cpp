/*
 * Tests the title extractor window, which fetches each listed URL from a loopback server and fills
 * one template line per URL from the page's title, h2 heading and meta data. init clears recorded
 * prompts, deletes and reopens the settings file in the shared temporary folder, and starts a new
 * server with a fast page and a 3 s slow page. A run blocks inside the click, so timers queued
 * beforehand stop it or close the window mid-fetch. Prompts go to the recording prompter, which
 * lets tests count finish messages.
 */
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "core/settings/settings_file.h"
#include "gui/common/accessibility.h"
#include "gui/support/recording_prompter.h"
#include "gui/webtools/title_extractor_window.h"
#include "loopback_server.h"

using namespace proseloom;
using proseloom::testing::LoopbackServer;
using proseloom::testing::Route;

namespace {

template <typename W>
W* Control(QWidget& window, const char* name) {
    W* control = window.findChild<W*>(QString::fromUtf8(name));
    if (!control) qFatal("missing control %s", name);
    return control;
}

// Turns the server's URL for a path into a QString for the text boxes and the expected results.
QString Url(const LoopbackServer& server, const char* path) {
    return QString::fromStdString(server.Url(path));
}

}  // namespace

class TitleExtractorWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_prompter.calls.clear();
        m_settings = std::make_unique<SettingsFile>();
        // The temporary folder lives as long as the test object, so the old settings file is
        // removed to keep one test's saved values out of the next.
        QFile::remove(m_dir.filePath(QStringLiteral("设置.ini")));
        QVERIFY(m_settings->Open(m_dir.filePath(QStringLiteral("设置.ini")).toStdString()));
        m_server = std::make_unique<LoopbackServer>();
        // The title's surrounding newlines and spaces are trimmed in the output, the h2 gives 小
        // and the Keywords meta gives k1; there is no description, so that field stays empty.
        m_server->Serve("/a", Route{.body = "<title>\n  甲页\n</title><h2>小</h2>"
                                            "<meta name=\"Keywords\" content=\"k1\">"});
        m_server->Serve("/slow", Route{.body = "<title>慢</title>", .delayMs = 3000});
    }

    void controlsAndDefaults() {
        TitleExtractorWindow window(*m_settings);
        QCOMPARE(window.windowTitle(),
                 QStringLiteral("网页标题提取器 - 可以读取网页中的标题等各种元素数据"));
        QCOMPARE(Control<QPlainTextEdit>(window, "编辑框网址")->toPlainText(),
                 QStringLiteral("一行一个网址。"));
        QCOMPARE(Control<QLineEdit>(window, "编辑框模板")->text(),
                 QStringLiteral("<H2>《<标题>》<网址>|<关键词>|<描述>"));
        QCOMPARE(Control<QLineEdit>(window, "编辑框间隔毫秒")->text(), QStringLiteral("50"));
        QCOMPARE(Control<QComboBox>(window, "组合框编码")->count(), 3);
        QCOMPARE(Control<QPushButton>(window, "按钮开始提取")->text(), QStringLiteral("开始提取"));
        QCOMPARE(Control<QPushButton>(window, "按钮粘贴")->text(), QStringLiteral("粘贴网址列表"));
        QCOMPARE(Control<QPushButton>(window, "按钮复制")->text(), QStringLiteral("复制结果列表"));
        QCOMPARE(Control<QPushButton>(window, "按钮1")->text(), QStringLiteral("引用帮助"));
        SetAccessibleNames(&window);
        QCOMPARE(UnnamedControls(&window), QStringList());
    }

    // A page that cannot be read keeps its line; the failure is counted and listed.
    void runWritesEveryLineAndListsFailures() {
        TitleExtractorWindow window(*m_settings);
        // Nothing listens on this port, so this fetch fails.
        const QString refused = QStringLiteral("http://127.0.0.1:%1/gone")
                                    .arg(proseloom::testing::UnusedLoopbackPort());
        Control<QPlainTextEdit>(window, "编辑框网址")
            ->setPlainText(Url(*m_server, "/a") + u"\n\n" + refused);
        Control<QLineEdit>(window, "编辑框间隔毫秒")->setText(QStringLiteral("0"));
        QTest::mouseClick(Control<QPushButton>(window, "按钮开始提取"), Qt::LeftButton);
        // Default template traced: <H2> gives 小, 《<标题>》 gives 《甲页》, then the URL, |k1 and an empty
        // description. The failing URL keeps its line with empty fields, as 《》 then the URL then
        // ||.
        QCOMPARE(Control<QPlainTextEdit>(window, "编辑框结果")->toPlainText(),
                 u"小《甲页》" + Url(*m_server, "/a") + u"|k1|\n\n《》" + refused + u"||");
        QCOMPARE(window.Failures().size(), 1);
        // Failures are numbered by their line in the input, counting the empty line, so the
        // refused URL is number 3.
        QVERIFY(window.Failures()[0].startsWith(u"3: " + refused));
        const QString status = Control<QLabel>(window, "标签状态")->text();
        QVERIFY2(status.contains(QStringLiteral("1 个网址读取失败")) && status.contains(refused),
                 qPrintable(status));
        // One prompt, the finish message, even though a fetch failed.
        QCOMPARE(m_prompter.calls.size(), 1);
        QCOMPARE(m_prompter.calls[0].text, QStringLiteral("提取完毕！"));
        QCOMPARE(Control<QPushButton>(window, "按钮开始提取")->text(), QStringLiteral("开始提取"));
        // A left-click run does not send Accept-Language zh-cn; the right-click test below checks
        // that that path does.
        QVERIFY(m_server->Requests().at(0).Header("Accept-Language") != "zh-cn");
    }

    void rightClickFetchesWithTheWorkerProfile() {
        TitleExtractorWindow window(*m_settings);
        Control<QPlainTextEdit>(window, "编辑框网址")->setPlainText(Url(*m_server, "/a"));
        auto* start = Control<QPushButton>(window, "按钮开始提取");
        // Emitting the context-menu signal takes the right-click path, which fetches the listed
        // URL once with Accept-Language zh-cn.
        emit start->customContextMenuRequested(QPoint(1, 1));
        QCOMPARE(m_server->RequestCount(), 1u);
        QCOMPARE(m_server->Requests().at(0).Header("Accept-Language"), std::string("zh-cn"));
    }

    void theButtonStopsARun() {
        TitleExtractorWindow window(*m_settings);
        Control<QPlainTextEdit>(window, "编辑框网址")
            ->setPlainText(Url(*m_server, "/slow") + u"\n" + Url(*m_server, "/a"));
        auto* start = Control<QPushButton>(window, "按钮开始提取");
        // While the slow page is awaited the button reads 停止; a click turns it to 停止中 until the
        // run unwinds.
        QTimer::singleShot(200, start, [start] {
            QCOMPARE(start->text(), QStringLiteral("停止"));
            start->click();
            QCOMPARE(start->text(), QStringLiteral("停止中"));
        });
        QElapsedTimer clock;
        clock.start();
        start->click();
        // Well inside the 3 s delay and with one request, so /a was never fetched after the stop.
        QVERIFY(clock.elapsed() < 1500);
        QCOMPARE(m_server->RequestCount(), 1u);
        QCOMPARE(start->text(), QStringLiteral("开始提取"));
        // A stopped run still ends with the finish prompt.
        QCOMPARE(m_prompter.calls.size(), 1);
        QCOMPARE(m_prompter.calls[0].text, QStringLiteral("提取完毕！"));
    }

    // Closing while a fetch waits: the run stops, the window goes once the run has returned.
    void closingDuringAFetchStopsAndDeletesLater() {
        QPointer<TitleExtractorWindow> window = new TitleExtractorWindow(*m_settings);
        window->setAttribute(Qt::WA_DeleteOnClose, true);  // as the main window opens it
        window->show();
        Control<QPlainTextEdit>(*window, "编辑框网址")->setPlainText(Url(*m_server, "/slow"));
        QTimer::singleShot(200, window, [window] { window->close(); });
        QElapsedTimer clock;
        clock.start();
        Control<QPushButton>(*window, "按钮开始提取")->click();
        QVERIFY(clock.elapsed() < 1500);
        // Deletion waits until the click handler has returned.
        QVERIFY(window);  // still here while its handler ran
        QTRY_VERIFY(!window);
        // Unlike a stop, closing ends the run without the finish prompt.
        QCOMPARE(m_prompter.calls.size(), 0);
    }

private:
    // Shared by every test; init deletes the settings file inside it rather than replacing the
    // folder.
    QTemporaryDir m_dir;
    RecordingPrompter m_prompter;
    // Built after m_prompter and destroyed before it, keeping the prompter installed for the
    // object's whole lifetime.
    ScopedPrompter m_scoped{m_prompter};
    std::unique_ptr<SettingsFile> m_settings;
    std::unique_ptr<LoopbackServer> m_server;
};

QTEST_MAIN(TitleExtractorWindowTest)
#include "test_title_extractor_window.moc"
