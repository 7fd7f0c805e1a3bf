// What every text tool tab shares: named controls, saved values, paste and copy, and a run that
// a second press or the program's end stops.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QRadioButton>
#include <QSet>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "gui/common/accessibility.h"
#include "gui/common/text_input_dialog.h"
#include "gui/texttools/codec_window.h"
#include "gui/texttools/compare_window.h"
#include "gui/texttools/contains_filter_window.h"
#include "gui/texttools/dedup_shuffle_window.h"
#include "gui/texttools/keyword_cross_window.h"
#include "gui/texttools/keyword_merge_window.h"
#include "gui/texttools/large_text_box.h"
#include "gui/texttools/pinyin_window.h"
#include "gui/texttools/replace_window.h"
#include "gui/texttools/template_fill_windows.h"
#include "gui/texttools/text_generator_windows.h"
#include "gui/texttools/tool_fixture.h"

using namespace proseloom;

namespace {

// One row per tool window: the object name the window must report, the settings section its
// controls are saved under, and a factory that builds a fresh window on a given settings file and
// hands ownership to the caller.
struct Tab {
    const char* objectName;
    const char* section;
    std::function<TextToolWindow*(SettingsFile&)> make;
};

// Turns a window class into a factory, so that windows of different types fit in the one kTabs
// array; each call of the returned function allocates a new W with new.
template <typename W>
std::function<TextToolWindow*(SettingsFile&)> Make() {
    return [](SettingsFile& settings) { return new W(settings); };
}

// Data-driven tests refer to rows by index, so the order matters: helpButtonsShowTheirText uses 0
// for KeywordCrossWindow, 3 for PhraseTemplateWindow and 6 for RandomTimeWindow. The first column
// is compared as it stands with the window's objectName(), even where it differs from the class
// name.
const Tab kTabs[] = {
    {"KeywordTraversalWindow", "关键词遍历组合器", Make<KeywordCrossWindow>()},
    {"KeywordMergeWindow", "关键词合并器", Make<KeywordMergeWindow>()},
    {"AnchorTextWindow", "锚文本合成器", Make<AnchorTextWindow>()},
    {"PhraseTemplateWindow", "词组模板合成器", Make<PhraseTemplateWindow>()},
    {"RandomTextWindow", "随机文本生成器", Make<RandomTextWindow>()},
    {"SequenceTextWindow", "编号文本生成器", Make<SequenceTextWindow>()},
    {"RandomTimeWindow", "随机时间生成器", Make<RandomTimeWindow>()},
    {"PinyinWindow", "汉字拼音转换器", Make<PinyinWindow>()},
    {"CodecWindow", "编码转换器", Make<CodecWindow>()},
    {"DedupShuffleWindow", "文本去重打乱器", Make<DedupShuffleWindow>()},
    {"CompareWindow", "关键词比对器", Make<CompareWindow>()},
    {"ReplaceWindow", "文本内容替换器", Make<ReplaceWindow>()},
    {"ContainsFilterWindow", "包含词筛选器", Make<ContainsFilterWindow>()},
};

// A value for every saved control unlike the one it starts with.
void ChangeEveryControl(QWidget& window) {
    // One counter runs across line boxes and text boxes, so every box gets a distinct value: the
    // first two named line boxes become "值1" and "值2", then the first text box "行3\n第二行". Unnamed
    // line boxes are skipped, as Values skips them too.
    int n = 0;
    for (auto* box : window.findChildren<QLineEdit*>())
        if (!box->objectName().isEmpty()) box->setText(QStringLiteral("值%1").arg(++n));
    for (auto* box : window.findChildren<QPlainTextEdit*>())
        box->setPlainText(QStringLiteral("行%1\n第二行").arg(++n));
    // Flipping the box changes it whatever state it started in.
    for (auto* check : window.findChildren<QCheckBox*>()) check->setChecked(!check->isChecked());
    // The last index differs from the start unless the combo already sits there. The test only
    // needs the whole snapshot to change, which it checks against the initial values.
    for (auto* combo : window.findChildren<QComboBox*>())
        combo->setCurrentIndex(combo->count() - 1);
    // Each unchecked radio button is checked in turn. Within an auto-exclusive group, each check
    // clears the others, so the last one visited stays checked.
    for (auto* radio : window.findChildren<QRadioButton*>())
        if (!radio->isChecked()) radio->setChecked(true);  // the last of each group wins
}

// Takes a snapshot as "name=value" strings in a fixed order: line boxes, text boxes, checkable
// buttons (check boxes and radio buttons, as 0 or 1), then combos. Two windows built on the same
// settings give equal lists only if every control came back.
QStringList Values(QWidget& window) {
    QStringList values;
    for (auto* box : window.findChildren<QLineEdit*>())
        if (!box->objectName().isEmpty()) values << box->objectName() + u'=' + box->text();
    for (auto* box : window.findChildren<QPlainTextEdit*>())
        values << box->objectName() + u'=' + box->toPlainText();
    for (auto* button : window.findChildren<QAbstractButton*>())
        if (button->isCheckable())
            values << button->objectName() + u'=' + QString::number(button->isChecked());
    for (auto* combo : window.findChildren<QComboBox*>())
        values << combo->objectName() + u'=' + QString::number(combo->currentIndex());
    return values;
}

}  // namespace

