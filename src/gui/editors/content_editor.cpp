/*
 * Implements the editor widget that wraps a Scintilla control for template and element texts. The
 * nested ScintillaView routes the context menu to its owner, hands drops of local files to the
 * owner's DropFiles, converts text coming in from the clipboard or a drop to CR LF, and strips
 * display breaks from text going out. ContentEditor configures styles, margins and wrapping, adds
 * display breaks to text it puts into the control and removes them from text it reads back. Index
 * changes are forwarded to the highlighter and the automatic input, and each one also drops the
 * cached name-wrapping table.
 */
#include "gui/editors/content_editor.h"

#include <Qsci/qsciscintillabase.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QMenu>
#include <QMimeData>
#include <QUrl>
#include <QVBoxLayout>
#include <array>

#include "core/editing/content_editing.h"
#include "core/editing/display_breaks.h"
#include "core/editing/wrap_known_names.h"
#include "core/textio/text_utils.h"
#include "gui/common/font_choice.h"
#include "gui/editors/auto_input.h"
#include "gui/editors/reference_highlighter.h"
#include "gui/editors/scintilla_text.h"

namespace proseloom {
namespace {

using Sci = QsciScintillaBase;

// Shared by the line-number margin and the caret line.
const QColor kPanelGrey(236, 236, 236);

// Copies the bytes of the view into a new array.
QByteArray Bytes(std::string_view text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// Borrows the array's bytes; the view is valid only while that array lives.
std::string_view View(const QByteArray& bytes) {
    return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Every URL a local file: a file drop, not a text drop.
QStringList DroppedFiles(const QMimeData* data) {
    // No URLs, or any URL that is not a local file, gives an empty list, so a mixed drop falls
    // back to the control's own text drop handling.
    QStringList paths;
    if (!data || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) return {};
        paths << url.toLocalFile();
    }
    return paths;
}

int DecimalDigits(long value) {
    // Counts decimal digits by dividing by ten: 1234 gives 4; every value below 10, zero and
    // negatives included, gives 1.
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

}  // namespace

QColor ElementTypeColor(int type) {
    static const std::array<QColor, 5> colors = {QColor(128, 0, 128), QColor(0, 128, 0),
                                                 QColor(128, 0, 0), QColor(255, 0, 0),
                                                 QColor(88, 48, 224)};
    // Types 0 to 4 pick their colour, which ApplySettings gives to styles 1 to 5; any other type
    // is black.
    return type >= 0 && type < 5 ? colors[type] : QColor(0, 0, 0);
}

QString EditorFontFamily(const QString& name) {
    // 宋体 maps to the Song family found on the system, or stays as given when none is found.
    if (name == QStringLiteral("宋体")) {
        const QString song = SongFontFamily();
        return song.isEmpty() ? name : song;
    }
    if (name == QStringLiteral("Consolas")) {
        // Consolas maps to the first of these monospaced families that is installed, matched
        // without case, else to the system's fixed-width font.
        const QStringList installed = QFontDatabase::families();
        for (const QString& family :
             {QStringLiteral("Consolas"), QStringLiteral("DejaVu Sans Mono"),
              QStringLiteral("Liberation Mono"), QStringLiteral("Noto Sans Mono")}) {
            if (installed.contains(family, Qt::CaseInsensitive)) return family;
        }
        return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    }
    return name;
}

// The Scintilla control with the editor's own context menu, drops and paste conversion.
class ContentEditor::ScintillaView : public QsciScintillaBase {
public:
    ScintillaView(ContentEditor* owner) : QsciScintillaBase(owner), m_owner(owner) {}

protected:
    void contextMenuEvent(QContextMenuEvent* event) override {
        // BuildContextMenu hands over ownership, so the menu is deleted once exec returns.
        std::unique_ptr<QMenu> menu(m_owner->BuildContextMenu(this));
        menu->exec(event->globalPos());
    }

    void dragEnterEvent(QDragEnterEvent* event) override {
        // Drags that are not file drops go to the control unchanged, so dragging text keeps
        // working; file drags are accepted only when the owner takes them.
        if (DroppedFiles(event->mimeData()).isEmpty())
            return QsciScintillaBase::dragEnterEvent(event);
        if (m_owner->AcceptsFileDrops()) {
            event->acceptProposedAction();
        } else {
            event->ignore();
        }
    }

    void dragMoveEvent(QDragMoveEvent* event) override {
        if (DroppedFiles(event->mimeData()).isEmpty())
            return QsciScintillaBase::dragMoveEvent(event);
        if (m_owner->AcceptsFileDrops()) {
            event->acceptProposedAction();
        } else {
            event->ignore();
        }
    }

    void dropEvent(QDropEvent* event) override {
        const QStringList files = DroppedFiles(event->mimeData());
        // Accepted file drops replace the whole text with the paths instead of inserting text.
        if (files.isEmpty()) return QsciScintillaBase::dropEvent(event);
        if (!m_owner->AcceptsFileDrops()) {
            event->ignore();
            return;
        }
        event->acceptProposedAction();
        m_owner->DropFiles(files);
    }

    // Pasted and dropped text arrives with CR LF line ends. (No display breaks here: the
    // control's paste turns every line break into CR LF.)
    QByteArray fromMimeData(const QMimeData* source, bool& rectangular) const override {
        // The rectangular flag is passed through from the control's own conversion.
        return Bytes(ToCrLf(View(QsciScintillaBase::fromMimeData(source, rectangular))));
    }

    // Copied and dragged text leaves without the display breaks.
    QMimeData* toMimeData(const QByteArray& text, bool rectangular) const override {
        // Display breaks are removed before the control builds the MIME data.
        return QsciScintillaBase::toMimeData(Bytes(WithoutDisplayBreaks(View(text))), rectangular);
    }

private:
    ContentEditor* m_owner;
};

ContentEditor::ContentEditor(const QString& accessibleName, ScrollMode mode, QWidget* parent,
                             const EditorStyle& baseStyle)
    : QWidget(parent), m_view(new ScintillaView(this)), m_baseStyle(baseStyle), m_mode(mode) {
    // The control fills the widget with no margin around it.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    resize(400, 350);
    m_view->setAccessibleName(accessibleName);
    m_view->setAcceptDrops(true);
    // ApplySettings uses only m_baseStyle and m_mode, which are set before the body runs; the
    // highlighter and the automatic input are created after it.
    ApplySettings();
    m_highlighter = new ReferenceHighlighter(m_view);
    m_autoInput = new AutoInput(m_view);
    // The margin width is checked on every UI update, so it widens as the line count gains digits.
    connect(m_view, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) { UpdateMarginWidth(); });
    UpdateMarginWidth();
}

ContentEditor::~ContentEditor() = default;

QsciScintillaBase* ContentEditor::Control() const { return m_view; }

void ContentEditor::ApplyStyle(int index, const EditorStyle& style) {
    // The byte array holds the UTF-8 family name alive until the style message is sent.
    const QByteArray font = EditorFontFamily(style.font).toUtf8();
    m_view->SendScintilla(Sci::SCI_STYLESETFONT, index, font.constData());
    m_view->SendScintilla(Sci::SCI_STYLESETSIZE, index, style.size);
    m_view->SendScintilla(Sci::SCI_STYLESETFORE, index, style.fore);
    m_view->SendScintilla(Sci::SCI_STYLESETBACK, index, style.back);
    m_view->SendScintilla(Sci::SCI_STYLESETBOLD, index, style.bold);
    m_view->SendScintilla(Sci::SCI_STYLESETITALIC, index, style.italic);
    m_view->SendScintilla(Sci::SCI_STYLESETUNDERLINE, index, style.underline);
}

void ContentEditor::ApplySettings() {
    // With the UTF-8 code page every position the control reports is a byte offset, which is what
    // Selection and Select pass on.
    m_view->SendScintilla(Sci::SCI_SETCODEPAGE, Sci::SC_CP_UTF8);
    m_view->SendScintilla(Sci::SCI_SETEOLMODE, Sci::SC_EOL_CRLF);
    m_view->SendScintilla(Sci::SCI_SETPASTECONVERTENDINGS, 1);
    ApplyStyle(Sci::STYLE_DEFAULT, m_baseStyle);
    // STYLECLEARALL copies the default style to all styles, so it must follow STYLE_DEFAULT and
    // come before the per-type styles, which it would otherwise overwrite.
    m_view->SendScintilla(Sci::SCI_STYLECLEARALL);
    for (int type = 0; type < 5; ++type) {
        EditorStyle style = m_baseStyle;
        style.fore = ElementTypeColor(type);
        // Element type 0 to 4 goes to style 1 to 5, each the base style with only its foreground
        // changed.
        ApplyStyle(type + 1, style);
    }
    // Line numbers keep the default size of an EditorStyle, in a monospaced family on the panel
    // grey.
    EditorStyle numbers;
    numbers.font = QStringLiteral("Consolas");
    numbers.fore = QColor(128, 128, 0);
    numbers.back = kPanelGrey;
    ApplyStyle(Sci::STYLE_LINENUMBER, numbers);
    // Margin 0 is hidden and margin 1 shows line numbers without markers; its width comes from
    // UpdateMarginWidth.
    m_view->SendScintilla(Sci::SCI_SETMARGINWIDTHN, 0, 0L);
    m_view->SendScintilla(Sci::SCI_SETMARGINTYPEN, 1, Sci::SC_MARGIN_NUMBER);
    m_view->SendScintilla(Sci::SCI_SETMARGINMASKN, 1, 0L);
    m_view->SendScintilla(Sci::SCI_SETMARGINCURSORN, 1, Sci::SC_CURSORARROW);
    const bool wrapped = m_mode == ScrollMode::Wrapped;
    m_view->SendScintilla(Sci::SCI_SETHSCROLLBAR, !wrapped);
    m_view->SendScintilla(Sci::SCI_SETVSCROLLBAR, 1);
    m_view->SendScintilla(Sci::SCI_SETWRAPMODE, wrapped ? Sci::SC_WRAP_CHAR : Sci::SC_WRAP_NONE);
    if (!wrapped) {
        // A scroll width of 1 with tracking lets the horizontal range grow to the widest line
        // shown, instead of starting at the control's default width.
        m_view->SendScintilla(Sci::SCI_SETSCROLLWIDTH, 1);
        m_view->SendScintilla(Sci::SCI_SETSCROLLWIDTHTRACKING, 1);
    }
    m_view->SendScintilla(Sci::SCI_SETCARETLINEVISIBLE, 1);
    m_view->SendScintilla(Sci::SCI_SETCARETLINEBACK, kPanelGrey);
    m_view->SendScintilla(Sci::SCI_SETSELFORE, 1, QColor(255, 255, 255));
    m_view->SendScintilla(Sci::SCI_SETSELBACK, 1, QColor(51, 126, 229));
}

void ContentEditor::UpdateMarginWidth() {
    const long lines = m_view->SendScintilla(Sci::SCI_GETLINECOUNT);
    // Nine pixels per digit plus five: 120 lines have 3 digits and give a 32-pixel margin.
    m_view->SendScintilla(Sci::SCI_SETMARGINWIDTHN, 1, 9L * DecimalDigits(lines) + 5);
}

void ContentEditor::SetElementIndex(const ElementIndex* index) {
    m_index = index;
    // The highlighter takes the index pointer itself; IndexChanged then rebuilds the candidates
    // and restyles.
    m_highlighter->SetIndex(index);
    IndexChanged();
}

void ContentEditor::IndexChanged() {
    m_autoInput->SetIndex(m_index);
    // Dropping the cached table makes the next WrapKnownNames rebuild it from the current index.
    m_wrapNames.reset();
    m_highlighter->RestyleAll();
}

void ContentEditor::ElementsRemoved(const std::vector<std::size_t>& candidatePositions) {
    // Only the candidates at the given positions are dropped instead of rebuilding from the index.
    m_autoInput->RemoveCandidatesAt(candidatePositions);
    m_wrapNames.reset();
    m_highlighter->RestyleAll();
}

void ContentEditor::SetText(std::string_view text) {
    // Line ends are made CR LF first, then over-long lines are split for display.
    const std::string lines = WithDisplayBreaks(ToCrLf(text));
    const bool readOnly = IsReadOnly();
    // Read-only is lifted for the load and restored afterwards, and the undo buffer is emptied, so
    // loading a text cannot be undone.
    m_view->SendScintilla(Sci::SCI_SETREADONLY, 0);
    m_view->SendScintilla(Sci::SCI_CLEARALL);
    m_view->SendScintilla(Sci::SCI_APPENDTEXT, lines.size(), lines.data());
    m_view->SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
    m_view->SendScintilla(Sci::SCI_SETREADONLY, readOnly);
    m_highlighter->RestyleAll();
    UpdateMarginWidth();
}

// The control's text with the display breaks taken out.
std::string ContentEditor::GetText() const { return WithoutDisplayBreaks(TextView()); }

void ContentEditor::InsertText(std::string_view text) {
    if (IsReadOnly()) return;
    // The inserted text gets the same CR LF and display-break conversion as SetText.
    ReplaceRange(*m_view, m_view->SendScintilla(Sci::SCI_GETSELECTIONSTART),
                 m_view->SendScintilla(Sci::SCI_GETSELECTIONEND), WithDisplayBreaks(ToCrLf(text)));
}

std::string_view ContentEditor::TextView() const {
    // A view into the control's own buffer, display breaks included.
    return TextRange(*m_view, 0, m_view->SendScintilla(Sci::SCI_GETLENGTH));
}

std::pair<std::size_t, std::size_t> ContentEditor::Selection() const {
    return {static_cast<std::size_t>(m_view->SendScintilla(Sci::SCI_GETSELECTIONSTART)),
            static_cast<std::size_t>(m_view->SendScintilla(Sci::SCI_GETSELECTIONEND))};
}

void ContentEditor::Select(std::size_t start, std::size_t end) {
    // Offsets are byte positions; SCROLLCARET brings the caret end of the selection into view.
    m_view->SendScintilla(Sci::SCI_SETSEL, static_cast<long>(start), static_cast<long>(end));
    m_view->SendScintilla(Sci::SCI_SCROLLCARET);
}

bool ContentEditor::ReplaceSpan(std::size_t start, std::size_t end, std::string_view text) {
    if (IsReadOnly()) return false;
    // The undo bracket makes the replacement a single undo step.
    m_view->SendScintilla(Sci::SCI_BEGINUNDOACTION);
    ReplaceRange(*m_view, static_cast<long>(start), static_cast<long>(end), text);
    m_view->SendScintilla(Sci::SCI_ENDUNDOACTION);
    // The new text is selected by its byte length, so a search from the selection continues after
    // it.
    Select(start, start + text.size());
    return true;
}

void ContentEditor::SetReadOnly(bool readOnly) {
    m_view->SendScintilla(Sci::SCI_SETREADONLY, readOnly);
}

bool ContentEditor::IsReadOnly() const { return m_view->SendScintilla(Sci::SCI_GETREADONLY) != 0; }

void ContentEditor::SetHighlightOff(bool off, bool applyNow) {
    m_highlighter->SetOff(off);
    if (applyNow) m_highlighter->RestyleAll();
}

bool ContentEditor::IsHighlightOff() const { return m_highlighter->IsOff(); }

void ContentEditor::SetAutoInputOff(bool off) { m_autoInput->SetOff(off); }

bool ContentEditor::IsAutoInputOff() const { return m_autoInput->IsOff(); }

void ContentEditor::SetFileDropsEnabled(bool enabled) { m_fileDrops = enabled; }

// A read-only editor refuses file drops even when they are enabled.
bool ContentEditor::AcceptsFileDrops() const { return m_fileDrops && !IsReadOnly(); }

void ContentEditor::DropFiles(const QStringList& paths) {
    // One path per line, joined with CR LF; going through SetText also clears the undo history
    // before the signal is sent.
    SetText(View(paths.join(QStringLiteral("\r\n")).toUtf8()));
    emit filesDropped();
}

void ContentEditor::SetStyle(int index, const EditorStyle& style) {
    // Indexes outside 0 to STYLE_MAX are ignored; style 0 also becomes the base style that
    // GetBaseStyle returns.
    if (index < 0 || index > Sci::STYLE_MAX) return;
    if (index == 0) m_baseStyle = style;
    ApplyStyle(index, style);
}

void ContentEditor::HighlightAll() { m_highlighter->RestyleAll(); }

void ContentEditor::HighlightLine(int line) { m_highlighter->RestyleLine(line); }

void ContentEditor::WrapSelection() {
    const long start = m_view->SendScintilla(Sci::SCI_GETSELECTIONSTART);
    const long end = m_view->SendScintilla(Sci::SCI_GETSELECTIONEND);
    // An empty selection or a read-only editor leaves the text alone.
    if (start == end || IsReadOnly()) return;
    // The brackets are three UTF-8 bytes each, so the text grows by six bytes.
    const std::string wrapped = "【" + std::string(TextRange(*m_view, start, end - start)) + "】";
    ReplaceRange(*m_view, start, end, wrapped);
}

void ContentEditor::WrapKnownNames() {
    if (!m_index || IsReadOnly()) return;
    // The table is built once and reused until IndexChanged or ElementsRemoved resets it.
    if (!m_wrapNames) {
        m_wrapNames = std::make_shared<WrapNames>(PrepareWrapNames(KnownElementNames(*m_index)));
    }
    // Wrapping works on the text without display breaks, and the breaks are added back before the
    // text returns to the control.
    const std::string text = GetText();
    const std::string wrapped = proseloom::WrapKnownNames(text, *m_wrapNames);
    // An unchanged text makes no edit, so no empty undo step appears.
    if (wrapped == text) return;
    const long caret = m_view->SendScintilla(Sci::SCI_GETCURRENTPOS);
    ReplaceRange(*m_view, 0, m_view->SendScintilla(Sci::SCI_GETLENGTH), WithDisplayBreaks(wrapped));
    // The caret returns to its old byte offset, clamped to the length of the wrapped text.
    m_view->SendScintilla(Sci::SCI_GOTOPOS, std::min<long>(caret, wrapped.size()));
    m_highlighter->RestyleAll();
}

void ContentEditor::PasteAll() {
    if (IsReadOnly()) return;
    // The clipboard text is taken as UTF-8 and gets the same line-end and display-break conversion
    // as SetText.
    const QByteArray text = QApplication::clipboard()->text().toUtf8();
    ReplaceRange(*m_view, 0, m_view->SendScintilla(Sci::SCI_GETLENGTH),
                 WithDisplayBreaks(ToCrLf(View(text))));
    // After the whole text is replaced, the caret goes to its start.
    m_view->SendScintilla(Sci::SCI_GOTOPOS, 0);
}

void ContentEditor::CopyAll() {
    // The copied text has no display breaks.
    QApplication::clipboard()->setText(QString::fromUtf8(Bytes(GetText())));
}

QMenu* ContentEditor::BuildContextMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("编辑菜单"));
    // Builds a slot that sends one message to the control with no arguments.
    const auto send = [this](int message) {
        return [this, message] { m_view->SendScintilla(message); };
    };
    const auto add = [&](const QString& caption, int message, bool enabled) {
        // Each action's object name is its caption, and it is enabled from the state read below.
        QAction* action = menu->addAction(caption, this, send(message));
        action->setObjectName(caption);
        action->setEnabled(enabled);
    };
    const long start = m_view->SendScintilla(Sci::SCI_GETSELECTIONSTART);
    const long end = m_view->SendScintilla(Sci::SCI_GETSELECTIONEND);
    const bool selected = start != end;
    const long caret = m_view->SendScintilla(Sci::SCI_GETCURRENTPOS);
    const long line = m_view->SendScintilla(Sci::SCI_LINEFROMPOSITION, caret);
    // Delete is offered for a selection, or when a character follows the caret on its line.
    const bool atLineEnd = caret == m_view->SendScintilla(Sci::SCI_GETLINEENDPOSITION, line);
    add(QStringLiteral("撤销"), Sci::SCI_UNDO, m_view->SendScintilla(Sci::SCI_CANUNDO) != 0);
    add(QStringLiteral("重做"), Sci::SCI_REDO, m_view->SendScintilla(Sci::SCI_CANREDO) != 0);
    menu->addSeparator();
    add(QStringLiteral("剪切"), Sci::SCI_CUT, selected);
    add(QStringLiteral("复制"), Sci::SCI_COPY, selected);
    add(QStringLiteral("粘贴"), Sci::SCI_PASTE, true);
    add(QStringLiteral("删除"), Sci::SCI_CLEAR, selected || !atLineEnd);
    menu->addSeparator();
    add(QStringLiteral("全选"), Sci::SCI_SELECTALL, true);
    return menu;
}

}  // namespace proseloom
