// 词组合 and 词合并 driven through their controls.
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <algorithm>

#include "gui/shell/main_window.h"
#include "gui/texttools/keyword_cross_window.h"
#include "gui/texttools/keyword_merge_window.h"
#include "gui/texttools/tool_fixture.h"

using namespace proseloom;
using namespace Qt::StringLiterals;

namespace {

// The object names of the four group boxes, in group order; FillGroups puts groups[i] into the box
// at index i.
const char* const kGroups[] = {"编辑框词1", "编辑框词2", "编辑框词3", "编辑框词4"};

// QStringList::value returns an empty string past the end of the list, so a shorter list clears
// the remaining boxes: {"a", "b"} fills boxes 1 and 2 and empties boxes 3 and 4.
void FillGroups(KeywordCrossWindow& window, const QStringList& groups) {
    for (int i = 0; i < 4; ++i) Type(window, kGroups[i], groups.value(i));
}

// Gives count distinct lines 词0, 词1, … so group sizes, and so phrase counts, are exact: four
// groups of Words(100) make 100^4 = 100000000 phrases.
QStringList Words(int count) {
    QStringList words;
    for (int i = 0; i < count; ++i) words << QStringLiteral("词%1").arg(i);
    return words;
}

}  // namespace

// Drives KeywordCrossWindow and KeywordMergeWindow through their named controls, then checks the
// result box, the button caption and the prompts that the fixture's prompter records.
class KeywordWindowsTest : public QObject {
    Q_OBJECT

    ToolFixture m_fixture;

private slots:
    // Runs before every test function and every data row, so prompter answers and recorded calls
    // from one row do not carry into the next.
    void init() { m_fixture.Reset(); }

    // Each row gives the four groups, the 组合框调用方式 index, the no-repeat box, the separator text and
    // the exact result; rows with index 0 end each phrase with a line break, while index 1 is
    // compared only after sorting.
    void crossingFollowsTheControls_data() {
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<int>("vertical");
        QTest::addColumn<bool>("noRepeat");
        QTest::addColumn<QString>("separators");
        QTest::addColumn<QString>("expected");
        QTest::newRow("only groups 1 and 3 combine")
            << QStringList{u"a\nb"_s, u""_s, u"x"_s, u""_s} << 0 << false << u""_s << u"ax\nbx\n"_s;
        QTest::newRow("group 4 varies fastest")
            << QStringList{u"a\nb"_s, u"x\ny"_s} << 0 << false << u""_s << u"ax\nay\nbx\nby\n"_s;
        QTest::newRow("one separator in every gap")
            << QStringList{u"a"_s, u"b"_s, u"c"_s} << 0 << false << u"-"_s << u"a-b-c\n"_s;
        // A last blank line without a line break is blank too: no two-space word.
        QTest::newRow("blank lines are no words")
            << QStringList{u"  \n  "_s, u"b\n\t\n　"_s, u""_s, u""_s} << 0 << false << u""_s
            << u"b\n"_s;
        // An empty list leaves all four boxes empty, and the result is then one empty phrase
        // followed by its line break.
        QTest::newRow("all groups empty give one empty line")
            << QStringList{} << 0 << false << u""_s << u"\n"_s;
        // With the box ticked, "a"+"a" is dropped and only "a"+"b" remains.
        QTest::newRow("a repeated word drops the phrase")
            << QStringList{u"a"_s, u"a\nb"_s, u""_s, u""_s} << 0 << true << u""_s << u"ab\n"_s;
        QTest::newRow("empty words are no repeat")
            << QStringList{u"a"_s, u""_s, u""_s, u""_s} << 0 << true << u""_s << u"a\n"_s;
        // Index 2 yields "ax" with no line break after it, unlike the "\n"-terminated results of
        // indexes 0 and 1.
        QTest::newRow("random order drops repeats, nothing after the last")
            << QStringList{u"a"_s, u"x"_s} << 2 << false << u""_s << u"ax"_s;
        // Both words of group 1 must appear exactly once, each paired with "x"; only their order
        // is left to chance.
        QTest::newRow("shuffled order uses every word once")
            << QStringList{u"a\nb"_s, u"x"_s} << 1 << false << u""_s << u"ax\nbx\n"_s;
    }

