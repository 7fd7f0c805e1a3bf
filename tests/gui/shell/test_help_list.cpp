/*
 * Tests the help topics. HelpRowNames gives topic names in order and HelpRowText gives each
 * topic's text by row. HelpListWindow shows the names in a list and the chosen topic in a text
 * view. Checks cover order and count, the opening and closing of selected texts, empty results for
 * out-of-range rows, and choosing a row by ChooseRow or by a mouse click.
 */
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

#include "gui/shell/help_list_window.h"

using namespace proseloom;

class HelpListTest : public QObject {
    Q_OBJECT

private slots:
    void rowsInOrder() {
        // The two separator rows fall at 15 and 18. storedTexts checks that each holds only one
        // short text.
        const QStringList expected{QStringLiteral("基本组合原理"),
                                   QStringLiteral("重要提示"),
                                   QStringLiteral("元素是什么"),
                                   QStringLiteral("元素套用元素"),
                                   QStringLiteral("元素高亮与自动输入"),
                                   QStringLiteral("分块方式"),
                                   QStringLiteral("首尾空"),
                                   QStringLiteral("有内容"),
                                   QStringLiteral("循环方式"),
                                   QStringLiteral("调用不同"),
                                   QStringLiteral("路径列表"),
                                   QStringLiteral("复调次数"),
                                   QStringLiteral("调完休眠"),
                                   QStringLiteral("任一元素调完全局停止生成"),
                                   QStringLiteral("跨元素调用相同"),
                                   QStringLiteral("——————————"),
                                   QStringLiteral("关于重复性"),
                                   QStringLiteral("多模板随机"),
                                   QStringLiteral("——————————"),
                                   QStringLiteral("其他操作细节"),
                                   QStringLiteral("快捷键")};
        QCOMPARE(HelpRowNames(), expected);
        HelpListWindow window;
        QCOMPARE(window.windowTitle(),
                 QStringLiteral("软件概念帮助列表（更多请点击 软件主页 查看视频教程）"));
        // The list is found by object name, and its row count must equal the number of names.
        QCOMPARE(window.findChild<QListWidget*>(QStringLiteral("列表框"))->count(),
                 expected.size());
        // Before any row is chosen, the view shows a hint instead of a topic.
        QCOMPARE(window.ShownText(), QStringLiteral("点击左边帮助列表，可显示对应帮助文本"));
    }

    // Every topic reads as advice for this desktop, and the keys are listed; chosen by clicking
    // the row as a person does.
    void topicsFitThisDesktopAndListTheKeys() {
        // Shown so the list has real geometry. Each row is clicked at the centre of its visual
        // rect and the texts are concatenated.
        HelpListWindow window;
        window.show();
        auto* list = window.findChild<QListWidget*>(QStringLiteral("列表框"));
        QString all;
        for (int row = 0; row < list->count(); ++row) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->item(row)).center());
            all += window.ShownText();
        }
        for (const char* foreign : {"Windows", "XP", "DEP", "我的电脑", "注册表"})
            QVERIFY2(!all.contains(QString::fromUtf8(foreign)), foreign);
        // Reads ShownText after the loop, that is the last row's text, so the key list must be in
        // the final topic.
        for (const char* key : {"Ctrl+S", "Ctrl+F", "F5", "Esc"})
            QVERIFY2(window.ShownText().contains(QString::fromUtf8(key)), key);
    }

    // Each row gives a required prefix and suffix. Texts use CRLF line ends and begin with a blank
    // line and a framed heading.
    void storedTexts_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::newRow("basic")
            << 0
            << QStringLiteral(
                   "\r\n\r\n=========== 基本组合原理 "
                   "==========="
                   "\r\n\r\n比如原话：今天天气不错，我和朋友去北京玩了一天。\r\n定义模板：")
            << QStringLiteral("多个段落组合出一篇文章。\r\n\r\n");
        QTest::newRow("notes")
            << 1 << QStringLiteral("\r\n\r\n=========== 重要提示 ===========\r\n\r\n1、")
            << QStringLiteral(
                   "\r\n\r\n4、当前被选定显示的模板即为生成使用的模板，如果选定的是模板库，库下的模"
                   "板将随机用于生成，而所有打勾元素库都能被模板调用。打勾多个元素库时，不同元素库"
                   "下的元素不能出现重名，否则只有第一个打勾元素库的该重名元素能被调用。");
        QTest::newRow("first separator")
            << 15 << QStringLiteral("华丽的分隔符") << QStringLiteral("华丽的分隔符");
        QTest::newRow("second separator")
            << 18 << QStringLiteral("华丽的分隔符") << QStringLiteral("华丽的分隔符");
        QTest::newRow("sleep") << 12
                               << QStringLiteral(
                                      "\r\n\r\n=========== 调完休眠 ===========\r\n\r\n也就是元素")
                               << QStringLiteral("而【B】和【C】元素可继续正常调用\r\n");
        QTest::newRow("last")
            << 19
            << QStringLiteral("\r\n\r\n=========== 其他操作细节 ===========\r\n\r\n“保存目录”右边")
            << QStringLiteral("其他有待忆起、整理，进而补充。");
    }

    void storedTexts() {
        QFETCH(int, row);
        QFETCH(QString, start);
        QFETCH(QString, end);
        const QString text = HelpRowText(row);
        QVERIFY2(text.startsWith(start), qPrintable(text.left(80)));
        QVERIFY2(text.endsWith(end), qPrintable(text.right(80)));
        // For the separators the whole text must equal the prefix.
        if (row == 15 || row == 18) QCOMPARE(text, start);
    }

    void notesHaveFourNumberedParts() {
        const QString text = HelpRowText(1);
        // The first part follows a single line break and the later parts follow a blank line.
        for (const char16_t* number :
             {u"\r\n1、", u"\r\n\r\n2、", u"\r\n\r\n3、新建元素时按下Ctrl键", u"\r\n\r\n4、"})
            QVERIFY(text.contains(QString::fromUtf16(number)));
        QVERIFY(text.contains(QStringLiteral("墨枢工坊")));
        QVERIFY(text.contains(QStringLiteral("回收站")));  // advice for this desktop
    }

    void everyTopicHasText() {
        // Each topic has at least six characters. Both -1 and one past the end give an empty
        // QString, so both bounds are checked.
        for (int row = 0; row < HelpRowNames().size(); ++row) QVERIFY(HelpRowText(row).size() >= 6);
        QCOMPARE(HelpRowText(-1), QString());
        QCOMPARE(HelpRowText(static_cast<int>(HelpRowNames().size())), QString());
    }

    void choosingRowsShowsTheirText() {
        HelpListWindow window;
        // Choosing by call shows the same stored text as HelpRowText.
        window.ChooseRow(6);
        QCOMPARE(window.ShownText(), HelpRowText(6));
        QVERIFY(window.ShownText().contains(QStringLiteral("仅作用于符号分割的每一块文本")));
        window.ChooseRow(15);
        QCOMPARE(window.ShownText(), QStringLiteral("华丽的分隔符"));
    }
};

QTEST_MAIN(HelpListTest)
#include "test_help_list.moc"
