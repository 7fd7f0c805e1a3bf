// 链接合成 and 模板合成 driven through their controls.
#include <QLineEdit>

#include "gui/texttools/template_fill_windows.h"
#include "gui/texttools/tool_fixture.h"

using namespace proseloom;
using namespace Qt::StringLiterals;

// Fills AnchorTextWindow and PhraseTemplateWindow through their named controls and compares the
// text in their result boxes against exact expected output.
class TemplateFillWindowsTest : public QObject {
    Q_OBJECT

    ToolFixture m_fixture;

private slots:
    void init() { m_fixture.Reset(); }

    void anchorLinesPairKeywordsWithAddresses_data() {
        QTest::addColumn<QString>("keywords");
        QTest::addColumn<QString>("urls");
        QTest::addColumn<QString>("templ");
        QTest::addColumn<QString>("expected");
        // Three keywords but two addresses: the third line gets an empty *2, which gives href="".
        QTest::newRow("fewer addresses than keywords")
            << u"甲\n乙\n丙"_s << u"u1\nu2\n"_s << u"<a href=\"*2\">*1</a>"_s
            << u"<a href=\"u1\">甲</a>\n<a href=\"u2\">乙</a>\n<a href=\"\">丙</a>\n"_s;
        // With the keyword "a|b", the part after the bar replaces *2 and the address "u" goes
        // unused, giving "a=b".
        QTest::newRow("a bar in a keyword shifts the address out")
            << u"a|b"_s << u"u"_s << u"*1=*2"_s << u"a=b\n"_s;
        // The keyword's own "*2" is replaced after *1 is filled: "[*1]" becomes "[x*2]" and then
        // "[xu]".
        QTest::newRow("*2 inside a keyword gets the address")
            << u"x*2"_s << u"u"_s << u"[*1]"_s << u"[xu]\n"_s;
    }

    void anchorLinesPairKeywordsWithAddresses() {
        QFETCH(QString, keywords);
        QFETCH(QString, urls);
        QFETCH(QString, templ);
        QFETCH(QString, expected);
        AnchorTextWindow window(*m_fixture.settings);
        Type(window, "编辑框关键词列表", keywords);
        Type(window, "编辑框网址列表", urls);
        Type(window, "编辑框合成模板", templ);
        Click(window, "按钮合成");
        QCOMPARE(Shown(window, "编辑框合成列表"), expected);
        QCOMPARE(Control<QPushButton>(window, "按钮合成")->text(), u"合成"_s);
    }

    void phraseLinesFillTheMarkers_data() {
        QTest::addColumn<QString>("keywords");
        QTest::addColumn<QString>("templ");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty keyword lines are skipped")
            << u"甲\n\n乙"_s << u"<词>"_s << u"甲\n乙\n"_s;
        // <U> and <8> give the keyword as percent-encoded GBK and UTF-8 bytes, shown here for 中文.
        QTest::newRow("GBK and UTF-8 address forms")
            << u"中文"_s << u"<词>:<U>:<8>"_s << u"中文:%D6%D0%CE%C4:%E4%B8%AD%E6%96%87\n"_s;
        QTest::newRow("no marker repeats the template")
            << u"a\nb"_s << u"固定"_s << u"固定\n固定\n"_s;
        // Markers are case-sensitive, so the lowercase <u> stays exactly as typed.
        QTest::newRow("markers match with case") << u"a"_s << u"<u><词>"_s << u"<u>a\n"_s;
    }

    void phraseLinesFillTheMarkers() {
        QFETCH(QString, keywords);
        QFETCH(QString, templ);
        QFETCH(QString, expected);
        PhraseTemplateWindow window(*m_fixture.settings);
        Type(window, "编辑框关键词", keywords);
        Type(window, "编辑框模板", templ);
        Click(window, "按钮合成");
        QCOMPARE(Shown(window, "编辑框结果"), expected);
    }

    // A marker button puts its marker at the caret, over the selection.
    void markerButtonsReplaceTheSelection() {
        PhraseTemplateWindow window(*m_fixture.settings);
        window.show();
        auto* templ = Control<QLineEdit>(window, "编辑框模板");
        templ->setText(u"q=XX&r="_s);
        templ->setFocus();
        // setSelection(2, 2) selects the "XX" starting at position 2, and the marker replaces it.
        templ->setSelection(2, 2);
        Click(window, "按钮U");
        QCOMPARE(templ->text(), u"q=<U>&r="_s);
        // end(false) moves the caret to the end without selecting, so the next two markers are
        // appended in the order they are clicked.
        templ->end(false);
        Click(window, "按钮8");
        Click(window, "按钮词");
        QCOMPARE(templ->text(), u"q=<U>&r=<8><词>"_s);
    }
};

QTEST_MAIN(TemplateFillWindowsTest)
#include "test_template_fill_windows.moc"