    void crossingFollowsTheControls() {
        QFETCH(QStringList, groups);
        QFETCH(int, vertical);
        QFETCH(bool, noRepeat);
        QFETCH(QString, separators);
        QFETCH(QString, expected);
        KeywordCrossWindow window(*m_fixture.settings);
        FillGroups(window, groups);
        // The index comes straight from the row's vertical column; the rows use 0, 1 and 2.
        Control<QComboBox>(window, "组合框调用方式")->setCurrentIndex(vertical);
        Control<QAbstractButton>(window, "选择框禁止横向重复词")->setChecked(noRepeat);
        Type(window, "编辑框符号", separators);
        QVERIFY(ClickAndWait(window, "按钮开始组合"));
        QString shown = Shown(window, "编辑框结果");
        // Only lines before the last are sorted, so the empty string after the final line break
        // stays last: "bx\nax\n" splits to {bx, ax, ""}, sorts to {ax, bx, ""} and joins back to
        // "ax\nbx\n".
        if (vertical == 1) {  // the order of a shuffle is chance: compare the sorted lines
            QStringList lines = shown.split(u'\n');
            std::sort(lines.begin(), lines.end() - 1);
            shown = lines.join(u'\n');
        }
        QCOMPARE(shown, expected);
        // During a run the same button shows progress text such as 已组合 …, so the caption must be
        // back to 开始组合 once the run ends.
        QCOMPARE(Control<QAbstractButton>(window, "按钮开始组合")->text(),
                 QStringLiteral("开始组合"));
    }

    // Shuffled positions with two separators: each phrase holds the three words once and each
    // separator once.
    void shuffledPositionsAndTwoSeparators() {
        // The fixed seed makes the 30 runs repeat from one test run to the next; the check for
        // more than one order still needs the random state to advance between presses.
        KeywordCrossWindow window(*m_fixture.settings);
        window.SetSeed(7);
        FillGroups(window, {u"a"_s, u"b"_s, u"c"_s});
        // This is 组合框组合方式, not the 组合框调用方式 box used in the rows above; index 1 here moves word
        // positions within each phrase, which the pattern below checks.
        Control<QComboBox>(window, "组合框组合方式")->setCurrentIndex(1);
        Type(window, "编辑框符号", QStringLiteral("，、"));
        QSet<QString> orders;
        for (int run = 0; run < 30; ++run) {
            QVERIFY(ClickAndWait(window, "按钮开始组合"));
            // chopped(1) drops the final line break so the anchored pattern sees only the phrase.
            const QString phrase = Shown(window, "编辑框结果").chopped(1);
            // Being static, the pattern is built once and reused on every pass of the loop.
            static const QRegularExpression shape(
                QStringLiteral("^([abc])([，、])([abc])([，、])([abc])$"));
            const QRegularExpressionMatch match = shape.match(phrase);
            QVERIFY2(match.hasMatch(), qPrintable(phrase));
            // Three distinct captures mean a, b and c each appear exactly once.
            QCOMPARE(
                QSet<QString>({match.captured(1), match.captured(3), match.captured(5)}).size(), 3);
            // There are two gaps and two separators, so different separators in the two gaps show
            // that each was used once.
            QVERIFY(match.captured(2) != match.captured(4));
            orders.insert(match.captured(1) + match.captured(3) + match.captured(5));
        }
        // Across 30 runs at least two word orders must appear; a single order would mean the
        // positions never moved.
        QVERIFY(orders.size() > 1);
    }

    // 100^4 phrases would fill memory long before a stop press helped: counted first, asked.
    void tooManyPhrasesAskAndGoToAFile_data() {
        // The rows cover declining the yes/no prompt, writing into the fixture folder, and writing
        // into a folder that does not exist.
        QTest::addColumn<bool>("toFile");
        QTest::addColumn<QString>("name");
        QTest::newRow("declined") << false << u"组合.txt"_s;
        QTest::newRow("into a file") << true << u"组合.txt"_s;
        QTest::newRow("into a missing folder") << true << u"没有/组合.txt"_s;
    }

