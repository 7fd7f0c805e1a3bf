#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace proseloom {

enum class TextInputMode { Normal, ReadOnly };

// What the caller fills before the dialog opens.
struct TextRequest {
    QString prompt;   // empty: "请输入数据：" (input) / "以下为信息详情：" (display)
    QString caption;  // empty: "输入：" (input) / "信息：" (display)
    QString startText;
    TextInputMode inputMode = TextInputMode::Normal;
    int textWidth = 0;  // size of the text area when positive
    int textHeight = 0;
    bool displayOnly = false;
    bool scrollBars = false;
    int margin = 5;  // 5 when not positive
    bool maximized = false;
};

struct TextResult {
    bool confirmed = false;
    QString text;  // CR LF line breaks
};

// Opens the dialog modally; returns at once, not confirmed, when one is already open.
TextResult ShowTextDialog(const TextRequest& request, QWidget* parent = nullptr);

// Asks for a longer text (with clear, paste, restore and file buttons) or shows one read-only.
class TextInputDialog : public QDialog {
    Q_OBJECT
public:
    explicit TextInputDialog(const TextRequest& request, QWidget* parent = nullptr);
    ~TextInputDialog() override;
    // The current text with CR LF breaks.
    QString Text() const;
    bool Confirmed() const { return m_confirmed; }
    // True while any TextInputDialog is open.
    static bool IsOpen();

    void Clear();
    void Paste();
    void Restore();
    void AppendFileNames();
    void AppendFileContents();
    void Confirm();
    void Cancel();

    // Closing other than by the cancel button asks before dropping changes.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void BuildControls();
    void ApplySize();
    bool Changed() const;

    TextRequest m_request;
    QLabel* m_prompt = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_confirmed = false;
    bool m_counted = false;  // counted among the open dialogs
};

}  // namespace proseloom