// Each test builds windows on the fixture's settings file and drives them through their named
// controls.
class ToolTabsTest : public QObject {
    Q_OBJECT

    ToolFixture m_fixture;

private slots:
    // Runs before every test function and every data row, so values saved by one row never reach
    // the next.
    void init() { m_fixture.Reset(); }

    // One row per tab, named after its object name and carrying its index into kTabs.
    void everyControlHasItsOwnReadableName_data() {
        QTest::addColumn<int>("tab");
        for (int i = 0; i < int(std::size(kTabs)); ++i) QTest::newRow(kTabs[i].objectName) << i;
    }

    // Checks three things: the window's object name, that UnnamedControls finds nothing, and that
    // no two focusable direct children share an accessible name.
    void everyControlHasItsOwnReadableName() {
        QFETCH(int, tab);
        std::unique_ptr<TextToolWindow> window(kTabs[tab].make(*m_fixture.settings));
        QCOMPARE(window->objectName(), QString::fromUtf8(kTabs[tab].objectName));
        QVERIFY2(UnnamedControls(window.get()).isEmpty(),
                 qPrintable(UnnamedControls(window.get()).join(u',')));
        // Two paste buttons called only "粘贴" would leave a screen reader guessing.
        QSet<QString> names;
        for (QWidget* control : window->findChildren<QWidget*>()) {
            const QString name = AccessibleNameOf(control);
            // Only focusable controls with a name that sit directly on the window take part.
            // Controls nested inside other widgets, or without focus, may repeat a name.
            if (control->focusPolicy() == Qt::NoFocus || name.isEmpty() ||
                qobject_cast<QWidget*>(control->parent()) != window.get())
                continue;
            QVERIFY2(!names.contains(name), qPrintable(name));
            names.insert(name);
        }
    }

    // The same one-row-per-tab table drives the round trip.
    void controlsComeBackUnderTheWindowsSection_data() { everyControlHasItsOwnReadableName_data(); }

    void controlsComeBackUnderTheWindowsSection() {
        QFETCH(int, tab);
        QStringList changed;
        {
            std::unique_ptr<TextToolWindow> window(kTabs[tab].make(*m_fixture.settings));
            const QStringList initial = Values(*window);
            ChangeEveryControl(*window);
            changed = Values(*window);
            // Without a real change, the comparison after the restart would pass without proving
            // anything.
            QVERIFY(changed != initial);
        }
        std::unique_ptr<TextToolWindow> again(kTabs[tab].make(*m_fixture.settings));
        QCOMPARE(Values(*again), changed);
        // Line boxes in the section's text, list boxes in side files of the section.
        SettingsFile& settings = *m_fixture.settings;
        // "-" serves as the default that marks a missing key. Line boxes must have a text key in
        // the section (ChangeEveryControl gave them "值n"). Text boxes must have no text key, but a
        // non-empty bytes key instead.
        settings.SetSection(kTabs[tab].section);
        for (auto* line : again->findChildren<QLineEdit*>())
            if (!line->objectName().isEmpty())
                QVERIFY(settings.ReadTextKey(line->objectName().toStdString(), "-") != "-");
        for (auto* box : again->findChildren<QPlainTextEdit*>()) {
            QVERIFY(settings.ReadTextKey(box->objectName().toStdString(), "-") == "-");
            QVERIFY(!settings.ReadBytesKey(box->objectName().toStdString()).empty());
        }
    }

