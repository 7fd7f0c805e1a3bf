/*
 * Shows the last composed article either as read-only text or as a web page loaded from a file
 * written into the data folder. ShowArticle stores the title, article and folder and calls
 * Refresh, which also runs on every tab change and fills only the current page. The web page path
 * is taken only once a data folder is known; the web view is made on first use, inside the second
 * tab's layout. Navigate records the address it sends, so WebPageUrl is right before the page has
 * loaded.
 */
#include "gui/webtools/preview_window.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/settings/data_folder.h"
#include "core/textio/files.h"
#include "gui/common/prompter.h"
#include "gui/common/tool_window.h"
#include "gui/webtools/web_view.h"

namespace proseloom {
namespace {

// Put in front of the article's text when ShowWebPage writes the page file.
const char kUtf8Mark[] = "\xEF\xBB\xBF";

QPushButton* CopyButton(QWidget* parent, const char* name, const char* caption) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setAccessibleName(button->text());
    return button;
}

// Turns the article's CR LF breaks into the LF breaks the text box shows: "a\r\nb" becomes "a\nb".
QString DisplayText(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

PreviewWindow::PreviewWindow(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(QStringLiteral("文章生成预览器"));
    CloseOnEscape(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("选择夹预览"));
    m_tabs->setAccessibleName(m_tabs->objectName());
    // Created without a parent; addTab below reparents it to the tab widget, as it does m_webPage.
    m_text = new QPlainTextEdit;
    m_text->setObjectName(QStringLiteral("编辑框预览"));
    m_text->setAccessibleName(m_text->objectName());
    m_text->setReadOnly(true);
    m_webPage = new QWidget;
    m_webPage->setObjectName(QStringLiteral("网页模式"));
    // Gives the web tab an empty margin-free layout; WebView adds the view to it later.
    new QVBoxLayout(m_webPage);
    m_webPage->layout()->setContentsMargins(0, 0, 0, 0);
    m_tabs->addTab(m_text, QStringLiteral("        文本模式        "));
    m_tabs->addTab(m_webPage, QStringLiteral("        网页模式        "));

    auto* copyTitle = CopyButton(this, "按钮复制标题", "复制标题");
    auto* copyArticle = CopyButton(this, "按钮复制内容", "复制内容");
    connect(copyTitle, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(m_title); });
    connect(copyArticle, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(m_article); });
    m_capacity = new QLabel(this);
    m_capacity->setObjectName(QStringLiteral("标签可生成篇数"));
    m_capacity->setAccessibleName(QStringLiteral("可生成篇数"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_capacity);
    buttons->addStretch(1);
    buttons->addWidget(copyTitle);
    buttons->addWidget(copyArticle);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(buttons);
    // Switching tabs fills the page now shown, as ShowPage does.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] { Refresh(); });
    resize(652, 433);
}

void PreviewWindow::ShowArticle(const QString& title, const QString& article,
                                const QString& dataFolder) {
    m_title = title;
    m_article = article;
    m_dataFolder = dataFolder;
    Refresh();
}

void PreviewWindow::ShowCapacity(const QString& summary, const QString& details) {
    m_capacity->setText(summary);
    m_capacity->setToolTip(details);
}

QString PreviewWindow::CapacitySummary() const { return m_capacity->text(); }

void PreviewWindow::ShowPage(Page page) { m_tabs->setCurrentIndex(page); }

void PreviewWindow::Refresh() {
    // Without an article title the window keeps its default caption.
    setWindowTitle(m_title.isEmpty() ? QStringLiteral("文章生成预览器") : m_title);
    if (m_tabs->currentIndex() == WebPage)
        ShowWebPage();
    else
        m_text->setPlainText(DisplayText(m_article));
}

void PreviewWindow::ShowWebPage() {
    // Before ShowArticle there is no folder to write to, so the web tab stays as it is.
    if (m_dataFolder.isEmpty()) return;  // nothing shown yet
    const std::string path = PreviewPagePath(m_dataFolder.toStdString());
    const Status written = WriteFileAtomically(path, kUtf8Mark + m_article.toStdString());
    if (!written) {
        // An old page must not pass for this article.
        Navigate(QUrl(QStringLiteral("about:blank")));
        CurrentPrompter().Warn(
            this, QStringLiteral("文章生成预览器"),
            QStringLiteral("无法写入网页预览文件：%1\n%2")
                .arg(QString::fromStdString(path), QString::fromStdString(written.Message())));
        return;
    }
    // The page is always loaded from the file just written, not from the text in memory.
    Navigate(QUrl::fromLocalFile(QString::fromStdString(path)));
}

// The view's own url() changes only once the page has loaded.
void PreviewWindow::Navigate(const QUrl& url) {
    m_webUrl = url;
    WebView()->ShowUrl(url);
}

SafeWebView* PreviewWindow::WebView() {
    if (m_web) return m_web;
    // Parented to the web tab so it sits in that tab's layout.
    m_web = new SafeWebView(m_webPage);
    m_web->setObjectName(QStringLiteral("网页框预览"));
    m_web->setAccessibleName(m_web->objectName());
    m_webPage->layout()->addWidget(m_web);
    return m_web;
}

}  // namespace proseloom
