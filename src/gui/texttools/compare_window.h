#pragma once

#include "gui/texttools/text_tool_window.h"

class QTabWidget;

namespace proseloom {

class SafeWebView;

// 比对: two keyword lists (what each lacks), two texts side by side in web views with the
// differences coloured, and the parameters of two addresses.
class CompareWindow : public TextToolWindow {
    Q_OBJECT
public:
    explicit CompareWindow(SettingsFile& settings, QWidget* parent = nullptr);
    // Saves the chosen page.
    ~CompareWindow() override;

    // 比对: the keyword lists, on a worker thread.
    void CompareKeywords();
    // 显示差别: the two texts, coloured, into the two views.
    void ShowDifferences();
    // 比较: the two addresses.
    void CompareAddresses();

    // The raw text a view shows (what was pasted into it).
    QString ViewText(int view) const { return m_texts[view == 2 ? 1 : 0]; }
    SafeWebView* View(int view) const { return m_views[view == 2 ? 1 : 0]; }

private:
    QWidget* BuildKeywordPage();
    QWidget* BuildTextPage();
    QWidget* BuildAddressPage();
    // Keeps `text` as view i's text and shows it escaped.
    void SetViewText(int index, const QString& text);

    QTabWidget* m_tabs = nullptr;
    LargeTextBox* m_words[2] = {};
    LargeTextBox* m_extra[2] = {};
    QPushButton* m_compareWords = nullptr;
    SafeWebView* m_views[2] = {};
    QString m_texts[2];
    QPushButton* m_showDifferences = nullptr;
    QLineEdit* m_urls[2] = {};
    QCheckBox* m_names = nullptr;
    QCheckBox* m_values = nullptr;
    QComboBox* m_decoding = nullptr;
    QPlainTextEdit* m_different[2] = {};
    QPlainTextEdit* m_common[2] = {};
};

}  // namespace proseloom
