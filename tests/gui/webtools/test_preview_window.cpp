/*
 * Checks the article preview window, which shows a title and article either as plain text or as a
 * web page written to a file under a given base folder. init gives each test a fresh temporary
 * folder with the 程序数据 subfolder where that page file is expected, so no test sees a file left by
 * another. The page file is written once the web page is shown and rewritten on each later
 * ShowArticle. A failed write is reported through the installed prompter. A custom main prepares
 * WebEngine before the application exists.
 */
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "gui/common/accessibility.h"
#include "gui/support/recording_prompter.h"
#include "gui/webtools/preview_window.h"

using namespace proseloom;

namespace {

// The CRLF break lets the text page be checked for turning it into a bare LF, and the escaped
// ampersand checks that markup is shown as written rather than decoded.
const QString kArticle = QStringLiteral("<p>第一段</p>\r\n<p>第二段 &amp; 结尾</p>");

// Returns an empty array when the file cannot be opened, so a missing page file compares unequal
// to any expected content.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

}  // namespace

class PreviewWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function; replacing the pointer destroys the previous folder together
    // with any page file in it.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("程序数据")));
        m_pagePath = m_dir->filePath(QStringLiteral("程序数据/网页模式.html"));
    }

    void controlsAndNames() {
        PreviewWindow window;
        QCOMPARE(window.objectName(), QStringLiteral("PreviewWindow"));
        QCOMPARE(window.windowTitle(), QStringLiteral("文章生成预览器"));
        // The fixed size and the tool-window flag are part of the expected layout.
        QCOMPARE(window.size(), QSize(652, 433));
        QVERIFY(window.windowFlags().testFlag(Qt::Tool));
        auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("选择夹预览"));
        QVERIFY(tabs);
        QCOMPARE(tabs->tabText(0), QStringLiteral("        文本模式        "));
        QCOMPARE(tabs->tabText(1), QStringLiteral("        网页模式        "));
        auto* text = window.findChild<QPlainTextEdit*>(QStringLiteral("编辑框预览"));
        QVERIFY(text && text->isReadOnly());
        QCOMPARE(window.findChild<QPushButton*>(QStringLiteral("按钮复制标题"))->text(),
                 QStringLiteral("复制标题"));
        QCOMPARE(window.findChild<QPushButton*>(QStringLiteral("按钮复制内容"))->text(),
                 QStringLiteral("复制内容"));
        window.ShowArticle(QStringLiteral("标题"), kArticle, m_dir->path());
        // The web view is only created once the web page is shown, so the window switches to it
        // before names are checked.
        window.ShowPage(PreviewWindow::WebPage);
        SetAccessibleNames(&window);  // what the program does when a window shows
        QCOMPARE(UnnamedControls(&window), QStringList());
        QCOMPARE(window.findChild<QWebEngineView*>()->accessibleName(),
                 QStringLiteral("网页框预览"));
    }

    // The text page never writes the page file; line breaks show as lines.
    void textPage() {
        PreviewWindow window;
        window.ShowArticle(QStringLiteral("春天的标题"), kArticle, m_dir->path());
        QCOMPARE(window.windowTitle(), QStringLiteral("春天的标题"));
        QCOMPARE(window.findChild<QPlainTextEdit*>()->toPlainText(),
                 QStringLiteral("<p>第一段</p>\n<p>第二段 &amp; 结尾</p>"));
        QVERIFY(!QFile::exists(m_pagePath));
        QVERIFY(!window.findChild<QWebEngineView*>());  // WebEngine not started for text
    }

    void webPage() {
        PreviewWindow window;
        window.ShowArticle(QStringLiteral("标题一"), QStringLiteral("旧"), m_dir->path());
        window.ShowPage(PreviewWindow::WebPage);
        // Expected bytes are the UTF-8 byte-order mark followed by the UTF-8 article.
        QCOMPARE(ReadFile(m_pagePath), QByteArray("\xEF\xBB\xBF") + "旧");
        // A new article while the web page is showing rewrites the same file straight away.
        window.ShowArticle(QStringLiteral("标题二"), kArticle, m_dir->path());
        QCOMPARE(ReadFile(m_pagePath), QByteArray("\xEF\xBB\xBF") + kArticle.toUtf8());
        QCOMPARE(window.windowTitle(), QStringLiteral("标题二"));
        auto* view = window.findChild<QWebEngineView*>(QStringLiteral("网页框预览"));
        QVERIFY(view);
        QCOMPARE(window.WebPageUrl(), QUrl::fromLocalFile(m_pagePath));
        // Pages loaded from the preview file may reach neither other local files nor remote URLs.
        QVERIFY(
            !view->settings()->testAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls));
        QVERIFY(
            !view->settings()->testAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls));
        // Back to text: the same article as text.
        window.ShowPage(PreviewWindow::TextPage);
        QCOMPARE(window.findChild<QPlainTextEdit*>()->toPlainText(),
                 QStringLiteral("<p>第一段</p>\n<p>第二段 &amp; 结尾</p>"));
    }

    void copyButtons_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("expected");
        QTest::newRow("title") << QStringLiteral("按钮复制标题") << QStringLiteral("标题");
        // The article row expects kArticle as given, CRLF included, not the text page's converted
        // form.
        QTest::newRow("article") << QStringLiteral("按钮复制内容") << kArticle;
    }

    void copyButtons() {
        QFETCH(QString, button);
        QFETCH(QString, expected);
        PreviewWindow window;
        window.ShowArticle(QStringLiteral("标题"), kArticle, m_dir->path());
        // Seeding the clipboard with other text ensures the comparison sees what the button
        // copied.
        QApplication::clipboard()->setText(QStringLiteral("别的"));
        QTest::mouseClick(window.findChild<QPushButton*>(button), Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(), expected);
    }

    // A page file that cannot be written is said, and no old page stays in view.
    void writeFailureIsShown() {
        // RecordingPrompter records each prompt instead of showing a dialog, and ScopedPrompter
        // keeps it installed until the test returns.
        RecordingPrompter prompter;
        ScopedPrompter scoped(prompter);
        PreviewWindow window;
        window.ShowArticle(QStringLiteral("标题"), QStringLiteral("旧"), m_dir->path());
        window.ShowPage(PreviewWindow::WebPage);
        QCOMPARE(window.WebPageUrl(), QUrl::fromLocalFile(m_pagePath));
        QVERIFY(QFile::remove(m_pagePath));
        // A folder at the page file's path makes the next write fail.
        QVERIFY(QDir().mkpath(m_pagePath + QStringLiteral("/占位")));  // a folder in its place
        window.ShowArticle(QStringLiteral("标题"), kArticle, m_dir->path());
        QCOMPARE(prompter.calls.size(), 1);
        QCOMPARE(prompter.calls[0].kind, QStringLiteral("warn"));
        QVERIFY2(prompter.calls[0].text.startsWith(QStringLiteral("无法写入网页预览文件：")),
                 qPrintable(prompter.calls[0].text));
        QVERIFY(prompter.calls[0].text.contains(m_pagePath));
        // After the failure the view points at about:blank rather than the stale page.
        QCOMPARE(window.WebPageUrl(), QUrl(QStringLiteral("about:blank")));
    }

private:
    // Held by pointer so init can swap in a new folder for each test.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_pagePath;
};

int main(int argc, char** argv) {
    // Chromium refuses to start as root with its sandbox; tests may run as root.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // WebEngine needs shared OpenGL contexts set before the QApplication is constructed, which
    // QTEST_MAIN leaves no room for.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    PreviewWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_preview_window.moc"
