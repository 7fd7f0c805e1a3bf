/*
 * Builds a three-tab window: two keyword lists compared for the words each lacks, two pasted texts
 * shown side by side in web views and recoloured by their differences, and the query parameters of
 * two addresses compared. Keyword and text comparisons go through BeginRun and RunOffThread. The
 * work lambda fills shared_ptr results without touching any widget. The completion lambda writes
 * them only if no stop was requested, then calls EndRun. The address comparison runs at once on
 * the click. The chosen tab index lives under kSection; the constructor reads it and the
 * destructor writes it.
 */
#include "gui/texttools/compare_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "core/settings/settings_file.h"
#include "core/texttools/compare.h"
#include "core/texttools/items.h"
#include "core/texttools/url_compare.h"
#include "gui/webtools/web_view.h"

namespace proseloom {

namespace {

// Settings section used both by the base window and for the page index below.
const QString kSection = QStringLiteral("关键词比对器");
// Key under kSection that holds the current tab index.
constexpr char kPageKey[] = "选择夹";

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Joined and Lines pass the same empty separator to JoinItems. Lines first builds string_views
// over its strings, which stay valid because `lines` outlives the call.
std::string Joined(const std::vector<std::string_view>& items) { return JoinItems(items, ""); }

std::string Lines(const std::vector<std::string>& lines) {
    return JoinItems(std::vector<std::string_view>(lines.begin(), lines.end()), "");
}

}  // namespace

// Tabs are added in a fixed order (keywords 0, text 1, addresses 2), and the saved page index
// refers to that order.
CompareWindow::CompareWindow(SettingsFile& settings, QWidget* parent)
    : TextToolWindow(settings, QStringLiteral("CompareWindow"), QStringLiteral("关键词比对器"),
                     kSection, parent) {
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("选择夹"));
    m_tabs->addTab(BuildKeywordPage(), QStringLiteral("   关键词比对   "));
    m_tabs->addTab(BuildTextPage(), QStringLiteral("   文本比对   "));
    m_tabs->addTab(BuildAddressPage(), QStringLiteral("   网址参数比对   "));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    // Runs only once all three pages exist, so every named control built in them is already there.
    RestoreControls();
    // The section is set again just before the read, so kPageKey is looked up under kSection
    // whatever section was left current.
    Settings().SetSection(kSection.toStdString());
    // A missing key gives 0, and a stale value is clamped into range: with three tabs, 7 becomes 2
    // and -1 becomes 0.
    m_tabs->setCurrentIndex(std::clamp(Settings().ReadIntKey(kPageKey, 0), 0, m_tabs->count() - 1));
}

CompareWindow::~CompareWindow() {
    Settings().SetSection(kSection.toStdString());
    Settings().WriteNumberKey(kPageKey, m_tabs->currentIndex());
}

QWidget* CompareWindow::BuildKeywordPage() {
    auto* page = new QWidget;
    m_words[0] = TextBox("编辑框词组1", QStringLiteral("关键词1\n关键词2\n关键词3\n关键词4"));
    m_words[1] =
        TextBox("编辑框词组2", QStringLiteral("关键词2\n关键词11\n关键词4\n关键词3\n关键词5"));
    m_extra[0] = TextBox("编辑框词组1加");
    m_extra[1] = TextBox("编辑框词组2加");
    m_compareWords = Button("按钮比对", QStringLiteral("比对"));
    auto* grid = new QGridLayout(page);
    const char* const paste[] = {"按钮粘贴词组1", "按钮粘贴词组2"};
    const char* const copy[] = {"按钮复制词组1", "按钮复制词组2"};
    // Column i holds list i+1. Row 0 has the label and paste button, row 1 the list, row 3 the
    // label and copy button, and row 4 the extra box. Row 2 is left for the compare button, which
    // spans both columns.
    for (int i = 0; i < 2; ++i) {
        const QString name = QStringLiteral("词组%1").arg(i + 1);
        grid->addLayout(Row({Label(name + u'：', m_words[i]),
                             PasteButton(paste[i], QStringLiteral("粘贴"), m_words[i], name)},
                            0),
                        0, i);
        grid->addWidget(m_words[i], 1, i);
        QPushButton* copyButton = CopyButton(copy[i], QStringLiteral("复制"), m_extra[i]);
        // Both copy buttons read 复制, so the accessible name, for example 复制词组1多出, tells them
        // apart.
        copyButton->setAccessibleName(u"复制" + name + u"多出");
        grid->addLayout(Row({Label(name + u"多出：", m_extra[i]), copyButton}, 0), 3, i);
        grid->addWidget(m_extra[i], 4, i);
    }
    grid->addLayout(Row({m_compareWords}, -1), 2, 0, 1, 2, Qt::AlignCenter);
    // Only the two box rows stretch, so extra height goes to the lists and the extra boxes.
    grid->setRowStretch(1, 1);
    grid->setRowStretch(4, 1);
    connect(m_compareWords, &QPushButton::clicked, this, &CompareWindow::CompareKeywords);
    return page;
}

