#include "gui/texttools/large_text_box.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>
#include <cstring>

#include "core/textio/text_utils.h"

namespace proseloom {
namespace {

// A preview of one long line stops here, on a character boundary.
constexpr std::size_t kPreviewBytes = 64 * 1024;

std::uint64_t LineCount(std::string_view text) {
    if (text.empty()) return 0;
    const auto breaks = static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n'));
    return breaks + (text.back() == '\n' ? 0 : 1);
}

// True when every line break is CR LF already, so the text is kept without a copy: each LF
// follows a CR, and there are as many CRs as LFs.
bool OnlyCrLf(std::string_view text) {
    const char* p = text.data();
    const char* const end = p + text.size();
    std::size_t lineFeeds = 0;
    while (const void* found = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
        const char* lf = static_cast<const char*>(found);
        if (lf == text.data() || lf[-1] != '\r') return false;
        ++lineFeeds;
        p = lf + 1;
    }
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\r')) == lineFeeds;
}

// The first kPreviewLines lines, at most kPreviewBytes.
std::string_view Preview(std::string_view text) {
    std::size_t end = 0;
    for (std::size_t line = 0; line < LargeTextBox::kPreviewLines && end < text.size(); ++line) {
        const std::size_t lf = text.find('\n', end);
        end = lf == std::string_view::npos ? text.size() : lf + 1;
    }
    if (end > kPreviewBytes) {
        end = kPreviewBytes;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    }
    return text.substr(0, end);
}

QString Grouped(std::uint64_t number) {
    return QLocale(QLocale::Chinese, QLocale::China).toString(static_cast<qulonglong>(number));
}

}  // namespace

LargeTextBox::LargeTextBox(const QString& text, QWidget* parent) : QPlainTextEdit(text, parent) {
    m_bar = new QWidget(this);
    m_note = new QLabel(m_bar);
    m_note->setObjectName(QStringLiteral("大文本说明"));
    m_note->setWordWrap(true);  // a narrow box shows the whole note on two lines
    m_clear = new QPushButton(QStringLiteral("清空"), m_bar);
    m_clear->setObjectName(QStringLiteral("清空大文本"));
    m_clear->setAccessibleName(QStringLiteral("清空全部文本"));
    auto* row = new QHBoxLayout(m_bar);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(m_note, 1);
    row->addWidget(m_clear);
    m_bar->hide();
    connect(m_clear, &QPushButton::clicked, this, &LargeTextBox::Clear);
}

std::shared_ptr<const std::string> LargeTextBox::Text() const {
    // A paste still converting finishes first: the text asked for is the pasted one.
    const_cast<LargeTextBox*>(this)->m_convert.Finish();
    if (m_large) return m_large;
    return std::make_shared<const std::string>(ToCrLf(toPlainText().toStdString()));
}

std::size_t LargeTextBox::Size() const { return m_large ? m_large->size() : Text()->size(); }

LargeTextBox::Prepared LargeTextBox::Prepare(std::string text) {
    if (!OnlyCrLf(text)) text = ToCrLf(text);
    const std::uint64_t lines = LineCount(text);
    return {std::move(text), lines};
}

void LargeTextBox::SetText(std::string text) { SetText(Prepare(std::move(text))); }

void LargeTextBox::SetText(Prepared prepared) {
    m_convert.Finish();  // a paste still converting is replaced, not applied afterwards
    if (prepared.text.size() <= kEditableBytes && prepared.lines <= kEditableLines) {
        Clear();
        setPlainText(QString::fromStdString(ToLf(prepared.text)));
        return;
    }
    m_lines = prepared.lines;
    m_large = std::make_shared<const std::string>(std::move(prepared.text));
    ShowLarge();
}

void LargeTextBox::Clear() {
    m_convert.Finish();
    m_large.reset();
    m_lines = 0;
    m_bar->hide();
    setViewportMargins(0, 0, 0, 0);
    setReadOnly(false);
    clear();
}

void LargeTextBox::ShowLarge() {
    setPlainText(QString::fromStdString(ToLf(Preview(*m_large))));
    setReadOnly(true);
    m_note->setText(Note());
    m_bar->show();
    PlaceNote();
}

QString LargeTextBox::Note() const {
    if (!m_large) return {};
    QString note = u"共 " + Grouped(m_lines) + u" 行（" +
                   QString::number(static_cast<double>(m_large->size()) / (1024 * 1024), 'f', 1) +
                   u" MB），只显示前 " + Grouped(std::min<std::uint64_t>(m_lines, kPreviewLines)) +
                   u" 行，不能在此编辑";
    if (!Kept()) note += QStringLiteral("；超过 1 MB，关闭程序后不保存");
    return note;
}

void LargeTextBox::PasteClipboard() {
    const QString text = QApplication::clipboard()->text();
    if (text.size() <= static_cast<qsizetype>(kEditableBytes)) {
        SetText(text.toStdString());
        return;
    }
    // Millions of lines: the conversion to core's form runs beside the window.
    setReadOnly(true);
    setPlainText(QStringLiteral("正在粘贴……"));
    auto converted = std::make_shared<Prepared>();
    m_convert.Start([text, converted] { *converted = Prepare(text.toStdString()); },
                    [this, converted] { SetText(std::move(*converted)); });
}

void LargeTextBox::CopyToClipboard() {
    m_convert.Finish();
    if (!m_large) {
        QApplication::clipboard()->setText(toPlainText());
        return;
    }
    // The buffer holds CR LF only: dropping every CR gives the desktop's LF text.
    auto text = std::make_shared<QString>();
    m_convert.Start(
        [large = m_large, text] {
            *text = QString::fromUtf8(large->data(), static_cast<qsizetype>(large->size()));
            text->remove(u'\r');
        },
        [text] { QApplication::clipboard()->setText(*text); });
}

void LargeTextBox::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText()) return QPlainTextEdit::insertFromMimeData(source);
    const std::string pasted = source->text().toStdString();
    if (pasted.size() <= kEditableBytes && LineCount(pasted) <= kEditableLines &&
        document()->characterCount() + static_cast<int>(pasted.size()) <=
            static_cast<int>(kEditableBytes))
        return QPlainTextEdit::insertFromMimeData(source);
    // Too much for the widget: the pasted text replaces the selection in the buffer instead.
    const QString shown = toPlainText();
    const QTextCursor cursor = textCursor();
    SetText(shown.left(cursor.selectionStart()).toStdString() + pasted +
            shown.mid(cursor.selectionEnd()).toStdString());
}

void LargeTextBox::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    PlaceNote();
}

void LargeTextBox::PlaceNote() {
    if (m_bar->isHidden()) return;
    // Above the text and beside the scroll bar, as tall as the note needs at this width.
    const int frame = frameWidth();
    const QScrollBar* bar = verticalScrollBar();
    const int across =
        width() - 2 * frame - (bar && bar->isVisibleTo(this) ? bar->sizeHint().width() : 0);
    const int tall =
        m_bar->hasHeightForWidth() ? m_bar->heightForWidth(across) : m_bar->sizeHint().height();
    setViewportMargins(0, tall, 0, 0);
    m_bar->setGeometry(frame, frame, across, tall);
}

}  // namespace proseloom
