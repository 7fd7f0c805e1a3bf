/*
 * Shuffles or deduplicates the items of a text, either from the input box into the result box or
 * over a batch of files. Job() turns the radio choices, separators, dedup kind, sub-separator,
 * field number and encoding into one DedupJob used by both paths. The box path runs through
 * RunOffThread. Its worker appends to a shared string through sinks that stop when the stop flag
 * is set. The completion then shows the result or reports the stop. File lists come from a folder
 * listing or a file dialog and go to RunBatch, which calls RunDedupBatch on the calling thread.
 */
#include "gui/texttools/dedup_shuffle_window.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

#include "core/textio/folder_files.h"
#include "core/texttools/dedup_batch.h"
#include "gui/common/control_persistence.h"
#include "gui/common/pick_folder.h"
#include "gui/common/prompter.h"
#include "gui/texttools/large_text_box.h"

namespace proseloom {
namespace {

// Captions the buttons show when no run is going.
const QString kProcessCaption = QStringLiteral("处理");
const QString kFolderCaption = QStringLiteral("选择文件夹批量处理");
const QString kFilesCaption = QStringLiteral("选择文件批量处理");

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Initial text of the result box. It explains how lines, the sub-separator and the field number
// choose what is compared, with a three-field example.
QString Explanation() {
    return QStringList{QStringLiteral("去重功能说明："),
                       QString(),
                       QStringLiteral("文本分隔为换行"),
                       QStringLiteral("就会分割为一行行的文本进行去重"),
                       QStringLiteral("这是整行去重"),
                       QStringLiteral("如果只需要行中的某部分内容去重"),
                       QStringLiteral("则在“子分隔”中填入行文本分割符号"),
                       QStringLiteral("行文本分割后就是多个子文本"),
                       QStringLiteral("在“子序号”中指定第几个子文本进行去重"),
                       QString(),
                       QStringLiteral("【极速去重不支持分隔符和子分隔符设置】"),
                       QString(),
                       QStringLiteral("比如下面的文本："),
                       QString(),
                       QStringLiteral("11,22,33"),
                       QStringLiteral("44,55,66"),
                       QStringLiteral("77,22,88"),
                       QStringLiteral("99,00,33"),
                       QString(),
                       QStringLiteral("子分隔就是一个逗号“,”"),
                       QStringLiteral("分割后每行有 3 个子文本"),
                       QStringLiteral("子序号用于指定 1 到 3 的子文本")}
        .join(u'\n');
}

}  // namespace

DedupShuffleWindow::DedupShuffleWindow(SettingsFile& settings, QWidget* parent)
    : TextToolWindow(settings, QStringLiteral("DedupShuffleWindow"),
                     QStringLiteral("文本去重打乱器"), QStringLiteral("文本去重打乱器"), parent) {
    BuildControls();
    RestoreControls();
    ApplyEnabling();
}

void DedupShuffleWindow::BuildControls() {
    // Sample lines with repeats (777, 321 and 222), so the effect is visible.
    m_input = TextBox("编辑框原文",
                      QStringLiteral("777\n123\n321\n222\n333\n222\n321\n222\n555\n655\n777"));
    m_result = TextBox("编辑框结果", Explanation());
    auto* functions = new QButtonGroup(this);
    m_shuffle = RadioButton(functions, "单选框打乱", QStringLiteral("打乱"));
    m_dedup = RadioButton(functions, "单选框去重", QStringLiteral("去重"));
    m_fast = RadioButton(functions, "单选框极速去重", QStringLiteral("极速去重"));
    // Fast dedup is the default until restoring.
    m_fast->setChecked(true);
    auto* separators = new QButtonGroup(this);
    m_lines = RadioButton(separators, "单选框换行", QStringLiteral("换行"));
    m_given = RadioButton(separators, "单选框指定", QStringLiteral("指定"));
    m_lines->setChecked(true);
    m_separator = LineBox("编辑框分隔符", QStringLiteral(","));
    m_separator->setAccessibleName(QStringLiteral("指定分隔符"));
    m_kind = ComboBox("组合框去重类型",
                      {QStringLiteral("删除重复项"), QStringLiteral("提取不存在重复的项"),
                       QStringLiteral("提取存在重复的项")});
    m_subSeparator = LineBox("编辑框子分隔");
    m_field = LineBox("编辑框子序号", QStringLiteral("1"));
    m_process = Button("按钮处理", kProcessCaption);
    m_process->setToolTip(QStringLiteral("处理中再按一次：停止"));
    m_encoding = ComboBox("组合框编码", {QStringLiteral("自动识别"), QStringLiteral("ANSI"),
                                         QStringLiteral("UTF-8"), QStringLiteral("Unicode")});
    m_filter = LineBox("编辑框过滤", QStringLiteral("*.txt"));
    m_filter->setAccessibleName(QStringLiteral("文件过滤"));
    m_folderButton = Button("按钮选择文件夹", kFolderCaption);
    // A right click emits customContextMenuRequested, which runs the folder batch with ignoreCase
    // set.
    m_folderButton->setContextMenuPolicy(Qt::CustomContextMenu);
    m_folderButton->setToolTip(QStringLiteral("右击：文件名不分大小写"));
    m_filesButton = Button("按钮选择文件", kFilesCaption);
    QGridLayout* progress = ProgressBar(m_progress, m_status);

    auto* boxes = new QHBoxLayout;
    const std::tuple<QPlainTextEdit*, QString, QPushButton*> columns[] = {
        {m_input, QStringLiteral("待处理文本："),
         PasteButton("按钮粘贴", QStringLiteral("粘贴"), m_input, QStringLiteral("待处理文本"))},
        {m_result, QStringLiteral("处理后的文本："),
         CopyButton("按钮复制", QStringLiteral("复制"), m_result)}};
    for (const auto& [box, label, button] : columns) {
        auto* head = new QHBoxLayout;
        head->addWidget(Label(label, box));
        head->addStretch(1);
        head->addWidget(button);
        auto* column = new QVBoxLayout;
        column->addLayout(head);
        column->addWidget(box);
        boxes->addLayout(column);
    }

    auto* grid = new QGridLayout;
    // Each grid row puts a label in column 0 and its widgets, as one row layout, in column 1.
    auto row = [&](int r, QLabel* label, std::initializer_list<QWidget*> widgets) {
        grid->addWidget(label, r, 0);
        grid->addLayout(Row(widgets, -2), r, 1);
    };
    row(0, new QLabel(QStringLiteral("处理功能："), this), {m_shuffle, m_dedup, m_fast});
    row(1, new QLabel(QStringLiteral("文本分隔："), this), {m_lines, m_given, m_separator});
    row(2, Label(QStringLiteral("去重选项："), m_kind),
        {m_kind, Label(QStringLiteral("子分隔："), m_subSeparator), m_subSeparator,
         Label(QStringLiteral("子序号："), m_field), m_field, m_process});
    row(3, Label(QStringLiteral("文件编码："), m_encoding),
        {m_encoding, m_filter, m_folderButton, m_filesButton});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes, 1);
    layout->addLayout(grid);
    layout->addLayout(progress);

