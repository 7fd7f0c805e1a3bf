/*
 * Filters items that contain any of the given words, or with 取反 those that contain none. It works
 * either from the input box into the result box or over many files. Job() gathers the options both
 * paths use. The box filter runs at once. The file paths first put their button into its stop
 * state with BeginRun, then pick files or a folder. RunBatch then calls FilterFiles on the calling
 * thread, with a progress callback that also polls KeepGoing. Before results land in a source
 * folder without write-back, the user is asked.
 */
#include "gui/texttools/contains_filter_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/texttools/word_filter.h"
#include "gui/common/pick_folder.h"
#include "gui/common/prompter.h"
#include "gui/texttools/batch_report_text.h"

namespace proseloom {
namespace {

// Captions of the two batch buttons. The stop captions below are shared by both buttons while a
// batch runs.
const QString kFilesCaption = QStringLiteral("选择文件筛选");
const QString kFolderCaption = QStringLiteral("    选择文件夹筛选");
const QString kStopCaption = QStringLiteral("停止筛选");
const QString kStoppingCaption = QStringLiteral("停止中");

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// ApplyEnabling runs after RestoreControls, so the separator box matches the restored separator
// choice.
ContainsFilterWindow::ContainsFilterWindow(SettingsFile& settings, QWidget* parent)
    : TextToolWindow(settings, QStringLiteral("ContainsFilterWindow"),
                     QStringLiteral("包含词筛选器 - 将包含指定关键词的数据筛选出来"),
                     QStringLiteral("包含词筛选器"), parent) {
    BuildControls();
    RestoreControls();
    ApplyEnabling();
}

void ContainsFilterWindow::BuildControls() {
    m_input = TextBox("编辑框原数据", QStringLiteral("北京旅游攻略\n上海美食推荐\n广州旅游景点\n"
                                                     "深圳租房信息\n杭州美食排行\n成都天气预报"));
    m_result = TextBox("编辑框结果");
    m_words = LineBox("编辑框包含的词语", QStringLiteral("旅游|美食"));
    m_invert = CheckBox("选择框取反", QStringLiteral("取反筛选"));
    m_filter = Button("按钮筛选", QStringLiteral("筛选 >>"));

    auto* boxes = new QHBoxLayout;
    // Each tuple holds a box, its label and its button, laid out as one column with the label and
    // button above the box.
    const std::tuple<QPlainTextEdit*, QString, QPushButton*> columns[] = {
        {m_input, QStringLiteral("待筛选词："),
         PasteButton("按钮粘贴", QStringLiteral("粘贴"), m_input, QStringLiteral("待筛选词"))},
        {m_result, QStringLiteral("筛选结果词："),
         CopyButton("按钮复制", QStringLiteral("复制"), m_result)}};
    for (const auto& [box, label, button] : columns) {
        auto* column = new QVBoxLayout;
        column->addLayout(Row({Label(label, box), button}, 0));
        column->addWidget(box);
        boxes->addLayout(column);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes, 1);
    layout->addLayout(
        Row({Label(QStringLiteral("包含词："), m_words), m_words, m_invert, m_filter}));
    layout->addLayout(BatchRows());
    connect(m_filter, &QPushButton::clicked, this, &ContainsFilterWindow::Filter);
    connect(m_filesButton, &QPushButton::clicked, this, &ContainsFilterWindow::FilterChosenFiles);
    connect(m_folderButton, &QPushButton::clicked, this, &ContainsFilterWindow::FilterFolder);
}

QLayout* ContainsFilterWindow::BatchRows() {
    // The group makes the two separator choices exclusive. Lines is the default until restoring.
    auto* separators = new QButtonGroup(this);
    m_lines = RadioButton(separators, "单选框换行", QStringLiteral("换行"));
    m_given = RadioButton(separators, "单选框指定", QStringLiteral("指定"));
    m_lines->setChecked(true);
    m_separator = LineBox("编辑框指定符", QStringLiteral(","));
    m_separator->setAccessibleName(QStringLiteral("指定分隔符"));
    m_filesButton = Button("按钮选择文件筛选", kFilesCaption);
    m_folderButton = Button("按钮选择文件夹筛选", kFolderCaption);
    for (QPushButton* button : {m_filesButton, m_folderButton})
        button->setToolTip(QStringLiteral("筛选中再按一次：停止"));
    m_nameFilter = LineBox("编辑框过滤", QStringLiteral("*.txt"));
    m_nameFilter->setAccessibleName(QStringLiteral("文件过滤"));
    m_encoding = ComboBox("组合框文件编码", {QStringLiteral("自动识别"), QStringLiteral("GBK"),
                                             QStringLiteral("UTF-8"), QStringLiteral("Unicode")});
    m_saveFolder = LineBox("编辑框保存目录", QDir::homePath() + QStringLiteral("/包含词筛选结果"));
    auto* choose = Button("按钮选择", QStringLiteral(".."));
    choose->setAccessibleName(QStringLiteral("选择保存目录"));
    // Keeps the picker narrow, at most four widths of "...". For example, if "..." is 12 px wide,
    // the button is at most 48 px.
    choose->setMaximumWidth(choose->fontMetrics().horizontalAdvance(QStringLiteral("...")) * 4);
    m_writeBack = CheckBox("选择框删掉筛选", QStringLiteral("删掉筛选结果写回原文件"));
    // ProgressBar fills m_progress and m_status, which are null until this call and are used by
    // every run.
    QGridLayout* progress = ProgressBar(m_progress, m_status);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("分隔符："), this), 0, 0);
    grid->addLayout(Row({m_lines, m_given, m_separator}, -2), 0, 1);
    grid->addWidget(Label(QStringLiteral("文件编码："), m_encoding), 1, 0);
    grid->addLayout(Row({m_encoding, m_nameFilter, m_folderButton, m_filesButton}, -2), 1, 1);
    grid->addWidget(Label(QStringLiteral("保存目录："), m_saveFolder), 2, 0);
    grid->addLayout(Row({m_saveFolder, choose, m_writeBack}), 2, 1);
    grid->setColumnStretch(1, 1);
    auto* rows = new QVBoxLayout;
    rows->addLayout(grid);
    rows->addLayout(progress);

