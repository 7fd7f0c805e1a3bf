/*
 * A window that drives a long-tail phrase collection. It builds the keyword, result, run and
 * filter controls and keeps their values in one settings section. It also turns those controls
 * into LongTailOptions for RunLongTail. The run happens synchronously inside Run. Its hooks report
 * phrases, per-seed progress and warnings back, and keep the window responsive by processing
 * events. Stop, switch and pause requests flow the other way through state the hooks poll. EndRun
 * puts the idle controls back and reports a summary, unless StopForExit asked for quiet.
 */
#include "gui/webtools/longtail_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/settings/settings_file.h"
#include "core/textio/text_utils.h"
#include "core/web/longtail_files.h"
#include "gui/common/caption_flash.h"
#include "gui/common/control_persistence.h"
#include "gui/common/named_controls.h"
#include "gui/common/prompter.h"
#include "gui/common/text_input_dialog.h"
#include "gui/common/tool_window.h"
#include "gui/webtools/fetch_settings.h"

namespace proseloom {

namespace {

// The title before any run; EndRun sets a shorter one.
const QString kIdleTitle = QStringLiteral("长尾词采集器 - 谷歌需要翻墙");
const QString kStartCaption = QStringLiteral("开始采集");
const QString kStopCaption = QStringLiteral("停止采集");
const QString kPauseCaption = QStringLiteral("暂停采集");
// The pause button's caption is the pause state itself: the paused hook compares it with this
// text.
const QString kResumeCaption = QStringLiteral("继续采集");
const QString kSwitchCaption = QStringLiteral("换词");
const QString kWordsHint = QStringLiteral("可用 | 分隔多个词");

const char* kHelpText =
    "长尾词，就是在搜索引擎中输入关键词搜索后，网页最下方的相关搜索中的衍生关键词。\r\n\r\n"
    "可以打勾多个搜索引擎一起采集，换页延时秒必须设置，欲速则不达，建议4秒以上。"
    "谷歌只有VPN翻墙的情况下才能打勾。\r\n\r\n"
    "层次：1 层，就是搜索关键词，2 层，就是对 1 层搜索，3 层就是对 2 层搜索..\r\n\r\n"
    "上限：每个关键词最多采集的长尾词上限数量。若为0则采集指定层次的全部。\r\n\r\n"
    "换词：如果觉得当前关键词采集很久或很多了，想要切换下一个关键词，可以点击换词，"
    "就会无视层次和上限设置，立即换下一个。\r\n\r\n"
    "长尾含关键词：就是抓取的长尾词必须有原始关键词！\r\n"
    "模糊匹配：当长尾词不包含关键词时，可以模糊匹配单字，只要相似度大于70%就通过。\r\n\r\n\r\n"
    "必须包含和不能包含，如果有多个词的话，都可以用“|” ";

// QString::toStdString gives UTF-8, which is how text is passed to the core functions.
std::string Utf8(const QString& text) { return text.toStdString(); }

}  // namespace

LongTailWindow::LongTailWindow(SettingsFile& settings, const QString& dataFolder, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_dataFolder(dataFolder) {
    setObjectName(QStringLiteral("LongTailWindow"));
    setWindowTitle(kIdleTitle);
    BuildControls();
    // Saved values are applied after the controls and their defaults exist, so building must come
    // first.
    LoadControls(m_settings, this, {QString::fromUtf8(kLongTailSection)});
    // Run once so the enabled states match the restored boxes and the idle state before any
    // toggle.
    UpdateEnabled();
    CloseOnEscape(this);
    resize(880, 600);
}

LongTailWindow::~LongTailWindow() {
    // Values are written back when the window is destroyed; the phrase box is tagged to be
    // skipped.
    SaveControls(m_settings, this, {QString::fromUtf8(kLongTailSection)});
}

void LongTailWindow::BuildControls() {
    auto* columns = new QHBoxLayout;
    columns->addLayout(BuildKeywordColumn(), 2);
    columns->addLayout(BuildResultColumn(), 3);
    m_status = StatusLine(this);
    m_status->setAccessibleName(QStringLiteral("采集提示"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(BuildRunRow());
    layout->addLayout(BuildFilterRow());
    layout->addWidget(m_status);
}

QLayout* LongTailWindow::BuildKeywordColumn() {
    m_keywords = new QPlainTextEdit(QStringLiteral("女装\n女鞋\n男装\n减肥\n丰胸"), this);
    m_keywords->setObjectName(QStringLiteral("编辑框关键词"));
    m_keywords->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* paste = NamedButton("按钮复制1", "粘贴", this);
    paste->setToolTip(QStringLiteral("用剪贴板的文本替换关键词列表"));
    paste->setAccessibleName(QStringLiteral("粘贴关键词"));
    m_switch = NamedButton("按钮换词", "换词", this);
    m_switch->setToolTip(QStringLiteral("当前关键词采完正在搜索的词就换下一个关键词"));
    auto* head = new QHBoxLayout;
    head->addWidget(BuddyLabel("关键词：", m_keywords, this));
    head->addStretch(1);
    head->addWidget(paste);
    head->addWidget(m_switch);
    auto* column = new QVBoxLayout;
    column->addLayout(head);
    column->addWidget(m_keywords, 1);
    connect(paste, &QPushButton::clicked, this,
            [this] { m_keywords->setPlainText(QApplication::clipboard()->text()); });
    connect(m_switch, &QPushButton::clicked, this, &LongTailWindow::SwitchKeyword);
    return column;
}

QLayout* LongTailWindow::BuildResultColumn() {
    m_phrases = new QPlainTextEdit(this);
    m_phrases->setObjectName(QStringLiteral("编辑框长尾词"));
    m_phrases->setLineWrapMode(QPlainTextEdit::NoWrap);
    SetControlTag(m_phrases, NoSaveTag());  // the phrases are in the result files
    auto* copy = NamedButton("按钮复制", "复制", this);
    copy->setAccessibleName(QStringLiteral("复制长尾词"));
    auto* clear = NamedButton("按钮清空", "清空", this);
    clear->setAccessibleName(QStringLiteral("清空长尾词"));
    auto* help = NamedButton("按钮帮助", "帮助", this);
    auto* head = new QHBoxLayout;
    head->addWidget(BuddyLabel("结果长尾词：", m_phrases, this));
    head->addStretch(1);
    head->addWidget(copy);
    head->addWidget(clear);
    head->addWidget(help);
    auto* column = new QVBoxLayout;
    column->addLayout(head);
    column->addWidget(m_phrases, 1);
    connect(copy, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(m_phrases->toPlainText()); });
    connect(clear, &QPushButton::clicked, m_phrases, &QPlainTextEdit::clear);
    connect(help, &QPushButton::clicked, this, &LongTailWindow::ShowHelp);
    return column;
}

QLayout* LongTailWindow::BuildRunRow() {
    const char* names[] = {"选择框百度", "选择框搜狗", "选择框好搜", "选择框谷歌", "选择框淘宝"};
    auto* row = new QHBoxLayout;
    // names[] is indexed by engine number, so it needs one entry per engine in LongTailEngine
    // order.
    for (int i = 0; i < kLongTailEngineCount; ++i) {
        const auto engine = static_cast<LongTailEngine>(i);
        const std::string caption(EngineCaption(engine));
        m_engines[static_cast<std::size_t>(i)] =
            NamedCheck(names[i], caption.c_str(), engine <= LongTailEngine::Haosou, this);
        row->addWidget(m_engines[static_cast<std::size_t>(i)]);
    }
    row->addSpacing(12);
    m_levels = NamedEdit("编辑框层次", QStringLiteral("3"), this);
    m_maximum = NamedEdit("编辑框上限", QStringLiteral("1000"), this);
    m_maximum->setToolTip(QStringLiteral("每个关键词最多采集的数量；0 为不限"));
    m_delay = NamedEdit("编辑框延时秒", QStringLiteral("4"), this);
    m_delay->setToolTip(QStringLiteral("每搜索一个词后的延时，可有小数"));
    const std::pair<const char*, QLineEdit*> numbers[] = {
        {"层次：", m_levels}, {"上限：", m_maximum}, {"延时秒：", m_delay}};
    for (auto [caption, edit] : numbers) {
        edit->setMaximumWidth(64);
        row->addWidget(BuddyLabel(caption, edit, this));
        row->addWidget(edit);
    }
    row->addStretch(1);
    m_start = NamedButton("按钮开始采集", "开始采集", this);
    m_pause = NamedButton("按钮暂停采集", "暂停采集", this);
    row->addWidget(m_start);
    row->addWidget(m_pause);
    connect(m_start, &QPushButton::clicked, this, &LongTailWindow::StartOrStop);
    connect(m_pause, &QPushButton::clicked, this, &LongTailWindow::TogglePause);
    return row;
}

QLayout* LongTailWindow::BuildFilterRow() {
    m_mustContain = NamedCheck("选择框必须含", "长尾含关键词", true, this);
    m_fuzzy = NamedCheck("选择框模糊匹配", "模糊匹配", true, this);
    m_fuzzy->setToolTip(QStringLiteral("不含关键词时，与关键词的相似度大于 69 也通过"));
    m_include = NamedCheck("选择框包含", "必须包含", false, this);
    m_includeWords = NamedEdit("编辑框包含", {}, this);
    m_includeWords->setPlaceholderText(kWordsHint);
    m_includeWords->setAccessibleName(QStringLiteral("必须包含的词"));
    m_exclude = NamedCheck("选择框不包含", "不能包含", false, this);
    m_excludeWords = NamedEdit("编辑框不包含", {}, this);
    m_excludeWords->setPlaceholderText(kWordsHint);
    m_excludeWords->setAccessibleName(QStringLiteral("不能包含的词"));
    auto* row = new QHBoxLayout;
    for (QWidget* control : {static_cast<QWidget*>(m_mustContain), static_cast<QWidget*>(m_fuzzy)})
        row->addWidget(control);
    row->addSpacing(12);
    row->addWidget(m_include);
    row->addWidget(m_includeWords, 1);
    row->addWidget(m_exclude);
    row->addWidget(m_excludeWords, 1);
    for (QCheckBox* box : {m_mustContain, m_include, m_exclude})
        connect(box, &QCheckBox::toggled, this, &LongTailWindow::UpdateEnabled);
    return row;
}

void LongTailWindow::UpdateEnabled() {
    // Fuzzy matching only applies when phrases must contain the keyword, so it follows that box.
    m_fuzzy->setEnabled(m_mustContain->isChecked());
    m_includeWords->setEnabled(m_include->isChecked());
    m_excludeWords->setEnabled(m_exclude->isChecked());
    // Pause and switch are only usable while a run is going.
    m_pause->setEnabled(m_running);
    m_switch->setEnabled(m_running);
}

void LongTailWindow::StartOrStop() {
    if (m_running) {
        // This only asks for the stop. The run notices it through the stop hook, returns into Run,
        // and Run then calls EndRun.
        m_stopAsked = true;
        m_start->setText(QStringLiteral("正在停止.."));
        return;
    }
    LongTailOptions options = OptionsFromControls();
    // Nothing starts without at least one checked engine, or without at least one seed from the
    // keyword text.
    if (options.engines.empty()) {
        CurrentPrompter().Inform(this, windowTitle(), QStringLiteral("总得选一个采集引擎吧"));
        return;
    }
    const std::vector<std::string> seeds = SeedKeywords(Utf8(m_keywords->toPlainText()));
    if (seeds.empty()) {
        CurrentPrompter().Inform(this, windowTitle(), QStringLiteral("请先填写关键词，每行一个"));
        return;
    }
    Run(seeds, std::move(options));
}

LongTailOptions LongTailWindow::OptionsFromControls() {
    LongTailOptions options;
    // The engine keys the user set; absent keys keep the built-in values.
    const SettingLookup lookup = [this](const std::string& key) {
        return m_settings.FindTextKey(kLongTailSection, key);
    };
    for (int i = 0; i < kLongTailEngineCount; ++i)
        if (m_engines[static_cast<std::size_t>(i)]->isChecked())
            options.engines.push_back(EngineProfileFrom(static_cast<LongTailEngine>(i), lookup));
    // Levels are at least 1, so a typed 0 becomes one level.
    options.levels = std::max(1, ReadIntegerText(Utf8(m_levels->text())));
    // Taken as read; the help text says 0 means collecting the whole chosen level with no
    // per-keyword cap.
    options.maximum = ReadIntegerText(Utf8(m_maximum->text()));
    options.delaySeconds = m_delay->text().trimmed().toDouble();
    LongTailFilters& filters = options.filters;
    filters.mustContain = m_mustContain->isChecked();
    filters.fuzzy = m_fuzzy->isChecked();
    filters.include = m_include->isChecked();
    filters.includeWords = Utf8(m_includeWords->text());
    filters.exclude = m_exclude->isChecked();
    filters.excludeWords = Utf8(m_excludeWords->text());
    // Without a data folder, options.folder keeps its default.
    if (!m_dataFolder.isEmpty()) options.folder = Utf8(m_dataFolder) + "/" + kLongTailFolderName;
    // Fetch limits are re-read on every start, so settings edits take effect on the next run.
    options.limits = FetchLimitsOf(m_settings);
    return options;
}

LongTailHooks LongTailWindow::RunHooks() {
    LongTailHooks hooks;
    // The seed argument is ignored; every phrase is counted in both the total and the current
    // seed's tally.
    hooks.phrase = [this](const std::string&, const std::string& phrase) { AddPhrase(phrase); };
    // Called as each new word is searched. The title head keeps the seed, level and search count,
    // and count resets the per-seed tally that AddPhrase then raises.
    hooks.word = [this](const std::string& seed, int level, std::size_t words, int count) {
        m_titleHead = QStringLiteral("长尾词采集器 - 【%1】层次 %2；搜索数 %3；采集数 ")
                          .arg(QString::fromStdString(seed))
                          .arg(level)
                          .arg(words);
        m_seedCount = count;
        setWindowTitle(m_titleHead + QString::number(m_seedCount));
    };
    hooks.warning = [this](const Status& warning) { AddWarning(warning); };
    hooks.stop = [this] { return m_stopAsked; };
    // std::exchange returns the request and clears it, so each click switches exactly once.
    hooks.switchSeed = [this] { return std::exchange(m_switchAsked, false); };
    hooks.paused = [this] { return m_pause->text() == kResumeCaption; };
    // Each idle call runs pending events, which is how button clicks and repaints reach the window
    // while Run blocks.
    hooks.idle = [] { QApplication::processEvents(); };
    return hooks;
}

void LongTailWindow::Run(const std::vector<std::string>& seeds, LongTailOptions options) {
    m_running = true;
    // m_quiet is cleared too, so only a StopForExit during this run silences its end dialog.
    m_stopAsked = m_switchAsked = m_quiet = false;
    m_total = m_seedCount = 0;
    m_warnings.clear();
    m_status->clear();
    m_phrases->clear();
    m_start->setText(kStopCaption);
    m_pause->setText(kPauseCaption);
    UpdateEnabled();
    // Blocks until the run ends; every window update in between comes through the hooks.
    m_report = RunLongTail(seeds, options, RunHooks());
    EndRun();
}

void LongTailWindow::AddPhrase(const std::string& phrase) {
    m_phrases->appendPlainText(QString::fromStdString(phrase));
    ++m_total;
    ++m_seedCount;
    // Once a stop is asked, the caption keeps its stopping text instead of showing the count.
    if (!m_stopAsked) m_start->setText(QStringLiteral("停止采集(%1)").arg(m_total));
    setWindowTitle(m_titleHead + QString::number(m_seedCount));
}

void LongTailWindow::AddWarning(const Status& warning) {
    m_warnings << QString::fromStdString(warning.Message());
    // Warnings accumulate over the run and the status line shows all of them joined.
    m_status->setText(m_warnings.join(QStringLiteral("；")));
}

void LongTailWindow::EndRun() {
    m_running = false;
    m_start->setText(kStartCaption);
    m_pause->setText(kPauseCaption);
    UpdateEnabled();
    m_switch->setText(kSwitchCaption);
    setWindowTitle(QStringLiteral("长尾词采集器"));
    // The summary counts come from the report RunLongTail returned, not from the window's own
    // tallies.
    QString summary = QStringLiteral("采集了 %1 个长尾词（%2 个关键词，搜索 %3 次）")
                          .arg(m_report.collected)
                          .arg(m_report.seeds)
                          .arg(m_report.searched);
    if (m_report.stopped) summary += QStringLiteral("，已停止");
    m_status->setText(m_warnings.isEmpty()
                          ? summary
                          : summary + QStringLiteral("；") + m_warnings.join(QStringLiteral("；")));
    // After StopForExit no dialog is shown, but the status line is still set.
    if (m_quiet) return;
    const QString done = QStringLiteral("长尾词采集完毕！");
    if (m_warnings.isEmpty())
        CurrentPrompter().Inform(this, windowTitle(), done);
    else
        CurrentPrompter().Warn(this, windowTitle(),
                               done + QStringLiteral("\n\n") + m_warnings.join(u'\n'));
}

void LongTailWindow::TogglePause() {
    // Flipping the caption is the whole pause toggle; no separate flag exists.
    m_pause->setText(m_pause->text() == kPauseCaption ? kResumeCaption : kPauseCaption);
}

void LongTailWindow::SwitchKeyword() {
    m_switchAsked = true;
    // The request waits in m_switchAsked until the switchSeed hook takes it; the button briefly
    // shows a 1000 ms caption.
    FlashCaption(m_switch, QStringLiteral("马上"), 1000);
}

void LongTailWindow::ShowHelp() {
    TextRequest request;
    request.caption = QStringLiteral("帮助");
    request.startText = QString::fromUtf8(kHelpText);
    request.displayOnly = true;
    ShowTextDialog(request, this);
}

void LongTailWindow::StopForExit() {
    // Asks the run to stop without the end dialog. The run still has to return through the event
    // loop before the window can close.
    m_stopAsked = true;
    m_quiet = true;
}

// The run's loop is further up the stack: the window must outlive it, and hiding it would let
// the run go on unseen, so closing is refused and the window stays in view.
void LongTailWindow::closeEvent(QCloseEvent* event) {
    if (!m_running) {
        QWidget::closeEvent(event);
        return;
    }
    // Ignoring the event keeps the window open and shown while the run is on the stack.
    event->ignore();
    CurrentPrompter().Warn(this, windowTitle(),
                           QStringLiteral("长尾词采集器还在采集中，请先停止再关闭窗口"));
}

}  // namespace proseloom
