/*
 * Reads a page's source into a plain-text box, searches it, and can show it rendered in a web view
 * stacked over that box. Read fetches on the window's own thread and pumps events through the
 * fetch's progress callback, so the stop flag set by a second press, by closeEvent or by
 * StopForExit is seen by the fetch's stop callback. The browser check box, Read, PasteSource and
 * Find all end in ApplyBrowserMode, which picks the stack's page and creates the web view the
 * first time it is needed. Control states are loaded on first show and saved in the destructor
 * under kSection.
 */
#include "gui/webtools/page_source_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include "core/settings/settings_file.h"
#include "core/web/fetch.h"
#include "core/web/relative_addresses.h"
#include "gui/common/caption_flash.h"
#include "gui/common/control_persistence.h"
#include "gui/common/tool_window.h"
#include "gui/webtools/fetch_settings.h"
#include "gui/webtools/web_view.h"

namespace proseloom {
namespace {

// Settings section that LoadControls and SaveControls use for this window's controls.
const char* kSection = "网页代码查看器";

// Makes a right click emit customContextMenuRequested instead of opening a menu, and runs onRight
// then; the lambda keeps its own copy of onRight, because the reference parameter does not outlive
// this call.
QPushButton* RightClickable(QPushButton* button, const std::function<void()>& onRight) {
    button->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(button, &QWidget::customContextMenuRequested, button,
                     [onRight] { onRight(); });
    return button;
}

// Sets the object name from UTF-8 and returns the same pointer, so a control can be created and
// named in one expression.
template <typename Widget>
Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(QString::fromUtf8(name));
    return widget;
}

}  // namespace

PageSourceWindow::PageSourceWindow(SettingsFile& settings, QWidget* parent)
    : QWidget(parent), m_settings(settings) {
    setObjectName(QStringLiteral("PageSourceWindow"));
    setWindowTitle(QStringLiteral("网页代码查看器 - 右键单击读取按钮，自动补全相对地址"));
    BuildControls();
    resize(820, 560);
    CloseOnEscape(this);
}

PageSourceWindow::~PageSourceWindow() {
    // Saves only if showEvent has loaded the saved states; a window that was never shown would
    // otherwise write its default control states over them.
    if (m_restored) SaveControls(m_settings, this, {.section = QString::fromUtf8(kSection)});
}

void PageSourceWindow::BuildControls() {
    m_address = Named(new QLineEdit(this), "编辑框网址");
    auto* pasteAddress = Named(new QPushButton(QStringLiteral("粘贴"), this), "按钮粘贴网址");
    connect(pasteAddress, &QPushButton::clicked, this,
            [this] { m_address->setText(QApplication::clipboard()->text()); });
    RightClickable(pasteAddress, [this] { PasteSource(); });
    m_read = Named(new QPushButton(QStringLiteral("读取网址"), this), "按钮读取");
    // Reads Ctrl at the moment of the click, not when the controls are built.
    const auto ctrl = [] {
        return QApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
    };
    connect(m_read, &QPushButton::clicked, this, [this, ctrl] { Read(false, ctrl()); });
    RightClickable(m_read, [this, ctrl] { Read(true, ctrl()); });
    m_encoding = Named(new QComboBox(this), "组合框文件编码");
    m_encoding->addItems(
        {QStringLiteral("自动解码"), QStringLiteral("GBK"), QStringLiteral("Utf8")});
    m_browser = Named(new QCheckBox(QStringLiteral("浏览器查看"), this), "选择框浏览器模式");
    connect(m_browser, &QCheckBox::toggled, this, [this] { ApplyBrowserMode(); });

    m_source = Named(new QPlainTextEdit(this), "编辑框代码");
    m_source->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_stack = new QStackedWidget(this);
    m_stack->addWidget(m_source);

    auto* panel = Named(new QWidget(this), "画板1");
    m_keyword = Named(new QLineEdit(panel), "编辑框关键字");
    connect(m_keyword, &QLineEdit::returnPressed, this, [this] { Find(false); });
    auto* pasteKeyword = Named(new QPushButton(QStringLiteral("粘贴"), panel), "按钮粘贴关键字");
    connect(pasteKeyword, &QPushButton::clicked, this,
            [this] { m_keyword->setText(QApplication::clipboard()->text()); });
    m_find = Named(new QPushButton(QStringLiteral("查找字符"), panel), "按钮查找字符");
    connect(m_find, &QPushButton::clicked, this, [this] { Find(false); });
    RightClickable(m_find, [this] { Find(true); });
    m_ignoreCase = Named(new QCheckBox(QStringLiteral("忽视大小写"), panel), "选择框忽略大小写");
    // Only the starting state: LoadControls on first show can replace it.
    m_ignoreCase->setChecked(true);
    pasteAddress->setAccessibleName(QStringLiteral("粘贴网址"));
    pasteKeyword->setAccessibleName(QStringLiteral("粘贴关键字"));
    m_address->setAccessibleName(QStringLiteral("网址"));
    m_keyword->setAccessibleName(QStringLiteral("关键字"));
    m_source->setAccessibleName(QStringLiteral("网页代码"));

    auto* top = new QHBoxLayout;
    top->addWidget(m_address, 1);
    for (QWidget* w :
         std::initializer_list<QWidget*>{pasteAddress, m_read, m_encoding, m_browser}) {
        top->addWidget(w);
    }
    auto* bottom = new QHBoxLayout(panel);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(m_keyword, 1);
    for (QWidget* w : std::initializer_list<QWidget*>{pasteKeyword, m_find, m_ignoreCase}) {
        bottom->addWidget(w);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_stack, 1);
    layout->addWidget(panel);
}

void PageSourceWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Loads the saved states only once, on the first show, not on every show.
    if (m_restored) return;
    m_restored = true;
    LoadControls(m_settings, this, {.section = QString::fromUtf8(kSection)});
    ApplyBrowserMode();
}

void PageSourceWindow::closeEvent(QCloseEvent* event) {
    if (m_reading) {
        // The read returns through this window's code: stop it and close once it has.
        m_stop = true;
        m_closeAfterRead = true;
        // Hiding makes the window look closed at once; Read sees m_closeAfterRead on return and
        // posts the real close, which passes because m_reading is false by then.
        hide();
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void PageSourceWindow::Read(bool complete, bool worker) {
    // A press during a read only asks the running FetchPage to stop; this call returns at once and
    // the first call finishes the read.
    if (m_reading) {
        m_stop = true;
        return;
    }
    const std::string address = m_address->text().toStdString();
    FetchRequest request;
    request.address = address;
    // The combo index matches TextEncoding's order; std::max turns the -1 of a combo with no
    // current item into 0.
    request.encoding = static_cast<TextEncoding>(std::max(0, m_encoding->currentIndex()));
    const bool https = m_address->text().contains(QStringLiteral("https://"), Qt::CaseInsensitive);
    // Any https address uses the worker transport, as does a read with Ctrl held; every other read
    // uses the request object.
    request.transport = (https || worker) ? FetchTransport::Worker : FetchTransport::RequestObject;
    request.limits = FetchLimitsOf(m_settings);
    m_reading = true;
    m_stop = false;
    m_read->setText(QStringLiteral("读取中.."));
    const FetchResult result = FetchPage(
        request, [](const FetchProgress&) { QCoreApplication::processEvents(); },
        [this] { return m_stop; });
    m_reading = false;
    m_read->setText(QStringLiteral("读取网址"));
    if (m_closeAfterRead) {
        // The close is posted rather than called, so it runs only after this call has left the
        // window's code.
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    const std::string text =
        complete && result.Ok() ? CompleteRelativeAddresses(address, result.text) : result.text;
    m_source->setPlainText(QString::fromStdString(text));
    // A failure's message goes in the button's tooltip; a success clears it.
    m_read->setToolTip(result.Ok() ? QString() : QString::fromStdString(result.status.Message()));
    ApplyBrowserMode();
}

void PageSourceWindow::PasteSource() {
    m_source->setPlainText(QApplication::clipboard()->text());
    // setChecked emits toggled only when the state changes, so the explicit call below still
    // renders the text when the box was already checked.
    m_browser->setChecked(true);
    ApplyBrowserMode();
}

void PageSourceWindow::ApplyBrowserMode() {
    if (!m_browser->isChecked()) {
        m_stack->setCurrentWidget(m_source);
        return;
    }
    if (!m_web) {
        m_web = Named(new SafeWebView(m_stack), "网页框");
        m_web->setAccessibleName(QStringLiteral("网页框"));
        m_stack->addWidget(m_web);
    }
    // The view is refilled from the source box on every call, so edits to the source show up the
    // next time browser mode is applied.
    m_web->ShowHtml(m_source->toPlainText());
    m_stack->setCurrentWidget(m_web);
}

void PageSourceWindow::Find(bool backward) {
    // Search results can only be selected in the source box, so browser mode is turned off first.
    m_browser->setChecked(false);
    const QString word = m_keyword->text();
    const QString text = m_source->toPlainText();
    const Qt::CaseSensitivity cs =
        m_ignoreCase->isChecked() ? Qt::CaseInsensitive : Qt::CaseSensitive;
    QTextCursor cursor = m_source->textCursor();
    const qsizetype start = cursor.selectionStart();
    qsizetype at = -1;
    if (!word.isEmpty()) {
        if (backward) {
            // Backward search begins one place before the selection, so the selected match is
            // skipped; at position 0 it goes straight to the wrap from the end below.
            at = start > 0 ? text.lastIndexOf(word, start - 1, cs) : -1;
            if (at < 0) at = text.lastIndexOf(word, -1, cs);
        } else {
            // Forward search skips word.size() characters after the selection start: in "abcabc"
            // with "abc" selected at 0 the search starts at 3 and finds 3; from 3 it starts at 6,
            // finds nothing and wraps to 0.
            at = text.indexOf(word, start + word.size(), cs);
            if (at < 0) at = text.indexOf(word, 0, cs);
        }
    }
    if (at < 0) {
        // An empty keyword also lands here, since at stays -1.
        FlashCaption(m_find, QStringLiteral("找不到！"), 1000);
        return;
    }
    cursor.setPosition(static_cast<int>(at));
    cursor.setPosition(static_cast<int>(at + word.size()), QTextCursor::KeepAnchor);
    m_source->setTextCursor(cursor);
}

}  // namespace proseloom
