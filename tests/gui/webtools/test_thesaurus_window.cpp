/*
 * Tests the thesaurus window by serving its entry and search pages from a loopback server, whose
 * base URL init writes into the window's settings section. A click on the fetch button runs the
 * whole query before returning, so each test checks the result boxes right after it. Timers queued
 * with QTimer::singleShot act during a slow page to stop the query or close the window. Each test
 * gets a fresh folder, settings file and server, while one recording prompter stays installed for
 * the test object's whole life.
 */
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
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
#include "gui/webtools/thesaurus_window.h"
#include "loopback_server.h"

using namespace proseloom;
using proseloom::testing::LoopbackServer;
using proseloom::testing::Route;

namespace {

// Aborts the run with the control's name when no child matches, so a renamed control is reported
// by name instead of crashing on a null pointer.
template <typename W>
W* Control(QWidget& window, const char* name) {
    W* control = window.findChild<W*>(QString::fromUtf8(name));
    if (!control) qFatal("missing control %s", name);
    return control;
}

// Builds an entry page in the layout the window parses: a marker followed by the headword, then
// inside div.text_area14 one paragraph of synonyms and one of antonyms.
std::string EntryPage(const std::string& word, const std::string& synonyms,
                      const std::string& antonyms) {
    return "<html>【词语】" + word + "<div class=\"text_area14\"><p><strong>近义词：</strong>" +
           synonyms + "</p><p><strong>反义词：</strong>" + antonyms + "</p></div></html>";
}

}  // namespace

class ThesaurusWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_settings = std::make_unique<SettingsFile>();
        QVERIFY(m_settings->Open(m_dir->filePath(QStringLiteral("设置.ini")).toStdString()));
        m_server = std::make_unique<LoopbackServer>();
        // 强大's entry is on the third numbered page of its pinyin.
        m_server->Serve("/jfyc/result_qiangda.html", Route{.body = EntryPage("墙大", "x", "y")});
        m_server->Serve("/jfyc/result_qiangda2.html",
                        Route{.body = EntryPage("强大", "壮大  强盛  ", "弱小")});
        m_server->Serve("/jfyc/search_%E5%BC%BA%E5%A4%A7_1.html",
                        Route{.body = "<ul class=\"txt_list_06\"><li><a>强 盛</a></li></ul>"});
        m_server->Serve("/jfyc/result_lv.html", Route{.body = EntryPage("绿", "青", "红")});
        // The 3 s delay gives the stop and close tests time to act while this page is awaited.
        m_server->Serve("/jfyc/result_man.html", Route{.body = "<html>慢</html>", .delayMs = 3000});
        m_settings->SetSection("中文词库查询器");
        // The window builds its request URLs from this key, so every query in these tests goes to
        // the loopback server.
        m_settings->WriteTextKey("网站地址", m_server->Url(""));
    }

    void controlsAndDefaults() {
        ThesaurusWindow window(*m_settings);
        QCOMPARE(window.windowTitle(),
                 QStringLiteral("中文词库查询器 - 可以查近义词、反义词、相关词"));
        QVERIFY(Control<QCheckBox>(window, "选择框查询相关词")->isChecked());
        QVERIFY(!Control<QCheckBox>(window, "选择框自定义返回格式")->isChecked());
        // The default template holds the query word and result placeholders that the template rows
        // below fill in.
        QCOMPARE(Control<QLineEdit>(window, "编辑框组合模板")->text(),
                 QStringLiteral("#查询词#{#结果词#}"));
        QCOMPARE(Control<QLineEdit>(window, "编辑框分隔符")->text(), QStringLiteral("|"));
        QCOMPARE(Control<QPlainTextEdit>(window, "编辑框相关词")->placeholderText(),
                 QStringLiteral("右击“查询”按钮可查询剪贴板的词"));
        QCOMPARE(Control<QPushButton>(window, "按钮获取")->text(), QStringLiteral("获取"));
        SetAccessibleNames(&window);
        QCOMPARE(UnnamedControls(&window), QStringList());
    }

    void formats_data() {
        QTest::addColumn<bool>("custom");
        QTest::addColumn<QString>("synonyms");
        QTest::addColumn<QString>("related");
        // Per-line mode puts all synonyms of both words in one list, but writes one related line
        // per queried word: 强盛 for 强大, and an empty line for 绿, which has no search page. Template
        // mode wraps each word's results joined by the | separator, e.g. 强大{壮大|强盛}.
        QTest::newRow("one per line")
            << false << QStringLiteral("壮大\n强盛\n青\n") << QStringLiteral("强盛\n\n");
        QTest::newRow("template") << true << QStringLiteral("强大{壮大|强盛}\n绿{青}\n")
                                  << QStringLiteral("强大{强盛}\n绿{}\n");
    }

    // Both words found (强大 on its third page), formatted by the template or one per line.
    void formats() {
        QFETCH(bool, custom);
        QFETCH(QString, synonyms);
        QFETCH(QString, related);
        ThesaurusWindow window(*m_settings);
        Control<QCheckBox>(window, "选择框自定义返回格式")->setChecked(custom);
        // The spaces around the separator are trimmed from the queried words.
        Control<QLineEdit>(window, "编辑框词")->setText(QStringLiteral("强大 | 绿"));
        // click() returns only after both words have been fetched and formatted.
        Control<QPushButton>(window, "按钮获取")->click();
        QCOMPARE(Control<QPlainTextEdit>(window, "编辑框近义词")->toPlainText(), synonyms);
        QCOMPARE(Control<QPlainTextEdit>(window, "编辑框相关词")->toPlainText(), related);
        QCOMPARE(Control<QPushButton>(window, "按钮获取")->text(), QStringLiteral("获取"));
        QCOMPARE(Control<QLabel>(window, "标签状态")->text(), QStringLiteral("查询完毕"));
    }

    // A word the site does not hold ends the query, and the window says which.
    void aMissingWordEndsTheQueryVisibly() {
        ThesaurusWindow window(*m_settings);
        // 绿 is fetched, then 没有 has no route and ends the query, so 强大 is never reached and only
        // 绿's results appear.
        Control<QLineEdit>(window, "编辑框词")->setText(QStringLiteral("绿|没有|强大"));
        Control<QPushButton>(window, "按钮获取")->click();
        QCOMPARE(Control<QPlainTextEdit>(window, "编辑框近义词")->toPlainText(),
                 QStringLiteral("青\n"));
        QCOMPARE(Control<QPlainTextEdit>(window, "编辑框反义词")->toPlainText(),
                 QStringLiteral("红\n"));
        QVERIFY(
            Control<QLabel>(window, "标签状态")->text().contains(QStringLiteral("查不到：没有")));
    }

    void rightClickQueriesTheClipboard() {
        ThesaurusWindow window(*m_settings);
        QApplication::clipboard()->setText(QStringLiteral("绿"));
        // Emitting the button's context-menu signal takes the right-click path, which copies the
        // clipboard word into the word box and queries it.
        emit Control<QPushButton>(window, "按钮获取")->customContextMenuRequested(QPoint(1, 1));
        QCOMPARE(Control<QLineEdit>(window, "编辑框词")->text(), QStringLiteral("绿"));
        QCOMPARE(Control<QPlainTextEdit>(window, "编辑框近义词")->toPlainText(),
                 QStringLiteral("青\n"));
    }

    void theButtonStopsAQuery() {
        ThesaurusWindow window(*m_settings);
        Control<QLineEdit>(window, "编辑框词")->setText(QStringLiteral("慢|绿"));
        auto* start = Control<QPushButton>(window, "按钮获取");
        // During the slow page the button shows a progress count; a second click asks for a stop,
        // and the button says so until the query unwinds.
        QTimer::singleShot(200, start, [start] {
            QCOMPARE(start->text(), QStringLiteral("获取中1"));
            start->click();
            QCOMPARE(start->text(), QStringLiteral("停止中"));
        });
        QElapsedTimer clock;
        clock.start();
        start->click();
        // Returning well inside the 3 s page delay, with one request recorded, shows that 绿 was
        // never fetched after the stop.
        QVERIFY(clock.elapsed() < 2500);
        QCOMPARE(m_server->RequestCount(), 1u);
        QCOMPARE(start->text(), QStringLiteral("获取"));
        QVERIFY(Control<QLabel>(window, "标签状态")->text().contains(QStringLiteral("已停止")));
    }

    void settingsAreKeptUnderTheirKeys() {
        {
            ThesaurusWindow window(*m_settings);
            Control<QCheckBox>(window, "选择框自定义返回格式")->setChecked(true);
            Control<QCheckBox>(window, "选择框查询相关词")->setChecked(false);
            Control<QLineEdit>(window, "编辑框组合模板")->setText(QStringLiteral("<#结果词#>"));
            Control<QLineEdit>(window, "编辑框分隔符")->setText(QStringLiteral(","));
            Control<QLineEdit>(window, "编辑框词")->setText(QStringLiteral("强大|绿"));
        }
        m_settings->SetSection("中文词库查询器");
        QCOMPARE(m_settings->ReadTextKey("组合模板"), std::string("<#结果词#>"));
        QCOMPARE(m_settings->ReadTextKey("分隔符"), std::string(","));
        QCOMPARE(m_settings->ReadTextKey("词"), std::string("强大|绿"));
        // A second window must restore the saved checkboxes and separator.
        ThesaurusWindow again(*m_settings);
        QVERIFY(Control<QCheckBox>(again, "选择框自定义返回格式")->isChecked());
        QVERIFY(!Control<QCheckBox>(again, "选择框查询相关词")->isChecked());
        QCOMPARE(Control<QLineEdit>(again, "编辑框分隔符")->text(), QStringLiteral(","));
    }

    // Closing while a page is awaited: the query stops, the window goes once it has returned.
    void closingDuringAQueryStopsAndDeletesLater() {
        // QPointer turns null once the window's deferred deletion has run.
        QPointer<ThesaurusWindow> window = new ThesaurusWindow(*m_settings);
        window->setAttribute(Qt::WA_DeleteOnClose, true);  // as the main window opens it
        window->show();
        Control<QLineEdit>(*window, "编辑框词")->setText(QStringLiteral("慢"));
        QTimer::singleShot(200, window, [window] { window->close(); });
        QElapsedTimer clock;
        clock.start();
        Control<QPushButton>(*window, "按钮获取")->click();
        // Well under the 3 s page delay, so the close cut the fetch short.
        QVERIFY(clock.elapsed() < 2500);
        // The window survives until the blocked click has returned, and its deletion goes through
        // only afterwards.
        QVERIFY(window);
        QTRY_VERIFY(!window);
    }

private:
    // Declared before m_scoped, so it is built first and destroyed last and outlives the scope
    // that installs it.
    RecordingPrompter m_prompter;
    ScopedPrompter m_scoped{m_prompter};
    std::unique_ptr<QTemporaryDir> m_dir;
    // Recreated in init so each test's window reads the settings file that init has just filled.
    std::unique_ptr<SettingsFile> m_settings;
    std::unique_ptr<LoopbackServer> m_server;
};

QTEST_MAIN(ThesaurusWindowTest)
#include "test_thesaurus_window.moc"