    // Only the three function choices re-run ApplyEnabling; the separator choices do not.
    for (QRadioButton* radio : {m_shuffle, m_dedup, m_fast})
        connect(radio, &QRadioButton::clicked, this, &DedupShuffleWindow::ApplyEnabling);
    connect(m_process, &QPushButton::clicked, this, &DedupShuffleWindow::Process);
    connect(m_folderButton, &QPushButton::clicked, this, [this] { ProcessFolder(false); });
    connect(m_folderButton, &QPushButton::customContextMenuRequested, this,
            [this] { ProcessFolder(true); });
    connect(m_filesButton, &QPushButton::clicked, this, &DedupShuffleWindow::ProcessFiles);
}

// Greys out what the chosen function ignores: the kind for shuffle, the sub-separator and field
// for anything but 去重, and the encoding and separator controls for 极速去重. For shuffle, for example,
// kind, sub-separator and field are off while encoding and separators stay on.
void DedupShuffleWindow::ApplyEnabling() {
    m_kind->setEnabled(!m_shuffle->isChecked());
    const bool items = m_dedup->isChecked();
    m_subSeparator->setEnabled(items);
    m_field->setEnabled(items);
    for (QWidget* widget :
         std::initializer_list<QWidget*>{m_encoding, m_lines, m_given, m_separator})
        widget->setEnabled(!m_fast->isChecked());
}

