/*
 * Builds the title extractor window, hands the address list and options to RunTitleExtraction, and
 * streams each extracted line into the results box as it arrives. Run gathers the settings, then
 * drives the core loop through hooks: nextLine hands out addresses one at a time, writeLine
 * appends a result and refreshes the status, failed records a "line: address: reason" entry,
 * progress pumps the event queue, and stopped reports the stop flag. Because events are processed
 * inside the run, the start button, StopForExit and closeEvent only set flags (m_stopAsked,
 * m_quiet, m_deleteWhenDone), which Run reads while running and as it returns. Control values are
 * loaded under kTitleSectionName when the window is built and saved there when it is destroyed.
 */
#include "gui/webtools/title_extractor_window.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include "core/settings/settings_file.h"
#include "core/textio/text_utils.h"
#include "core/web/title_extractor.h"
#include "gui/common/control_persistence.h"
#include "gui/common/named_controls.h"
#include "gui/common/prompter.h"
#include "gui/common/text_input_dialog.h"
#include "gui/common/tool_window.h"
#include "gui/webtools/fetch_settings.h"

namespace proseloom {

namespace {

// The caption shows the run state: start when idle, stop while running, and stopping once a stop
// has been asked, until the run returns.
const QString kStartCaption = QStringLiteral("开始提取");
const QString kStopCaption = QStringLiteral("停止");
const QString kStoppingCaption = QStringLiteral("停止中");

const char* kHelpText =
    "保存模板内置支持 <标题> <网址> <关键词> <描述> 这 4 个元素的提取\r\n\r\n"
    "你还可以自由使用<h1> <h2> <a> <div>等各种网页标签来读取该标签元素的文本数据，"
    "网页标签可以带参数以更精确限定，就像采集软件里用来定位正文的精确标签那样"
    "。\r\n\r\n只需在编辑框中自由引用组合即可提取指定元素的文本数据\r\n\r\n"
    "特别说明：由于保存模板支持精确标签代码的设置，也就是<标签名>这样的格式，"
    "所以如果你要将提取出来的结果再组合为代码，那就只能使用《代表<，》代表>，"
    "提取完成之后，再对结果进行替换还原。";

}  // namespace

TitleExtractorWindow::TitleExtractorWindow(SettingsFile& settings, QWidget* parent)
    : QWidget(parent), m_settings(settings) {
    setObjectName(QStringLiteral("TitleExtractorWindow"));
    setWindowTitle(QStringLiteral("网页标题提取器 - 可以读取网页中的标题等各种元素数据"));
    BuildControls();
    // Must follow BuildControls, so the controls exist to receive their saved values.
    LoadControls(m_settings, this, {QString::fromUtf8(kTitleSectionName)});
    // Set after loading, so the idle caption holds whatever loading did to the button.
    m_start->setText(kStartCaption);
    CloseOnEscape(this);
    resize(860, 560);
}

TitleExtractorWindow::~TitleExtractorWindow() {
    // Also runs when a window closed during a run deletes itself through Run's deleteLater.
    SaveControls(m_settings, this, {QString::fromUtf8(kTitleSectionName)});
}

void TitleExtractorWindow::BuildControls() {
    // The hint is real text, not a placeholder, so running without replacing it feeds that line to
    // the extraction.
    m_addresses = new QPlainTextEdit(QStringLiteral("一行一个网址。"), this);
    m_addresses->setObjectName(QStringLiteral("编辑框网址"));
    m_addresses->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_results = new QPlainTextEdit(this);
    m_results->setObjectName(QStringLiteral("编辑框结果"));
    m_results->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The default template is passed with its explicit length, so it does not have to be
    // null-terminated.
    m_template = new QLineEdit(QString::fromUtf8(kDefaultTitleTemplate.data(),
                                                 static_cast<int>(kDefaultTitleTemplate.size())),
                               this);
    m_template->setObjectName(QStringLiteral("编辑框模板"));
    m_interval = new QLineEdit(QString::number(kDefaultTitleIntervalMs), this);
    m_interval->setObjectName(QStringLiteral("编辑框间隔毫秒"));
    m_interval->setMaximumWidth(70);
    m_encoding = new QComboBox(this);
    m_encoding->setObjectName(QStringLiteral("组合框编码"));
    // The item order matters: Run casts the index 0 to 2 straight to TextEncoding.
    m_encoding->addItems(
        {QStringLiteral("自动解码"), QStringLiteral("GBK"), QStringLiteral("UTF-8")});
    auto* paste = NamedButton("按钮粘贴", "粘贴网址列表", this);
    auto* copy = NamedButton("按钮复制", "复制结果列表", this);
    auto* help = NamedButton("按钮1", "引用帮助", this);
    m_start = NamedButton("按钮开始提取", "开始提取", this);
    m_start->setToolTip(QStringLiteral("左键开始；右键开始时每个网址都用 worker 方式读取"));
    // With a custom context menu policy, a right click emits customContextMenuRequested, which is
    // wired below to a run that uses the worker transport for every address.
    m_start->setContextMenuPolicy(Qt::CustomContextMenu);
    m_status = StatusLine(this);

    auto* options = new QHBoxLayout;
    options->addWidget(BuddyLabel("保存模板：", m_template, this));
    options->addWidget(m_template, 1);
    options->addWidget(BuddyLabel("间隔毫秒：", m_interval, this));
    options->addWidget(m_interval);
    options->addWidget(m_encoding);
    options->addWidget(help);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(paste);
    buttons->addWidget(copy);
    buttons->addWidget(m_status, 1);
    buttons->addWidget(m_start);
    // Addresses and results sit side by side at a 2:3 width ratio; the options row and the button
    // row span both columns.
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_addresses, 0, 0);
    layout->addWidget(m_results, 0, 1);
    layout->setColumnStretch(0, 2);
    layout->setColumnStretch(1, 3);
    layout->addLayout(options, 1, 0, 1, 2);
    layout->addLayout(buttons, 2, 0, 1, 2);

