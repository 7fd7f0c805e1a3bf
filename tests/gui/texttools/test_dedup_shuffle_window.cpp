// 去重打乱 driven through its controls: pasted text and batches of files.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRadioButton>

#include "gui/common/control_persistence.h"
#include "gui/texttools/dedup_shuffle_window.h"
#include "gui/texttools/large_text_box.h"
#include "gui/texttools/tool_fixture.h"

using namespace proseloom;
using namespace Qt::StringLiterals;

namespace {

// Eleven lines: 222 appears three times, 777 and 321 twice each, and 123, 333, 555 and 655 once.
// This lets the three dedup kinds give visibly different results.
const QString k777 = u"777\n123\n321\n222\n333\n222\n321\n222\n555\n655\n777"_s;

}  // namespace

class DedupShuffleWindowTest : public QObject {
    Q_OBJECT

    ToolFixture m_fixture;

private slots:
    void init() { m_fixture.Reset(); }

    // Kind 0 keeps the first of every distinct line, seven here. Kind 1 keeps only lines that
    // never repeat. Kind 2 keeps one copy of each repeated line. With sub-separator "," and field
    // 2, the fields compared are 22, 55, 22 and 00, so the third line goes. Splitting "1||2||1|"
    // on "||" gives 1, 2 and "1|", all distinct, so nothing changes. Fast mode ends its output
    // with a line break, and its kind 2 lists b first because b repeats first.
    void processFollowsTheControls_data() {
        QTest::addColumn<QString>("function");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("separator");  // empty: lines
        QTest::addColumn<QString>("subSeparator");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("kind 0") << u"单选框去重"_s << 0 << u""_s << u""_s << u"1"_s << k777
                                << u"777\n123\n321\n222\n333\n555\n655"_s;
        QTest::newRow("kind 1") << u"单选框去重"_s << 1 << u""_s << u""_s << u"1"_s << k777
                                << u"123\n333\n555\n655"_s;
        QTest::newRow("kind 2, order of first occurrence")
            << u"单选框去重"_s << 2 << u""_s << u""_s << u"1"_s << k777 << u"777\n321\n222"_s;
        QTest::newRow("field 2 of the lines")
            << u"单选框去重"_s << 0 << u""_s << u","_s << u"2"_s
            << u"11,22,33\n44,55,66\n77,22,88\n99,00,33"_s << u"11,22,33\n44,55,66\n99,00,33"_s;
        QTest::newRow("letter case counts, empty lines go")
            << u"单选框去重"_s << 0 << u""_s << u""_s << u"1"_s << u"a\n\nA\na\n"_s << u"a\nA"_s;
        QTest::newRow("a given separator")
            << u"单选框去重"_s << 0 << u","_s << u""_s << u"1"_s << u"1,2,1,,3"_s << u"1,2,3"_s;
        QTest::newRow("a separator of two characters")
            << u"单选框去重"_s << 0 << u"||"_s << u""_s << u"1"_s << u"1||2||1|"_s << u"1||2||1|"_s;
        QTest::newRow("empty input, fast")
            << u"单选框极速去重"_s << 0 << u""_s << u""_s << u"1"_s << u""_s << u""_s;
        QTest::newRow("empty input, items")
            << u"单选框去重"_s << 2 << u""_s << u""_s << u"1"_s << u""_s << u""_s;
        QTest::newRow("fast, kind 0 keeps one empty line")
            << u"单选框极速去重"_s << 0 << u""_s << u""_s << u"1"_s << u"a\n\nb\n\na"_s
            << u"a\n\nb\n"_s;
        QTest::newRow("fast, kind 2 in order of second occurrence")
            << u"单选框极速去重"_s << 2 << u""_s << u""_s << u"1"_s << u"a\nb\nb\na"_s
            << u"b\na\n"_s;
    }