    void tooManyPhrasesAskAndGoToAFile() {
        QFETCH(bool, toFile);
        QFETCH(QString, name);
        KeywordCrossWindow window(*m_fixture.settings);
        // 100 words in each of four groups make 100^4 = 100000000 phrases, the number the first
        // prompt must contain.
        const QString words = Words(100).join(u'\n');
        FillGroups(window, {words, words, words, words});
        // Every row expects this old text to survive the run, because the phrases never reach the
        // box.
        Type(window, "编辑框结果", u"旧结果"_s);
        const QString path = m_fixture.Path(name);
        // The single answer goes to the yes/no prompt about the count; the path in fileAnswers
        // answers the request for a file.
        m_fixture.prompter.answers = {toFile ? Answer::Yes : Answer::No};
        m_fixture.prompter.fileAnswers = {{path}};
        auto* start = Control<QPushButton>(window, "按钮开始组合");
        QString captionAtReport;
        // whenShown runs as each prompt appears, so after the last prompt it holds the caption at
        // the time of the report.
        m_fixture.prompter.whenShown = [&](const RecordingPrompter::Call&) {
            captionAtReport = start->text();
        };
        // The file would grow to gigabytes: a second press ends it, once the count has shown.
        start->click();
        QString counting;
        // Only the writable-file row is stopped by hand: the declined row never starts writing,
        // and the missing-folder row ends on its own when the write fails.
        if (toFile && !name.contains(u'/')) {
            // The second click waits until the caption shows a count beginning 已组合, which proves
            // the count appeared while the file was being written.
            QVERIFY(QTest::qWaitFor([&] { return start->text().startsWith(u"已组合 "_s); }, 5000));
            counting = start->text();
            start->click();
        }
        // Allows up to 30 s for the run to wind down after the stop press, the failure or the
        // refusal.
        QVERIFY(QTest::qWaitFor([&] { return !window.IsWorking(); }, 30000));
        QCOMPARE(start->text(), u"开始组合"_s);
        QCOMPARE(Shown(window, "编辑框结果"), u"旧结果"_s);
        const auto& calls = m_fixture.prompter.calls;
        // calls.value(0) returns a default Call when nothing was recorded, so the check fails
        // cleanly instead of indexing past the end.
        QVERIFY(calls.value(0).kind == u"yesno"_s);
        QVERIFY2(calls[0].text.contains(u"100000000"_s), qPrintable(calls[0].text));
        if (!toFile) {
            QCOMPARE(calls.size(), 1);
            QVERIFY(!QFile::exists(path));
            return;
        }
        // Three prompts: the count question, the file request and the closing report.
        QCOMPARE(calls.size(), 3);
        if (name.contains(u'/')) {
            // The missing folder makes the write fail, so the report is a warning beginning
            // 写入文件失败：.
            QCOMPARE(calls[2].kind, u"warn"_s);
            QVERIFY(calls[2].text.startsWith(u"写入文件失败："_s));
            return;
        }
        QCOMPARE(calls[2].kind, u"inform"_s);
        // The report and the button never disagree about the count.
        QCOMPARE(captionAtReport, u"开始组合"_s);
        QVERIFY2(!counting.isEmpty(), "the count showed while the file was written");
        static const QRegularExpression written(u"^已停止。已写入 (\\d+) 条"_s);
        const QRegularExpressionMatch match = written.match(calls[2].text);
        QVERIFY2(match.hasMatch(), qPrintable(calls[2].text));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The count in the stop report must equal the CRLF pairs in the file: a report of 已写入 5000
        // 条 needs exactly 5000 "\r\n".
        QCOMPARE(QString::number(bytes.count("\r\n")), match.captured(1));
        // UTF-8 with its mark, as the program writes UTF-8 files.
        const QByteArray head =
            QByteArray("\xef\xbb\xbf").append(u"词0词0词0词0\r\n词0词0词0词1\r\n"_s.toUtf8());
        QVERIFY(bytes.startsWith(head));
        // Ending on "\r\n" means the stop never leaves a partial phrase at the end of the file.
        QVERIFY(bytes.endsWith("\r\n"));
    }

    // Past a million phrases the result box would be slow: the file is offered.
    void aMillionPhrasesOfferTheFile() {
        KeywordCrossWindow window(*m_fixture.settings);
        // 1001 × 1000 = 1001000 phrases from just two groups, one thousand past a million, which
        // is the figure the prompt must quote.
        FillGroups(window, {Words(1001).join(u'\n'), Words(1000).join(u'\n')});
        // Declining the offer has to end the run with that single prompt and nothing else.
        m_fixture.prompter.answers = {Answer::No};
        Click(window, "按钮开始组合");
        QVERIFY(QTest::qWaitFor([&] { return !window.IsWorking(); }, 30000));
        QCOMPARE(m_fixture.prompter.calls.size(), 1);
        QCOMPARE(m_fixture.prompter.calls[0].kind, u"yesno"_s);
        QVERIFY2(m_fixture.prompter.calls[0].text.contains(u"1001000 条，超过一百万条"_s),
                 qPrintable(m_fixture.prompter.calls[0].text));
    }

