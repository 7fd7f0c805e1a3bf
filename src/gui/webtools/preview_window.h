#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QTabWidget;

namespace proseloom {

class SafeWebView;

// The window of 预览 (文章生成预览器): the last composed article as text or as a web page, with
// buttons that copy its title or its content. Non-modal; the core panel keeps one and calls
// ShowArticle after each preview.
class PreviewWindow : public QWidget {
    Q_OBJECT
public:
    enum Page { TextPage = 0, WebPage = 1 };

    explicit PreviewWindow(QWidget* parent = nullptr);

    // Shows an article (CR LF breaks): the caption becomes the title and the current page is
    // filled. The web page is written to dataFolder's 程序数据/网页模式.html.
    void ShowArticle(const QString& title, const QString& article, const QString& dataFolder);
    // Shows how many different articles the selection gives, with the full report as tooltip.
    void ShowCapacity(const QString& summary, const QString& details);
    // Switches the page, as a click on its header does (the page is filled again).
    void ShowPage(Page page);

    QString Title() const { return m_title; }
    QString Article() const { return m_article; }
    QString CapacitySummary() const;
    // The address the web view was last sent to; empty before the web page was first shown.
    QUrl WebPageUrl() const { return m_webUrl; }

private:
    void Refresh();
    void ShowWebPage();
    void Navigate(const QUrl& url);
    SafeWebView* WebView();

    QTabWidget* m_tabs = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QLabel* m_capacity = nullptr;
    QWidget* m_webPage = nullptr;
    SafeWebView* m_web = nullptr;  // made on first use: Qt WebEngine is slow to start
    QString m_title;
    QString m_article;
    QString m_dataFolder;
    QUrl m_webUrl;
};

}  // namespace proseloom
