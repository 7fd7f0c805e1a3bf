// 替换 and 词筛选 driven through their controls: pasted text and folder batches.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>

#include "gui/common/control_persistence.h"
#include "gui/texttools/contains_filter_window.h"
#include "gui/texttools/replace_window.h"
#include "gui/texttools/tool_fixture.h"

using namespace proseloom;
using namespace Qt::StringLiterals;

namespace {

// Clicks only when the box differs from the wanted state. Unlike Check in the converter tests, it
// does not assert the state afterwards.
void SetChecked(QWidget& window, const char* name, bool checked) {
    auto* box = Control<QCheckBox>(window, name);
    if (box->isChecked() != checked) box->click();
}

// "x", forty "a", "b x": the pattern x|(a+)+$ makes the engine give up at the run of a.
const QString kCatastrophic = u"x"_s + QString(40, u'a') + u"b x"_s;

const QByteArray kGbk中国 = "\xd6\xd0\xb9\xfa";  // 中国 in GBK

}  // namespace

class FilterReplaceWindowsTest : public QObject {
    Q_OBJECT

    ToolFixture m_fixture;

    // The last message shown, or an empty call.
    RecordingPrompter::Call LastMessage() const {
        // Walks the calls from newest to oldest and skips folder and file pickers, so it returns
        // the last dialog that showed text. With none, it returns a default Call whose empty kind
        // fails any kind comparison.
        for (auto it = m_fixture.prompter.calls.crbegin(); it != m_fixture.prompter.calls.crend();
             ++it)
            if (it->kind != u"folder"_s && it->kind != u"files"_s) return *it;
        return {};
    }

private slots:
    void init() { m_fixture.Reset(); }

    // With pairs off, "文章|工具" is a single literal, bar included; it is absent from the source, so
    // nothing changes. With three finds and one replacement, a becomes x while b and c become
    // empty, so "abc" gives "x". With all off, each pair replaces once: "abab" becomes "xbab",
    // then "xyab". A find containing a line break matches across lines, and "^X" with case ignored
    // matches at every line start.
    void replaceFollowsTheControls_data() {
        QTest::addColumn<bool>("pairs");
        QTest::addColumn<bool>("all");
        QTest::addColumn<bool>("regex");
        QTest::addColumn<bool>("ignoreCase");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("with");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one literal including the bar")
            << false << true << false << false << u"文章|工具"_s << u"文本|软件"_s
            << u"好文章和工具"_s << u"好文章和工具"_s;
        QTest::newRow("pairs") << true << true << false << false << u"文章|工具"_s << u"文本|软件"_s
                               << u"好文章和工具，文章"_s << u"好文本和软件，文本"_s;
        QTest::newRow("pairs with fewer replacements")
            << true << true << false << false << u"a|b|c"_s << u"x"_s << u"abc"_s << u"x"_s;
        QTest::newRow("first of each pair")
            << true << false << false << false << u"a|b"_s << u"x|y"_s << u"abab"_s << u"xyab"_s;
        QTest::newRow("first only")
            << false << false << false << false << u"a"_s << u"b"_s << u"aXaXa"_s << u"bXaXa"_s;
        QTest::newRow("case compared")
            << false << true << false << false << u"a"_s << u"c"_s << u"AbA"_s << u"AbA"_s;
        QTest::newRow("case ignored")
            << false << true << false << true << u"a"_s << u"c"_s << u"AbA"_s << u"cbc"_s;
        QTest::newRow("several lines") << false << true << false << false << u"a\nb"_s << u"c"_s
                                       << u"a\nb\na\nb"_s << u"c\nc"_s;
        QTest::newRow("regex with a group")
            << true << true << true << false << u"(\\d+)年"_s << u"$1 年"_s << u"2024年和1999年"_s
            << u"2024 年和1999 年"_s;
        QTest::newRow("regex, first match only")
            << false << false << true << false << u"\\d"_s << u"#"_s << u"a1b2"_s << u"a#b2"_s;
        QTest::newRow("regex over lines")
            << false << true << true << true << u"^X"_s << u"y"_s << u"x1\nx2"_s << u"y1\ny2"_s;
    }

