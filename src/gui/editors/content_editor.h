#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QMenu;
class QsciScintillaBase;

namespace proseloom {

class AutoInput;
class ElementIndex;
class ReferenceHighlighter;
struct WrapNames;

// Font, size, colours and emphasis of one editor style.
struct EditorStyle {
    QString font = QStringLiteral("宋体");
    int size = 11;
    QColor fore = QColor(0, 0, 0);
    QColor back = QColor(255, 255, 255);
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

enum class ScrollMode {
    Wrapped = 2,   // template editor: lines wrap at characters, no horizontal scroll bar
    BothBars = 3,  // element editor: both scroll bars, no wrapping
};

// The foreground of the style of element type `type` (0 to 4).
QColor ElementTypeColor(int type);

// The installed family that stands in for a font name of the texts ("宋体", "Consolas").
QString EditorFontFamily(const QString& name);

// The template and element editor: UTF-8 text with CR LF line ends, element references coloured
// by type (style 1 to 5 = element type 0 to 4) and automatic input of references after 【.
class ContentEditor : public QWidget {
    Q_OBJECT

public:
    ContentEditor(const QString& accessibleName, ScrollMode mode, QWidget* parent = nullptr,
                  const EditorStyle& baseStyle = EditorStyle());
    ~ContentEditor() override;

    // The element names behind colours, candidates and 全套 (nullptr: none). The index must
    // outlive the editor or be replaced first; call IndexChanged after every change to it.
    void SetElementIndex(const ElementIndex* index);
    void IndexChanged();
    // The index lost elements only: the candidates at these positions (CandidatePositions, taken
    // before the removal) go instead of every element's being rebuilt.
    void ElementsRemoved(const std::vector<std::size_t>& candidatePositions);

    // The whole text, UTF-8; every line break becomes CR LF. A line of more than
    // kLongestShownLine bytes is shown in pieces; GetText gives it back whole. Works on a
    // read-only editor too.
    void SetText(std::string_view text);
    std::string GetText() const;
    // Replaces the selection (or inserts at the caret); the caret ends after the text.
    void InsertText(std::string_view text);

    // The text as the control shows it (with display breaks), valid until the next change.
    std::string_view TextView() const;
    // Selection as byte offsets, start <= end.
    std::pair<std::size_t, std::size_t> Selection() const;
    // Selects bytes [start, end) and scrolls them into view.
    void Select(std::size_t start, std::size_t end);
    // Replaces bytes [start, end) as one undo step and selects the new text; false on a
    // read-only editor.
    bool ReplaceSpan(std::size_t start, std::size_t end, std::string_view text);

    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const;
    // applyNow: recolour what is shown at once (plain when off); else only lines styled later.
    void SetHighlightOff(bool off, bool applyNow);
    bool IsHighlightOff() const;
    void SetAutoInputOff(bool off);
    bool IsAutoInputOff() const;
    // Files dropped on the editor replace its text by their paths; refused unless enabled and
    // the editor is writable.
    void SetFileDropsEnabled(bool enabled);
    bool FileDropsEnabled() const { return m_fileDrops; }

    void SetStyle(int index, const EditorStyle& style);
    EditorStyle GetBaseStyle() const { return m_baseStyle; }
    ScrollMode GetScrollMode() const { return m_mode; }

    void HighlightAll();
    void HighlightLine(int line);
    // The edits below (and InsertText) do nothing on a read-only editor; they can be undone.
    // "选套": a non-empty selection S becomes 【S】.
    void WrapSelection();
    // "全套": every known element name not yet inside a reference is wrapped in 【】.
    void WrapKnownNames();
    // "粘贴": the whole text becomes the clipboard text.
    void PasteAll();
    // "复制": the whole text onto the clipboard.
    void CopyAll();

    // The context menu as it would show now (enabled flags set); the caller owns it.
    QMenu* BuildContextMenu(QWidget* parent);
    // The Scintilla control, for the find dialog and tests.
    QsciScintillaBase* Control() const;

signals:
    // Files were dropped and their paths are now the text.
    void filesDropped();

private:
    class ScintillaView;

    void ApplyStyle(int index, const EditorStyle& style);
    void ApplySettings();
    bool AcceptsFileDrops() const;
    void DropFiles(const QStringList& paths);
    void UpdateMarginWidth();

    ScintillaView* m_view;
    ReferenceHighlighter* m_highlighter;
    AutoInput* m_autoInput;
    const ElementIndex* m_index = nullptr;
    std::shared_ptr<WrapNames> m_wrapNames;  // built on first use after an index change
    EditorStyle m_baseStyle;
    ScrollMode m_mode;
    bool m_fileDrops = false;
};

}  // namespace proseloom