    // Pasting replaces the whole address list; it does not append to it.
    connect(paste, &QPushButton::clicked, this,
            [this] { m_addresses->setPlainText(QApplication::clipboard()->text()); });
    connect(copy, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(m_results->toPlainText()); });
    connect(help, &QPushButton::clicked, this, &TitleExtractorWindow::ShowHelp);
    connect(m_start, &QPushButton::clicked, this, [this] { StartOrStop(false); });
    connect(m_start, &QPushButton::customContextMenuRequested, this, [this] { StartOrStop(true); });
}

// While a run is going, either click only flags the stop. The loop sees the flag through
// hooks.stopped, and the button reads stopping until the run returns.
void TitleExtractorWindow::StartOrStop(bool allWorker) {
    if (m_running) {
        m_stopAsked = true;
        m_start->setText(kStoppingCaption);
        return;
    }
    Run(allWorker);
}

void TitleExtractorWindow::Run(bool allWorker) {
    TitleRunSettings settings;
    settings.templateText = m_template->text().toStdString();
    // A negative interval is treated as 0 ms, so "-50" waits nothing between addresses.
    settings.intervalMs = std::max(0, ReadIntegerText(m_interval->text().toStdString()));
    // The clamp keeps the cast in range: an index of -1 (no current item) becomes 0, 自动解码.
    settings.encoding = static_cast<TextEncoding>(std::clamp(m_encoding->currentIndex(), 0, 2));
    settings.allWorker = allWorker;
    settings.limits = FetchLimitsOf(m_settings);
    // The list is read once here, so editing the addresses during a run does not change what is
    // fetched.
    const std::vector<std::string> lines = SplitLines(m_addresses->toPlainText().toStdString());
    m_results->clear();
    m_failures.clear();
    m_running = true;
    m_stopAsked = m_quiet = false;
    m_start->setText(kStopCaption);
    ShowStatus(0, 0, false);

    // These counters live in this frame and the hooks capture them by reference; that holds
    // because RunTitleExtraction returns before Run does.
    std::size_t next = 0;
    std::size_t written = 0;
    TitleRunHooks hooks;
    hooks.nextLine = [&]() -> std::optional<std::string> {
        if (next == lines.size()) return std::nullopt;
        return lines[next++];
    };
    hooks.writeLine = [&](const std::string& line) {
        // Only the first write sees written == 0, so no newline comes before it: lines "a" then
        // "b" give "a\nb".
        AppendResult(QString::fromStdString(line), written++ == 0);
        ShowStatus(written, m_failures.size(), false);
    };
    // Failures are only recorded here; they show in the status at the next written line or in the
    // final ShowStatus call.
    hooks.failed = [&](const TitleFailure& failure) {
        m_failures << QStringLiteral("%1: %2: %3")
                          .arg(failure.line)
                          .arg(QString::fromStdString(failure.address),
                               QString::fromStdString(failure.message));
    };
    // Processing events keeps the window responsive, and it is the only way clicks, close and exit
    // requests reach the flags during a run.
    hooks.progress = [](const FetchProgress&) { QApplication::processEvents(); };
    hooks.stopped = [&] { return m_stopAsked; };
    // Blocks until the list is used up or stopped returns true.
    const TitleRunSummary summary = RunTitleExtraction(settings, hooks);
    m_running = false;
    m_start->setText(kStartCaption);
    // The final counts come from the run's summary, not from the local counters.
    ShowStatus(summary.lines, summary.failed, true);
    // The window was closed during the run: it is deleted later, once control has left this
    // method, and no message is shown.
    if (m_deleteWhenDone) {
        deleteLater();
        return;
    }
    if (!m_quiet) CurrentPrompter().Inform(this, windowTitle(), QStringLiteral("提取完毕！"));
}

