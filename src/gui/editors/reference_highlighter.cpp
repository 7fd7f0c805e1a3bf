#include "gui/editors/reference_highlighter.h"

#include <Qsci/qsciscintillabase.h>

#include <algorithm>
#include <string>

#include "core/editing/content_editing.h"
#include "gui/editors/scintilla_text.h"

namespace proseloom {
namespace {

using Sci = QsciScintillaBase;

}  // namespace

ReferenceHighlighter::ReferenceHighlighter(QsciScintillaBase* control)
    : QObject(control), m_control(control) {
    // Styling is ours: Scintilla asks while painting, and is told the whole document is unstyled
    // afterwards so that it asks again on every paint (a check of the visible lines).
    connect(control, &QsciScintillaBase::SCN_STYLENEEDED, this, [this](int) { StyleVisible(); });
    connect(control, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char* text, int length, int, int, int, int, int,
                   int) { OnModified(position, type, text, length); });
    // Only the notices before text changes: see OnModified.
    Send(Sci::SCI_SETMODEVENTMASK, Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE);
    SyncLineCount();
}

long ReferenceHighlighter::Send(unsigned msg, unsigned long w, long l) const {
    return m_control->SendScintilla(msg, w, l);
}

void ReferenceHighlighter::SetIndex(const ElementIndex* index) { m_index = index; }

void ReferenceHighlighter::RestyleAll() {
    ++m_epoch;
    m_edit.reset();
    StyleVisible();
}

void ReferenceHighlighter::RestyleLine(int line) {
    SyncLineCount();
    if (line < 0 || line >= static_cast<int>(m_lineEpoch.size())) return;
    m_lineEpoch[line] = 0;
    StyleVisible();
}

void ReferenceHighlighter::SyncLineCount() {
    const auto count = static_cast<std::size_t>(Send(Sci::SCI_GETLINECOUNT));
    if (m_movedFrom < 0 && m_lineEpoch.size() == count) return;
    const std::size_t from =
        m_movedFrom < 0 ? m_lineEpoch.size() : std::min<std::size_t>(m_movedFrom, count);
    m_lineEpoch.resize(count, 0);
    std::fill(m_lineEpoch.begin() + from, m_lineEpoch.end(), 0);
    m_movedFrom = -1;
}

void ReferenceHighlighter::OnModified(int position, int type, const char* text, int length) {
    // Told before the change: Scintilla's after-change notices make the control count characters
    // from the start of the document for its accessibility events, a cost of every keystroke.
    const auto charAt = [this](long at) { return static_cast<char>(Send(Sci::SCI_GETCHARAT, at)); };
    const int line = static_cast<int>(Send(Sci::SCI_LINEFROMPOSITION, position));
    bool movesLines = charAt(position - 1) == '\r' && charAt(position) == '\n';
    if (type & Sci::SC_MOD_BEFOREINSERT) {
        const std::string_view inserted(text ? text : "", text ? length : 0);
        movesLines = movesLines || inserted.find_first_of("\r\n") != std::string_view::npos;
    } else if (type & Sci::SC_MOD_BEFOREDELETE) {
        movesLines = line != Send(Sci::SCI_LINEFROMPOSITION, position + length) ||
                     (charAt(position - 1) == '\r' && charAt(position + length) == '\n');
    } else {
        return;
    }
    const bool inserting = type & Sci::SC_MOD_BEFOREINSERT;
    if (m_edit && (movesLines || m_edit->line != line)) {
        // The pending edit's range cannot follow this change: restyle its line whole.
        if (m_edit->line < static_cast<int>(m_lineEpoch.size())) m_lineEpoch[m_edit->line] = 0;
        m_edit.reset();
    }
    if (movesLines) {
        m_movedFrom = m_movedFrom < 0 ? line : std::min(m_movedFrom, line);
    } else if (line < static_cast<int>(m_lineEpoch.size())) {
        const bool longAndStyled =
            m_lineEpoch[line] == m_epoch &&
            static_cast<std::size_t>(Send(Sci::SCI_LINELENGTH, line)) > kLongLine;
        if (!longAndStyled) {
            m_lineEpoch[line] = 0;
        } else {
            // A long line keeps its colours; only the part around the edit is styled again.
            if (!m_edit) m_edit = PendingEdit{line, position, position};
            const long shift = inserting ? length : -length;
            const auto moved = [&](long at) {
                if (at <= position) return at;
                return inserting ? at + length : std::max<long>(position, at + shift);
            };
            m_edit->from = std::min<long>(moved(m_edit->from), position);
            m_edit->to =
                std::max<long>(moved(m_edit->to), inserting ? position + length : position);
        }
    }
}

