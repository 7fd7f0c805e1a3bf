/*
 * Implements a text replacement window, both for one pasted text and for every file of a folder.
 * Both paths start from MakeReplacer, which turns the find and with boxes and the four check boxes
 * into a TextReplacer and warns if it cannot be made. Replace applies it to the source box.
 * ReplaceFolder brackets a batch with BeginRun and EndRun and asks for a folder. RunBatch then
 * hands the listed files to ReplaceInFiles, shows progress on the batch button, and offers to open
 * the output folder. Every exit after a successful BeginRun calls EndRun.
 */
#include "gui/texttools/replace_window.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "core/textio/folder_files.h"
#include "core/texttools/text_replace.h"
#include "gui/common/control_persistence.h"
#include "gui/common/pick_folder.h"
#include "gui/common/prompter.h"
#include "gui/texttools/batch_report_text.h"

namespace proseloom {
namespace {

// The batch button is created with this caption; during a run the progress callback overwrites it
// with counts.
const QString kBatchCaption = QStringLiteral("批处理..");

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

ReplaceWindow::ReplaceWindow(SettingsFile& settings, QWidget* parent)
    : TextToolWindow(settings, QStringLiteral("ReplaceWindow"), QStringLiteral("文本内容替换器"),
                     QStringLiteral("文本内容替换器"), parent) {
    BuildControls();
    RestoreControls();
    // The find and with labels are created empty, and the regex box is wired to clicked, which
    // restoring its state does not emit. This call is therefore what first sets both labels and
    // the enabled state of the 多组 box.
    ApplyRegexMode();
}

void ReplaceWindow::BuildControls() {
    m_source = TextBox("编辑框源文本", QStringLiteral("文句织机"));
    m_find = TextBox("编辑框欲替换", QStringLiteral("文章|工具"));
    m_with = TextBox("编辑框替换成", QStringLiteral("文本|软件"));
    m_result = TextBox("编辑框结果文本");
    m_pairs = CheckBox("选择框多组替换", QStringLiteral("使用 | 分隔多组替换"), true);
    m_all = CheckBox("选择框替换全部项", QStringLiteral("替换全部项"), true);
    m_regex = CheckBox("选择框使用正则", QStringLiteral("使用正则表达式替换"));
    m_ignoreCase = CheckBox("选择框忽略大小写", QStringLiteral("忽略大小写"), true);
    m_replace = Button("按钮替换", QStringLiteral("替换"));
    m_batch = Button("按钮批处理", kBatchCaption);
    m_batch->setToolTip(
        QStringLiteral("替换文件夹中的所有文件，结果写入其下的“替换结果目录”；"
                       "处理中再按一次：停止"));
    m_findLabel = Label(QString(), m_find);
    m_withLabel = Label(QString(), m_with);
    // The labels change with the mode; the boxes keep one name.
    m_find->setAccessibleName(QStringLiteral("要替换的内容"));
    m_with->setAccessibleName(QStringLiteral("替换成的内容"));

    // Four boxes in a grid: a label with its paste or copy button above each.
    auto* grid = new QGridLayout;
    // Each tuple is label, box, header button, header row, and column. The header goes in that row
    // and the box one row below, so rows 0 and 2 hold headers and rows 1 and 3 hold the boxes.
    const std::tuple<QLabel*, QPlainTextEdit*, QPushButton*, int, int> cells[] = {
        {Label(QStringLiteral("被替换源文本："), m_source), m_source,
         PasteButton("按钮3", QStringLiteral("粘贴"), m_source, QStringLiteral("被替换源文本")), 0,
         0},
        {Label(QStringLiteral("替换结果文本："), m_result), m_result,
         CopyButton("按钮4", QStringLiteral("复制"), m_result), 0, 1},
        {m_findLabel, m_find,
         PasteButton("按钮1", QStringLiteral("粘贴"), m_find, QStringLiteral("要替换的内容")), 2,
         0},
        {m_withLabel, m_with,
         PasteButton("按钮2", QStringLiteral("粘贴"), m_with, QStringLiteral("替换成的内容")), 2,
         1}};
    for (const auto& [label, box, button, row, column] : cells) {
        grid->addLayout(Row({label, button}, 0), row, column);
        grid->addWidget(box, row + 1, column);
    }
    // Rows 1 and 3 share spare height 3:1, so the source and result boxes grow three times as much
    // as the find and with boxes.
    grid->setRowStretch(1, 3);
    grid->setRowStretch(3, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(Row({m_pairs, m_all, m_regex, m_ignoreCase, m_replace, m_batch}, 3));
    connect(m_regex, &QCheckBox::clicked, this, &ReplaceWindow::ApplyRegexMode);
    connect(m_replace, &QPushButton::clicked, this, &ReplaceWindow::Replace);
    connect(m_batch, &QPushButton::clicked, this, &ReplaceWindow::ReplaceFolder);
}

void ReplaceWindow::ApplyRegexMode() {
    const bool regex = m_regex->isChecked();
    m_findLabel->setText(regex ? QStringLiteral("匹配表达式：") : QStringLiteral("要替换字符："));
    m_withLabel->setText(regex ? QStringLiteral("替换表达式：") : QStringLiteral("替换成字符："));
    m_pairs->setEnabled(!regex);
}

Result<TextReplacer> ReplaceWindow::MakeReplacer() {
    ReplaceOptions options;
    options.find = BoxText(m_find);
    options.with = BoxText(m_with);
    options.regex = m_regex->isChecked();
    // In regex mode the 多组 box is disabled but may still be checked, so pairs is forced off here
    // rather than read from the box alone.
    options.pairs = m_pairs->isChecked() && !options.regex;
    options.all = m_all->isChecked();
    options.ignoreCase = m_ignoreCase->isChecked();
    Result<TextReplacer> replacer = TextReplacer::Create(options);
    // A failed Create is warned about here, so callers only test the Result and return.
    if (!replacer) CurrentPrompter().Warn(this, windowTitle(), Q(replacer.Message()));
    return replacer;
}

void ReplaceWindow::Replace() {
    Result<TextReplacer> replacer = MakeReplacer();
    if (!replacer) return;
    Result<std::string> replaced = replacer->Apply(*m_source->Text());
    if (!replaced) {
        CurrentPrompter().Warn(this, windowTitle(), Q(replaced.Message()));
        return;
    }
    m_result->SetText(std::move(*replaced));
}

void ReplaceWindow::ReplaceFolder() {
    // A false BeginRun ends the handler at once; per the header, a press while a batch runs stops
    // it rather than starting another.
    if (!BeginRun(m_batch, QStringLiteral("读取文件中"), QStringLiteral("停止中"))) return;
    Result<TextReplacer> replacer = MakeReplacer();
    if (!replacer) {
        EndRun();
        return;
    }
    // The button keeps the folder chosen last time in its tag, which is saved with it.
    const QString folder =
        PickFolder(ControlTag(m_batch),
                   QStringLiteral("选择要批处理的文件夹，其下所有文件将被替换："), false, this);
    if (folder.isEmpty()) {
        EndRun();
        return;
    }
    // Only a non-empty pick overwrites the remembered folder, so cancelling the dialog keeps the
    // previous one for next time.
    SetControlTag(m_batch, folder);
    RunBatch(folder, *replacer);
}

void ReplaceWindow::RunBatch(const QString& folder, TextReplacer& replacer) {
    const Result<FolderFiles> listed = ListFolderFiles(folder.toStdString(), "*");
    // A listing that fails, or that finds neither files nor skipped entries, only warns. For an
    // empty folder D:/a the text is 文件夹中没有文件：D:/a; otherwise the listing's own message is shown. A
    // folder with only skipped entries still runs, with an empty path list.
    if (!listed || (listed->paths.empty() && listed->skipped.empty())) {
        EndRun();
        CurrentPrompter().Warn(this, windowTitle(),
                               listed ? u"文件夹中没有文件：" + folder : Q(listed.Message()));
        return;
    }
    ReplaceTarget target;
    target.outputFolder = folder.toStdString() + "/" + std::string(kReplaceResultFolder);
    IntervalGate caption(kCaptionMillis);
    Result<FileBatchReport> report =
        ReplaceInFiles(listed->paths, replacer, target,
                       [this, &caption](int total, int number, const std::string&) {
                           // Returning false once KeepGoing() is false is how a stop request
                           // reaches ReplaceInFiles.
                           if (!KeepGoing()) return false;
                           // The caption is set for the first file at once, and after that only
                           // when the kCaptionMillis gate reports due, so not on every file. For
                           // file 1 of 500 it reads (1/500).
                           if (number == 1 || caption.Due())
                               m_batch->setText(QStringLiteral("(%1/%2) ").arg(number).arg(total));
                           return true;
                       });
    // EndRun runs before QuietStop is checked and before any dialog, so each path below starts
    // with the run already ended.
    EndRun();
    if (QuietStop()) return;
    if (!report) {
        CurrentPrompter().Warn(this, windowTitle(), Q(report.Message()));
        return;
    }
    // Entries skipped while listing are folded into the report before its text is built, so the
    // counts include them.
    AddListingSkips(*report, listed->skipped);
    // "完成" only when every file was really written; otherwise the counts come first.
    const QString question =
        report->Complete()
            ? QStringLiteral("批量替换完成，要打开替换结果目录吗\r\n\r\n") +
                  BatchReportText(*report)
            : BatchReportText(*report) + QStringLiteral("\r\n\r\n要打开替换结果目录吗");
    if (CurrentPrompter().AskOkCancel(this, windowTitle(), question))
        QDesktopServices::openUrl(QUrl::fromLocalFile(Q(report->outputFolder)));
}

}  // namespace proseloom
