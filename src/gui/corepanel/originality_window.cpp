/*
 * A tool window that compares the articles in a folder and shows the similar pairs, a histogram of
 * highest similarities, the skipped files and a summary. StartOrStop reads the threshold and
 * fragment length and runs FindSimilarArticles through m_work. The worker shares atomic progress
 * counters and a stop flag with the window, and a 100 ms timer shows the counts on the start
 * button. The second callback given to m_work.Start stops the timer and passes the result to
 * ShowReport. Control values are loaded from one settings section on construction and saved on
 * every hide and on destruction.
 */
#include "gui/corepanel/originality_window.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <filesystem>

#include "gui/common/accessibility.h"
#include "gui/common/control_persistence.h"
#include "gui/common/pick_folder.h"
#include "gui/common/tool_window.h"

namespace proseloom {

namespace {

namespace fs = std::filesystem;

// The settings section under which LoadControls and SaveControls keep this window's control
// values.
const QString kSection = QStringLiteral("原创度报告");
const QString kStartCaption = QStringLiteral("开始比较");
// Stays on the button from a stop request until the run ends, because ShowProgress no longer
// overwrites the button text once m_stop is set.
const QString kStoppingCaption = QStringLiteral("正在停止..");

QString Q(const std::string& text) { return QString::fromStdString(text); }

// A read-only table with one column per header, selected by rows, whose object name doubles as its
// accessible name.
QTableWidget* MakeTable(QWidget* parent, const QString& name, const QStringList& headers) {
    auto* table = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    table->setObjectName(name);
    table->setAccessibleName(name);
    table->setHorizontalHeaderLabels(headers);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

QTableWidgetItem* Cell(const QString& text) { return new QTableWidgetItem(text); }

}  // namespace

OriginalityWindow::OriginalityWindow(SettingsFile* settings, QWidget* parent)
    : QWidget(parent, Qt::Window), m_settings(settings) {
    setObjectName(QStringLiteral("OriginalityWindow"));
    setWindowTitle(QStringLiteral("原创度报告"));
    BuildControls();
    // Loaded after BuildControls so the named controls exist; without settings the defaults of 0.8
    // and 5 stay.
    if (m_settings) LoadControls(*m_settings, this, {kSection});
    CloseOnEscape(this);
    SetAccessibleNames(this);
    resize(820, 520);
}

OriginalityWindow::~OriginalityWindow() {
    // Makes the stop callback of a running comparison return true.
    m_stop = true;
    SaveSettings();
}

void OriginalityWindow::SaveSettings() {
    if (m_settings) SaveControls(*m_settings, this, {kSection});
}

void OriginalityWindow::hideEvent(QHideEvent* event) {
    SaveSettings();
    QWidget::hideEvent(event);
}

void OriginalityWindow::BuildControls() {
    m_folder = new QLineEdit(this);
    m_folder->setObjectName(QStringLiteral("编辑框目录"));
    auto* browse = new QPushButton(QStringLiteral("浏览.."), this);
    connect(browse, &QPushButton::clicked, this, [this] { PickFolderInto(m_folder); });
    m_threshold = new QDoubleSpinBox(this);
    m_threshold->setObjectName(QStringLiteral("编辑框阈值"));
    // Threshold from 0.05 to 1.0 in steps of 0.05.
    m_threshold->setRange(0.05, 1.0);
    m_threshold->setSingleStep(0.05);
    m_threshold->setValue(0.8);
    m_shingle = new QSpinBox(this);
    m_shingle->setObjectName(QStringLiteral("编辑框片段"));
    m_shingle->setRange(1, 50);
    m_shingle->setValue(5);
    m_start = new QPushButton(kStartCaption, this);
    m_start->setObjectName(QStringLiteral("按钮开始"));
    connect(m_start, &QPushButton::clicked, this, &OriginalityWindow::StartOrStop);

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(browse);
    auto* optionRow = new QHBoxLayout;
    optionRow->addWidget(m_threshold);
    optionRow->addWidget(new QLabel(QStringLiteral("片段字数："), this));
    optionRow->addWidget(m_shingle);
    optionRow->addStretch(1);
    optionRow->addWidget(m_start);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("文章目录："), folderRow);
    form->addRow(QStringLiteral("相似度阈值："), optionRow);