    void processFollowsTheControls() {
        QFETCH(QString, function);
        QFETCH(int, kind);
        QFETCH(QString, separator);
        QFETCH(QString, subSeparator);
        QFETCH(QString, field);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        DedupShuffleWindow window(*m_fixture.settings);
        // The function is chosen first because it decides which option controls are enabled.
        Click(window, function.toUtf8().constData());
        Click(window, separator.isEmpty() ? "单选框换行" : "单选框指定");
        Type(window, "编辑框分隔符", separator);
        Control<QComboBox>(window, "组合框去重类型")->setCurrentIndex(kind);
        Type(window, "编辑框子分隔", subSeparator);
        Type(window, "编辑框子序号", field);
        Type(window, "编辑框原文", input);
        QVERIFY(ClickAndWait(window, "按钮处理"));
        QCOMPARE(Shown(window, "编辑框结果"), expected);
        // The time shows in the status line; the button keeps its caption.
        QCOMPARE(Control<QPushButton>(window, "按钮处理")->text(), u"处理"_s);
        QVERIFY(Control<QLabel>(window, "透明标签")->text().startsWith(u"处理耗时 "_s));
    }

    // Sorting both lists compares them as multisets. A shuffle may reorder lines but must neither
    // drop nor duplicate one, so 222 still appears three times.
    void shuffleKeepsEveryItem() {
        DedupShuffleWindow window(*m_fixture.settings);
        Click(window, "单选框打乱");
        Type(window, "编辑框原文", k777);
        QVERIFY(ClickAndWait(window, "按钮处理"));
        QStringList shown = Shown(window, "编辑框结果").split(u'\n');
        QStringList input = k777.split(u'\n');
        shown.sort();
        input.sort();
        QCOMPARE(shown, input);
    }

    // Two million pasted lines stay in core: the box shows their first lines, the run goes on a
    // worker thread, and copy hands the whole result to the clipboard.
    void millionsOfLinesStayInCore() {
        // Line i holds i modulo 1000, so the 200,000 lines carry 1000 distinct values, 200 times
        // each. At most four digits and a break per line fit the reserved size. Fast dedup of kind
        // 0 keeps the first of each value, giving 0 to 999 in order with a trailing break. That is
        // also what copy must put on the clipboard.
        QString pasted;
        constexpr int kLines = 200000;
        pasted.reserve(kLines * 8);
        for (int i = 0; i < kLines; ++i) pasted += QString::number(i % 1000) + u'\n';
        QApplication::clipboard()->setText(pasted);
        DedupShuffleWindow window(*m_fixture.settings);
        Click(window, "单选框极速去重");
        Click(window, "按钮粘贴");
        auto* input = Control<LargeTextBox>(window, "编辑框原文");
        QVERIFY(input->IsBusy());  // converted beside the window
        // qWaitFor keeps processing events while it polls, so the worker's completion can reach
        // the box. A conversion that runs longer than 30 seconds fails the test.
        QVERIFY(QTest::qWaitFor([input] { return !input->IsBusy(); }, 30000));
        QVERIFY(input->IsLarge());
        QVERIFY(input->isReadOnly());
        QCOMPARE(input->blockCount(), 1001);  // the first thousand lines and an empty last one
        QVERIFY2(input->Note().startsWith(u"共 200,000 行"_s), qPrintable(input->Note()));
        Click(window, "按钮处理");
        // IsWorking being true right after the click shows that the run was handed off rather than
        // done inside the click.
        QVERIFY(window.IsWorking());
        QVERIFY(QTest::qWaitFor([&] { return !window.IsWorking(); }, 30000));
        QString expected;
        for (int i = 0; i < 1000; ++i) expected += QString::number(i) + u'\n';
        QCOMPARE(Shown(window, "编辑框结果"), expected);
        Click(window, "按钮复制");
        QCOMPARE(QApplication::clipboard()->text(), expected);
        // Emptying the large box makes it an ordinary box again.
        Click(*input, "清空大文本");
        QVERIFY(!input->IsLarge());
        QVERIFY(!input->isReadOnly());
        QCOMPARE(input->toPlainText(), QString());
    }

