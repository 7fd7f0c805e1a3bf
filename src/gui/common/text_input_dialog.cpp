/*
 * Modal dialog that shows or collects multi-line text described by a TextRequest. ShowTextDialog
 * refuses to open a second one while one is shown, runs it with exec(), and returns the text only
 * when it was confirmed. The constructor builds the controls, fills in default captions and the
 * start text, and hides the editing tools for display-only requests before sizing the window. Show
 * and hide events keep a global count of open dialogs. Text goes through ToEditor on the way in
 * and FromEditor on the way out, so Text(), Changed() and the append helpers all work in the
 * stored form.
 */
#include "gui/common/text_input_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "core/textio/text_files.h"
#include "core/textio/text_utils.h"
#include "gui/common/prompter.h"

namespace proseloom {
namespace {

// Number of these dialogs currently shown. Only showEvent, hideEvent and the destructor change it;
// IsOpen reads it.
int g_openDialogs = 0;

const QString kTitle = QStringLiteral("澄岫：");
const QString kFileFilter = QStringLiteral("文本文本|*.txt;*.text;*.ini;*.htn;*.html|全部文件|*.*");

// The editor hands out lone LFs; stored texts use CR LF: one conversion for both programs.
QString ToEditor(const QString& text) { return QString::fromStdString(ToLf(text.toStdString())); }

QString FromEditor(const QString& text) {
    return QString::fromStdString(ToCrLf(text.toStdString()));
}

QPushButton* AddButton(QWidget* owner, QLayout* layout, const char16_t* name,
                       const QString& caption) {
    auto* button = new QPushButton(caption, owner);
    button->setObjectName(QString::fromUtf16(name));
    // Stops Enter from clicking whichever button last had focus. Only the close button of a
    // display-only dialog is made the default.
    button->setAutoDefault(false);
    layout->addWidget(button);
    return button;
}

}  // namespace

TextResult ShowTextDialog(const TextRequest& request, QWidget* parent) {
    // Only one text dialog at a time: a second request returns a default result without showing
    // anything.
    if (TextInputDialog::IsOpen()) return {};
    TextInputDialog dialog(request, parent);
    dialog.exec();
    // An unconfirmed dialog, closed by any route, yields empty text even if the user typed
    // something.
    return {dialog.Confirmed(), dialog.Confirmed() ? dialog.Text() : QString()};
}

TextInputDialog::TextInputDialog(const TextRequest& request, QWidget* parent)
    : QDialog(parent), m_request(request) {
    setObjectName(QStringLiteral("TextInputDialog"));
    // A zero or negative margin becomes 5, which BuildControls uses for both the layout margins
    // and the spacing. It must therefore be set before BuildControls runs.
    if (m_request.margin <= 0) m_request.margin = 5;
    BuildControls();
    const bool display = m_request.displayOnly;
    QString caption = m_request.caption;
    if (caption.isEmpty()) caption = display ? QStringLiteral("信息：") : QStringLiteral("输入：");
    setWindowTitle(caption);
    QString prompt = m_request.prompt;
    if (prompt.isEmpty())
        prompt = display ? QStringLiteral("以下为信息详情：") : QStringLiteral("请输入数据：");
    m_prompt->setText(prompt);
    m_text->setPlainText(ToEditor(m_request.startText));
    m_text->setReadOnly(display || m_request.inputMode == TextInputMode::ReadOnly);
    if (display) {
        // Display-only mode keeps just the text and one close button, so OK and the tool row are
        // found by the object names BuildControls gave them and hidden.
        findChild<QWidget*>(QStringLiteral("按钮确定"))->hide();
        findChild<QWidget*>(QStringLiteral("外形框"))->hide();
        m_cancel->setText(QStringLiteral("关闭(&G)"));
        m_cancel->setDefault(true);
    }
    const Qt::ScrollBarPolicy bars =
        m_request.scrollBars ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded;
    m_text->setHorizontalScrollBarPolicy(bars);
    m_text->setVerticalScrollBarPolicy(bars);
    // With the scroll bars forced on, wrapping is off so long lines scroll sideways.
    if (m_request.scrollBars) m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    ApplySize();
}

void TextInputDialog::BuildControls() {
    const int margin = m_request.margin;
    m_prompt = new QLabel(this);
    m_prompt->setObjectName(QStringLiteral("编辑框提示"));
    m_prompt->setWordWrap(true);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("编辑框正文"));