    void replaceFollowsTheControls() {
        QFETCH(bool, pairs);
        QFETCH(bool, all);
        QFETCH(bool, regex);
        QFETCH(bool, ignoreCase);
        QFETCH(QString, find);
        QFETCH(QString, with);
        QFETCH(QString, source);
        QFETCH(QString, expected);
        ReplaceWindow window(*m_fixture.settings);
        // Pairs is set before regex because turning regex on disables the pairs box. The
        // regex-with-a-group row needs pairs on, and a disabled box would not take that click. No
        // row may prompt.
        SetChecked(window, "选择框多组替换", pairs);
        SetChecked(window, "选择框替换全部项", all);
        SetChecked(window, "选择框使用正则", regex);
        SetChecked(window, "选择框忽略大小写", ignoreCase);
        Type(window, "编辑框欲替换", find);
        Type(window, "编辑框替换成", with);
        Type(window, "编辑框源文本", source);
        Click(window, "按钮替换");
        QCOMPARE(Shown(window, "编辑框结果文本"), expected);
        QVERIFY(m_fixture.prompter.calls.isEmpty());
    }

    // The lambda rereads every label on each call, so the checks after the toggle see the current
    // captions.
    void regexModeRelabelsAndDisablesPairs() {
        ReplaceWindow window(*m_fixture.settings);
        auto labels = [&window] {
            QStringList texts;
            for (auto* label : window.findChildren<QLabel*>()) texts << label->text();
            return texts;
        };
        QVERIFY(labels().contains(u"要替换字符："_s));
        QVERIFY(labels().contains(u"替换成字符："_s));
        QVERIFY(Control<QCheckBox>(window, "选择框多组替换")->isEnabled());
        Click(window, "选择框使用正则");
        QVERIFY(labels().contains(u"匹配表达式："_s));
        QVERIFY(labels().contains(u"替换表达式："_s));
        QVERIFY(!Control<QCheckBox>(window, "选择框多组替换")->isEnabled());
    }