    // Columns: the tab's index in kTabs, the help button's object name, and the help text's first
    // line.
    void helpButtonsShowTheirText_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("词组合")
            << 0 << QStringLiteral("按钮帮助")
            << QStringLiteral("程序支持最多 4 个词组进行交叉组合，且只对有数据的词组进行组合。");
        QTest::newRow("模板合成")
            << 3 << QStringLiteral("按钮帮助")
            << QStringLiteral("本工具是通过将一批关键词对应替换到模板，实现快速批量生成代码");
        QTest::newRow("时间") << 6 << QStringLiteral("按钮2")
                              << QStringLiteral("一行一个时间模板，程序会随机取某行的模板生成时间");
    }

    // The dialog is modal, so Click does not return until the dialog closes. The zero timer fires
    // inside the dialog's event loop, copies its title and text, and cancels it. If no
    // TextInputDialog is active, the title stays empty and the comparison fails.
    void helpButtonsShowTheirText() {
        QFETCH(int, tab);
        QFETCH(QString, button);
        QFETCH(QString, firstLine);
        std::unique_ptr<TextToolWindow> window(kTabs[tab].make(*m_fixture.settings));
        QString title;
        QString text;
        QTimer::singleShot(0, window.get(), [&] {
            auto* dialog = qobject_cast<TextInputDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            title = dialog->windowTitle();
            text = dialog->Text();
            dialog->Cancel();
        });
        Click(*window, button.toUtf8().constData());
        QCOMPARE(title, QStringLiteral("帮助"));
        // The help text uses CR LF breaks: section 0 is its first line, and at least six breaks
        // mean at least seven lines.
        QCOMPARE(text.section(QStringLiteral("\r\n"), 0, 0), firstLine);
        QVERIFY(text.count(QStringLiteral("\r\n")) >= 6);
    }

    // 按钮3 pastes "甲\n乙" into list 1 and 按钮4 pastes "丙" into list 2, each replacing the box's text.
    // In order mode, merging pairs line by line: 甲 with 丙, then 乙 with nothing. That gives
    // "甲,丙\n乙,\n", which 按钮复制 puts on the clipboard.
    void pasteReplacesAndCopyTakesTheResult() {
        KeywordMergeWindow window(*m_fixture.settings);
        QApplication::clipboard()->setText(QStringLiteral("甲\n乙"));
        Click(window, "按钮3");
        QCOMPARE(Shown(window, "编辑框列表1"), QStringLiteral("甲\n乙"));
        QApplication::clipboard()->setText(QStringLiteral("丙"));
        Click(window, "按钮4");
        QCOMPARE(Shown(window, "编辑框列表2"), QStringLiteral("丙"));
        Click(window, "单选框顺序");
        Click(window, "按钮合并");
        Click(window, "按钮复制");
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("甲,丙\n乙,\n"));
    }

    // Four groups of 31 words are 923,521 phrases (the box takes them): long enough to be stopped
    // half-way.
    void aSecondPressOrTheProgramsEndStopsARun_data() {
        // The same run is stopped either by pressing its button again or by the shutdown call.
        QTest::addColumn<bool>("exit");
        QTest::newRow("second press") << false;
        QTest::newRow("program ends") << true;
    }

    // Four groups of 31 words make 31^4 = 923,521 combinations. A result with fewer lines than
    // that proves the run stopped part-way rather than finishing.
    void aSecondPressOrTheProgramsEndStopsARun() {
        QFETCH(bool, exit);
        KeywordCrossWindow window(*m_fixture.settings);
        QStringList words;
        // 31 distinct words, 词0 to 词30, typed one per line into each of the four groups.
        for (int i = 0; i < 31; ++i) words << QStringLiteral("词%1").arg(i);
        for (const char* group : {"编辑框词1", "编辑框词2", "编辑框词3", "编辑框词4"})
            Type(window, group, words.join(u'\n'));
        auto* start = Control<QPushButton>(window, "按钮开始组合");
        start->click();
        // Right after the click, the run is still under way and the start button has turned into
        // its stop label. This is what lets the second press reach a running job.
        QVERIFY(window.IsWorking());
        QCOMPARE(start->text(), QStringLiteral("停止组合"));
        if (exit)
            window.StopForExit();
        else
            start->click();
        // Waits up to 30 seconds for the run to end; stopping must also put the button back to its
        // start label.
        QVERIFY(QTest::qWaitFor([&] { return !window.IsWorking(); }, 30000));
        QCOMPARE(start->text(), QStringLiteral("开始组合"));
        const std::string whole = *Control<LargeTextBox>(window, "编辑框结果")->Text();
        const auto lines = std::count(whole.begin(), whole.end(), '\n');
        // Counts '\n' in the result text as lines; the count is printed if the check fails.
        QVERIFY2(lines < 923'521, qPrintable(QString::number(lines)));
        // Stopping, by either route, must show no message through the prompter.
        QVERIFY(m_fixture.prompter.calls.isEmpty());
    }
};

// Creates the application object and runs every slot of ToolTabsTest.
QTEST_MAIN(ToolTabsTest)
#include "test_tool_tabs.moc"
