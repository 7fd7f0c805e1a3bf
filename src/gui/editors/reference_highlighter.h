#pragma once

#include <QObject>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

class QsciScintillaBase;

namespace proseloom {

class ElementIndex;

// Colours the element references of a Scintilla control, but only where the control shows text:
// lines are styled when they come into view or change, never the whole document at once. A line
// of more than kLongLine bytes is styled once in slices; an edit in it restyles only the part
// around the edit. What is on screen is always what styling every line would give.
class ReferenceHighlighter : public QObject {
public:
    static constexpr std::size_t kSlice = 16 * 1024;
    static constexpr std::size_t kLongLine = 4 * kSlice;

    explicit ReferenceHighlighter(QsciScintillaBase* control);

    void SetIndex(const ElementIndex* index);
    // Off: every line is plain (style 0) once it is styled again.
    void SetOff(bool off) { m_off = off; }
    bool IsOff() const { return m_off; }

    // Every line needs styling again; the lines on screen are styled at once.
    void RestyleAll();
    // One line needs styling again; styled at once when it is on screen.
    void RestyleLine(int line);
    // Styles the lines on screen that are not styled yet.
    void StyleVisible();

private:
    void OnModified(int position, int type, const char* text, int length);
    void StyleLines(int first, int last);
    void StyleLongLine(int line);
    void StyleEdit();
    void StyleRange(std::string_view lineText, long lineStart, std::size_t from, std::size_t to);
    void SyncLineCount();
    long Send(unsigned msg, unsigned long w = 0, long l = 0) const;

    QsciScintillaBase* m_control;
    const ElementIndex* m_index = nullptr;
    bool m_off = false;
    bool m_styling = false;
    std::uint32_t m_epoch = 1;
    std::vector<std::uint32_t> m_lineEpoch;  // per line: m_epoch once styled, else older
    int m_movedFrom = -1;  // first line of changes that added or removed lines, not yet seen
    // Edits in a styled long line since the last styling: positions after the changes.
    struct PendingEdit {
        int line = 0;
        long from = 0;
        long to = 0;
    };
    std::optional<PendingEdit> m_edit;
};

}  // namespace proseloom