    // An engine that gave up replaced only the first x before; now nothing changes and the
    // error shows. A pattern that does not compile shows the engine's reason.
    void aPatternTheEngineCannotFinishChangesNothing_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("message");
        // Both rows run against kCatastrophic. The first pattern compiles but the engine gives up
        // on it; the second does not compile. The warning must contain the row's text.
        QTest::newRow("gives up") << u"x|(a+)+$"_s << u"过于复杂"_s;
        QTest::newRow("does not compile") << u"(a"_s << u"正则表达式有误"_s;
    }

    void aPatternTheEngineCannotFinishChangesNothing() {
        QFETCH(QString, pattern);
        QFETCH(QString, message);
        // The previous result is typed in before the press, so a failed pattern can be seen to
        // leave it untouched. Exactly one warning is allowed.
        ReplaceWindow window(*m_fixture.settings);
        SetChecked(window, "选择框使用正则", true);
        Type(window, "编辑框欲替换", pattern);
        Type(window, "编辑框替换成", u"y"_s);
        Type(window, "编辑框源文本", kCatastrophic);
        Type(window, "编辑框结果文本", u"之前的结果"_s);
        Click(window, "按钮替换");
        QCOMPARE(Shown(window, "编辑框结果文本"), u"之前的结果"_s);
        QCOMPARE(m_fixture.prompter.calls.size(), 1);
        QCOMPARE(m_fixture.prompter.calls[0].kind, u"warn"_s);
        QVERIFY2(m_fixture.prompter.calls[0].text.contains(message),
                 qPrintable(m_fixture.prompter.calls[0].text));
    }

    // Each file into 替换结果目录 in the encoding it was read in; "批量替换完成" only when every
    // file was written, with the counts.
    void folderBatchKeepsEncodingsAndCounts() {
        // No find or replace text is typed, so the window's starting fields already turn 文章 into
        // 文本. s.txt in the subfolder is not processed, while g.htm is, giving two files. The UTF-8
        // result keeps its byte order mark and CR LF, the GBK result stays GBK, and the source
        // u.txt is unchanged.
        QDir folder(m_fixture.Path(u"文章"_s));
        QVERIFY(folder.mkpath(u"子目录"_s));
        WriteFile(folder.filePath(u"u.txt"_s), "\xef\xbb\xbf文章\r\n");  // UTF-8 with its mark
        WriteFile(folder.filePath(u"g.htm"_s), "\xce\xc4\xd5\xc2");      // 文章 in GBK
        WriteFile(folder.filePath(u"子目录/s.txt"_s), "文章");
        ReplaceWindow window(*m_fixture.settings);
        m_fixture.prompter.fileAnswers = {{folder.path()}};
        auto* button = Control<QPushButton>(window, "按钮批处理");
        button->click();
        // The restored caption and the prompts are all seen right after click() returns, so the
        // batch finishes inside the click.
        QCOMPARE(button->text(), u"批处理.."_s);
        QCOMPARE(m_fixture.prompter.calls.value(0).title,
                 u"选择要批处理的文件夹，其下所有文件将被替换："_s);
        const RecordingPrompter::Call asked = LastMessage();
        QCOMPARE(asked.kind, u"okcancel"_s);
        QVERIFY2(asked.text.startsWith(u"批量替换完成，要打开替换结果目录吗"_s),
                 qPrintable(asked.text));
        QVERIFY2(asked.text.contains(u"总 2 个文件，完成 2 个"_s), qPrintable(asked.text));
        const QString results = folder.filePath(u"替换结果目录/"_s);
        QCOMPARE(ReadFile(results + u"u.txt"_s), QByteArray("\xef\xbb\xbf文本\r\n"));
        QCOMPARE(ReadFile(results + u"g.htm"_s), QByteArray("\xce\xc4\xb1\xbe"));  // 文本
        QVERIFY(!QFile::exists(results + u"s.txt"_s));
        QCOMPARE(ReadFile(folder.filePath(u"u.txt"_s)), QByteArray("\xef\xbb\xbf文章\r\n"));
        // The button remembers the folder.
        QCOMPARE(ControlTag(button), folder.path());
    }

    // Binary files are skipped and a file the engine gave up on is a failure left as it was:
    // both are counted and named, and the message does not say "完成".
    void folderBatchReportsSkipsAndFailures() {
        // Both x in a.txt are replaced, because the pattern's first branch matches each one.
        // b.bin, which starts with zero bytes, is skipped. The engine gives up on c.txt, which is
        // counted as a failure. Neither gets a result file, and c.txt keeps its bytes.
        QDir folder(m_fixture.Path(u"混合"_s));
        QVERIFY(folder.mkpath(u"."_s));
        WriteFile(folder.filePath(u"a.txt"_s), "x x");
        WriteFile(folder.filePath(u"b.bin"_s), QByteArray("\x00\x01\x02x", 4));
        WriteFile(folder.filePath(u"c.txt"_s), kCatastrophic.toUtf8());
        ReplaceWindow window(*m_fixture.settings);
        SetChecked(window, "选择框使用正则", true);
        Type(window, "编辑框欲替换", u"x|(a+)+$"_s);
        Type(window, "编辑框替换成", u"y"_s);
        m_fixture.prompter.fileAnswers = {{folder.path()}};
        Click(window, "按钮批处理");
        const RecordingPrompter::Call asked = LastMessage();
        QVERIFY2(asked.text.startsWith(u"总 3 个文件，完成 1 个，跳过 1 个，失败 1 个"_s),
                 qPrintable(asked.text));
        QVERIFY(!asked.text.contains(u"完成，"_s));
        QVERIFY(asked.text.contains(u"b.bin"_s));
        QVERIFY(asked.text.contains(u"c.txt"_s));
        const QString results = folder.filePath(u"替换结果目录/"_s);
        QCOMPARE(ReadFile(results + u"a.txt"_s), QByteArray("y y"));
        QVERIFY(!QFile::exists(results + u"b.bin"_s));
        QVERIFY(!QFile::exists(results + u"c.txt"_s));
        QCOMPARE(ReadFile(folder.filePath(u"c.txt"_s)), kCatastrophic.toUtf8());
    }

    // "批量替换完成" was shown though the result folder could not be made.
    void aResultFolderThatCannotBeMadeIsAnError() {
        // A plain file named 替换结果目录 already takes the result folder's path, so making the folder
        // fails and a warning follows. The button caption still returns to normal.
        QDir folder(m_fixture.Path(u"占用"_s));
        QVERIFY(folder.mkpath(u"."_s));
        WriteFile(folder.filePath(u"a.txt"_s), "文章");
        WriteFile(folder.filePath(u"替换结果目录"_s), "a file where the folder should go");
        ReplaceWindow window(*m_fixture.settings);
        m_fixture.prompter.fileAnswers = {{folder.path()}};
        Click(window, "按钮批处理");
        const RecordingPrompter::Call shown = LastMessage();
        QCOMPARE(shown.kind, u"warn"_s);
        QVERIFY2(shown.text.contains(u"无法建立结果目录"_s), qPrintable(shown.text));
        QCOMPARE(Control<QPushButton>(window, "按钮批处理")->text(), u"批处理.."_s);
    }

    // A press while the batch runs stops it after the file in hand; the counts say so.
    void aPressDuringTheBatchStopsIt() {
        // The zero-interval timer fires while the batch runs inside button->click(), so the batch
        // keeps processing events. The pressed flag makes it press only once. The caption reads
        // 停止中 right after that press. The final message still gives the total of 1000, plus the
        // partial count and the stop note.
        QDir folder(m_fixture.Path(u"多"_s));
        QVERIFY(folder.mkpath(u"."_s));
        constexpr int kFiles = 1000;
        for (int i = 0; i < kFiles; ++i) WriteFile(folder.filePath(u"%1.txt"_s.arg(i)), "文章");
        ReplaceWindow window(*m_fixture.settings);
        auto* button = Control<QPushButton>(window, "按钮批处理");
        bool pressed = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            if (pressed || !window.IsWorking()) return;
            pressed = true;
            button->click();
            QCOMPARE(button->text(), u"停止中"_s);
        });
        poll.start(0);
        m_fixture.prompter.fileAnswers = {{folder.path()}};
        button->click();
        poll.stop();
        QVERIFY(pressed);
        const RecordingPrompter::Call asked = LastMessage();
        QVERIFY2(asked.text.startsWith(u"总 %1 个文件，完成 "_s.arg(kFiles)),
                 qPrintable(asked.text));
        QVERIFY2(asked.text.contains(u"，已停止"_s), qPrintable(asked.text));
        QCOMPARE(button->text(), u"批处理.."_s);
    }

    // An empty word after the bar matches nothing, so "cd" goes. "b" keeps "ABC", so matching
    // ignores case. Empty lines are dropped when keeping matches but survive inversion: "ab\n\ncd"
    // without "a" leaves the empty line and "cd", joined as "\ncd".
    void filterFollowsTheControls_data() {
        QTest::addColumn<QString>("words");
        QTest::addColumn<bool>("invert");
        QTest::addColumn<QString>("separator");  // empty: lines
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("an empty word after the bar is ignored")
            << u"a|"_s << false << u""_s << u"ab\ncd\nxa"_s << u"ab\nxa"_s;
        QTest::newRow("letter case aside") << u"b"_s << false << u""_s << u"ABC\nxyz"_s << u"ABC"_s;
        QTest::newRow("empty lines dropped")
            << u"c"_s << false << u""_s << u"ab\n\ncd"_s << u"cd"_s;
        QTest::newRow("inverted keeps empty lines")
            << u"a"_s << true << u""_s << u"ab\n\ncd"_s << u"\ncd"_s;
        QTest::newRow("a given separator")
            << u"中"_s << false << u","_s << u"中国,美国,中文"_s << u"中国,中文"_s;
    }

    void filterFollowsTheControls() {
        QFETCH(QString, words);
        QFETCH(bool, invert);
        QFETCH(QString, separator);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        ContainsFilterWindow window(*m_fixture.settings);
        Click(window, separator.isEmpty() ? "单选框换行" : "单选框指定");
        Type(window, "编辑框指定符", separator);
        Type(window, "编辑框包含的词语", words);
        SetChecked(window, "选择框取反", invert);
        Type(window, "编辑框原数据", input);
        Click(window, "按钮筛选");
        QCOMPARE(Shown(window, "编辑框结果"), expected);
    }

    // Switching back to line mode disables the box again, so the box follows the choice in both
    // directions.
    void theSeparatorBoxFollowsTheChoice() {
        ContainsFilterWindow window(*m_fixture.settings);
        auto* box = Control<QLineEdit>(window, "编辑框指定符");
        QVERIFY(!box->isEnabled());
        Click(window, "单选框指定");
        QVERIFY(box->isEnabled());
        Click(window, "单选框换行");
        QVERIFY(!box->isEnabled());
    }

    // Kept items as GBK into the result folder, the rest back over each source in its own
    // encoding; a binary file is skipped and named.
    void folderBatchWritesKeptAndRemovedItems() {
        // The kept items, 中国 and 中文, go to the save folder joined by CR LF. 美国, the removed item,
        // is written back over u.txt with no line break. b.txt starts with zero bytes, so it is
        // skipped and left as it was. n.htm is neither counted nor written. Because one file was
        // skipped, the summary is a warning, and the status label holds only its first part.
        QDir folder(m_fixture.Path(u"词"_s));
        QVERIFY(folder.mkpath(u"."_s));
        WriteFile(folder.filePath(u"u.txt"_s), "中国\n美国\n中文\n");
        WriteFile(folder.filePath(u"b.txt"_s), QByteArray("\x00\x01中", 5));
        WriteFile(folder.filePath(u"n.htm"_s), "中国");  // not matching *.txt
        ContainsFilterWindow window(*m_fixture.settings);
        Type(window, "编辑框包含的词语", u"中"_s);
        Type(window, "编辑框保存目录", m_fixture.Path(u"结果"_s));
        SetChecked(window, "选择框删掉筛选", true);
        m_fixture.prompter.fileAnswers = {{folder.path()}};
        auto* button = Control<QPushButton>(window, "按钮选择文件夹筛选");
        button->click();
        QCOMPARE(button->text(), u"    选择文件夹筛选"_s);
        QCOMPARE(m_fixture.prompter.calls.value(0).title,
                 u"选择要筛选数据的文本文件所在文件夹："_s);
        const RecordingPrompter::Call shown = LastMessage();
        QCOMPARE(shown.kind, u"warn"_s);
        QVERIFY2(shown.text.startsWith(u"已完成 1 个文件的筛选"_s), qPrintable(shown.text));
        QVERIFY(shown.text.contains(u"总 2 个文件，完成 1 个，跳过 1 个"_s));
        QVERIFY(shown.text.contains(u"b.txt"_s));
        QCOMPARE(Control<QLabel>(window, "透明标签")->text(), u"已完成 1 个文件的筛选"_s);
        QCOMPARE(ReadFile(m_fixture.Path(u"结果/u.txt"_s)),
                 kGbk中国 + "\r\n\xd6\xd0\xce\xc4");  // 中国, 中文
        QCOMPARE(ReadFile(folder.filePath(u"u.txt"_s)), QByteArray("美国"));
        QCOMPARE(ReadFile(folder.filePath(u"b.txt"_s)), QByteArray("\x00\x01中", 5));
        QVERIFY(!QFile::exists(m_fixture.Path(u"结果/n.htm"_s)));
    }

    void fileBatchInformsWhenEveryFileWasDone() {
        // With write-back off and the one file done, the summary is an inform rather than a
        // warning. The output holds only the kept line, with no trailing break.
        const QString path = m_fixture.Path(u"甲.txt"_s);
        WriteFile(path, kGbk中国 + "\r\nab");
        ContainsFilterWindow window(*m_fixture.settings);
        Type(window, "编辑框包含的词语", u"中"_s);
        Type(window, "编辑框保存目录", m_fixture.Path(u"出"_s));
        m_fixture.prompter.fileAnswers = {{path}};
        Click(window, "按钮选择文件筛选");
        QCOMPARE(m_fixture.prompter.calls.value(0).title, u"选择要筛选数据的多个文本文件："_s);
        const RecordingPrompter::Call shown = LastMessage();
        QCOMPARE(shown.kind, u"inform"_s);
        QCOMPARE(shown.text, u"已完成 1 个文件的筛选"_s);
        QCOMPARE(ReadFile(m_fixture.Path(u"出/甲.txt"_s)), kGbk中国);
        QCOMPARE(ReadFile(path), kGbk中国 + "\r\nab");  // no write-back
    }

    // Writing back with the result folder on the sources lost the kept items: refused, however
    // the folder is written.
    void writeBackRefusesTheSourceFolder_data() {
        QTest::addColumn<QString>("saveFolder");
        QTest::newRow("the folder") << u"源"_s;
        QTest::newRow("through ..") << u"源/子/.."_s;
        QTest::newRow("through a link") << u"链接"_s;
    }

    void writeBackRefusesTheSourceFolder() {
        QFETCH(QString, saveFolder);
        // The three rows name the same source folder directly, through 子/.., and through a link
        // made by QFile::link. Every spelling must be refused, and a.txt and the button caption
        // end as they began.
        QDir folder(m_fixture.Path(u"源"_s));
        QVERIFY(folder.mkpath(u"子"_s));
        QFile::link(folder.path(), m_fixture.Path(u"链接"_s));
        WriteFile(folder.filePath(u"a.txt"_s), "中国\r\n美国");
        ContainsFilterWindow window(*m_fixture.settings);
        Type(window, "编辑框包含的词语", u"中"_s);
        Type(window, "编辑框保存目录", m_fixture.Path(saveFolder));
        SetChecked(window, "选择框删掉筛选", true);
        m_fixture.prompter.fileAnswers = {{folder.path()}};
        Click(window, "按钮选择文件夹筛选");
        const RecordingPrompter::Call shown = LastMessage();
        QCOMPARE(shown.kind, u"warn"_s);
        QVERIFY2(shown.text.contains(u"保存目录就是源文件所在的目录"_s), qPrintable(shown.text));
        QCOMPARE(ReadFile(folder.filePath(u"a.txt"_s)), QByteArray("中国\r\n美国"));
        QCOMPARE(Control<QPushButton>(window, "按钮选择文件夹筛选")->text(),
                 u"    选择文件夹筛选"_s);
    }

    // Without write-back the kept items would replace the sources: asked first, and a cancel
    // leaves them.
    void keptItemsOverTheSourcesAreAskedFor() {
        // Write-back is off and the save folder is the source folder itself. The prompter answers
        // the okcancel question with Cancel. The two recorded calls are the folder pick and that
        // question, and a.txt is left unchanged.
        QDir folder(m_fixture.Path(u"源"_s));
        QVERIFY(folder.mkpath(u"."_s));
        WriteFile(folder.filePath(u"a.txt"_s), "中国\r\n美国");
        ContainsFilterWindow window(*m_fixture.settings);
        Type(window, "编辑框包含的词语", u"中"_s);
        Type(window, "编辑框保存目录", folder.path());
        m_fixture.prompter.fileAnswers = {{folder.path()}};
        m_fixture.prompter.answers = {Answer::Cancel};
        Click(window, "按钮选择文件夹筛选");
        QCOMPARE(m_fixture.prompter.calls.size(), 2);
        QCOMPARE(m_fixture.prompter.calls[1].kind, u"okcancel"_s);
        QCOMPARE(ReadFile(folder.filePath(u"a.txt"_s)), QByteArray("中国\r\n美国"));
    }
};

QTEST_MAIN(FilterReplaceWindowsTest)
#include "test_filter_replace_windows.moc"
