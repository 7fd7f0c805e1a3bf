/*
 * Looks up each word of a "|"-separated list through RunThesaurus and fills the synonym, antonym
 * and related boxes from its result. The query runs on the window's thread; its hooks pump events,
 * show messages and try counts, and poll m_stopAsked, so the 获取 button, StopForExit and closeEvent
 * can act during it. A close during a run defers the window's deletion until Run returns. Settings
 * under kThesaurusSection are loaded by the constructor and saved by the destructor.
 */
#include "gui/webtools/thesaurus_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/settings/settings_file.h"
#include "core/textio/text_utils.h"
#include "core/web/thesaurus.h"
#include "gui/common/control_persistence.h"
#include "gui/common/named_controls.h"
#include "gui/common/text_input_dialog.h"
#include "gui/common/tool_window.h"
#include "gui/webtools/fetch_settings.h"

namespace proseloom {

namespace {

// Caption of the start button when idle; kBusyCaption is shown during a run, with the try count
// appended.
const QString kStartCaption = QStringLiteral("获取");
const QString kBusyCaption = QStringLiteral("获取中");
// Keys of the three text settings; each pairs with one line edit in LoadSettings and SaveSettings.
const char* kTemplateKey = "组合模板";
const char* kSeparatorKey = "分隔符";
const char* kWordsKey = "词";

// Shown in a display-only text dialog by the 帮助 button; its breaks are CR LF.
const char* kHelpText =
    "\r\n【自定义返回格式】：组合模板可以使用的元符：#结果词#  #查询词#   "
    "可以交叉其他字符进行组合。结果词就是查询到的近义词、反义词、相关词等，"
    "查询词就是你要查询的原词。\r\n\r\n【查询词语】：多个词语以“|”隔开\r\n\r\n\r\n"
    "查询不到数据是怎么回事？\r\n\r\n1.该词语查询结果为空\r\n"
    "2.请填写简短词组如‘强大’重试\r\n3.可能目标网站出现故障，有待修复";

// Turns the result's CR LF breaks into LF for the text boxes.
QString Shown(const std::string& crlfText) {
    return QString::fromStdString(ReplaceAll(crlfText, "\r\n", "\n"));
}

}  // namespace

ThesaurusWindow::ThesaurusWindow(SettingsFile& settings, QWidget* parent)
    : QWidget(parent), m_settings(settings) {
    setObjectName(QStringLiteral("ThesaurusWindow"));
    setWindowTitle(QStringLiteral("中文词库查询器 - 可以查近义词、反义词、相关词"));
    BuildControls();
    LoadSettings();
    CloseOnEscape(this);
    resize(820, 520);
}

ThesaurusWindow::~ThesaurusWindow() { SaveSettings(); }

void ThesaurusWindow::BuildControls() {
    m_words = NamedEdit("编辑框词", {}, this);
    m_words->setPlaceholderText(QStringLiteral("多个词语以 | 隔开"));
    m_start = NamedButton("按钮获取", "获取", this);
    m_start->setToolTip(QStringLiteral("右击：查询剪贴板里的词"));
    m_start->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* help = NamedButton("按钮帮助", "帮助", this);
    auto* query = new QHBoxLayout;
    query->addWidget(BuddyLabel("查询词语：", m_words, this));
    query->addWidget(m_words, 1);
    query->addWidget(m_start);
    query->addWidget(help);

    m_queryRelated = NamedCheck("选择框查询相关词", "查相关词：", true, this);
    auto* columns = new QHBoxLayout;
    columns->addLayout(BuildResultColumn(new QLabel(QStringLiteral("近义词："), this),
                                         "编辑框近义词", "按钮复制近义词", "复制近义词",
                                         m_synonyms));
    columns->addLayout(BuildResultColumn(new QLabel(QStringLiteral("反义词："), this),
                                         "编辑框反义词", "按钮复制反义词", "复制反义词",
                                         m_antonyms));
    columns->addLayout(BuildResultColumn(m_queryRelated, "编辑框相关词", "按钮复制相关词",
                                         "复制相关词", m_related));
    m_related->setPlaceholderText(QStringLiteral("右击“查询”按钮可查询剪贴板的词"));
    m_related->setAccessibleName(QStringLiteral("相关词"));

    m_customFormat = NamedCheck("选择框自定义返回格式", "自定义返回格式 >>>", false, this);
    m_template = NamedEdit("编辑框组合模板", QStringLiteral("#查询词#{#结果词#}"), this);
    m_separator = NamedEdit("编辑框分隔符", QStringLiteral("|"), this);
    m_separator->setMaximumWidth(80);
    auto* format = new QHBoxLayout;
    format->addWidget(m_customFormat);
    format->addWidget(BuddyLabel("组合模板：", m_template, this));
    format->addWidget(m_template, 1);
    format->addWidget(BuddyLabel("结果词分隔符：", m_separator, this));
    format->addWidget(m_separator);

    m_status = StatusLine(this);
    m_status->setAccessibleName(QStringLiteral("查询提示"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(query);
    layout->addLayout(columns, 1);
    layout->addLayout(format);
    layout->addWidget(m_status);

    connect(m_start, &QPushButton::clicked, this, &ThesaurusWindow::StartOrStop);
    connect(m_start, &QPushButton::customContextMenuRequested, this, [this] {
        // A right click during a run is ignored; only a left click stops it.
        if (m_running) return;
        // The clipboard text is trimmed, then goes through the same splitting as typed words.
        m_words->setText(QApplication::clipboard()->text().trimmed());
        StartOrStop();
    });
    connect(help, &QPushButton::clicked, this, [this] {
        TextRequest request;
        request.startText = QString::fromUtf8(kHelpText);
        request.displayOnly = true;
        ShowTextDialog(request, this);
    });
}

QLayout* ThesaurusWindow::BuildResultColumn(QWidget* head, const char* box, const char* copy,
                                            const char* copyName, QPlainTextEdit*& result) {
    // Assigns through the reference, so the member passed in (m_synonyms and the others) is set
    // once this returns.
    result = new QPlainTextEdit(this);
    result->setObjectName(QString::fromUtf8(box));
    auto* copyButton = NamedButton(copy, "复制", this);
    copyButton->setAccessibleName(QString::fromUtf8(copyName));
    // The related column's head is a check box, not a QLabel, so it gets no buddy.
    if (auto* label = qobject_cast<QLabel*>(head)) label->setBuddy(result);
    auto* top = new QHBoxLayout;
    top->addWidget(head);
    top->addStretch(1);
    top->addWidget(copyButton);
    auto* column = new QVBoxLayout;
    column->addLayout(top);
    column->addWidget(result, 1);
    // The lambda copies the pointer, so it does not depend on the reference parameter after this
    // returns.
    QPlainTextEdit* target = result;
    connect(copyButton, &QPushButton::clicked, this,
            [target] { QApplication::clipboard()->setText(target->toPlainText()); });
    return column;
}

void ThesaurusWindow::LoadSettings() {
    m_settings.SetSection(kThesaurusSection);
    LoadCheck(m_settings, m_queryRelated);
    LoadCheck(m_settings, m_customFormat);
    // Each edit's current text is the default value, so a missing key keeps the built-in template,
    // separator and empty word list.
    const std::pair<const char*, QLineEdit*> texts[] = {
        {kTemplateKey, m_template}, {kSeparatorKey, m_separator}, {kWordsKey, m_words}};
    for (auto [key, edit] : texts)
        edit->setText(
            QString::fromStdString(m_settings.ReadTextKey(key, edit->text().toStdString())));
}

void ThesaurusWindow::SaveSettings() {
    m_settings.SetSection(kThesaurusSection);
    // The writes between BeginBatch and EndBatch go to the settings file as one group.
    m_settings.BeginBatch();
    SaveCheck(m_settings, m_queryRelated);
    SaveCheck(m_settings, m_customFormat);
    m_settings.WriteTextKey(kTemplateKey, m_template->text().toStdString());
    m_settings.WriteTextKey(kSeparatorKey, m_separator->text().toStdString());
    m_settings.WriteTextKey(kWordsKey, m_words->text().toStdString());
    m_settings.EndBatch();
}

void ThesaurusWindow::StartOrStop() {
    if (m_running) {
        m_stopAsked = true;
        // The tries hook stops updating the caption once m_stopAsked is set, so "停止中" stays until
        // the run ends.
        m_start->setText(QStringLiteral("停止中"));
        return;
    }
    Run();
}

void ThesaurusWindow::Run() {
    ThesaurusOptions options;
    // Without the custom format, the template and separator keep ThesaurusOptions' own defaults.
    if (m_customFormat->isChecked()) {
        options.wordTemplate = m_template->text().toStdString();
        options.separator = m_separator->text().toStdString();
    }
    options.site = m_settings.FindTextKey(kThesaurusSection, kThesaurusSiteKey)
                       .value_or(kDefaultThesaurusSite);
    options.limits = FetchLimitsOf(m_settings);
    std::vector<std::string> words;
    // Split on "|", trimmed, empty pieces dropped: " 强大 || 美丽 " gives "强大" and "美丽".
    for (const std::string& word : SplitText(m_words->text().toStdString(), "|"))
        if (std::string trimmed = QString::fromStdString(word).trimmed().toStdString();
            !trimmed.empty())
            words.push_back(std::move(trimmed));
    if (words.empty()) {
        // Nothing is queried and no state changes when no word is left.
        m_status->setText(QStringLiteral("请先填写要查询的词语，多个词语以“|”隔开"));
        return;
    }

    m_running = true;
    m_stopAsked = false;
    m_start->setText(kBusyCaption);
    // Old results are cleared before the query, so a stopped or failed run does not show stale
    // words.
    for (QPlainTextEdit* box : {m_synonyms, m_antonyms, m_related}) box->clear();
    QStringList notes;
    m_status->clear();
    ThesaurusHooks hooks;
    // Captures notes by reference; this works because RunThesaurus returns before notes goes out
    // of scope. Every message is shown at once, joined with "；".
    hooks.message = [&](const Status& message) {
        notes << QString::fromStdString(message.Message());
        m_status->setText(notes.join(QStringLiteral("；")));
    };
    hooks.tries = [this](int tries) {
        if (!m_stopAsked) m_start->setText(kBusyCaption + QString::number(tries));
    };
    hooks.stop = [this] { return m_stopAsked; };
    // Lets clicks, the close event and StopForExit run while the query waits.
    hooks.idle = [] { QApplication::processEvents(); };
    const ThesaurusResult result = RunThesaurus(words, options, hooks);

    m_running = false;
    // The window was closed during the run: controls are left alone and the widget is deleted once
    // control is back in the event loop.
    if (m_deleteWhenDone) {
        deleteLater();
        return;
    }
    m_start->setText(kStartCaption);
    m_synonyms->setPlainText(Shown(result.synonyms));
    m_antonyms->setPlainText(Shown(result.antonyms));
    m_related->setPlainText(Shown(result.related));
    if (!result.notFound.empty())
        notes << QStringLiteral("查不到：%1，查询到此为止")
                     .arg(QString::fromStdString(result.notFound));
    if (result.stopped) notes << QStringLiteral("查询已停止");
    // "查询完毕" appears only when no message, miss or stop was reported.
    if (notes.isEmpty()) notes << QStringLiteral("查询完毕");
    m_status->setText(notes.join(QStringLiteral("；")));
}

// Only sets the flag; the query notices it through hooks.stop and returns.
void ThesaurusWindow::StopForExit() { m_stopAsked = true; }

// The query's loop is still on the stack below this event: it must return before the window
// goes, so closing only asks it to stop and the query deletes the window as it returns.
void ThesaurusWindow::closeEvent(QCloseEvent* event) {
    if (m_running) {
        m_stopAsked = m_deleteWhenDone = true;
        // Turning off delete-on-close stops Qt from deleting the widget as soon as this close is
        // accepted.
        setAttribute(Qt::WA_DeleteOnClose, false);
    }
    QWidget::closeEvent(event);
}

}  // namespace proseloom