void ReferenceHighlighter::StyleVisible() {
    if (m_styling) return;
    m_styling = true;
    SyncLineCount();
    if (m_edit) StyleEdit();
    const long firstShown = Send(Sci::SCI_GETFIRSTVISIBLELINE);
    const long shown = Send(Sci::SCI_LINESONSCREEN) + 1;
    const int lines = static_cast<int>(m_lineEpoch.size());
    const int first = static_cast<int>(Send(Sci::SCI_DOCLINEFROMVISIBLE, firstShown));
    const int last = std::min<int>(
        lines - 1, static_cast<int>(Send(Sci::SCI_DOCLINEFROMVISIBLE, firstShown + shown)));
    int runStart = -1;
    for (int line = first; line <= last + 1; ++line) {
        const bool dirty = line <= last && m_lineEpoch[line] != m_epoch;
        const bool isLong =
            dirty && static_cast<std::size_t>(Send(Sci::SCI_LINELENGTH, line)) > kLongLine;
        if (runStart >= 0 && (!dirty || isLong)) {
            StyleLines(runStart, line - 1);
            runStart = -1;
        }
        if (isLong) {
            StyleLongLine(line);
        } else if (dirty && runStart < 0) {
            runStart = line;
        }
    }
    // Scintilla styles only up to what it believes styled; keep it asking on every paint.
    Send(Sci::SCI_STARTSTYLING, 0, 0);
    m_styling = false;
}

void ReferenceHighlighter::StyleLines(int first, int last) {
    const long start = Send(Sci::SCI_POSITIONFROMLINE, first);
    const long end = Send(Sci::SCI_POSITIONFROMLINE, last + 1);
    std::string styles(static_cast<std::size_t>(end - start), '\0');
    if (!m_off && m_index) {
        for (int line = first; line <= last; ++line) {
            const long lineStart = Send(Sci::SCI_POSITIONFROMLINE, line);
            for (const ReferenceSpan& span : ReferenceSpans(LineText(*m_control, line), *m_index)) {
                styles.replace(lineStart - start + span.offset, span.length, span.length,
                               static_cast<char>(span.style));
            }
        }
    }
    Send(Sci::SCI_STARTSTYLING, start, 0);
    m_control->SendScintilla(Sci::SCI_SETSTYLINGEX, styles.size(), styles.data());
    std::fill(m_lineEpoch.begin() + first, m_lineEpoch.begin() + last + 1, m_epoch);
}

void ReferenceHighlighter::StyleLongLine(int line) {
    const long lineStart = Send(Sci::SCI_POSITIONFROMLINE, line);
    const std::string_view text = LineText(*m_control, line);
    // In slices: each takes the reference spans of a small part only.
    for (std::size_t from = 0; from < text.size(); from += kSlice) {
        StyleRange(text, lineStart, from, std::min(from + kSlice, text.size()));
    }
    m_lineEpoch[line] = m_epoch;
}

void ReferenceHighlighter::StyleEdit() {
    const PendingEdit edit = *m_edit;
    m_edit.reset();
    if (edit.line >= static_cast<int>(m_lineEpoch.size()) || m_lineEpoch[edit.line] != m_epoch) {
        return;
    }
    const long lineStart = Send(Sci::SCI_POSITIONFROMLINE, edit.line);
    const std::string_view text = LineText(*m_control, edit.line);
    const long lineEnd = lineStart + static_cast<long>(text.size());
    // A reference the edit broke left coloured bytes beside it; a new one holds the edit's first
    // byte (a deletion's too, the byte after the join).
    long from = std::clamp(edit.from, lineStart, lineEnd);
    long to = std::clamp(std::max(edit.to, edit.from + 1), lineStart, lineEnd);
    const auto styleAt = [this](long at) { return Send(Sci::SCI_GETSTYLEAT, at); };
    while (from > lineStart && styleAt(from - 1) != 0) --from;
    while (to < lineEnd && styleAt(to) != 0) ++to;
    StyleRange(text, lineStart, from - lineStart, to - lineStart);
}

void ReferenceHighlighter::StyleRange(std::string_view lineText, long lineStart, std::size_t from,
                                      std::size_t to) {
    std::vector<ReferenceSpan> spans;
    if (!m_off && m_index) spans = ReferenceSpans(lineText, *m_index, from, to);
    // References running across the ends of the range are styled whole.
    if (!spans.empty()) {
        from = std::min(from, spans.front().offset);
        to = std::max(to, spans.back().offset + spans.back().length);
    }
    std::string styles(to - from, '\0');
    for (const ReferenceSpan& span : spans) {
        styles.replace(span.offset - from, span.length, span.length, static_cast<char>(span.style));
    }
    Send(Sci::SCI_STARTSTYLING, lineStart + static_cast<long>(from), 0);
    m_control->SendScintilla(Sci::SCI_SETSTYLINGEX, styles.size(), styles.data());
}

}  // namespace proseloom
