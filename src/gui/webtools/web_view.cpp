#include "gui/webtools/web_view.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <cstdio>

#include "core/textio/files.h"

namespace proseloom {
namespace {

QtMessageHandler g_nextHandler = nullptr;

// Running as root needs the sandbox off, which the engine announces on every start.
void QuietEngineStart(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtInfoMsg && message == QStringLiteral("Sandboxing disabled by user.")) return;
    if (g_nextHandler) {
        g_nextHandler(type, context, message);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    }
}

// One profile for every view: nothing it sees is kept on disk.
QWebEngineProfile* OffTheRecordProfile() {
    static QWebEngineProfile* profile = [] {
        // Chromium will not start as root with its sandbox; read when the engine starts, i.e.
        // with this first profile.
        if (geteuid() == 0) {
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
            g_nextHandler = qInstallMessageHandler(QuietEngineStart);
        }
        // The engine lists its set-up on every start; warnings still show.
        QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
        auto* made =
            new QWebEngineProfile(QCoreApplication::instance());  // no name: off the record
        QWebEngineSettings* settings = made->settings();
        settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        return made;
    }();
    return profile;
}

bool FitsDataUrl(const QByteArray& utf8) { return utf8.size() <= SafeWebView::kDirectLimit; }

}  // namespace

SafeWebView::SafeWebView(QWidget* parent) : QWebEngineView(parent) {
    auto* page = new QWebEnginePage(OffTheRecordProfile(), this);
    // Page settings start from the profile's; set them again so a view never depends on that.
    QWebEngineSettings* settings = page->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    setPage(page);
    connect(this, &QWebEngineView::loadStarted, this, [this] { m_loaded = false; });
    connect(this, &QWebEngineView::loadFinished, this, [this] { OnLoadFinished(); });
}

SafeWebView::~SafeWebView() {
    *m_alive = false;
    // The base class destroys the page, which may still report a load to these handlers.
    disconnect(this, nullptr, this, nullptr);
}

void SafeWebView::ShowHtml(const QString& html) {
    const QByteArray utf8 = html.toUtf8();
    if (FitsDataUrl(utf8)) {
        m_pageDir.reset();
        LoadHtml(html);
        return;
    }
    auto dir = std::make_unique<QTemporaryDir>();
    const QString path = dir->filePath(QStringLiteral("page.html"));
    // The mark tells Chromium the page is UTF-8 whatever its own meta says.
    if (!dir->isValid() || !WriteFileAtomically(QFile::encodeName(path).toStdString(),
                                                std::string("\xEF\xBB\xBF") + utf8.toStdString())) {
        LoadHtml(QStringLiteral("<p>无法显示：页面太大，临时文件也写不成。</p>"));
        return;
    }
    m_pageDir = std::move(dir);
    ShowUrl(QUrl::fromLocalFile(path));
}

void SafeWebView::LoadHtml(const QString& html) {
    m_requested = QUrl(QStringLiteral("about:blank"));
    m_html = html;
    Request();
}

void SafeWebView::ShowUrl(const QUrl& url) {
    m_requested = url;
    m_html.reset();
    Request();
}

void SafeWebView::Request() {
    m_loaded = false;
    m_shownBody.reset();
    ++m_generation;
    // One load at a time, so that a finish always belongs to the page asked for last.
    if (m_inFlight) {
        m_pending = true;
        return;
    }
    Issue();
}

void SafeWebView::Issue() {
    m_inFlight = true;
    if (m_html)
        setHtml(*m_html, m_requested);
    else
        load(m_requested);
}

bool SafeWebView::WaitLoaded(int timeoutMs) {
    if (m_loaded) return true;
    QEventLoop loop;
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    connect(this, &SafeWebView::PageReady, &loop, &QEventLoop::quit);
    loop.exec();
    return m_loaded;
}

void SafeWebView::SetEditable(bool editable) {
    m_editable = editable;
    if (m_loaded) ApplyEditable();
}

void SafeWebView::ApplyEditable() {
    // The isolated world runs even with the page's JavaScript switched off.
    page()->runJavaScript(m_editable ? QStringLiteral("document.designMode = 'on';")
                                     : QStringLiteral("document.designMode = 'off';"),
                          QWebEngineScript::ApplicationWorld);
}

void SafeWebView::OnLoadFinished() {
    m_inFlight = false;
    if (m_pending) {
        // Chromium drops one of two overlapping requests: the newer one waited for this finish.
        m_pending = false;
        Issue();
        return;
    }
    const int generation = m_generation;
    ApplyEditable();
    page()->runJavaScript(QStringLiteral("document.body ? document.body.innerHTML : ''"),
                          QWebEngineScript::ApplicationWorld,
                          [this, alive = m_alive, generation](const QVariant& body) {
                              if (!*alive) return;
                              if (generation != m_generation) return;  // a newer page is on its way
                              m_shownBody = body.toString();
                              m_loaded = true;
                              emit PageReady();
                          });
}

std::optional<QString> SafeWebView::RunScript(const QString& script, int timeoutMs) {
    struct Answer {
        bool done = false;
        QString value;
    };
    auto answer = std::make_shared<Answer>();
    QEventLoop loop;
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    QPointer<QEventLoop> guard(&loop);
    page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                          [answer, guard](const QVariant& value) {
                              answer->done = true;
                              answer->value = value.toString();
                              if (guard) guard->quit();
                          });
    if (!answer->done) loop.exec();
    if (!answer->done) return std::nullopt;
    return answer->value;
}

std::optional<QString> SafeWebView::BodyMarkup(int timeoutMs) {
    if (!m_loaded && !WaitLoaded(timeoutMs)) return std::nullopt;
    return RunScript(QStringLiteral("document.body ? document.body.innerHTML : ''"), timeoutMs);
}

std::optional<QString> SafeWebView::EditedBodyMarkup(int timeoutMs) {
    std::optional<QString> body = BodyMarkup(timeoutMs);
    if (!body || !m_shownBody || *body == *m_shownBody) return std::nullopt;
    return body;
}

}  // namespace proseloom
