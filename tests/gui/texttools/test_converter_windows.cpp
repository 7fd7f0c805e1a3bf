// 拼音 and 编解码 driven through their controls.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QRadioButton>
#include <memory>

#include "gui/common/accessibility.h"
#include "gui/texttools/codec_window.h"
#include "gui/texttools/pinyin_window.h"
#include "gui/texttools/tool_fixture.h"

using namespace proseloom;
using namespace Qt::StringLiterals;

namespace {

// Sets a toggle to the wanted state with a real mouse click, and only when its state differs, then
// asserts that the state took. Going through mouse events lets the window react as it would for a
// user, for example by enabling dependent boxes.
void Check(QWidget& window, const char* name, bool checked) {
    auto* box = Control<QAbstractButton>(window, name);
    if (box->isChecked() != checked) QTest::mouseClick(box, Qt::LeftButton);
    QCOMPARE(box->isChecked(), checked);
}

}  // namespace

class ConverterWindowsTest : public QObject {
    Q_OBJECT

    ToolFixture m_fixture;

private slots:
    void init() { m_fixture.Reset(); }

    // Keep-spaces is tied to the clearing box. Turning clearing on through Check enables
    // keep-spaces at once, without reopening the window.
    void pinyinStartsAsDesigned() {
        PinyinWindow window(*m_fixture.settings);
        QVERIFY(Control<QRadioButton>(window, "单选框拼音首大写")->isChecked());
        auto* keepSpaces = Control<QCheckBox>(window, "选择框保留空格");
        QVERIFY(keepSpaces->isChecked());
        QVERIFY(!keepSpaces->isEnabled());  // only with 清除非数母
        Check(window, "选择框清除非数母", true);
        QVERIFY(keepSpaces->isEnabled());
    }

