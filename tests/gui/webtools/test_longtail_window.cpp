/*
 * Drives LongTailWindow against a LoopbackServer that stands in for two search engines. init opens
 * a fresh settings file in a temporary folder and points the 百度地址 and 好搜地址 keys at the server.
 * There /bd/s answers with a result page built from m_answers for the searched word, and /hs/s
 * always returns a page with neither marker. Tests find controls by object name, set seeds, depth
 * and delay, then click 开始采集. That click returns only when the run has ended, so results are
 * checked right after it, while QTimer::singleShot callbacks act during the run. The member
 * RecordingPrompter records every message for the checks.
 */
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <map>
#include <memory>

#include "core/settings/settings_file.h"
#include "core/textio/text_files.h"
#include "gui/common/accessibility.h"
#include "gui/support/recording_prompter.h"
#include "gui/webtools/longtail_window.h"
#include "loopback_server.h"

using namespace proseloom;
using proseloom::testing::LoopbackServer;
using proseloom::testing::Route;
using proseloom::testing::ServedRequest;

namespace {

using Answers = std::map<QString, QStringList>;  // searched word -> planted suggestions

template <typename W>
W* Control(QWidget& window, const char* name) {
    // Looks the control up by object name among all descendants; qFatal names a missing one
    // instead of letting a test dereference null.
    W* control = window.findChild<W*>(QString::fromUtf8(name));
    if (!control) qFatal("missing control %s", name);
    return control;
}

QString WordOf(const ServedRequest& request) {
    // Takes everything after the first '=' in the request target and percent-decodes it, so
    // "/bd/s?wd=abc" gives "abc". A target without '=' gives an empty word, which matches no
    // planted answer.
    const auto equals = request.target.find('=');
    if (equals == std::string::npos) return {};
    return QUrl::fromPercentEncoding(QByteArray::fromStdString(request.target.substr(equals + 1)));
}

// A result page shaped as 百度's: the normal-page marker, then the block of related searches.
Route ResultPage(const QStringList& phrases) {
    // Each phrase becomes an anchor inside the div with id "rs", placed after the empty
    // content_left marker; with no phrases the block is present but empty.
    std::string links;
    for (const QString& phrase : phrases)
        links += "<a href=\"/s?x\">" + phrase.toStdString() + "</a>";
    return Route{.headers = {{"Content-Type", "text/html; charset=utf-8"}},
                 .body = "<div id=\"content_left\"></div><div id=\"rs\">" + links + "</div>"};
}

}  // namespace

class LongTailWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // The prompter is a member kept across tests, so its calls and its whenShown hook are
        // cleared by hand; the folder, settings file and server are new for each test.
        m_prompter.calls.clear();
        m_prompter.whenShown = nullptr;
        m_data = std::make_unique<QTemporaryDir>();
        m_settings = std::make_unique<SettingsFile>();
        QVERIFY(m_settings->Open(m_data->filePath(QStringLiteral("设置.ini")).toStdString()));
        m_server = std::make_unique<LoopbackServer>();
        // The handler captures this and reads m_answers at request time, so each test fills
        // m_answers after init and before starting a run.
        m_server->Serve("/bd/s", [this](const ServedRequest& request) {
            const auto found = m_answers.find(WordOf(request));
            return ResultPage(found == m_answers.end() ? QStringList() : found->second);
        });
        m_server->Serve("/hs/s", Route{.body = "<html>请输入验证码</html>"});
        // The section is set before the two writes so both addresses land under 长尾词采集器.
        m_settings->SetSection("长尾词采集器");
        m_settings->WriteTextKey("百度地址", m_server->Url("/bd"));
        m_settings->WriteTextKey("好搜地址", m_server->Url("/hs"));
    }

    void controlsAndDefaults() {
        LongTailWindow window(*m_settings, m_data->path());
        QCOMPARE(window.windowTitle(), QStringLiteral("长尾词采集器 - 谷歌需要翻墙"));
        QCOMPARE(Control<QPlainTextEdit>(window, "编辑框关键词")->toPlainText(),
                 QStringLiteral("女装\n女鞋\n男装\n减肥\n丰胸"));
        // Expected default state of each check box by object name; QVERIFY2 names the box that
        // differs.
        const std::pair<const char*, bool> checks[] = {
            {"选择框百度", true},     {"选择框搜狗", true},  {"选择框好搜", true},
            {"选择框谷歌", false},    {"选择框淘宝", false}, {"选择框必须含", true},
            {"选择框模糊匹配", true}, {"选择框包含", false}, {"选择框不包含", false}};
        for (auto [name, checked] : checks)
            QVERIFY2(Control<QCheckBox>(window, name)->isChecked() == checked, name);
        const std::pair<const char*, const char*> edits[] = {
            {"编辑框层次", "3"}, {"编辑框上限", "1000"}, {"编辑框延时秒", "4"}};
        for (auto [name, text] : edits)
            QCOMPARE(Control<QLineEdit>(window, name)->text(), QString::fromUtf8(text));
        QCOMPARE(Control<QLineEdit>(window, "编辑框包含")->placeholderText(),
                 QStringLiteral("可用 | 分隔多个词"));
        QVERIFY(!Control<QPushButton>(window, "按钮暂停采集")->isEnabled());
        QVERIFY(!Control<QPushButton>(window, "按钮换词")->isEnabled());
        // After SetAccessibleNames, UnnamedControls must come back empty, meaning every control
        // has an accessible name.
        SetAccessibleNames(&window);
        QCOMPARE(UnnamedControls(&window), QStringList());
    }

    // 模糊匹配 follows 长尾含关键词; each word box follows its check box.
    void checkBoxesEnableTheirControls() {
        LongTailWindow window(*m_settings, m_data->path());
        auto* fuzzy = Control<QCheckBox>(window, "选择框模糊匹配");
        // 必须含 starts checked, so this click unchecks it and disables 模糊匹配. Each word box is
        // enabled only while its own check box is ticked: 包含 opens, 不包含 stays shut.
        Control<QCheckBox>(window, "选择框必须含")->click();
        QVERIFY(!fuzzy->isEnabled());
        QVERIFY(!Control<QLineEdit>(window, "编辑框包含")->isEnabled());
        Control<QCheckBox>(window, "选择框包含")->click();
        QVERIFY(Control<QLineEdit>(window, "编辑框包含")->isEnabled());
        QVERIFY(!Control<QLineEdit>(window, "编辑框不包含")->isEnabled());
    }

    void noEngineNoRun() {
        LongTailWindow window(*m_settings, m_data->path());
        // 谷歌 and 淘宝 are off by default, so unchecking these three leaves no engine. Start must
        // refuse with one message and send no request.
        for (const char* name : {"选择框百度", "选择框搜狗", "选择框好搜"})
            Control<QCheckBox>(window, name)->setChecked(false);
        Control<QPushButton>(window, "按钮开始采集")->click();
        QCOMPARE(m_prompter.calls.size(), 1);
        QCOMPARE(m_prompter.calls[0].text, QStringLiteral("总得选一个采集引擎吧"));
        QCOMPARE(m_server->RequestCount(), 0u);
    }

    // Two levels over 百度 for two seeds (one listed twice): exactly the planted phrases that pass
    // the filters, in the box and one file per seed; the settings are kept when the window goes.
    void runCollectsThePlantedPhrasesIntoBoxAndFiles() {
        // Depth 2 with 模糊匹配 on: from 女装 the box must keep 女装夏季 once, drop 男鞋 and keep 装女. Level 2
        // then finds 女装夏季新款, while 第三层才有 is never reached. From 女鞋 only 女鞋品牌 is new, because 女装夏季
        // was already collected.
        m_answers = {
            {QStringLiteral("女装"),
             {QStringLiteral("女装夏季"), QStringLiteral("男鞋"), QStringLiteral("装女"),
              QStringLiteral("女装夏季")}},
            {QStringLiteral("女装夏季"), {QStringLiteral("女装夏季新款")}},
            {QStringLiteral("女装夏季新款"), {QStringLiteral("第三层才有")}},
            {QStringLiteral("女鞋"), {QStringLiteral("女装夏季"), QStringLiteral("女鞋品牌")}}};
        {
            LongTailWindow window(*m_settings, m_data->path());
            ChooseBaiduOnly(window);
            Control<QPlainTextEdit>(window, "编辑框关键词")
                ->setPlainText(QStringLiteral("女装\n\n 女鞋 \n女装"));
            Control<QLineEdit>(window, "编辑框层次")->setText(QStringLiteral("2"));
            Control<QLineEdit>(window, "编辑框延时秒")->setText(QStringLiteral("0"));
            Control<QPushButton>(window, "按钮开始采集")->click();

            QCOMPARE(Control<QPlainTextEdit>(window, "编辑框长尾词")->toPlainText(),
                     QStringLiteral("女装夏季\n装女\n女装夏季新款\n女鞋品牌"));
            // Each seed's file holds its own phrases, one per line with CRLF endings including the
            // last, stored as GB18030 and decoded by FileText.
            QCOMPARE(FileText("女装"), QStringLiteral("女装夏季\r\n装女\r\n女装夏季新款\r\n"));
            QCOMPARE(FileText("女鞋"), QStringLiteral("女鞋品牌\r\n"));
            // One closing message; afterwards the title, the start button text and the disabled
            // pause button are all back to their idle state.
            QCOMPARE(m_prompter.calls.size(), 1);
            QCOMPARE(m_prompter.calls[0].text, QStringLiteral("长尾词采集完毕！"));
            QCOMPARE(window.windowTitle(), QStringLiteral("长尾词采集器"));
            QCOMPARE(Control<QPushButton>(window, "按钮开始采集")->text(),
                     QStringLiteral("开始采集"));
            QVERIFY(!Control<QPushButton>(window, "按钮暂停采集")->isEnabled());
        }
        // The second window reads the same settings file, so depth 2 and the unchecked 搜狗 must
        // have been saved when the first window was destroyed; the result box starts empty.
        LongTailWindow again(*m_settings, m_data->path());
        QCOMPARE(Control<QLineEdit>(again, "编辑框层次")->text(), QStringLiteral("2"));
        QVERIFY(!Control<QCheckBox>(again, "选择框搜狗")->isChecked());
        QVERIFY(Control<QPlainTextEdit>(again, "编辑框长尾词")->toPlainText().isEmpty());
    }

    // A page no parser knows and a result folder that cannot be made are both told, in the
    // window and in the closing message; the phrases stay in the box.
    void problemsAreShownNotSwallowed() {
        m_answers = {{QStringLiteral("女装"), {QStringLiteral("女装夏季")}}};
        // A plain file named 长尾词 takes the result folder's path, so that folder cannot be made.
        QFile blocker(m_data->filePath(QStringLiteral("长尾词")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        LongTailWindow window(*m_settings, m_data->path());
        // 百度 and 好搜 stay checked; 好搜 always gets the page with no known markers.
        Control<QCheckBox>(window, "选择框搜狗")->setChecked(false);
        Control<QPlainTextEdit>(window, "编辑框关键词")->setPlainText(QStringLiteral("女装\n女鞋"));
        // Depth 1 searches only the two seeds, so 女装夏季 is the only phrase found.
        Control<QLineEdit>(window, "编辑框层次")->setText(QStringLiteral("1"));
        Control<QLineEdit>(window, "编辑框延时秒")->setText(QStringLiteral("0"));
        Control<QPushButton>(window, "按钮开始采集")->click();

        QCOMPARE(Control<QPlainTextEdit>(window, "编辑框长尾词")->toPlainText(),
                 QStringLiteral("女装夏季"));
        // Two warnings are kept, one naming 好搜, and the same text appears in the status label. The
        // closing message is a warning, and unwrittenFiles counts 2, one per seed.
        QCOMPARE(window.Warnings().size(), 2);
        QVERIFY(window.Warnings().contains(QStringLiteral("页面格式无法识别：好搜")));
        const QString status = Control<QLabel>(window, "标签状态")->text();
        QVERIFY2(status.contains(QStringLiteral("页面格式无法识别：好搜")), qPrintable(status));
        QCOMPARE(m_prompter.calls.size(), 1);
        QCOMPARE(m_prompter.calls[0].kind, QStringLiteral("warn"));
        QVERIFY(m_prompter.calls[0].text.startsWith(QStringLiteral("长尾词采集完毕！")));
        QCOMPARE(window.LastReport().unwrittenFiles, 2);
    }

    // Stop during the pause after a word ends the run without waiting out the delay.
    void stopEndsTheDelayAtOnce() {
        m_answers = {{QStringLiteral("女装"), {QStringLiteral("女装夏季")}}};
        LongTailWindow window(*m_settings, m_data->path());
        ChooseBaiduOnly(window);
        // A 30-second delay means the 300 ms timer fires while the run is waiting after the first
        // word, in the event loop the blocked click keeps running.
        Control<QLineEdit>(window, "编辑框延时秒")->setText(QStringLiteral("30"));
        auto* start = Control<QPushButton>(window, "按钮开始采集");
        QTimer::singleShot(300, start, [start] {
            QCOMPARE(start->text(), QStringLiteral("停止采集(1)"));
            start->click();
            // The second click turns the button into its stopping state. The run must then end
            // well before the delay runs out, report stopped, and have made only one request.
            QCOMPARE(start->text(), QStringLiteral("正在停止.."));
        });
        QElapsedTimer clock;
        clock.start();
        start->click();
        QVERIFY(clock.elapsed() < 5000);
        QVERIFY(window.LastReport().stopped);
        QCOMPARE(m_server->RequestCount(), 1u);
        QCOMPARE(start->text(), QStringLiteral("开始采集"));
    }

    // While paused nothing is searched; 换词 ends the seed after the word being searched.
    void pauseHoldsAndSwitchMovesOn() {
        m_answers = {{QStringLiteral("女装"), {QStringLiteral("女装夏季")}},
                     {QStringLiteral("女装夏季"), {QStringLiteral("女装夏季新款")}},
                     {QStringLiteral("女鞋"), {QStringLiteral("女鞋品牌")}}};
        LongTailWindow window(*m_settings, m_data->path());
        ChooseBaiduOnly(window);
        Control<QPlainTextEdit>(window, "编辑框关键词")->setPlainText(QStringLiteral("女装\n女鞋"));
        // The delay is 0.2 s and the depth stays at its default of 3. The 100 ms timer pauses the
        // run, and the request count taken then must not have grown by 900 ms.
        Control<QLineEdit>(window, "编辑框延时秒")->setText(QStringLiteral("0.2"));
        auto* pause = Control<QPushButton>(window, "按钮暂停采集");
        auto* change = Control<QPushButton>(window, "按钮换词");
        std::size_t whilePaused = 0;
        QTimer::singleShot(100, pause, [&] {
            pause->click();
            QCOMPARE(pause->text(), QStringLiteral("继续采集"));
            whilePaused = m_server->RequestCount();
        });
        QTimer::singleShot(900, pause, [&] {
            QCOMPARE(m_server->RequestCount(), whilePaused);
            // 换词 is pressed while paused and shows 马上, then the run is resumed. Seed 女装 ends after
            // its current word, so 女装夏季新款 is never collected and 女鞋 follows with 女鞋品牌.
            change->click();
            QCOMPARE(change->text(), QStringLiteral("马上"));
            pause->click();
        });
        Control<QPushButton>(window, "按钮开始采集")->click();
        QCOMPARE(Control<QPlainTextEdit>(window, "编辑框长尾词")->toPlainText(),
                 QStringLiteral("女装夏季\n女鞋品牌"));
        // After the run the pause button reads 暂停采集 again and 换词 is disabled.
        QCOMPARE(pause->text(), QStringLiteral("暂停采集"));
        QVERIFY(!change->isEnabled());
    }

    // Closing during a run is refused with a warning while the window stays in view.
    void closingDuringARunWarnsAndStaysVisible() {
        m_answers = {{QStringLiteral("女装"), {QStringLiteral("女装夏季")}}};
        LongTailWindow window(*m_settings, m_data->path());
        // The window lives on the stack, so close must not delete it; it is shown so that
        // isVisible means something.
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        window.show();
        ChooseBaiduOnly(window);
        Control<QLineEdit>(window, "编辑框延时秒")->setText(QStringLiteral("30"));
        bool visibleDuringWarning = false;
        // The hook runs when a message is shown and records whether the window was still visible
        // at the moment the warning appeared.
        m_prompter.whenShown = [&](const RecordingPrompter::Call& call) {
            if (call.kind == QStringLiteral("warn")) visibleDuringWarning = window.isVisible();
        };
        auto* start = Control<QPushButton>(window, "按钮开始采集");
        // At 200 ms, during the 30-second delay, close is refused while the window stays visible
        // and working; clicking start then stops the run so the outer click can return.
        QTimer::singleShot(200, &window, [&] {
            QVERIFY(!window.close());
            QVERIFY(window.isVisible());
            QVERIFY(window.IsWorking());
            start->click();
        });
        start->click();
        QVERIFY(visibleDuringWarning);
        QCOMPARE(m_prompter.calls[0].text,
                 QStringLiteral("长尾词采集器还在采集中，请先停止再关闭窗口"));
        // Once the run has ended, close is accepted.
        QVERIFY(window.close());
    }

private:
    void ChooseBaiduOnly(QWidget& window) {
        // Leaves 百度 as the only engine (谷歌 and 淘宝 are off by default) and a single seed, 女装.
        for (const char* name : {"选择框搜狗", "选择框好搜"})
            Control<QCheckBox>(window, name)->setChecked(false);
        Control<QPlainTextEdit>(window, "编辑框关键词")->setPlainText(QStringLiteral("女装"));
    }

    QString FileText(const char* seed) const {
        const QString path = m_data->filePath(QStringLiteral("长尾词/") + QString::fromUtf8(seed) +
                                              QStringLiteral(".txt"));
        const auto bytes = ReadFileBytes(path.toStdString());
        return bytes ? QString::fromStdString(Gb18030ToUtf8(*bytes)) : QStringLiteral("<none>");
    }

    RecordingPrompter m_prompter;
    // Constructed after m_prompter and destroyed before it, by declaration order, so the scope
    // covers the whole test object's life.
    ScopedPrompter m_scoped{m_prompter};
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<SettingsFile> m_settings;
    std::unique_ptr<LoopbackServer> m_server;
    // Searched word mapped to the phrases the fake 百度 page returns for it; words not listed get an
    // empty related block.
    Answers m_answers;
};

// QTEST_MAIN creates the application and runs each private slot as a test, calling init before
// every one.
QTEST_MAIN(LongTailWindowTest)
#include "test_longtail_window.moc"
