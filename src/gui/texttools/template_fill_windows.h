#pragma once

#include "gui/texttools/text_tool_window.h"

namespace proseloom {

// 链接合成: keywords and addresses into a one-line template ("*1" keyword, "*2" address).
class AnchorTextWindow : public TextToolWindow {
    Q_OBJECT
public:
    explicit AnchorTextWindow(SettingsFile& settings, QWidget* parent = nullptr);

    // 合成.
    void Compose();

private:
    void BuildControls();

    QPlainTextEdit* m_keywords = nullptr;
    QPlainTextEdit* m_urls = nullptr;
    QLineEdit* m_template = nullptr;
    QPushButton* m_compose = nullptr;
    QPlainTextEdit* m_result = nullptr;
};

// 模板合成: a template filled once per keyword ("<词>", "<U>", "<8>").
class PhraseTemplateWindow : public TextToolWindow {
    Q_OBJECT
public:
    explicit PhraseTemplateWindow(SettingsFile& settings, QWidget* parent = nullptr);

    // 合成.
    void Compose();

private:
    void BuildControls();
    void ShowMarkerHelp();

    QPlainTextEdit* m_keywords = nullptr;
    QLineEdit* m_template = nullptr;
    QPushButton* m_compose = nullptr;
    QPlainTextEdit* m_result = nullptr;
};

}  // namespace proseloom