DedupJob DedupShuffleWindow::Job() const {
    DedupJob job;
    // If neither shuffle nor dedup is checked, the job falls back to FastDedup.
    job.function = m_shuffle->isChecked() ? DedupFunction::Shuffle
                   : m_dedup->isChecked() ? DedupFunction::Dedup
                                          : DedupFunction::FastDedup;
    // An empty separator box means lines, as the line choice does.
    if (m_given->isChecked()) job.options.separator = BoxText(m_separator);
    // Combo indexes are cast to enums, so item order must match DedupKind and TextEncoding;
    // out-of-range indexes are clamped.
    job.options.kind = static_cast<DedupKind>(qBound(0, m_kind->currentIndex(), 2));
    job.options.subSeparator = BoxText(m_subSeparator);
    job.options.fieldNo = BoxInt(m_field);
    job.encoding = static_cast<TextEncoding>(qBound(0, m_encoding->currentIndex(), 3));
    return job;
}

void DedupShuffleWindow::Process() {
    if (!BeginRun(m_process, QStringLiteral("正在处理中.."), QStringLiteral("停止中.."))) return;
    m_status->setText(QString());
    m_result->Clear();
    // A 0 to 0 range shows the bar as busy, since the worker reports no progress.
    m_progress->setRange(0, 0);  // busy
    QElapsedTimer timer;
    // Started before the job is read, so the shown time also covers reading options and input.
    timer.start();
    const DedupJob job = Job();
    const std::shared_ptr<const std::string> input = m_input->Text();
    auto result = std::make_shared<std::string>();
    auto shown = std::make_shared<LargeTextBox::Prepared>();
    // The stop flag and the generator are taken by reference and read by the worker during the
    // run.
    const std::atomic<bool>& stop = StopFlag();
    RandomGenerator& random = Random();
    RunOffThread(
        [job, input, result, shown, &stop, &random] {
            const std::string_view text = *input;
            // Every item goes through the sink, which also hears a stop press.
            const ItemSink lines = AppendLines(*result);
            std::size_t items = 0;
            // A line-break separator becomes CRLF in the output, and any other separator is used
            // as typed. For example, items a, b, c give a,b,c with "," and a CRLF b CRLF c with
            // lines.
            const std::string separator = IsLineBreakSeparator(job.options.separator)
                                              ? std::string(kCrLf)
                                              : job.options.separator;
            // The separator goes before every item but the first, so none ends the output.
            // Returning !stop ends the loop once a stop is pressed.
            const ItemSink joined = [&](std::string_view item) {
                if (items++ > 0) result->append(separator);
                result->append(item);
                return !stop;
            };
            switch (job.function) {
                case DedupFunction::Dedup:
                    DedupItemsInto(text, job.options, joined);
                    break;
                case DedupFunction::FastDedup:
                    // Fast dedup takes only the kind. It emits lines through AppendLines, with the
                    // stop check added.
                    FastDedupLines(text, job.options.kind,
                                   [&](std::string_view line) { return lines(line) && !stop; });
                    break;
                case DedupFunction::Shuffle:
                    // Shuffle gets the job's separator as chosen, not the CRLF substitute,
                    // together with the window's generator.
                    ShuffleItemsInto(text, job.options.separator, random, joined);
                    break;
            }
            *shown = LargeTextBox::Prepare(std::move(*result));
        },
        [this, shown, timer] {
            // Leaves the busy state; a 0 to 1 range at value 0 shows an empty bar.
            m_progress->setRange(0, 1);
            m_progress->setValue(0);
            // After a stop the partial result is dropped and the box stays cleared.
            if (StopRequested()) {
                m_status->setText(QStringLiteral("已停止"));
            } else {
                m_result->SetText(std::move(*shown));
                // The time shows in the status line; the button keeps its caption.
                m_status->setText(u"处理耗时 " + Q(FormatDuration(timer.elapsed())));
            }
            EndRun();
        });
}