QWidget* CompareWindow::BuildTextPage() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    const char* const paste[] = {"按钮粘贴文本1", "按钮粘贴文本2"};
    for (int i = 0; i < 2; ++i) {
        m_views[i] = new SafeWebView(page);
        m_views[i]->setObjectName(QStringLiteral("网页框%1").arg(i + 1));
        const QString name = QStringLiteral("文本%1").arg(i + 1);
        m_views[i]->setAccessibleName(name);
        QPushButton* pasteButton = Button(paste[i], QStringLiteral("粘贴"));
        pasteButton->setAccessibleName(u"粘贴 " + name);
        // i is captured by value, so each paste button fills its own view.
        connect(pasteButton, &QPushButton::clicked, this,
                [this, i] { SetViewText(i, QApplication::clipboard()->text()); });
        grid->addLayout(Row({Label(name + u'：', m_views[i]), pasteButton}, 0), 0, i);
        grid->addWidget(m_views[i], 1, i);
    }
    QPushButton* twoLines = Button("按钮上下粘贴", QStringLiteral("(两行文本)上下粘贴"));
    m_showDifferences = Button("按钮显示差别", QStringLiteral("显示差别"));
    grid->addLayout(Row({twoLines, m_showDifferences}, 0), 2, 0, 1, 2);
    grid->setRowStretch(1, 1);
    connect(twoLines, &QPushButton::clicked, this, [this] {
        // CRLF is tried before LF and CR, so a Windows line break counts once: a CRLF b splits
        // into [a, b], not [a, empty, b].
        const QStringList lines = QApplication::clipboard()->text().split(
            QRegularExpression(QStringLiteral("\r\n|\n|\r")));
        // value() yields an empty string for a missing line, so a one-line clipboard clears the
        // second view.
        SetViewText(0, lines.value(0));
        SetViewText(1, lines.value(1));
    });
    connect(m_showDifferences, &QPushButton::clicked, this, &CompareWindow::ShowDifferences);
    return page;
}

QWidget* CompareWindow::BuildAddressPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    const char* const boxes[] = {"编辑框url1", "编辑框url2"};
    const char* const paste[] = {"按钮粘贴URL1", "按钮粘贴URL2"};
    for (int i = 0; i < 2; ++i) {
        m_urls[i] = LineBox(boxes[i]);
        const QString name = QStringLiteral("URL%1").arg(i + 1);
        layout->addLayout(Row({Label(name + u'：', m_urls[i]), m_urls[i],
                               PasteButton(paste[i], QStringLiteral("粘贴"), m_urls[i], name)}));
    }
    m_names = CheckBox("选择框比较参数名", QStringLiteral("比较参数名"), true);
    m_values = CheckBox("选择框比较参数值", QStringLiteral("比较参数值"), false);
    m_decoding = ComboBox("组合框解码", {QStringLiteral("无需解码"), QStringLiteral("UTF8解码"),
                                         QStringLiteral("GBK解码")});
    m_decoding->setAccessibleName(QStringLiteral("解码"));
    QPushButton* compare = Button("按钮比较", QStringLiteral("比较"));
    layout->addLayout(Row({m_names, m_values, m_decoding, compare}, 2));

    auto* grid = new QGridLayout;
    const char* const different[] = {"编辑框url1不同点", "编辑框url2不同点"};
    const char* const common[] = {"编辑框相同url1", "编辑框相同url2"};
    const char* const copy[] = {"按钮复制URL1", "按钮复制URL2"};
    for (int i = 0; i < 2; ++i) {
        m_different[i] = TextBox(different[i]);
        grid->addWidget(Label(QStringLiteral("URL%1不同点：").arg(i + 1), m_different[i]), 0, i);
        grid->addWidget(m_different[i], 1, i);
        m_common[i] = TextBox(common[i]);
        m_common[i]->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        m_common[i]->setMaximumHeight(m_common[i]->fontMetrics().lineSpacing() * 4);
        const QString name = QStringLiteral("同参%1").arg(i + 1);
        QPushButton* copyButton = CopyButton(copy[i], QStringLiteral("复制"), m_common[i]);
        copyButton->setAccessibleName(u"复制" + name);
        grid->addLayout(Row({Label(name + u'：', m_common[i]), copyButton}, 0), 2, i);
        grid->addWidget(m_common[i], 3, i);
    }
    grid->setRowStretch(1, 1);
    layout->addLayout(grid, 1);
    connect(compare, &QPushButton::clicked, this, &CompareWindow::CompareAddresses);
    return page;
}

