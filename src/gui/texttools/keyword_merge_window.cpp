/*
 * Builds the keyword merge window: two word lists, a choice of which to merge, a words-per-line
 * count, a separator, sequential or random order, and a result box. Merge runs on the GUI thread.
 * With both lists chosen it hands them to MergePairs; otherwise the chosen list and the count go
 * to MergeRuns. Each produced line is appended through AppendLines, and ShowText then shows the
 * whole result. ApplyEnabling keeps the count box enabled only while a single list is chosen.
 */
#include "gui/texttools/keyword_merge_window.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/texttools/keyword_combine.h"

namespace proseloom {
KeywordMergeWindow::KeywordMergeWindow(SettingsFile& settings, QWidget* parent)
    : TextToolWindow(settings, QStringLiteral("KeywordMergeWindow"), QStringLiteral("关键词合并器"),
                     QStringLiteral("关键词合并器"), parent) {
    BuildControls();
    RestoreControls();
    // Restoring can change the chosen radio without a click, and only clicked is connected to
    // ApplyEnabling, so the count box's state is set here.
    ApplyEnabling();
}

void KeywordMergeWindow::BuildControls() {
    // The default texts give each list three sample words on first use.
    m_list1 = TextBox("编辑框列表1", QStringLiteral("织机\n文章\n关键词"));
    m_list2 = TextBox("编辑框列表2", QStringLiteral("组合\n生成\n采集"));
    auto* lists = new QGridLayout;
    const std::pair<QPlainTextEdit*, const char*> boxes[] = {{m_list1, "按钮3"},
                                                             {m_list2, "按钮4"}};
    // Each list takes one grid column, with its head row above its box; these lists get paste
    // buttons but no clear buttons.
    for (int i = 0; i < 2; ++i) {
        const QString name = QStringLiteral("词组%1").arg(i + 1);
        auto* head = new QHBoxLayout;
        head->addWidget(Label(name + u'：', boxes[i].first));
        head->addStretch(1);
        head->addWidget(PasteButton(boxes[i].second, QStringLiteral("粘贴"), boxes[i].first, name));
        lists->addLayout(head, 0, i);
        lists->addWidget(boxes[i].first, 1, i);
    }

    // Buttons in one QButtonGroup are exclusive, so one merge target and one order are always
    // checked; the defaults are both lists and random order.
    auto* what = new QButtonGroup(this);
    m_only1 = RadioButton(what, "单选框词组1", QStringLiteral("词组1"));
    m_only2 = RadioButton(what, "单选框词组2", QStringLiteral("词组2"));
    m_pairs = RadioButton(what, "单选框词组1和词组2", QStringLiteral("词组1和词组2"));
    m_pairs->setChecked(true);
    // The list boxes are called 词组1 and 词组2 too: these name what they choose.
    for (QRadioButton* radio : {m_only1, m_only2, m_pairs})
        radio->setAccessibleName(u"合并对象 " + radio->text());
    auto* order = new QButtonGroup(this);
    // The sequential button is not kept: Merge reads only m_random, and in the exclusive group an
    // unchecked m_random means sequential.
    QRadioButton* sequential = RadioButton(order, "单选框顺序", QStringLiteral("顺序"));
    m_random = RadioButton(order, "单选框随机", QStringLiteral("随机"));
    m_random->setChecked(true);
    // By default, two words per line are joined by a comma.
    m_perLine = LineBox("编辑框词数", QStringLiteral("2"));
    m_separator = LineBox("编辑框符号", QStringLiteral(","));
    QPushButton* merge = Button("按钮合并", QStringLiteral("合并"));

    auto* options = new QHBoxLayout;
    options->addWidget(new QLabel(QStringLiteral("合并对象："), this));
    for (QWidget* widget : {m_only1, m_only2, m_pairs}) options->addWidget(widget);
    options->addWidget(Label(QStringLiteral("合并词数："), m_perLine));
    options->addWidget(m_perLine);
    options->addWidget(Label(QStringLiteral("合并符号："), m_separator));
    options->addWidget(m_separator);
    options->addWidget(sequential);
    options->addWidget(m_random);
    options->addStretch(1);
    options->addWidget(merge);

    m_result = TextBox("编辑框结果");
    auto* resultHead = new QHBoxLayout;
    resultHead->addWidget(Label(QStringLiteral("合并结果："), m_result));
    resultHead->addStretch(1);
    resultHead->addWidget(CopyButton("按钮复制", QStringLiteral("复制"), m_result));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 2);
    layout->addLayout(options);
    layout->addLayout(resultHead);
    layout->addWidget(m_result, 3);

    for (QRadioButton* radio : {m_only1, m_only2, m_pairs})
        connect(radio, &QRadioButton::clicked, this, &KeywordMergeWindow::ApplyEnabling);
    connect(merge, &QPushButton::clicked, this, &KeywordMergeWindow::Merge);
}

// Only MergeRuns uses the count, so the box is disabled while both lists are chosen.
void KeywordMergeWindow::ApplyEnabling() { m_perLine->setEnabled(!m_pairs->isChecked()); }

void KeywordMergeWindow::Merge() {
    std::string result;
    const std::string separator = BoxText(m_separator);
    const bool random = m_random->isChecked();
    if (m_pairs->isChecked()) {
        MergePairs(BoxText(m_list1), BoxText(m_list2), separator, random, Random(),
                   AppendLines(result));
    } else {
        // Any single-list choice other than 词组1 means 词组2, so m_list2 is read when m_only2 is
        // checked.
        const std::string list = BoxText(m_only1->isChecked() ? m_list1 : m_list2);
        // Both modes draw on the window's shared Random generator and append into the same result
        // string.
        MergeRuns(list, BoxInt(m_perLine), separator, random, Random(), AppendLines(result));
    }
    // The result is shown in one step, after the whole merge has finished.
    ShowText(m_result, result);
}

}  // namespace proseloom
