#pragma once

#include <QString>
#include <QUrl>
#include <QWebEngineView>
#include <memory>
#include <optional>

class QTemporaryDir;

namespace proseloom {

// The one web view of the program (preview, viewer, compare): an off-the-record profile, no
// JavaScript in the page, no page reading local files. Written markup of any size shows (over
// 2 MB it goes through a temporary file), and the body's markup can be read back, also after the
// user edited it in editable mode.
class SafeWebView : public QWebEngineView {
    Q_OBJECT
public:
    explicit SafeWebView(QWidget* parent = nullptr);
    ~SafeWebView() override;

    // Shows `html` as a document (from about:blank, so relative links lead nowhere).
    void ShowHtml(const QString& html);
    // Loads an address (a file the program wrote, or about:blank).
    void ShowUrl(const QUrl& url);
    // The address last asked for; the view's own url() changes only once the page has loaded.
    QUrl RequestedUrl() const { return m_requested; }
    // False while a page is loading.
    bool IsLoaded() const { return m_loaded; }
    // Waits (processing events) until the page has loaded or `timeoutMs` passed.
    bool WaitLoaded(int timeoutMs = 5000);

    // Editable: the user can change the page's text.
    void SetEditable(bool editable);
    bool IsEditable() const { return m_editable; }

    // The body's markup now; nullopt when the page cannot answer (not loaded, timed out).
    std::optional<QString> BodyMarkup(int timeoutMs = 3000);
    // The body's markup when it differs from what the page showed once loaded, i.e. the user
    // edited it; nullopt otherwise. Taking the markup of an unedited page would replace the
    // shown text with the browser's serialisation of it.
    std::optional<QString> EditedBodyMarkup(int timeoutMs = 3000);

    // Pages up to this many UTF-8 bytes go in directly: Chromium takes a data address of at most
    // 2 MB, and base64 makes the page a third longer. Larger pages go through a temporary file.
    static constexpr qsizetype kDirectLimit = 1536 * 1024 - 4096;

signals:
    // The page has loaded and its starting markup is known.
    void PageReady();

private:
    void LoadHtml(const QString& html);
    // Asks for what was asked for last (the html, else the address) as a new generation.
    void Request();
    void Issue();
    void OnLoadFinished();
    void ApplyEditable();
    std::optional<QString> RunScript(const QString& script, int timeoutMs);

    QUrl m_requested;
    std::optional<QString> m_html;  // the document asked for, when not an address
    bool m_inFlight = false;        // a load was issued and has not finished
    bool m_pending = false;         // a newer request waits for that finish
    bool m_loaded = true;
    bool m_editable = false;
    std::optional<QString> m_shownBody;        // the body's markup right after the page loaded
    std::unique_ptr<QTemporaryDir> m_pageDir;  // the large page's temporary file
    int m_generation = 0;                      // counts loads so stale answers are dropped
    // False from the destructor on: the page may answer a script while the view is torn down.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace proseloom