    // Only clicks on the separator choices re-run ApplyEnabling, which enables the separator box
    // for 指定.
    for (QRadioButton* radio : {m_lines, m_given})
        connect(radio, &QRadioButton::clicked, this, &ContainsFilterWindow::ApplyEnabling);
    connect(choose, &QPushButton::clicked, this,
            [this] { PickFolderInto(m_saveFolder, QStringLiteral("选择保存目录：")); });
    return rows;
}

void ContainsFilterWindow::ApplyEnabling() { m_separator->setEnabled(m_given->isChecked()); }

FilterJob ContainsFilterWindow::Job() const {
    FilterJob job;
    // An empty given separator means lines, as the line choice does.
    if (m_given->isChecked()) job.separator = BoxText(m_separator);
    job.words = BoxText(m_words);
    job.invert = m_invert->isChecked();
    // The combo index is cast to TextEncoding, so its items (自动识别, GBK, UTF-8, Unicode) must keep
    // the enum's order. -1 becomes 0.
    job.encoding = static_cast<TextEncoding>(qBound(0, m_encoding->currentIndex(), 3));
    job.writeBack = m_writeBack->isChecked();
    return job;
}

void ContainsFilterWindow::Filter() {
    // Only separator, words and invert are used here; encoding and write-back matter only for
    // files.
    const FilterJob job = Job();
    const FilterResult result = FilterItems(*m_input->Text(), job.separator, job.words, job.invert);
    m_result->SetText(result.kept);
    m_status->setText(
        QStringLiteral("保留 %1 项，去掉 %2 项").arg(result.keptCount).arg(result.removedCount));
}