void DedupShuffleWindow::ProcessFolder(bool ignoreCase) {
    if (!BeginRun(m_folderButton, QStringLiteral("停止处理"), QStringLiteral("停止中"))) return;
    // The button keeps the folder chosen last time in its tag, which is saved with it.
    const QString folder =
        PickFolder(ControlTag(m_folderButton), QStringLiteral("请选择需要处理的文件所在文件夹："),
                   false, this);
    if (folder.isEmpty()) {
        EndRun();
        return;
    }
    // The tag is updated only after a folder was actually picked, so a cancel keeps last time's
    // start folder.
    SetControlTag(m_folderButton, folder);
    FolderListOptions options;
    // True only on the right-click path.
    options.ignoreCase = ignoreCase;
    const Result<FolderFiles> listed =
        ListFolderFiles(folder.toStdString(), BoxText(m_filter), options);
    if (!listed) {
        EndRun();
        CurrentPrompter().Warn(this, windowTitle(), Q(listed.Message()));
        return;
    }
    QStringList files;
    for (const std::string& path : listed.Value().paths) files << Q(path);
    RunBatch(files);
}

void DedupShuffleWindow::ProcessFiles() {
    if (!BeginRun(m_filesButton, QStringLiteral("停止处理"), QStringLiteral("停止中"))) return;
    const QStringList files = CurrentPrompter().ChooseOpenFiles(
        this, QStringLiteral("请选择需要处理的文件："),
        QStringLiteral("TXT文件|*.txt|INI文件|*.ini|全部文件|*.*"), QString());
    RunBatch(files);
}

void DedupShuffleWindow::RunBatch(const QStringList& files) {
    // An empty list, for example from a cancelled dialog, ends the run that BeginRun started.
    if (files.isEmpty()) {
        EndRun();
        return;
    }
    std::vector<std::string> paths;
    for (const QString& file : files) paths.push_back(file.toStdString());
    // The list is not empty here, so the range is at least 0 to 1.
    m_progress->setRange(0, static_cast<int>(paths.size()));
    m_progress->setValue(0);
    const DedupBatchReport report = RunDedupBatch(
        paths, Job(), Random(), [this](int total, int number, const std::string& path) {
            // number - 1 is shown while file number is under way, so it is 1 while the second of
            // three files is processed. The bar reaches report.total after the batch.
            m_progress->setValue(number - 1);
            m_status->setText(QStringLiteral("(%1:%2) %3\r\n")
                                  .arg(total)
                                  .arg(number)
                                  .arg(QFileInfo(Q(path)).completeBaseName()));
            // KeepGoing's answer tells RunDedupBatch whether to continue.
            return KeepGoing();
        });
    m_progress->setValue(report.total);
    const QString summary = Q(BatchSummary(report));
    m_status->setText(summary);
    EndRun();
    // After a quiet stop, the summary stays in the status line and no dialog opens.
    if (QuietStop()) return;
    QString text = summary;
    // Failed files are listed one per line under the summary.
    if (!report.failures.empty()) {
        text += QStringLiteral("\r\n\r\n失败的文件：");
        for (const std::string& failure : report.failures) text += u"\r\n" + Q(failure);
    }
    const QString folder = Q(report.outputFolder);
    text += u"\r\n\r\n是否打开保存目录？\r\n\r\n" + folder;
    // Yes opens the output folder through QDesktopServices as a local file URL.
    if (CurrentPrompter().AskYesNo(this, windowTitle(), text))
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

}  // namespace proseloom
