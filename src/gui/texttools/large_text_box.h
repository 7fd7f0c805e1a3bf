#pragma once

#include <QPlainTextEdit>
#include <cstdint>
#include <memory>
#include <string>

#include "gui/common/off_thread_work.h"

class QLabel;
class QPushButton;

namespace proseloom {

// A text tool's box for lists of millions of lines. Up to a size the widget lays out quickly the
// text is edited in place; above it the text lives in a core buffer and the box shows its first
// lines read-only under a note with the line count and an 清空 button. Pasting a large clipboard
// text, copying and emptying go straight between the clipboard and the buffer.
class LargeTextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    // Above either limit a text is kept in the buffer instead of the widget.
    static constexpr std::size_t kEditableBytes = 256 * 1024;
    static constexpr std::size_t kEditableLines = 10000;
    // Lines shown of a large text.
    static constexpr std::size_t kPreviewLines = 1000;
    // Larger texts are not kept in the settings when the program closes.
    static constexpr std::size_t kKeptBytes = 1024 * 1024;

    explicit LargeTextBox(const QString& text, QWidget* parent = nullptr);

    // The whole text with CR LF line breaks; shared so a worker thread can read it while the
    // window goes on.
    std::shared_ptr<const std::string> Text() const;
    // A text in the buffer's form (CR LF) with its line count; made on any thread, so a worker
    // does the passes over millions of lines.
    struct Prepared {
        std::string text;
        std::uint64_t lines = 0;
    };
    static Prepared Prepare(std::string text);
    // Shows a core text (any line breaks); large texts go to the buffer.
    void SetText(std::string text);
    void SetText(Prepared prepared);
    void Clear();
    bool IsLarge() const { return m_large != nullptr; }
    // Bytes of the whole text (UTF-8, CR LF line breaks for a large one).
    std::size_t Size() const;
    // Replaces the text with the clipboard's / puts the whole text on the clipboard. A large text
    // is converted on a worker thread, so the window goes on answering.
    void PasteClipboard();
    void CopyToClipboard();
    // A paste or copy is converting the text on its worker thread.
    bool IsBusy() const { return m_convert.Running(); }
    // True when the text is small enough to be kept in the settings.
    bool Kept() const { return Size() <= kKeptBytes; }
    // The note above a large text ("共 N 行 ..."); empty for a small one.
    QString Note() const;

protected:
    void insertFromMimeData(const QMimeData* source) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowLarge();
    void PlaceNote();

    std::shared_ptr<const std::string> m_large;  // the whole text when large (CR LF)
    std::uint64_t m_lines = 0;
    QWidget* m_bar = nullptr;
    QLabel* m_note = nullptr;
    QPushButton* m_clear = nullptr;
    OffThreadWork m_convert{this};  // a large paste or copy
};

}  // namespace proseloom