void ContainsFilterWindow::FilterChosenFiles() {
    // BeginRun comes before the dialog, so a cancelled dialog gives an empty list and RunBatch
    // ends the run.
    if (!BeginRun(m_filesButton, kStopCaption, kStoppingCaption)) return;
    const QStringList files = CurrentPrompter().ChooseOpenFiles(
        this, QStringLiteral("选择要筛选数据的多个文本文件："),
        QStringLiteral("文本文件|*.txt;*.text;*.ini;*.inf|网页文件|*.htm;*.html|全部文件|*.*"),
        QString());
    RunBatch(files, {});
}

void ContainsFilterWindow::FilterFolder() {
    if (!BeginRun(m_folderButton, kStopCaption, kStoppingCaption)) return;
    // The folder dialog opens at the save folder.
    const QString folder = PickFolder(
        m_saveFolder->text(), QStringLiteral("选择要筛选数据的文本文件所在文件夹："), false, this);
    if (folder.isEmpty()) {
        EndRun();
        return;
    }
    // Files the listing had to skip are passed on, so they show up in the final report.
    const Result<FolderFiles> listed = ListFolderFiles(folder.toStdString(), BoxText(m_nameFilter));
    if (!listed) {
        EndRun();
        CurrentPrompter().Warn(this, windowTitle(), Q(listed.Message()));
        return;
    }
    QStringList files;
    for (const std::string& path : listed->paths) files << Q(path);
    RunBatch(files, listed->skipped);
}

bool ContainsFilterWindow::AcceptResultFolder(const std::vector<std::string>& files,
                                              const std::string& folder) {
    // No question is needed when results go back into the sources anyway, or when no chosen file
    // sits in the result folder.
    if (m_writeBack->isChecked() || !AnyFileIn(files, folder)) return true;
    return CurrentPrompter().AskOkCancel(
        this, windowTitle(),
        QStringLiteral("保存目录就是源文件所在的目录，筛选结果将覆盖原文件，"
                       "未保留的项会丢失。要继续吗？\r\n\r\n") +
            Q(folder));
}

void ContainsFilterWindow::RunBatch(const QStringList& files,
                                    const std::vector<SkippedFile>& listingSkips) {
    std::vector<std::string> paths;
    for (const QString& file : files) paths.push_back(file.toStdString());
    const std::string folder = BoxText(m_saveFolder);
    // There is nothing to do only when there are neither files nor listing skips; with skips alone
    // the batch still runs, so they get reported. A refused overwrite also ends the run here.
    if ((paths.empty() && listingSkips.empty()) || !AcceptResultFolder(paths, folder)) {
        EndRun();
        return;
    }
    // The maximum is at least 1, because a 0 to 0 range would turn the bar into a busy indicator.
    m_progress->setRange(0, std::max(1, static_cast<int>(paths.size())));
    m_progress->setValue(0);
    // Progress and the file name are redrawn for the first file, then at most once per
    // kCaptionMillis.
    IntervalGate shown(kCaptionMillis);
    Result<FileBatchReport> report =
        FilterFiles(paths, folder, Job(), [this, &shown](int, int number, const std::string& path) {
            // Returning false tells FilterFiles to stop, which happens as soon as KeepGoing
            // reports false.
            if (!KeepGoing()) return false;
            if (number == 1 || shown.Due()) {
                m_progress->setValue(number);
                m_status->setText(QFileInfo(Q(path)).fileName());
            }
            return true;
        });
    EndRun();
    // A failed report clears the status and warns, unless QuietStop holds.
    if (!report) {
        m_status->setText(QString());
        if (!QuietStop()) CurrentPrompter().Warn(this, windowTitle(), Q(report.Message()));
        return;
    }
    // Merges the listing skips into the report before it is summarised.
    AddListingSkips(*report, listingSkips);
    const QString done = QStringLiteral("已完成 %1 个文件的筛选").arg(report->done);
    m_status->setText(done);
    if (QuietStop()) return;
    // A complete report only informs. Otherwise the warning adds BatchReportText's details under
    // the count.
    if (report->Complete())
        CurrentPrompter().Inform(this, windowTitle(), done);
    else
        CurrentPrompter().Warn(this, windowTitle(), done + u"\r\n\r\n" + BatchReportText(*report));
}

}  // namespace proseloom
