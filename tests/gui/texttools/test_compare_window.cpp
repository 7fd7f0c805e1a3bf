// 比对 driven through its controls: keyword lists, the two coloured web views, addresses.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QTabWidget>

#include "gui/texttools/compare_window.h"
#include "gui/texttools/tool_fixture.h"
#include "gui/webtools/web_view.h"

using namespace proseloom;
using namespace Qt::StringLiterals;

namespace {

// The body markup a view shows once its page has loaded.
QString Body(CompareWindow& window, int view) {
    SafeWebView* web = window.View(view);
    if (!web->WaitLoaded(20000)) return u"<not loaded>"_s;
    return web->BodyMarkup(20000).value_or(u"<no answer>"_s);
}

}  // namespace

class CompareWindowTest : public QObject {
    Q_OBJECT

    ToolFixture m_fixture;

private slots:
    void init() { m_fixture.Reset(); }

    // The sample lists the boxes come with leave 关键词1 on the left, 关键词11 and 关键词5 on the
    // right.
    void sampleListsLeaveWhatEachLacks() {
        CompareWindow window(*m_fixture.settings);
        QVERIFY(ClickAndWait(window, "按钮比对"));
        QCOMPARE(Shown(window, "编辑框词组1加"), u"关键词1"_s);
        QCOMPARE(Shown(window, "编辑框词组2加"), u"关键词11\n关键词5"_s);
        QCOMPARE(Control<QPushButton>(window, "按钮比对")->text(), u"词1+1；词2+2"_s);
        Type(window, "编辑框词组1", u"甲\n甲\n乙"_s);
        Type(window, "编辑框词组2", u"甲"_s);
        QVERIFY(ClickAndWait(window, "按钮比对"));
        Click(window, "按钮复制词组1");
        QCOMPARE(QApplication::clipboard()->text(), u"甲\n乙"_s);
        QCOMPARE(Control<QPushButton>(window, "按钮比对")->text(), u"词1+2；词2+0"_s);
    }

    void differencesAreColouredInBothViews() {
        CompareWindow window(*m_fixture.settings);
        Control<QTabWidget>(window, "选择夹")->setCurrentIndex(1);
        window.show();
        QApplication::clipboard()->setText(u"abc def\r\nabd def"_s);
        Click(window, "按钮上下粘贴");
        QCOMPARE(window.ViewText(1), u"abc def"_s);
        QCOMPARE(window.ViewText(2), u"abd def"_s);
        QVERIFY(Body(window, 1).contains(u"abc&nbsp;def"_s));
        QVERIFY(ClickAndWait(window, "按钮显示差别"));
        QCOMPARE(Control<QPushButton>(window, "按钮显示差别")->text(),
                 u"差别色：红色不同，紫色独有"_s);
        QCOMPARE(Body(window, 1), u"ab<span style=\"color:red\">c</span>&nbsp;def<br>"_s);
        QCOMPARE(Body(window, 2), u"ab<span style=\"color:red\">d</span>&nbsp;def<br>"_s);
        // A token only in text 2 is purple there; a line only in text 1 is purple as a whole.
        QApplication::clipboard()->setText(u"a<b\n第二行"_s);
        Click(window, "按钮粘贴文本1");
        QCOMPARE(window.ViewText(1), u"a<b\n第二行"_s);
        QApplication::clipboard()->setText(u"a<b 新"_s);
        Click(window, "按钮粘贴文本2");
        QVERIFY(ClickAndWait(window, "按钮显示差别"));
        QCOMPARE(Body(window, 1), u"a&lt;b<br><span style=\"color:#800080\">第二行</span><br>"_s);
        QCOMPARE(Body(window, 2),
                 u"a&lt;b<span style=\"color:#800080\">&nbsp;</span>"
                 u"<span style=\"color:#800080\">新</span><br><br>"_s);
    }

    void addressesFollowTheOptions() {
        CompareWindow window(*m_fixture.settings);
        QVERIFY(Control<QCheckBox>(window, "选择框比较参数名")->isChecked());
        QVERIFY(!Control<QCheckBox>(window, "选择框比较参数值")->isChecked());
        // A redirect repeating the page's address, and an encoded "&" inside a value.
        Type(window, "编辑框url1", u"http://a.cn/go?to=http://a.cn/go?id=7&q=a%26b&n=1"_s);
        Type(window, "编辑框url2", u"http://a.cn/go?n=2&q=a&b&to=http://a.cn/go?id=7"_s);
        Control<QCheckBox>(window, "选择框比较参数值")->setChecked(true);
        Control<QComboBox>(window, "组合框解码")->setCurrentIndex(1);
        Click(window, "按钮比较");
        QCOMPARE(Shown(window, "编辑框url1不同点"), u"q=a&b\nn=1"_s);
        QCOMPARE(Shown(window, "编辑框url2不同点"), u"n=2\nq=a\nb"_s);
        QCOMPARE(Shown(window, "编辑框相同url1"), u"http://a.cn/go?to=http://a.cn/go?id=7"_s);
        Click(window, "按钮复制URL2");
        QCOMPARE(QApplication::clipboard()->text(), u"http://a.cn/go?to=http://a.cn/go?id=7"_s);
        // Without names every parameter differs.
        Click(window, "选择框比较参数名");
        Click(window, "按钮比较");
        QCOMPARE(Shown(window, "编辑框url1不同点"), u"to=http://a.cn/go?id=7\nq=a&b\nn=1"_s);
        QCOMPARE(Shown(window, "编辑框相同url1"), u"http://a.cn/go?"_s);
    }

    void theChosenPageComesBack() {
        {
            CompareWindow window(*m_fixture.settings);
            QCOMPARE(Control<QTabWidget>(window, "选择夹")->currentIndex(), 0);
            Control<QTabWidget>(window, "选择夹")->setCurrentIndex(2);
        }
        CompareWindow again(*m_fixture.settings);
        QCOMPARE(Control<QTabWidget>(again, "选择夹")->currentIndex(), 2);
    }
};

int main(int argc, char** argv) {
    // Chromium refuses to start as root with its sandbox; tests may run as root.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    CompareWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_compare_window.moc"