    // Closing the program while phrases go to a file stops the run quietly; the exit comes after
    // it returned, and what was written stays.
    void closingTheProgramDuringACrossingStopsItFirst() {
        WindowCatalog catalog;
        // Tab 3 builds a KeywordCrossWindow inside the main window, so closing the main window has
        // to deal with a running crossing.
        catalog.tabs[3] = [](const ShellContext& context, QWidget* parent) -> QWidget* {
            return new KeywordCrossWindow(*context.settings, parent);
        };
        MainWindow main(ShellContext{m_fixture.settings.get(), m_fixture.Path(u"数据"_s)},
                        std::move(catalog));
        main.show();
        main.ShowTab(3);
        auto* window = qobject_cast<KeywordCrossWindow*>(main.TabWindow(3));
        QVERIFY(window);
        const QString words = Words(100).join(u'\n');
        FillGroups(*window, {words, words, words, words});
        const QString path = m_fixture.Path(u"组合.txt"_s);
        m_fixture.prompter.answers = {Answer::Yes};
        m_fixture.prompter.fileAnswers = {{path}};
        // Starts as true so the check fails if exitRequested never reaches the lambda.
        bool runningAtExit = true;
        // The lambda reads IsWorking at the moment exitRequested fires, which shows whether the
        // run had ended before the exit signal.
        connect(&main, &MainWindow::exitRequested, this,
                [&] { runningAtExit = window->IsWorking(); });
        QSignalSpy exit(&main, &MainWindow::exitRequested);
        // The Yes answer and the file path send the 100^4 phrases to the file, a run far too long
        // to finish within the wait.
        window->Combine();
        QVERIFY(window->IsWorking());  // the phrases go to the file on a worker thread
        // The short wait lets the worker write some lines before the close, so the file-size check
        // has something to find.
        QTest::qWait(50);
        main.close();
        QVERIFY(exit.wait(5000));
        QVERIFY(!runningAtExit);
        QVERIFY(!window->IsWorking());
        // Two prompts only, the count question and the file request, with no third call for a
        // report.
        QCOMPARE(m_fixture.prompter.calls.size(), 2);  // no report for a program that is ending
        QVERIFY(QFileInfo(path).size() > 0);
    }

    void mergeFollowsTheControls_data() {
        QTest::addColumn<QString>("list1");
        QTest::addColumn<QString>("list2");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("perLine");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("expected");
        QTest::newRow("pairs, list 2 padded")
            << u"a\nb\nc"_s << u"x\ny"_s << u"单选框词组1和词组2"_s << u"5"_s << u","_s
            << u"a,x\nb,y\nc,\n"_s;
        QTest::newRow("pairs, list 2 cut")
            << u"a"_s << u"x\ny"_s << u"单选框词组1和词组2"_s << u"2"_s << u"+"_s << u"a+x\n"_s;
        QTest::newRow("list 1 two at a time") << u"1\n2\n3\n4\n5"_s << u"x"_s << u"单选框词组1"_s
                                              << u"2"_s << u","_s << u"1,2\n3,4\n5\n"_s;
        QTest::newRow("0 words per line means 2")
            << u"1\n2\n3"_s << u"x"_s << u"单选框词组1"_s << u"0"_s << u","_s << u"1,2\n3\n"_s;
        QTest::newRow("list 2 three at a time")
            << u"x"_s << u"a\nb\nc\nd"_s << u"单选框词组2"_s << u"3"_s << u"-"_s << u"a-b-c\nd\n"_s;
    }

    void mergeFollowsTheControls() {
        QFETCH(QString, list1);
        QFETCH(QString, list2);
        QFETCH(QString, what);
        QFETCH(QString, perLine);
        QFETCH(QString, separator);
        QFETCH(QString, expected);
        KeywordMergeWindow window(*m_fixture.settings);
        Type(window, "编辑框列表1", list1);
        Type(window, "编辑框列表2", list2);
        Click(window, what.toUtf8().constData());
        Type(window, "编辑框词数", perLine);
        Type(window, "编辑框符号", separator);
        Click(window, "单选框顺序");
        QCOMPARE(Control<QLineEdit>(window, "编辑框词数")->isEnabled(),
                 what != QStringLiteral("单选框词组1和词组2"));
        Click(window, "按钮合并");
        QCOMPARE(Shown(window, "编辑框结果"), expected);
    }

    // Random pairs use every line of either list once.
    void randomPairsUseEveryLineOnce() {
        KeywordMergeWindow window(*m_fixture.settings);
        Type(window, "编辑框列表1", QStringLiteral("a\nb\nc\nd"));
        Type(window, "编辑框列表2", QStringLiteral("1\n2\n3\n4"));
        Click(window, "单选框词组1和词组2");
        Click(window, "单选框随机");
        Type(window, "编辑框符号", QStringLiteral(","));
        Click(window, "按钮合并");
        QStringList left, right;
        for (const QString& line : Shown(window, "编辑框结果").split(u'\n', Qt::SkipEmptyParts)) {
            left << line.section(u',', 0, 0);
            right << line.section(u',', 1, 1);
        }
        left.sort();
        right.sort();
        QCOMPARE(left, QStringList({u"a"_s, u"b"_s, u"c"_s, u"d"_s}));
        QCOMPARE(right, QStringList({u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
    }
};

QTEST_MAIN(KeywordWindowsTest)
#include "test_keyword_windows.moc"