    m_pairs =
        MakeTable(this, QStringLiteral("相似的文章"),
                  {QStringLiteral("相似度"), QStringLiteral("文章一"), QStringLiteral("文章二")});
    m_histogram = MakeTable(this, QStringLiteral("最高相似度分布"),
                            {QStringLiteral("最高相似度"), QStringLiteral("篇数")});
    m_skipped = new QPlainTextEdit(this);
    m_skipped->setObjectName(QStringLiteral("跳过的文件"));
    m_skipped->setReadOnly(true);
    m_skipped->setPlaceholderText(QStringLiteral("跳过的文件"));
    auto* side = new QSplitter(Qt::Vertical, this);
    side->addWidget(m_histogram);
    side->addWidget(m_skipped);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(m_pairs);
    split->addWidget(side);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    m_summary = new QLabel(QStringLiteral("选择一个文章目录，按“开始比较”。"), this);
    m_summary->setObjectName(QStringLiteral("标签结果"));
    m_summary->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(split, 1);
    layout->addWidget(m_summary);
    // Runs only while a comparison is in progress.
    m_tick = new QTimer(this);
    m_tick->setInterval(100);
    connect(m_tick, &QTimer::timeout, this, &OriginalityWindow::ShowProgress);
}

void OriginalityWindow::StartOrStop() {
    // A click during a run only requests the stop; the result still arrives through the same
    // finishing callback.
    if (IsWorking()) {
        m_stop = true;
        m_start->setText(kStoppingCaption);
        return;
    }
    SimilarityOptions options;
    options.threshold = m_threshold->value();
    options.shingle = m_shingle->value();
    const std::string folder = m_folder->text().trimmed().toStdString();
    // Kept so FillPairs can show article paths relative to the compared folder.
    m_runFolder = folder;
    m_stop = false;
    m_done = 0;
    m_total = 0;
    m_result.reset();
    m_start->setText(QStringLiteral("停止"));
    m_summary->setText(QStringLiteral("正在读取文件.."));
    m_tick->start();
    // Shared by the worker and the finishing callback; it holds a failure with the message 没有结果
    // until the worker assigns the result.
    auto result = std::make_shared<Result<SimilarityReport>>(Status::Failure("没有结果"));
    m_work.Start(
        [this, folder, options, result] {
            *result = FindSimilarArticles(
                folder, options,
                [this](std::size_t done, std::size_t total) {
                    // Written from the worker through the progress callback and read by
                    // ShowProgress on each tick.
                    m_done = done;
                    m_total = total;
                },
                [this] { return m_stop.load(); });
        },
        [this, result] {
            m_tick->stop();
            m_start->setText(kStartCaption);
            ShowReport(*result);
        });
}

// For example, 37 of 120 files shows 停止（37 / 120）.
void OriginalityWindow::ShowProgress() {
    if (m_stop) return;
    m_start->setText(QStringLiteral("停止（%1 / %2）").arg(m_done.load()).arg(m_total.load()));
}

void OriginalityWindow::ShowReport(const Result<SimilarityReport>& result) {
    // Old results are cleared first, so a failed run leaves only the message in the summary.
    m_pairs->setRowCount(0);
    m_histogram->setRowCount(0);
    m_skipped->clear();
    if (!result) {
        m_summary->setText(Q(result.Message()));
        return;
    }
    FillPairs(*result);
    FillHistogram(*result);
    m_skipped->setPlainText(Q(FormatSkippedFiles(*result)));
    // The summary and what was cut short: the report's lines after the histogram.
    const std::string text = FormatSimilarityReport(*result);
    m_summary->setText(Q(text.substr(text.find("比较了 "))).trimmed());
}

// A path inside the run folder is shown relative to it, for example b/c.txt for an article in its
// subfolder b; a path outside it, whose relative form starts with .., or one with no relative form
// is shown whole.
void OriginalityWindow::FillPairs(const SimilarityReport& report) {
    auto name = [&](std::size_t i) {
        const std::string& path = report.articles[i];
        const fs::path relative = fs::path(path).lexically_relative(m_runFolder);
        const bool inside = !relative.empty() && *relative.begin() != "..";
        return Q(inside ? relative.string() : path);
    };
    // Row i shows pair i of the report, with the similarity to three decimals, such as 0.812.
    m_pairs->setRowCount(static_cast<int>(report.pairs.size()));
    for (int row = 0; row < m_pairs->rowCount(); ++row) {
        const SimilarPair& pair = report.pairs[static_cast<std::size_t>(row)];
        m_pairs->setItem(row, 0, Cell(QString::number(pair.similarity, 'f', 3)));
        m_pairs->setItem(row, 1, Cell(name(pair.first)));
        m_pairs->setItem(row, 2, Cell(name(pair.second)));
    }
    m_pairs->resizeColumnToContents(0);
}

// Each row shows one bin's range to two decimals, such as 0.80 - 0.85, and the number of articles
// in that bin.
void OriginalityWindow::FillHistogram(const SimilarityReport& report) {
    const std::vector<HistogramBin> bins = SimilarityHistogram(report);
    m_histogram->setRowCount(static_cast<int>(bins.size()));
    for (int row = 0; row < m_histogram->rowCount(); ++row) {
        const HistogramBin& bin = bins[static_cast<std::size_t>(row)];
        m_histogram->setItem(
            row, 0,
            Cell(QStringLiteral("%1 - %2").arg(bin.from, 0, 'f', 2).arg(bin.to, 0, 'f', 2)));
        m_histogram->setItem(row, 1, Cell(QString::number(bin.articles)));
    }
    m_histogram->resizeColumnToContents(0);
}

}  // namespace proseloom