void TitleExtractorWindow::AppendResult(const QString& line, bool first) {
    // Inserts at the document's end with its own cursor, so the text continues without a new
    // paragraph being added first.
    QTextCursor end(m_results->document());
    end.movePosition(QTextCursor::End);
    end.insertText(first ? line : QStringLiteral("\n") + line);
}

void TitleExtractorWindow::ShowStatus(std::size_t lines, std::size_t failed, bool finished) {
    QString text = QStringLiteral("已提取 %1 行").arg(lines);
    // With 3 lines and 1 failure, the text reads "已提取 3 行，1 个网址读取失败（页面元素为空）：" followed by that
    // failure's entry.
    if (failed > 0) {
        text += QStringLiteral("，%1 个网址读取失败（页面元素为空）：").arg(failed) +
                m_failures.join(QStringLiteral("；"));
    }
    // The trailing ellipsis shows only mid-run; the final call passes finished and is made after
    // m_running is cleared.
    if (!finished && m_running) text += QStringLiteral("……");
    m_status->setText(text);
    // The tooltip lists each failure on its own line and is empty when there are none.
    m_status->setToolTip(m_failures.join(QStringLiteral("\n")));
}

void TitleExtractorWindow::ShowHelp() {
    TextRequest request;
    request.prompt = QStringLiteral("提取模板的引用帮助：");
    request.startText = QString::fromUtf8(kHelpText);
    request.displayOnly = true;
    ShowTextDialog(request, this);
}

// Only sets flags: the run ends at its next stopped check and shows no closing message.
void TitleExtractorWindow::StopForExit() {
    m_stopAsked = true;
    m_quiet = true;
}

// The run's loop is still on the stack below this event: it must return before the window
// goes, so closing only asks it to stop and the run deletes the window as it returns.
void TitleExtractorWindow::closeEvent(QCloseEvent* event) {
    if (m_running) {
        m_stopAsked = m_quiet = m_deleteWhenDone = true;
        // Qt must not delete the window on close while Run is still on the stack; deletion is left
        // to Run's deleteLater.
        setAttribute(Qt::WA_DeleteOnClose, false);
    }
    QWidget::closeEvent(event);
}

}  // namespace proseloom