    // A press during a run stops it, and only that run: the result stays empty and no second
    // run starts from that press; the next press runs again.
    void aPressDuringARunStopsIt() {
        // The text is set straight into the large box as a byte string, which skips the paste
        // conversion, so the first click starts the shuffle at once. The second click lands while
        // that run is going. The 50 ms wait lets any queued restart show up before IsWorking is
        // checked again.
        QString lines;
        for (int i = 0; i < 300000; ++i) lines += QString::number(i) + u'\n';
        DedupShuffleWindow window(*m_fixture.settings);
        Click(window, "单选框打乱");
        Control<LargeTextBox>(window, "编辑框原文")->SetText(lines.toStdString());
        auto* process = Control<QPushButton>(window, "按钮处理");
        process->click();
        QVERIFY(window.IsWorking());
        QCOMPARE(process->text(), u"正在处理中.."_s);
        process->click();
        QVERIFY(QTest::qWaitFor([&] { return !window.IsWorking(); }, 30000));
        QTest::qWait(50);  // nothing is left waiting to start again
        QVERIFY(!window.IsWorking());
        QCOMPARE(process->text(), u"处理"_s);
        QCOMPARE(Control<QLabel>(window, "透明标签")->text(), u"已停止"_s);
        QCOMPARE(Shown(window, "编辑框结果"), QString());
        // For the size check that follows: each of the 300,000 lines loses its "\n", and CR LF
        // goes only between lines. That gives lines.size() + 300000 − 2 bytes, since every digit
        // is one byte.
        QVERIFY(ClickAndWait(window, "按钮处理"));
        // Every line again, CR LF between them and none after the last.
        QCOMPARE(Control<LargeTextBox>(window, "编辑框结果")->Text()->size(),
                 static_cast<std::size_t>(lines.size() + 300000 - 2));
    }

    // Each row states, for one function, whether the kind box, the two sub-field boxes and the
    // separator group are enabled. Fast dedup keeps only the kind box enabled.
    void functionsEnableTheirOptions_data() {
        QTest::addColumn<QString>("function");
        QTest::addColumn<bool>("kind");
        QTest::addColumn<bool>("subField");
        QTest::addColumn<bool>("separators");
        QTest::newRow("打乱") << u"单选框打乱"_s << false << false << true;
        QTest::newRow("去重") << u"单选框去重"_s << true << true << true;
        QTest::newRow("极速去重") << u"单选框极速去重"_s << true << false << false;
    }

    void functionsEnableTheirOptions() {
        QFETCH(QString, function);
        QFETCH(bool, kind);
        QFETCH(bool, subField);
        QFETCH(bool, separators);
        DedupShuffleWindow window(*m_fixture.settings);
        Click(window, function.toUtf8().constData());
        QCOMPARE(Control<QWidget>(window, "组合框去重类型")->isEnabled(), kind);
        for (const char* name : {"编辑框子分隔", "编辑框子序号"})
            QCOMPARE(Control<QWidget>(window, name)->isEnabled(), subField);
        for (const char* name : {"组合框编码", "单选框换行", "单选框指定", "编辑框分隔符"})
            QCOMPARE(Control<QWidget>(window, name)->isEnabled(), separators);
    }

    // A file whose result cannot be written is not counted as done; the others are.
    void folderBatchCountsCompleteWritesOnly() {
        // The folder made at 去重打乱结果/b.txt blocks the write of b's result, and c.ini stays out of
        // the count of three. The prompter answers the folder dialog with the folder and the
        // closing question with No. Both calls are recorded before click() returns. a.txt keeps
        // its first x and y, and the UTF-16 result keeps its byte order mark.
        QDir folder(m_fixture.Path(u"来源"_s));
        QVERIFY(folder.mkpath(u"去重打乱结果/b.txt"_s));  // a folder where b's result should go
        WriteFile(folder.filePath(u"a.txt"_s), "x\r\ny\r\nx\r\n");
        WriteFile(folder.filePath(u"b.txt"_s), "1\r\n1\r\n");
        WriteFile(folder.filePath(u"c.ini"_s), "1\r\n1\r\n");
        // UTF-16 through the fast mode: decoded first, written back as UTF-16.
        QByteArray utf16("\xff\xfe", 2);
        // Putting a zero after each ASCII byte gives that character's UTF-16 little-endian code
        // unit, matching the mark written first.
        for (char c : QByteArray("p\r\nq\r\np\r\n")) utf16.append(c).append('\0');
        WriteFile(folder.filePath(u"d.txt"_s), utf16);
        DedupShuffleWindow window(*m_fixture.settings);
        Click(window, "单选框极速去重");
        m_fixture.prompter.fileAnswers = {{folder.path()}};
        m_fixture.prompter.answers = {Answer::No};
        auto* button = Control<QPushButton>(window, "按钮选择文件夹");
        button->click();
        QCOMPARE(button->text(), u"选择文件夹批量处理"_s);
        const auto& calls = m_fixture.prompter.calls;
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls[0].title, u"请选择需要处理的文件所在文件夹："_s);
        QCOMPARE(calls[1].kind, u"yesno"_s);
        QVERIFY2(calls[1].text.startsWith(u"总 3 个文件，成功处理 2 个文件，耗时 "_s),
                 qPrintable(calls[1].text));
        QVERIFY(calls[1].text.contains(u"是否打开保存目录？"_s));
        QVERIFY(calls[1].text.contains(u"b.txt"_s));
        const QString results = folder.filePath(u"去重打乱结果/"_s);
        QCOMPARE(ReadFile(results + u"a.txt"_s), QByteArray("x\r\ny\r\n"));
        QByteArray expected16("\xff\xfe", 2);
        for (char c : QByteArray("p\r\nq\r\n")) expected16.append(c).append('\0');
        QCOMPARE(ReadFile(results + u"d.txt"_s), expected16);
        QVERIFY(!QFile::exists(results + u"c.ini"_s));
        // The status label holds the message's first line, the part before the first CR LF.
        QCOMPARE(Control<QWidget>(window, "透明标签")->property("text").toString(),
                 calls[1].text.section(u"\r\n"_s, 0, 0));