    // Each row names its case radio button by object name. In the letters-and-digits row, "中国，abc
    // 1!" with clearing on and keep-spaces off loses the full-width comma, the space and "!", and
    // joins the syllables as "ZhongGuoabc1". The next row turns keep-spaces on, so the word gaps
    // stay, as in "Zhong Guo abc 1". Rows with clearing off all ask for keep-spaces true, its
    // start value, because the box is disabled then.
    void pinyinFollowsTheControls_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("initials");
        QTest::addColumn<bool>("alnumOnly");
        QTest::addColumn<bool>("keepSpaces");
        QTest::addColumn<QString>("expected");
        QTest::newRow("each syllable") << u"中国abc"_s << u"单选框拼音首大写"_s << false << false
                                       << true << u"Zhong Guo abc"_s;
        QTest::newRow("initials") << u"中国abc"_s << u"单选框拼音首大写"_s << true << false << true
                                  << u"Z G abc"_s;
        QTest::newRow("lower case")
            << u"ab中"_s << u"单选框全部小写"_s << false << false << true << u"ab zhong"_s;
        QTest::newRow("first of every line") << u"中国\n北京"_s << u"单选框首字母大写"_s << false
                                             << false << true << u"Zhong guo\nBei jing"_s;
        QTest::newRow("upper case")
            << u"绿色"_s << u"单选框全部大写"_s << false << false << true << u"LV SE"_s;
        QTest::newRow("letters and digits") << u"中国，abc 1!"_s << u"单选框拼音首大写"_s << false
                                            << true << false << u"ZhongGuoabc1"_s;
        QTest::newRow("spaces kept") << u"中国，abc 1!"_s << u"单选框拼音首大写"_s << false << true
                                     << true << u"Zhong Guo abc 1"_s;
    }

    void pinyinFollowsTheControls() {
        QFETCH(QString, input);
        QFETCH(QString, mode);
        QFETCH(bool, initials);
        QFETCH(bool, alnumOnly);
        QFETCH(bool, keepSpaces);
        QFETCH(QString, expected);
        PinyinWindow window(*m_fixture.settings);
        Type(window, "编辑框汉字", input);
        // The data table holds the object name as a QString, but Control takes a C string, so the
        // name is converted to UTF-8.
        Control<QRadioButton>(window, mode.toUtf8().constData())->click();
        Check(window, "选择框首拼模式", initials);
        // Clearing is set before keep-spaces because keep-spaces is only enabled while clearing is
        // on. In the other order, a row that needs both would click a disabled box.
        Check(window, "选择框清除非数母", alnumOnly);
        Check(window, "选择框保留空格", keepSpaces);
        Click(window, "按钮转换拼音");
        QCOMPARE(Shown(window, "编辑框结果"), expected);
    }

    // Paste fills the Chinese box from the clipboard, and copy puts the result box back on it.
    // With the default first-capital mode, 北京 becomes "Bei Jing".
    void pinyinPastesAndCopies() {
        PinyinWindow window(*m_fixture.settings);
        QApplication::clipboard()->setText(u"北京"_s);
        Click(window, "按钮粘贴汉字");
        QCOMPARE(Shown(window, "编辑框汉字"), u"北京"_s);
        Click(window, "按钮转换拼音");
        Click(window, "按钮复制结果");
        QCOMPARE(QApplication::clipboard()->text(), u"Bei Jing"_s);
    }

    void codecStartsAsDesigned() {
        CodecWindow window(*m_fixture.settings);
        QVERIFY(Control<QRadioButton>(window, "单选框CR十六")->isChecked());
        QVERIFY(Control<QCheckBox>(window, "选择框UTF8")->isChecked());
        QVERIFY(Control<QCheckBox>(window, "选择框逐行URL")->isChecked());
        QVERIFY(!Control<QCheckBox>(window, "选择框全编码")->isChecked());
        QCOMPARE(AccessibleNameOf(Control<QCheckBox>(window, "选择框全编码")), u"编码&="_s);
    }

    // Rows list only what differs from the defaults that codecStartsAsDesigned checks. In "URL per
    // line", per-line encoding is on, so the line break, the "x" and ":/?=" pass through. The
    // space becomes %20 and each Chinese character becomes three %XX groups. In "hex of a line
    // break", the single "\n" comes out as D and A, that is CR then LF.
    void codecButtonsConvert_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("checked");  // options ticked besides the defaults
        QTest::addColumn<QStringList>("cleared");  // default options cleared
        QTest::addColumn<QString>("expected");
        QTest::newRow("URL per line")
            << u"http://a.com/中 文?q=1\nx"_s << u"按钮URL编码"_s << QStringList{} << QStringList{}
            << u"http://a.com/%E4%B8%AD%20%E6%96%87?q=1\nx"_s;
        QTest::newRow("URL in GBK, & and = too")
            << u"中&="_s << u"按钮URL编码"_s << QStringList{u"选择框全编码"_s}
            << QStringList{u"选择框UTF8"_s} << u"%D6%D0%26%3D"_s;
        QTest::newRow("URL decoding")
            << u"%E4%B8%AD"_s << u"按钮URL解码"_s << QStringList{} << QStringList{} << u"中"_s;
        QTest::newRow("escape") << u"it's 中"_s << u"按钮汉字到USC2"_s << QStringList{}
                                << QStringList{} << u"it\\u2019s%20\\u4E2D"_s;
        QTest::newRow("unescape keeps {$}") << u"\\u4E2D{$}\n%41"_s << u"按钮USC2到汉字"_s
                                            << QStringList{} << QStringList{} << u"中{$}\nA"_s;
        QTest::newRow("base64 of GBK bytes") << u"中国abc"_s << u"按钮base64编码"_s << QStringList{}
                                             << QStringList{} << u"1tC5+mFiYw=="_s;
        QTest::newRow("hex of a line break")
            << u"\n"_s << u"按钮十六制编码"_s << QStringList{} << QStringList{} << u"D A"_s;
        // 单选框CR十 is a radio button, so ticking it moves the choice away from the default 单选框CR十六.
        // The "<" then becomes a decimal reference as well.
        QTest::newRow("decimal references")
            << u"a<中"_s << u"按钮编码"_s << QStringList{u"单选框CR十"_s} << QStringList{}
            << u"a&#60;&#20013;"_s;
        QTest::newRow("UCS2 decoding") << u"\\u4E2D\\/"_s << u"按钮解码"_s
                                       << QStringList{u"单选框UCS2"_s} << QStringList{} << u"中/"_s;
        QTest::newRow("traditional")
            << u"中国"_s << u"按钮简到繁体"_s << QStringList{} << QStringList{} << u"中國"_s;
        QTest::newRow("full width")
            << u"a b"_s << u"按钮字符全角"_s << QStringList{} << QStringList{} << u"ａ　ｂ"_s;
        QTest::newRow("quoted") << u"a\"b"_s << u"按钮生成易格式文本"_s << QStringList{}
                                << QStringList{} << u"“a”+#引号+“b”"_s;
        QTest::newRow("form data") << u"a:1\nb:中"_s << u"按钮POST数据转换"_s << QStringList{}
                                   << QStringList{} << u"a=1&b=%E4%B8%AD"_s;
    }

    // Every valid row must finish without any prompt, so a conversion that warns fails here even
    // when its result matches.
    void codecButtonsConvert() {
        QFETCH(QString, source);
        QFETCH(QString, button);
        QFETCH(QStringList, checked);
        QFETCH(QStringList, cleared);
        QFETCH(QString, expected);
        CodecWindow window(*m_fixture.settings);
        Type(window, "编辑框源文本", source);
        for (const QString& name : checked) Check(window, name.toUtf8().constData(), true);
        for (const QString& name : cleared) Check(window, name.toUtf8().constData(), false);
        Click(window, button.toUtf8().constData());
        QCOMPARE(Shown(window, "编辑框结果"), expected);
        QVERIFY(m_fixture.prompter.calls.isEmpty());
    }

    // Bad codes are refused with a message and the last result stays.
    void codecWarnsOfBadInput() {
        // The earlier result is typed in first, so a refused decode can be seen to leave that box
        // unchanged. The same source is retyped for each of the three decoders, and together they
        // must record three prompts. Only the first two texts are inspected: the Base64 one by its
        // opening, and the second by naming 中 in quotes.
        CodecWindow window(*m_fixture.settings);
        Type(window, "编辑框结果", u"上次的结果"_s);
        for (const char* button : {"按钮base64解码", "按钮代码到字符", "按钮十六制解码"}) {
            Type(window, "编辑框源文本", u"12 中 999"_s);
            Click(window, button);
            QCOMPARE(Shown(window, "编辑框结果"), u"上次的结果"_s);
        }
        const auto& calls = m_fixture.prompter.calls;
        QCOMPARE(calls.size(), 3);
        QCOMPARE(calls[0].kind, u"warn"_s);
        QCOMPARE(calls[0].title, u"编码转换器"_s);
        QVERIFY2(calls[0].text.startsWith(u"不是有效的 Base64 文本"_s), qPrintable(calls[0].text));
        QVERIFY2(calls[1].text.contains(u"“中”"_s), qPrintable(calls[1].text));
    }

    // For "中a b\nAB ab" the counts are 10 characters (spaces and the line break included), 2
    // spaces, 2 lines and 12 bytes. The byte count is higher because 中 takes several bytes. The
    // right click counts the clipboard's "Ab" twice, in "AB" and in "ab", so that match ignores
    // case.
    void codecCounts() {
        CodecWindow window(*m_fixture.settings);
        Type(window, "编辑框源文本", u"中a b\nAB ab"_s);
        for (const char* button : {"按钮字数", "按钮空格数", "按钮行数", "按钮长度"})
            Click(window, button);
        QApplication::clipboard()->setText(u"Ab"_s);
        auto* chars = Control<QPushButton>(window, "按钮字数");
        // Emitting the signal directly runs the connected handler at once, with no real mouse
        // event. The fifth prompt is therefore already recorded by the next line.
        emit chars->customContextMenuRequested(QPoint(2, 2));  // a right click
        const auto& calls = m_fixture.prompter.calls;
        QCOMPARE(calls.size(), 5);
        const QStringList titles = {u"字数"_s, u"空格数"_s, u"行数"_s, u"长度"_s,
                                    u"Ab的出现数量"_s};
        const QStringList texts = {u"10"_s, u"2"_s, u"2"_s, u"12 B"_s, u"2"_s};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(calls[i].kind, u"inform"_s);
            QCOMPARE(calls[i].title, titles[i]);
            QCOMPARE(calls[i].text, texts[i]);
        }
    }

    void codecSwapsPastesAndCopies() {
        // Swap exchanges the two boxes: "源" pasted into the source and "结果" typed into the result
        // trade places. Copy then takes the result box, which now holds "源".
        CodecWindow window(*m_fixture.settings);
        QApplication::clipboard()->setText(u"源"_s);
        Click(window, "按钮粘贴");
        Type(window, "编辑框结果", u"结果"_s);
        Click(window, "按钮交换");
        QCOMPARE(Shown(window, "编辑框源文本"), u"结果"_s);
        QCOMPARE(Shown(window, "编辑框结果"), u"源"_s);
        Click(window, "按钮复制");
        QCOMPARE(QApplication::clipboard()->text(), u"源"_s);
    }

    void controlsComeBackNextTime() {
        {
            // The inner scope destroys both windows so that they save their controls into the
            // shared settings before the new windows read them back. Both window kinds share that
            // one settings object, and the checks on each show that neither overwrote the other.
            // Keep-spaces being enabled on reopening shows that the clearing box's saved state is
            // applied, not just its check mark.
            CodecWindow window(*m_fixture.settings);
            Type(window, "编辑框源文本", u"留下的文本"_s);
            Check(window, "选择框逐行URL", false);
            Control<QRadioButton>(window, "单选框UCS2")->click();
            PinyinWindow pinyin(*m_fixture.settings);
            Control<QRadioButton>(pinyin, "单选框全部小写")->click();
            Check(pinyin, "选择框清除非数母", true);
        }
        CodecWindow window(*m_fixture.settings);
        QCOMPARE(Shown(window, "编辑框源文本"), u"留下的文本"_s);
        QVERIFY(!Control<QCheckBox>(window, "选择框逐行URL")->isChecked());
        QVERIFY(Control<QRadioButton>(window, "单选框UCS2")->isChecked());
        PinyinWindow pinyin(*m_fixture.settings);
        QVERIFY(Control<QRadioButton>(pinyin, "单选框全部小写")->isChecked());
        QVERIFY(Control<QCheckBox>(pinyin, "选择框保留空格")->isEnabled());
    }
};

QTEST_MAIN(ConverterWindowsTest)
#include "test_converter_windows.moc"
