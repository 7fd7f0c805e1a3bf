#include <QApplication>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>

#include "gui/webtools/web_view.h"

using namespace proseloom;

namespace {

// What a person's typing does to an editable page, done where the test can wait for it.
void EditBody(SafeWebView& view, const QString& script) {
    bool done = false;
    view.page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                               [&done](const QVariant&) { done = true; });
    QTRY_VERIFY(done);
}

QStringList g_chatter;  // the information messages seen
QtMessageHandler g_testHandler = nullptr;

void Record(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtInfoMsg || type == QtDebugMsg)
        g_chatter << QString::fromUtf8(context.category ? context.category : "") + u": " + message;
    if (g_testHandler) g_testHandler(type, context, message);
}

}  // namespace

class WebViewTest : public QObject {
    Q_OBJECT

private slots:
    // The first web view starts the engine without telling stderr how it was set up; only
    // warnings, when something is wrong, go there. First: the engine starts once per process.
    void firstViewIsQuiet() {
        g_testHandler = qInstallMessageHandler(Record);
        {
            SafeWebView view;
            view.ShowHtml(QStringLiteral("<p>安静</p>"));
            QVERIFY(view.WaitLoaded());
        }
        qInstallMessageHandler(g_testHandler);
        QVERIFY2(g_chatter.isEmpty(), qPrintable(g_chatter.join(u'\n')));
    }

    void offTheRecordWithoutScriptsOrFiles() {
        SafeWebView view;
        QWebEngineProfile* profile = view.page()->profile();
        QVERIFY(profile->isOffTheRecord());
        QWebEngineSettings* settings = view.page()->settings();
        QVERIFY(!settings->testAttribute(QWebEngineSettings::JavascriptEnabled));
        QVERIFY(!settings->testAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls));
        QVERIFY(!settings->testAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls));
        // A script in an article never runs.
        view.ShowHtml(
            QStringLiteral("<p id=\"a\">原文</p><script>document.getElementById('a')"
                           ".textContent = '脚本改过';</script>"));
        QVERIFY(view.WaitLoaded());
        const std::optional<QString> body = view.BodyMarkup();
        QVERIFY(body);
        QVERIFY2(body->contains(QStringLiteral("原文")), qPrintable(*body));
    }

    // Small pages go in directly, large ones through a temporary file; both read back whole.
    void bodyReadBack_data() {
        QTest::addColumn<int>("paragraphs");
        QTest::addColumn<bool>("throughFile");
        QTest::newRow("small") << 3 << false;
        QTest::newRow("over 2 MB") << 80000 << true;
    }

    void bodyReadBack() {
        QFETCH(int, paragraphs);
        QFETCH(bool, throughFile);
        QString html;
        for (int i = 0; i < paragraphs; ++i)
            html += QStringLiteral("<p>第%1段：今天天气不错。</p>").arg(i);
        SafeWebView view;
        view.ShowHtml(html);
        QCOMPARE(view.RequestedUrl().isLocalFile(), throughFile);
        QVERIFY(view.WaitLoaded(20000));
        const std::optional<QString> body = view.BodyMarkup(20000);
        QVERIFY(body);
        QCOMPARE(*body, html);
    }

    // Unedited, the page's markup is never offered in place of the text it shows.
    void editedOnlyAfterAnEdit() {
        SafeWebView view;
        view.SetEditable(true);
        view.ShowHtml(QStringLiteral("甲 &amp; 乙\r\n丙"));
        QVERIFY(view.WaitLoaded());
        QVERIFY(!view.EditedBodyMarkup());
        EditBody(view,
                 QStringLiteral("document.body.insertAdjacentHTML('beforeend', '<b>丁</b>')"));
        const std::optional<QString> edited = view.EditedBodyMarkup();
        QVERIFY(edited);
        QVERIFY2(edited->endsWith(QStringLiteral("<b>丁</b>")), qPrintable(*edited));
        // A new page starts unedited again.
        view.ShowHtml(QStringLiteral("新的"));
        QVERIFY(view.WaitLoaded());
        QVERIFY(!view.EditedBodyMarkup());
    }

    void editableFollowsTheSwitch() {
        SafeWebView view;
        view.ShowHtml(QStringLiteral("文字"));
        QVERIFY(view.WaitLoaded());
        for (bool editable : {true, false}) {
            view.SetEditable(editable);
            QString mode;
            view.page()->runJavaScript(QStringLiteral("document.designMode"),
                                       QWebEngineScript::ApplicationWorld,
                                       [&mode](const QVariant& v) { mode = v.toString(); });
            QTRY_COMPARE(mode, editable ? QStringLiteral("on") : QStringLiteral("off"));
        }
    }
};

int main(int argc, char** argv) {
    // Chromium refuses to start as root with its sandbox; tests may run as root.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    WebViewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_web_view.moc"