    auto* tools = new QWidget(this);
    tools->setObjectName(QStringLiteral("外形框"));
    auto* toolRow = new QHBoxLayout(tools);
    toolRow->setContentsMargins(0, 0, 0, 0);
    connect(AddButton(tools, toolRow, u"按钮清空", QStringLiteral("清空")), &QPushButton::clicked,
            this, &TextInputDialog::Clear);
    connect(AddButton(tools, toolRow, u"按钮文件名", QStringLiteral("文件名")),
            &QPushButton::clicked, this, &TextInputDialog::AppendFileNames);
    connect(AddButton(tools, toolRow, u"按钮文件", QStringLiteral("内容")), &QPushButton::clicked,
            this, &TextInputDialog::AppendFileContents);
    connect(AddButton(tools, toolRow, u"按钮恢复", QStringLiteral("恢复")), &QPushButton::clicked,
            this, &TextInputDialog::Restore);
    connect(AddButton(tools, toolRow, u"按钮粘贴", QStringLiteral("粘贴")), &QPushButton::clicked,
            this, &TextInputDialog::Paste);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(tools);
    bottom->addStretch(1);
    connect(AddButton(this, bottom, u"按钮确定", QStringLiteral("确定")), &QPushButton::clicked,
            this, &TextInputDialog::Confirm);
    m_cancel = AddButton(this, bottom, u"按钮取消", QStringLiteral("取消"));
    connect(m_cancel, &QPushButton::clicked, this, &TextInputDialog::Cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(margin);
    layout->addWidget(m_prompt);
    layout->addWidget(m_text, 1);
    layout->addLayout(bottom);
}

void TextInputDialog::ApplySize() {
    if (m_request.textWidth > 0 || m_request.textHeight > 0) {
        // Grow or shrink the window by what the text area lacks or has too much.
        const QSize now = m_text->sizeHint();
        // Only the given dimensions change. Example: textWidth 400, textHeight 0 and a hint of
        // 256x192 give 400x192.
        const QSize wanted(m_request.textWidth > 0 ? m_request.textWidth : now.width(),
                           m_request.textHeight > 0 ? m_request.textHeight : now.height());
        // The temporary minimum makes adjustSize fit the window around the wanted text area.
        // Clearing it afterwards lets the user shrink the dialog again.
        m_text->setMinimumSize(wanted);
        adjustSize();
        m_text->setMinimumSize(0, 0);
    } else {
        resize(520, 360);
    }
}

TextInputDialog::~TextInputDialog() {
    if (m_counted) --g_openDialogs;
}

void TextInputDialog::showEvent(QShowEvent* event) {
    // m_counted makes repeated show events count once and pairs each count with one decrement in
    // hideEvent or the destructor.
    if (!m_counted) ++g_openDialogs;
    m_counted = true;
    if (QScreen* screen = this->screen()) {
        const QRect area = screen->geometry();
        // Centres on the full screen geometry, with the vertical centre 15 pixels above the
        // screen's middle.
        move(area.width() / 2 - width() / 2, (area.height() - 30) / 2 - height() / 2);
    }
    if (m_request.maximized) setWindowState(windowState() | Qt::WindowMaximized);
    m_text->setFocus();
    QDialog::showEvent(event);
}

void TextInputDialog::hideEvent(QHideEvent* event) {
    if (m_counted) --g_openDialogs;
    m_counted = false;
    QDialog::hideEvent(event);
}

bool TextInputDialog::IsOpen() { return g_openDialogs > 0; }

QString TextInputDialog::Text() const { return FromEditor(m_text->toPlainText()); }

bool TextInputDialog::Changed() const {
    // Round-tripping startText puts it in the same form that Text() returns, so the comparison is
    // between two texts that both went through the editor form.
    return Text() != FromEditor(ToEditor(m_request.startText));
}

void TextInputDialog::Clear() { m_text->clear(); }

void TextInputDialog::Paste() { m_text->setPlainText(ToEditor(QApplication::clipboard()->text())); }

void TextInputDialog::Restore() {
    // An empty start text has nothing to restore, so the user is told and the current text stays.
    if (m_request.startText.isEmpty()) {
        CurrentPrompter().Inform(this, kTitle, QStringLiteral("启动值为空！"));
        return;
    }
    m_text->setPlainText(ToEditor(m_request.startText));
}

void TextInputDialog::AppendFileNames() {
    const QStringList files = CurrentPrompter().ChooseOpenFiles(
        this, QStringLiteral("选择多个文件，将导入其文件路径"), kFileFilter, {});
    QString text = Text();
    // Each chosen path becomes its own CR LF-terminated line after the current text; a cancelled
    // chooser adds nothing.
    for (const QString& file : files) text += file + u"\r\n";
    m_text->setPlainText(ToEditor(text));
}

void TextInputDialog::AppendFileContents() {
    const QStringList files = CurrentPrompter().ChooseOpenFiles(
        this, QStringLiteral("选择多个文件，将导入其文件内容"), kFileFilter, {});
    QString text = Text();
    // Files in any encoding the program reads (GBK, UTF-8, UTF-16...) come in as the same text.
    for (const QString& path : files) {
        const ReadTextResult read = ReadTextFile(path.toStdString());
        // A file that fails to open is skipped without a message. Each file that is read ends with
        // a line break.
        if (read.opened) text += QString::fromStdString(read.text) + u"\r\n";
    }
    m_text->setPlainText(ToEditor(text));
}

void TextInputDialog::Confirm() {
    // Sets the flag that ShowTextDialog reads. done() ends exec() directly, without passing
    // through reject().
    m_confirmed = true;
    done(Accepted);
}

void TextInputDialog::Cancel() {
    m_confirmed = false;
    // The Cancel button closes without the discard question. That question is asked in reject(),
    // which Escape and the window's close button reach.
    done(Rejected);
}

void TextInputDialog::reject() {
    // Display-only dialogs and unchanged text close at once. Changed text closes only if the user
    // agrees to discard it; answering No keeps the dialog open with its text.
    if (!m_request.displayOnly && Changed() &&
        !CurrentPrompter().AskYesNo(this, kTitle, QStringLiteral("内容已被改动，是否要放弃？")))
        return;
    m_confirmed = false;
    QDialog::reject();
}

}  // namespace proseloom