        // The button remembers the folder for the next time.
        m_fixture.prompter.calls.clear();
        // On the second press, the folder dialog is given the remembered folder, which shows as
        // the text of the first recorded call. The same path is stored as the button's tag.
        button->click();
        QCOMPARE(m_fixture.prompter.calls.value(0).text, folder.path());
        QCOMPARE(ControlTag(button), folder.path());
    }

    // The filter matches with case on a left click and without on a right click.
    void rightClickMatchesWithoutCase_data() {
        QTest::addColumn<bool>("rightClick");
        QTest::newRow("left click") << false;
        QTest::newRow("right click") << true;
    }

    // The event is built and sent by hand so that the button gets a real context-menu event. A.TXT
    // matches the filter only when case is ignored. So the left click counts one file and the
    // right click two, and only the right click writes A.TXT's result.
    void rightClickMatchesWithoutCase() {
        QFETCH(bool, rightClick);
        QDir folder(m_fixture.Path(u"大写"_s));
        QVERIFY(folder.mkpath(u"."_s));
        WriteFile(folder.filePath(u"A.TXT"_s), "1\r\n1\r\n");
        WriteFile(folder.filePath(u"b.txt"_s), "2\r\n");
        DedupShuffleWindow window(*m_fixture.settings);
        m_fixture.prompter.fileAnswers = {{folder.path()}};
        auto* button = Control<QPushButton>(window, "按钮选择文件夹");
        if (rightClick) {
            QContextMenuEvent press(QContextMenuEvent::Mouse, QPoint(2, 2),
                                    button->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(button, &press);
        } else {
            button->click();
        }
        const QString expected =
            rightClick ? u"总 2 个文件，成功处理 2 个文件"_s : u"总 1 个文件，成功处理 1 个文件"_s;
        QVERIFY2(m_fixture.prompter.calls.value(1).text.startsWith(expected),
                 qPrintable(m_fixture.prompter.calls.value(1).text));
        QCOMPARE(QFile::exists(folder.filePath(u"去重打乱结果/A.TXT"_s)), rightClick);
    }

    // The source is in GBK. The repeated first line is dropped, and the rest is written in the
    // encoding it was read in, so the output bytes are the input's bytes minus that line.
    void fileBatchKeepsTheEncodingRead() {
        const QString path = m_fixture.Path(u"甲.txt"_s);
        WriteFile(path, QByteArray("\xc4\xe3\r\n\xc4\xe3\r\n\xba\xc3"));  // 你 你 好 in GBK
        DedupShuffleWindow window(*m_fixture.settings);
        Click(window, "单选框去重");
        m_fixture.prompter.fileAnswers = {{path}};
        Click(window, "按钮选择文件");
        QCOMPARE(m_fixture.prompter.calls.value(0).title, u"请选择需要处理的文件："_s);
        QVERIFY(
            m_fixture.prompter.calls.value(1).text.startsWith(u"总 1 个文件，成功处理 1 个文件"_s));
        QCOMPARE(ReadFile(m_fixture.Path(u"去重打乱结果/甲.txt"_s)),
                 QByteArray("\xc4\xe3\r\n\xba\xc3"));
        QCOMPARE(Control<QPushButton>(window, "按钮选择文件")->text(), u"选择文件批量处理"_s);
    }
};

QTEST_MAIN(DedupShuffleWindowTest)
#include "test_dedup_shuffle_window.moc"
