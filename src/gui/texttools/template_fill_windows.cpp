/*
 * Implements two template-filling windows. AnchorTextWindow reads a keyword list, an address list
 * and a one-line template, passes them to AnchorLines, and shows the collected lines in the result
 * box. PhraseTemplateWindow fills its template once per keyword through PhraseLines. It also
 * offers buttons that insert the three markers into the template, and runs under BeginRun and
 * EndRun so a long list can be stopped. Each constructor builds the controls before calling
 * RestoreControls.
 */
#include "gui/texttools/template_fill_windows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/texttools/template_fill.h"

namespace proseloom {
AnchorTextWindow::AnchorTextWindow(SettingsFile& settings, QWidget* parent)
    : TextToolWindow(
          settings, QStringLiteral("AnchorTextWindow"),
          QStringLiteral("锚文本合成器 - 在“合成模板”中引用“*1”代表关键词，“*2”代表网址"),
          QStringLiteral("锚文本合成器"), parent) {
    BuildControls();
    RestoreControls();
}

void AnchorTextWindow::BuildControls() {
    m_keywords = TextBox("编辑框关键词列表", QStringLiteral("织机\n文章组合\n长尾关键词"));
    m_urls = TextBox("编辑框网址列表",
                     QStringLiteral("http://www.example.com/1.html\nhttp://www.example.com/"
                                    "2.html\nhttp://www.example.com/3.html\n"));
    m_template =
        LineBox("编辑框合成模板", QStringLiteral("<a href=\"*2\" target=\"_blank\">*1</a>"));
    m_compose = Button("按钮合成", QStringLiteral("合成"));
    m_result = TextBox("编辑框合成列表");

    auto* lists = new QHBoxLayout;
    // Each tuple is box, paste button name, label text, and accessible name. The loop gives both
    // lists the same column layout, side by side.
    const std::tuple<QPlainTextEdit*, const char*, QString, QString> columns[] = {
        {m_keywords, "按钮粘贴关键词", QStringLiteral("关键词列表：*1"),
         QStringLiteral("关键词列表")},
        {m_urls, "按钮粘贴网址", QStringLiteral("网址列表：*2"), QStringLiteral("网址列表")}};
    for (const auto& [box, paste, label, name] : columns) {
        auto* column = new QVBoxLayout;
        QLabel* head = Label(label, box);
        // The label reads "…：*1": the box's name is the part before the colon.
        box->setAccessibleName(name);
        column->addLayout(Row({head, PasteButton(paste, QStringLiteral("粘贴"), box, name)}, 0));
        column->addWidget(box);
        lists->addLayout(column);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 2);
    layout->addLayout(Row({Label(QStringLiteral("合成模板："), m_template), m_template,
                           PasteButton("按钮粘贴模板", QStringLiteral("粘贴"), m_template,
                                       QStringLiteral("合成模板")),
                           m_compose}));
    layout->addLayout(Row({Label(QStringLiteral("合成列表："), m_result),
                           CopyButton("按钮复制合成", QStringLiteral("复制"), m_result)},
                          0));
    layout->addWidget(m_result, 3);
    connect(m_compose, &QPushButton::clicked, this, &AnchorTextWindow::Compose);
}

void AnchorTextWindow::Compose() {
    // The caption is swapped only for the duration of this handler and put back after the result
    // is shown.
    m_compose->setText(QStringLiteral("正在合成.."));
    std::string result;
    // The sink built by AppendLines over result gathers each composed line, and result is shown
    // once at the end. No stop check is added to this sink, so the whole list is always processed.
    AnchorLines(BoxText(m_keywords), BoxText(m_urls), BoxText(m_template), AppendLines(result));
    ShowText(m_result, result);
    m_compose->setText(QStringLiteral("合成"));
}

PhraseTemplateWindow::PhraseTemplateWindow(SettingsFile& settings, QWidget* parent)
    : TextToolWindow(settings, QStringLiteral("PhraseTemplateWindow"),
                     QStringLiteral("词组模板合成器"), QStringLiteral("词组模板合成器"), parent) {
    BuildControls();
    RestoreControls();
}

void PhraseTemplateWindow::BuildControls() {
    m_keywords = TextBox("编辑框关键词", QStringLiteral("关键词1\n关键词2\n关键词3"));
    m_template = LineBox("编辑框模板", QStringLiteral("<词>：https://www.baidu.com/s?wd=<U>"));
    m_compose = Button("按钮合成", QStringLiteral("合成"));
    m_result = TextBox("编辑框结果");
    QPushButton* help = Button("按钮帮助", QStringLiteral("帮助"));

    auto* markers = new QHBoxLayout;
    // Each pair is a control name and the marker it inserts. The marker text becomes the button
    // caption, which the click handler reads back.
    for (auto [name, marker] : {std::pair{"按钮词", "<词>"}, {"按钮U", "<U>"}, {"按钮8", "<8>"}}) {
        QPushButton* button = Button(name, QString::fromUtf8(marker));
        // A click must leave the template's caret and selection where they were.
        button->setFocusPolicy(Qt::TabFocus);
        button->setAccessibleName(u"插入 " + button->text());
        connect(button, &QPushButton::clicked, this,
                [this, button] { m_template->insert(button->text()); });
        markers->addWidget(button);
    }
    markers->addStretch(1);
    markers->addWidget(help);
    markers->addWidget(m_compose);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(Row({Label(QStringLiteral("关键词："), m_keywords),
                           PasteButton("按钮粘贴", QStringLiteral("粘贴关键词"), m_keywords,
                                       QStringLiteral("关键词"))},
                          0));
    layout->addWidget(m_keywords, 2);
    layout->addLayout(Row({Label(QStringLiteral("模板内容："), m_template), m_template,
                           PasteButton("按钮粘贴2", QStringLiteral("粘贴"), m_template,
                                       QStringLiteral("模板内容"))}));
    layout->addLayout(markers);
    layout->addLayout(Row({Label(QStringLiteral("生成结果："), m_result),
                           CopyButton("按钮复制", QStringLiteral("复制"), m_result)},
                          0));
    layout->addWidget(m_result, 3);
    connect(m_compose, &QPushButton::clicked, this, &PhraseTemplateWindow::Compose);
    connect(help, &QPushButton::clicked, this, &PhraseTemplateWindow::ShowMarkerHelp);
}

void PhraseTemplateWindow::ShowMarkerHelp() {
    ShowHelp({QStringLiteral("本工具是通过将一批关键词对应替换到模板，实现快速批量生成代码"),
              QString(), QStringLiteral("模板内容中，放固定元符，定义如下："), QString(),
              QStringLiteral("<词>    '直接将该关键词替换到该处"),
              QStringLiteral("<U>     '将关键词进行URL编码后替换到该处"),
              QStringLiteral("<8>     '将关键词进行UTF8格式的URL编码后替换到该处")});
}

void PhraseTemplateWindow::Compose() {
    // The window keeps answering over a long keyword list; a second press ends the run early.
    if (!BeginRun(m_compose, m_compose->text(), m_compose->text())) return;
    std::string result;
    const ItemSink append = AppendLines(result);
    PhraseLines(BoxText(m_keywords), BoxText(m_template),
                [this, &append](std::string_view line) { return append(line) && KeepGoing(); });
    ShowText(m_result, result);
    EndRun();
}

}  // namespace proseloom