void CompareWindow::SetViewText(int index, const QString& text) {
    // m_texts keeps the raw pasted text, which is what ShowDifferences compares, since the view
    // itself holds only HTML. index must be 0 or 1.
    m_texts[index] = text;
    m_views[index]->ShowHtml(Q(TextAsHtml(text.toStdString())));
}

void CompareWindow::CompareKeywords() {
    if (!BeginRun(m_compareWords, QStringLiteral("正在比对.."), QStringLiteral("正在比对..")))
        return;
    // Both inputs are held by shared_ptr, so the work lambda reads them without reaching into the
    // boxes.
    const std::shared_ptr<const std::string> first = m_words[0]->Text();
    const std::shared_ptr<const std::string> second = m_words[1]->Text();
    // shown and caption are shared by the two lambdas: the worker fills them and the completion
    // reads them. The worker captures no `this`.
    auto shown = std::make_shared<std::pair<LargeTextBox::Prepared, LargeTextBox::Prepared>>();
    auto caption = std::make_shared<std::string>();
    RunOffThread(
        [first, second, shown, caption] {
            const WordCompareResult result = CompareWords(*first, *second);
            *caption = WordCompareCaption(result);
            // Prepared in the work lambda, so the completion only has to move them into the boxes.
            shown->first = LargeTextBox::Prepare(Joined(result.onlyFirst));
            shown->second = LargeTextBox::Prepare(Joined(result.onlySecond));
        },
        [this, shown, caption] {
            // stopped is read before EndRun, and the caption is written after it, so on a normal
            // finish the WordCompareCaption text is the last thing put on the button. After a
            // stop, neither the boxes nor the caption change.
            const bool stopped = StopRequested();
            if (!stopped) {
                m_extra[0]->SetText(std::move(shown->first));
                m_extra[1]->SetText(std::move(shown->second));
            }
            EndRun();
            if (!stopped) m_compareWords->setText(Q(*caption));
        });
}

void CompareWindow::ShowDifferences() {
    if (!BeginRun(m_showDifferences, QStringLiteral("正在分析.."), QStringLiteral("正在分析..")))
        return;
    // Copies of the raw texts are taken now, so a paste during the run does not change what is
    // compared.
    auto texts = std::make_shared<std::pair<std::string, std::string>>(m_texts[0].toStdString(),
                                                                       m_texts[1].toStdString());
    auto html = std::make_shared<TextCompareHtml>();
    RunOffThread([texts, html] { *html = CompareTexts(texts->first, texts->second); },
                 [this, html] {
                     const bool stopped = StopRequested();
                     if (!stopped) {
                         // The coloured HTML replaces the escaped view while m_texts stays raw, so
                         // a second press compares the same texts again.
                         m_views[0]->ShowHtml(Q(html->first));
                         m_views[1]->ShowHtml(Q(html->second));
                     }
                     EndRun();
                     if (!stopped)
                         m_showDifferences->setText(QStringLiteral("差别色：红色不同，紫色独有"));
                 });
}

// Runs directly on the click, with no BeginRun and no worker.
void CompareWindow::CompareAddresses() {
    UrlCompareOptions options;
    options.names = m_names->isChecked();
    options.values = m_values->isChecked();
    // The combo index is cast straight to UrlDecoding, so the combo's item order must follow the
    // enum's. An index of -1 from an empty combo becomes 0.
    options.decoding = static_cast<UrlDecoding>(std::clamp(m_decoding->currentIndex(), 0, 2));
    const UrlCompareResult result = CompareUrls(BoxText(m_urls[0]), BoxText(m_urls[1]), options);
    // result.first fills column 0 and result.second fills column 1, both in the same loop.
    const UrlCompareSide* sides[] = {&result.first, &result.second};
    for (int i = 0; i < 2; ++i) {
        // different is a list of lines and is joined through Lines, while common is already one
        // string.
        ShowText(m_different[i], Lines(sides[i]->different));
        ShowText(m_common[i], sides[i]->common);
    }
}

}  // namespace proseloom
