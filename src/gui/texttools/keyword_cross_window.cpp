/*
 * Builds the keyword cross-combination window: up to four word groups, choices for the vertical
 * and horizontal order, a separator box, a start button that doubles as stop, and a result box.
 * Combine reads every control into a CrossOptions through Options and counts the phrases first. At
 * or below kCrossAskAbove it builds them on a worker thread into the result box; above it,
 * CombineIntoFile asks for a file and streams them there. Both paths share the window's stop flag
 * and random generator with the worker and call EndRun when they finish.
 */
#include "gui/texttools/keyword_cross_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <memory>

#include "gui/common/prompter.h"
#include "gui/texttools/large_text_box.h"

namespace proseloom {
namespace {

// The caption m_start carries while no run is going.
const QString kStartCaption = QStringLiteral("开始组合");
// Turns a core std::string into a QString (read as UTF-8), as for the message of a failed write.
QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

KeywordCrossWindow::KeywordCrossWindow(SettingsFile& settings, QWidget* parent)
    : TextToolWindow(settings, QStringLiteral("KeywordTraversalWindow"),
                     QStringLiteral("关键词遍历组合器"), QStringLiteral("关键词遍历组合器"),
                     parent) {
    // Controls are built before RestoreControls, which works on the widgets made here.
    BuildControls();
    RestoreControls();
}

void KeywordCrossWindow::BuildControls() {
    // Object names of the group boxes and of their paste and clear buttons, group by group.
    const char* const boxes[] = {"编辑框词1", "编辑框词2", "编辑框词3", "编辑框词4"};
    const char* const pastes[] = {"按钮1", "按钮4", "按钮6", "按钮8"};
    const char* const clears[] = {"按钮2", "按钮3", "按钮5", "按钮7"};
    auto* groups = new QGridLayout;
    // Each group takes one grid column, with its label, paste and clear buttons in row 0 and its
    // text box in row 1, so the four boxes sit side by side.
    for (int i = 0; i < 4; ++i) {
        const QString name = QStringLiteral("词组%1").arg(i + 1);
        m_groups[i] = TextBox(boxes[i]);
        auto* head = new QHBoxLayout;
        head->addWidget(Label(name + u'：', m_groups[i]));
        head->addStretch(1);
        head->addWidget(PasteButton(pastes[i], QStringLiteral("粘贴"), m_groups[i], name));
        head->addWidget(ClearButton(clears[i], QStringLiteral("清空"), m_groups[i], name));
        groups->addLayout(head, 0, i);
        groups->addWidget(m_groups[i], 1, i);
    }

    // Item order matters: Options casts the current index straight to VerticalOrder, so items 0, 1
    // and 2 must follow the enum's order; the same holds for m_horizontal and HorizontalOrder.
    m_vertical = ComboBox(
        "组合框调用方式",
        {QStringLiteral("顺序"), QStringLiteral("高级随机(不重复)"), QStringLiteral("随机")});
    m_horizontal =
        ComboBox("组合框组合方式", {QStringLiteral("顺序"), QStringLiteral("高级随机(不重复)")});
    m_noRepeat = new QCheckBox(QStringLiteral("禁止横向重复词"), this);
    m_noRepeat->setObjectName(QStringLiteral("选择框禁止横向重复词"));
    m_separators = LineBox("编辑框符号");
    m_start = Button("按钮开始组合", kStartCaption);
    QPushButton* help = Button("按钮帮助", QStringLiteral("使用帮助"));
    auto* options = new QHBoxLayout;
    options->addWidget(Label(QStringLiteral("纵向调用方式："), m_vertical));
    options->addWidget(m_vertical);
    options->addWidget(Label(QStringLiteral("横向组合方式："), m_horizontal));
    options->addWidget(m_horizontal);
    options->addWidget(m_noRepeat);
    options->addWidget(Label(QStringLiteral("组合符号："), m_separators));
    options->addWidget(m_separators, 1);
    options->addWidget(m_start);
    options->addWidget(help);

    m_result = TextBox("编辑框结果");
    auto* resultRow = new QHBoxLayout;
    resultRow->addStretch(1);
    resultRow->addWidget(CopyButton("按钮复制", QStringLiteral("复制结果"), m_result));

    // Stretch factors 2 and 3 give the group boxes two fifths and the result box three fifths of
    // the spare height.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups, 2);
    layout->addLayout(options);
    layout->addWidget(m_result, 3);
    layout->addLayout(resultRow);

    connect(m_start, &QPushButton::clicked, this, &KeywordCrossWindow::Combine);
    connect(help, &QPushButton::clicked, this, &KeywordCrossWindow::ShowCrossHelp);
}

void KeywordCrossWindow::ShowCrossHelp() {
    // Two dash runs, 47 and 48 long, set off the help's sections.
    const QString dashes47(47, u'-');
    const QString dashes48(48, u'-');
    ShowHelp(
        {QStringLiteral("程序支持最多 4 个词组进行交叉组合，且只对有数据的词组进行组合。"),
         QStringLiteral("（如只有“词组1”和“词组3”有数据，那么程序只对“词组1”和“词组3”进行组合）"),
         QString(),
         dashes47,
         QString(),
         QStringLiteral("下面假设 4 个词组都参与组合："),
         QString(),
         QStringLiteral("纵向调用方式：这 4 个词组，每个词组内部的纵向调用方式，每个词组各调"
                        "用一个词出来，共 4 个词。"),
         QStringLiteral("横向组合方式：这 4 个调出来的词的横向组合方式。"),
         QString(),
         QStringLiteral("组合符号：4 个词进行横向组合时的分隔符号。这里可以输入多个相连符号，"
                        "程序将在组合过程中随机选择一个。也可以留空，这样组合时便不会有分隔"
                        "符。"),
         QString(),
         dashes47,
         QString(),
         QStringLiteral("纵向调用方式不是“自然随机”的情况下，组合的结果数是可以计算的。公式 "
                        "= 词1数量 x 词2数量 x 词3数量 x 词4数量"),
         QString(),
         QStringLiteral("若纵向调用方式为“自然随机”，则组合的结果可能会存在重复，因此程序自动"
                        "去重，故组合的最终结果数每次都可能不同，但绝不会超过上面公式计算的最"
                        "大值。"),
         QString(),
         dashes48,
         QString(),
         QStringLiteral("不重复随机：一种最大化避免重复内容的随机算法：3个苹果，我可能先吃第2"
                        "个，再吃第3个，最后吃第1个，吃的顺序是随机的，但一定全吃完了，才重新"
                        "摆3个苹果继续随机吃")});
}

CrossOptions KeywordCrossWindow::Options() const {
    CrossOptions options;
    // All four group texts are pushed in box order, empty ones included.
    for (const QPlainTextEdit* group : m_groups) options.groups.push_back(BoxText(group));
    // currentIndex is -1 when a combo box has no current item; qMax turns that into 0, the first
    // order, so the cast never gets a negative value.
    options.vertical = static_cast<VerticalOrder>(qMax(0, m_vertical->currentIndex()));
    options.horizontal = static_cast<HorizontalOrder>(qMax(0, m_horizontal->currentIndex()));
    options.separators = BoxText(m_separators);
    options.noRepeat = m_noRepeat->isChecked();
    return options;
}

void KeywordCrossWindow::Combine() {
    // BeginRun puts the stop captions on m_start; when it returns false no new run starts, which
    // is how a second press stops the current one.
    if (!BeginRun(m_start, QStringLiteral("停止组合"), QStringLiteral("停止中.."))) return;
    const CrossOptions options = Options();
    // Counted before anything is built: about a million lines is what a result box shows well.
    const std::uint64_t count = CrossCount(options);
    // Above the limit the result box is skipped, and CombineIntoFile takes over the run, including
    // its EndRun on every path.
    if (count > kCrossAskAbove) {
        CombineIntoFile(options, count);
        return;
    }
    // The worker fills this shared Prepared and the finisher reads it, so shared ownership keeps
    // it alive between the two. Prepare does the CR LF conversion and the line count on the
    // worker, leaving SetText little to do on the GUI thread.
    auto phrases = std::make_shared<LargeTextBox::Prepared>();
    // stop and random are captured by reference, not copied: the worker polls the window's own
    // flag through its lambda, so the next press can stop it.
    const std::atomic<bool>& stop = StopFlag();
    RandomGenerator& random = Random();
    RunOffThread(
        [options, phrases, &stop, &random] {
            *phrases = LargeTextBox::Prepare(
                CrossPhrases(options, random, [&stop] { return stop.load(); }));
        },
        [this, phrases] {
            // The text is moved out of the shared buffer, then EndRun ends the run.
            m_result->SetText(std::move(*phrases));
            EndRun();
        });
}

void KeywordCrossWindow::CombineIntoFile(const CrossOptions& options, std::uint64_t count) {
    // A count of UINT64_MAX is reported as more than that number rather than as an exact total.
    const QString total =
        count == UINT64_MAX ? QStringLiteral("超过 18446744073709551615") : QString::number(count);
    const QString question =
        u"组合结果将有 " + total + u" 条，超过一百万条，结果框放不下。\r\n\r\n是否把结果写入文件？";
    // Declining here, or cancelling the file dialog below, calls EndRun before returning, so the
    // run BeginRun started does not stay open.
    if (!CurrentPrompter().AskYesNo(this, windowTitle(), question)) {
        EndRun();
        return;
    }
    const QString path = CurrentPrompter().ChooseSaveFile(
        this, QStringLiteral("保存组合结果"), QStringLiteral("TXT文件|*.txt|全部文件|*.*"),
        QStringLiteral("组合结果.txt"));
    if (path.isEmpty()) {
        EndRun();
        return;
    }
    // made counts phrases for the caption timer, and written receives the worker's result; both
    // are shared because the worker, the timer and the finisher each hold them.
    auto made = std::make_shared<std::atomic<std::uint64_t>>(0);
    auto written = std::make_shared<Result<std::uint64_t>>(std::uint64_t{0});
    // The count shows on the stop button while the worker writes.
    auto* counter = new QTimer(this);
    connect(counter, &QTimer::timeout, this, [this, made] {
        // Once a stop is requested the timer leaves the caption alone, so the stopping caption
        // stays up.
        if (!StopRequested()) m_start->setText(u"已组合 " + QString::number(made->load()));
    });
    // Every kCaptionMillis the caption shows the phrases made so far, for example 已组合 250000.
    counter->start(kCaptionMillis);
    const std::atomic<bool>& stop = StopFlag();
    RandomGenerator& random = Random();
    RunOffThread(
        [options, path, made, written, &stop, &random] {
            *written =
                CrossPhrasesToFile(options, random, path.toStdString(), TextEncoding::Utf8, [&] {
                    // Relaxed order is enough here, because the count is only read for display and
                    // orders nothing else.
                    made->fetch_add(1, std::memory_order_relaxed);
                    return stop.load();
                });
        },
        [this, path, written, counter] {
            // Deleting the timer ends its caption updates before EndRun sets the start caption.
            delete counter;
            // The start caption returns before the report, so the two never disagree.
            const bool stopped = StopRequested();
            EndRun();
            // With QuietStop nothing is reported at all.
            if (QuietStop()) return;
            // A failed write warns with the path and the Result's message, whether or not the run
            // was stopped.
            if (!*written) {
                CurrentPrompter().Warn(this, windowTitle(),
                                       u"写入文件失败：" + path + u"\r\n" + Q(written->Message()));
                return;
            }
            QString text =
                u"已写入 " + QString::number(written->Value()) + u" 条组合到文件：\r\n" + path;
            // A stopped run still reports how many phrases reached the file, prefixed with 已停止.
            if (stopped) text = u"已停止。" + text;
            CurrentPrompter().Inform(this, windowTitle(), text);
        });
}

}  // namespace proseloom
