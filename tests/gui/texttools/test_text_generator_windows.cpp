// 随机, 编号 and 时间 driven through their controls.
#include <QLineEdit>
#include <QRegularExpression>

#include "gui/texttools/text_generator_windows.h"
#include "gui/texttools/tool_fixture.h"

using namespace proseloom;
using namespace Qt::StringLiterals;

// Drives RandomTextWindow, SequenceTextWindow and RandomTimeWindow through their named controls,
// matching random output against patterns, fixed output exactly, and refusals against the
// prompter's recorded warnings.
class TextGeneratorWindowsTest : public QObject {
    Q_OBJECT

    ToolFixture m_fixture;

private slots:
    void init() { m_fixture.Reset(); }

    void randomGroupsFollowTheClasses_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("ticked");  // of 数字, 小字母, 大字母
        QTest::addColumn<QString>("pattern");     // one group
        // Each row names the generating button, the class boxes to tick and a pattern for a single
        // group.
        QTest::newRow("letters") << u"按钮生成数母"_s << QStringList{u"选择框小字母"_s}
                                 << u"[a-z]{3}"_s;
        QTest::newRow("digits and capitals")
            << u"按钮生成数母"_s << QStringList{u"选择框数字"_s, u"选择框大字母"_s}
            << u"[0-9A-Z]{3}"_s;
        QTest::newRow("Chinese") << u"按钮生成汉字"_s << QStringList{} << u"\\p{Han}{3}"_s;
    }

    void randomGroupsFollowTheClasses() {
        QFETCH(QString, button);
        QFETCH(QStringList, ticked);
        QFETCH(QString, pattern);
        RandomTextWindow window(*m_fixture.settings);
        // Every class box is set explicitly, ticked only if the row lists it, so settings left
        // over from earlier runs cannot widen the allowed characters.
        for (const char* name : {"选择框数字", "选择框小字母", "选择框大字母"})
            Control<QAbstractButton>(window, name)
                ->setChecked(ticked.contains(QString::fromUtf8(name)));
        // Minimum and maximum length both 3, with two groups, make the expected result exactly two
        // lines that each match the row's pattern.
        Type(window, "编辑框字数1", u"3"_s);
        Type(window, "编辑框字数2", u"3"_s);
        Type(window, "编辑框组数", u"2"_s);
        auto* start = Control<QPushButton>(window, button.toUtf8().constData());
        const QString caption = start->text();
        start->click();
        // The anchored pattern allows two groups with one line break between them and nothing
        // after the second.
        const QRegularExpression lines(u"^"_s + pattern + u"\n"_s + pattern + u"$"_s);
        QVERIFY2(lines.match(Shown(window, "编辑框结果")).hasMatch(),
                 qPrintable(Shown(window, "编辑框结果")));
        // The caption must be restored and every button in the window must be enabled again after
        // the run.
        QCOMPARE(start->text(), caption);
        for (auto* other : window.findChildren<QPushButton*>()) QVERIFY(other->isEnabled());
    }

    // With 数字, 小字母 and 大字母 all cleared the button says a class must be chosen and makes
    // nothing (it gave capital letters).
    void randomGroupsNeedAClass() {
        RandomTextWindow window(*m_fixture.settings);
        Type(window, "编辑框组数", u"2"_s);
        for (const char* name : {"选择框数字", "选择框小字母", "选择框大字母"}) {
            auto* box = Control<QAbstractButton>(window, name);
            // Only ticked boxes are clicked, so each box ends up cleared whatever state it started
            // in.
            if (box->isChecked()) QTest::mouseClick(box, Qt::LeftButton);
            QVERIFY(!box->isChecked());
        }
        QTest::mouseClick(Control<QPushButton>(window, "按钮生成数母"), Qt::LeftButton);
        QCOMPARE(m_fixture.prompter.calls.size(), 1);
        QCOMPARE(m_fixture.prompter.calls[0].kind, u"warn"_s);
        QCOMPARE(m_fixture.prompter.calls[0].text,
                 u"请至少勾选一种数母成分：数字、小字母或大字母"_s);
        QCOMPARE(Shown(window, "编辑框结果"), QString());
    }

    void sequenceFollowsTheControls_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("zeros");
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("expected");
        const QStringList none;
        const QStringList plain{u"选择框数位相同"_s};  // ticked at first: the click clears it
        // The values run 1, 3, 5; the next value, 7, passes the end of 6 and is not written.
        QTest::newRow("up by 2") << u"1"_s << u"2"_s << u"6"_s << u"0"_s << plain << u"1\n3\n5"_s;
        QTest::newRow("down by 2")
            << u"5"_s << u"-2"_s << u"1"_s << u"0"_s << plain << u"5\n3\n1"_s;
        // In letter mode 1 is a: 25 → y, 26 → z, 27 → aa and 28 → ab.
        QTest::newRow("letters") << u"25"_s << u"1"_s << u"28"_s << u"0"_s
                                 << QStringList{u"单选框字母"_s} << u"y\nz\naa\nab"_s;
        QTest::newRow("capital letters")
            << u"25"_s << u"1"_s << u"26"_s << u"0"_s
            << QStringList{u"单选框字母"_s, u"选择框转为大写"_s} << u"Y\nZ"_s;
        // With 3 in the zeros box, 5 comes out as 0005, four characters in all.
        QTest::newRow("leading zeros")
            << u"5"_s << u"1"_s << u"5"_s << u"3"_s << plain << u"0005"_s;
        // An empty click list leaves 选择框数位相同 ticked, and 123 with 3 zeros comes out as 0123.
        QTest::newRow("equal width")
            << u"123"_s << u"1"_s << u"123"_s << u"3"_s << none << u"0123"_s;
        // Equal width used to cut values to the zeros' width: 9998 9999 0000 0001.
        QTest::newRow("equal width to the widest value")
            << u"9998"_s << u"1"_s << u"10001"_s << u"3"_s << none
            << u"09998\n09999\n10000\n10001"_s;
        // The sign counts within the width: -1 becomes -001, the same four characters as 0000 and
        // 0001.
        QTest::newRow("equal width keeps the sign")
            << u"-1"_s << u"1"_s << u"1"_s << u"3"_s << none << u"-001\n0000\n0001"_s;
        // With 选择框扩展组合 ticked and "," as the separator, both values go into the template and come
        // out on one line.
        QTest::newRow("template and separator")
            << u"1"_s << u"1"_s << u"2"_s << u"0"_s << QStringList{u"选择框扩展组合"_s}
            << u"【关键词1】,【关键词2】"_s;
        // A 32-bit counter would wrap past the end and never stop.
        QTest::newRow("up to the largest int") << u"2147483646"_s << u"1"_s << u"2147483647"_s
                                               << u"0"_s << plain << u"2147483646\n2147483647"_s;
    }

    void sequenceFollowsTheControls() {
        QFETCH(QString, start);
        QFETCH(QString, step);
        QFETCH(QString, end);
        QFETCH(QString, zeros);
        QFETCH(QStringList, clicks);
        QFETCH(QString, expected);
        SequenceTextWindow window(*m_fixture.settings);
        Type(window, "编辑框起始值", start);
        Type(window, "编辑框间隔值", step);
        Type(window, "编辑框终止值", end);
        Type(window, "编辑框零位数", zeros);
        for (const QString& name : clicks) Click(window, name.toUtf8().constData());
        if (clicks.contains(u"选择框扩展组合"_s)) Type(window, "编辑框分隔符", u","_s);
        Click(window, "按钮生成");
        QCOMPARE(Shown(window, "编辑框结果"), expected);
        QVERIFY(m_fixture.prompter.calls.isEmpty());
    }

    void sequenceRefusesWhatCannotEnd_data() {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("end");
        // A step of 0 never reaches the end, and a step of 1 up to 9000000000 means about nine
        // billion values.
        QTest::newRow("step 0") << u"0"_s << u"10"_s;
        QTest::newRow("too many values") << u"1"_s << u"9000000000"_s;
    }

    void sequenceRefusesWhatCannotEnd() {
        QFETCH(QString, step);
        QFETCH(QString, end);
        SequenceTextWindow window(*m_fixture.settings);
        Type(window, "编辑框间隔值", step);
        Type(window, "编辑框终止值", end);
        // Each refusal must leave this old text in place.
        Type(window, "编辑框结果", u"旧结果"_s);
        Click(window, "按钮生成");
        QCOMPARE(m_fixture.prompter.calls.size(), 1);
        QCOMPARE(m_fixture.prompter.calls[0].kind, u"warn"_s);
        QCOMPARE(Shown(window, "编辑框结果"), u"旧结果"_s);
    }

    void sequenceEnablesItsOptions() {
        SequenceTextWindow window(*m_fixture.settings);
        auto enabled = [&](const char* name) {
            return Control<QWidget>(window, name)->isEnabled();
        };
        // In the starting state 选择框到金额 and 选择框到繁体 are disabled, the zero controls are enabled, and
        // the 扩展组合 box and its help button are disabled.
        QVERIFY(!enabled("选择框到金额") && !enabled("选择框到繁体"));
        QVERIFY(enabled("编辑框零位数") && enabled("选择框数位相同"));
        QVERIFY(!enabled("编辑框扩展组合") && !enabled("按钮问号"));
        // Ticking 选择框转为大写 reverses which of those two pairs is enabled.
        Click(window, "选择框转为大写");
        QVERIFY(enabled("选择框到金额") && enabled("选择框到繁体"));
        QVERIFY(!enabled("编辑框零位数") && !enabled("选择框数位相同"));
        // Letter mode disables both 选择框到金额 and the zeros box.
        Click(window, "单选框字母");
        QVERIFY(!enabled("选择框到金额") && !enabled("编辑框零位数"));
        Click(window, "选择框扩展组合");
        QVERIFY(enabled("编辑框扩展组合") && enabled("按钮问号"));
        Click(window, "按钮问号");
        QCOMPARE(m_fixture.prompter.calls.value(0).text,
                 u"扩展组合的话， <序列>  代表生成的序列值，你可以在左右添加其他内容！"_s);
    }

    void timesFollowTheTemplatesAndRanges_data() {
        QTest::addColumn<QString>("templates");
        QTest::addColumn<QString>("pattern");  // one value
        // "0?" allows a month of 5 with or without a leading zero.
        QTest::newRow("one line for every value") << u"<年>年<月>"_s << u"2008年0?5"_s;
        QTest::newRow("Chinese numerals") << u"<中年>"_s << u"二零零八"_s;
        // An empty box would draw line 0: the default template's first line serves.
        QTest::newRow("empty box") << u""_s << u"2008-0?5-0?6 0?7:0?8:0?9"_s;
    }

    void timesFollowTheTemplatesAndRanges() {
        QFETCH(QString, templates);
        QFETCH(QString, pattern);
        RandomTimeWindow window(*m_fixture.settings);
        // Each lower and upper bound is set to the same value, so every field is fixed and only
        // the padding can vary.
        const char* const bounds[][2] = {{"编辑框年1", "编辑框年2"}, {"编辑框月1", "编辑框月2"},
                                         {"编辑框日1", "编辑框日2"}, {"编辑框时1", "编辑框时2"},
                                         {"编辑框分1", "编辑框分2"}, {"编辑框秒1", "编辑框秒2"}};
        const char* const values[] = {"2008", "5", "6", "7", "8", "9"};
        for (int i = 0; i < 6; ++i)
            for (const char* box : bounds[i]) Type(window, box, QString::fromUtf8(values[i]));
        Type(window, "编辑框时间模板", templates);
        Type(window, "编辑框生成数", u"3"_s);
        Click(window, "按钮生成");
        const QRegularExpression lines(u"^("_s + pattern + u"\n){3}$"_s);
        QVERIFY2(lines.match(Shown(window, "编辑框生成结果")).hasMatch(),
                 qPrintable(Shown(window, "编辑框生成结果")));
    }

    // A month of 13 or a day 30 in February used to come out as such.
    void timesRefuseRangesOutsideTheFields() {
        RandomTimeWindow window(*m_fixture.settings);
        // The first press must refuse month 13, and the second must refuse days 30 to 31 in
        // February.
        Type(window, "编辑框月2", u"13"_s);
        Click(window, "按钮生成");
        Type(window, "编辑框月1", u"2"_s);
        Type(window, "编辑框月2", u"2"_s);
        Type(window, "编辑框日1", u"30"_s);
        Type(window, "编辑框日2", u"31"_s);
        Click(window, "按钮生成");
        QCOMPARE(m_fixture.prompter.calls.size(), 2);
        QCOMPARE(m_fixture.prompter.calls[0].text, u"月的范围只能在 1 到 12 之间：1-13"_s);
        // Only part of the second message is checked.
        QVERIFY(m_fixture.prompter.calls[1].text.contains(u"没有 30 日"_s));
        QVERIFY(Shown(window, "编辑框生成结果").isEmpty());
    }

    void tooManyValuesAreRefused() {
        RandomTimeWindow times(*m_fixture.settings);
        // 99999999999 is beyond the 32-bit int range, and each window must refuse it with a
        // warning.
        Type(times, "编辑框生成数", u"99999999999"_s);
        Click(times, "按钮生成");
        RandomTextWindow random(*m_fixture.settings);
        Type(random, "编辑框结果", u"旧结果"_s);
        Type(random, "编辑框组数", u"99999999999"_s);
        Click(random, "按钮生成汉字");
        QCOMPARE(m_fixture.prompter.calls.size(), 2);
        for (const auto& call : m_fixture.prompter.calls) QCOMPARE(call.kind, u"warn"_s);
        QVERIFY(Shown(times, "编辑框生成结果").isEmpty());
        QCOMPARE(Shown(random, "编辑框结果"), u"旧结果"_s);
        // The refusal from 按钮生成汉字 must leave 按钮生成数母 enabled.
        QCOMPARE(Control<QPushButton>(random, "按钮生成数母")->isEnabled(), true);
    }
};

QTEST_MAIN(TextGeneratorWindowsTest)
#include "test_text_generator_windows.moc"
