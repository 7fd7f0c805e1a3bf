#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "core/editing/find_names.h"
#include "core/settings/settings_file.h"
#include "gui/common/accessibility.h"
#include "gui/editors/find_dialog.h"
#include "gui/support/recording_prompter.h"

using namespace proseloom;

namespace {

// A tree as the dialog sees it: names in tree order and the selected index.
struct FakeTree {
    std::vector<std::string> names;
    int selected = 0;
    int selections = 0;

    FindTarget Target() {
        return {[this] { return names; }, [this] { return selected; },
                [this](int index) {
                    selected = index;
                    ++selections;
                }};
    }
};

template <typename W>
W* Control(FindDialog& dialog, const char* name) {
    W* control = dialog.findChild<W*>(QString::fromUtf8(name));
    if (!control) qFatal("missing control %s", name);
    return control;
}

struct Options {
    bool ignoreCase;
    bool wholeName;
    bool regex;
};

void SetUp(FindDialog& dialog, const QString& text, Options options) {
    Control<QLineEdit>(dialog, "编辑框查找内容")->setText(text);
    Control<QCheckBox>(dialog, "选择框忽略大小写")->setChecked(options.ignoreCase);
    Control<QCheckBox>(dialog, "选择框完整匹配")->setChecked(options.wholeName);
    Control<QCheckBox>(dialog, "选择框使用正则")->setChecked(options.regex);
}

}  // namespace

class FindDialogTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<SettingsFile> m_settings;
    RecordingPrompter m_prompter;
    std::unique_ptr<ScopedPrompter> m_scoped;

    QString SettingsPath() const { return m_dir.filePath(QStringLiteral("设置.ini")); }

private slots:
    void init() {
        QFile::remove(SettingsPath());
        m_settings = std::make_unique<SettingsFile>();
        QVERIFY(m_settings->Open(SettingsPath().toStdString()));
        m_prompter.calls.clear();
        m_scoped = std::make_unique<ScopedPrompter>(m_prompter);
    }

    void cleanup() { m_scoped.reset(); }

    void controlsStartAsDesigned() {
        FakeTree tree;
        FindDialog dialog(QStringLiteral("元素"), tree.Target(), *m_settings);
        QCOMPARE(dialog.objectName(), QStringLiteral("FindDialog"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("查找元素区"));
        QVERIFY(!dialog.isModal());
        const std::pair<const char*, const char*> buttons[] = {
            {"按钮粘贴查找", "粘贴>>"},
            {"选择框忽略大小写", "忽略大小写"},
            {"选择框完整匹配", "完整匹配"},
            {"选择框使用正则", "使用正则表达式"},
            {"单选框树名称", "树列表名称"},
            {"单选框当前内容", "当前内容"},
            {"按钮查找下一个", "查找下一个"},
            {"按钮查找上一个", "查找上一个"},
            {"选择框显示替换功能", "显示替换功能"},
            {"按钮粘贴替换", "粘贴>>"},
            {"按钮替换", "替换查找到的"},
            {"按钮替换全部", "替换全部"}};
        for (auto [name, caption] : buttons) {
            auto* button = Control<QAbstractButton>(dialog, name);
            QCOMPARE(button->text(), QString::fromUtf8(caption));
            QCOMPARE(button->accessibleName(), QString::fromUtf8(caption));
        }
        QVERIFY(Control<QCheckBox>(dialog, "选择框忽略大小写")->isChecked());
        QVERIFY(Control<QCheckBox>(dialog, "选择框完整匹配")->isChecked());
        QVERIFY(!Control<QCheckBox>(dialog, "选择框使用正则")->isChecked());
        QVERIFY(Control<QRadioButton>(dialog, "单选框树名称")->isChecked());
        QVERIFY(!Control<QCheckBox>(dialog, "选择框显示替换功能")->isChecked());
        QCOMPARE(Control<QLineEdit>(dialog, "编辑框查找内容")->accessibleName(),
                 QStringLiteral("查找内容"));
        QCOMPARE(Control<QLineEdit>(dialog, "编辑框替换内容")->accessibleName(),
                 QStringLiteral("替换内容"));
        QVERIFY2(UnnamedControls(&dialog).isEmpty(),
                 qPrintable(UnnamedControls(&dialog).join(u',')));

        // The replace controls show only on request and do nothing.
        dialog.show();
        auto* replace = Control<QPushButton>(dialog, "按钮替换");
        QVERIFY(!replace->isVisible());
        Control<QCheckBox>(dialog, "选择框显示替换功能")->setChecked(true);
        QVERIFY(replace->isVisible());
        QVERIFY(!replace->isEnabled());
    }

    void findSelectsTheMatchingNode_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wholeName");
        QTest::addColumn<bool>("regex");
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("backwards");
        QTest::addColumn<int>("expected");  // -1: not found
        // 0 根, 1 模板1, 2 模板, 3 新模板12, 4 模板12, 5 Abc
        QTest::newRow("whole name skips 模板1")
            << QStringLiteral("模板") << true << false << 0 << false << 2;
        QTest::newRow("part of a name")
            << QStringLiteral("模板") << false << false << 0 << false << 1;
        QTest::newRow("wrap-around forwards")
            << QStringLiteral("模板1") << true << false << 3 << false << 1;
        QTest::newRow("backwards") << QStringLiteral("模板") << false << false << 3 << true << 2;
        QTest::newRow("wrap-around backwards")
            << QStringLiteral("abc") << true << false << 2 << true << 5;
        QTest::newRow("regex whole name")
            << QStringLiteral("模板\\d+") << true << true << 1 << false << 4;
        QTest::newRow("regex anywhere")
            << QStringLiteral("模板\\d+") << false << true << 1 << false << 3;
        QTest::newRow("only the selected node")
            << QStringLiteral("模板") << true << false << 2 << false << 2;
        QTest::newRow("nothing matches")
            << QStringLiteral("目录") << false << false << 3 << false << -1;
    }

    void findSelectsTheMatchingNode() {
        QFETCH(QString, text);
        QFETCH(bool, wholeName);
        QFETCH(bool, regex);
        QFETCH(int, selected);
        QFETCH(bool, backwards);
        QFETCH(int, expected);
        FakeTree tree{{"根", "模板1", "模板", "新模板12", "模板12", "Abc"}, selected};
        FindDialog dialog(QStringLiteral("模板"), tree.Target(), *m_settings);
        SetUp(dialog, text, {true, wholeName, regex});
        auto* button =
            Control<QPushButton>(dialog, backwards ? "按钮查找上一个" : "按钮查找下一个");
        const QString caption = button->text();
        button->click();
        QCOMPARE(tree.selected, expected < 0 ? selected : expected);
        QCOMPARE(tree.selections, expected < 0 ? 0 : 1);
        QCOMPARE(button->text(), expected < 0 ? QStringLiteral("找不到了") : caption);
        QVERIFY(m_prompter.calls.isEmpty());
    }

    void notFoundCaptionComesBack() {
        FakeTree tree{{"根", "甲"}, 1};
        FindDialog dialog(QStringLiteral("元素"), tree.Target(), *m_settings);
        SetUp(dialog, QStringLiteral("乙"), {true, true, false});
        auto* next = Control<QPushButton>(dialog, "按钮查找下一个");
        auto* previous = Control<QPushButton>(dialog, "按钮查找上一个");
        QVERIFY(!dialog.FindInTree(false));
        QVERIFY(!dialog.FindInTree(false));  // a second press keeps the caption to come back
        QCOMPARE(next->text(), QStringLiteral("找不到了"));
        QCOMPARE(previous->text(), QStringLiteral("查找上一个"));
        QTRY_COMPARE_WITH_TIMEOUT(next->text(), QStringLiteral("查找下一个"), 2000);
        QCOMPARE(tree.selected, 1);
    }

    void caseFollowsTheCheckBox() {
        FakeTree tree{{"根", "ABC"}, 0};
        FindDialog dialog(QStringLiteral("模板"), tree.Target(), *m_settings);
        SetUp(dialog, QStringLiteral("abc"), {false, true, false});
        QVERIFY(!dialog.FindInTree(false));
        SetUp(dialog, QStringLiteral("abc"), {true, true, true});
        QVERIFY(dialog.FindInTree(false));
        QCOMPARE(tree.selected, 1);
    }

    void badPatternsAreReported() {
        FakeTree tree{{"根", "b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa!", "aa"}, 0};
        FindDialog dialog(QStringLiteral("元素"), tree.Target(), *m_settings);
        SetUp(dialog, QStringLiteral("(a+)+$"), {true, false, true});
        QVERIFY(!dialog.FindInTree(false));
        QCOMPARE(m_prompter.calls.size(), 1);
        QCOMPARE(m_prompter.calls[0].kind, QStringLiteral("warn"));
        QCOMPARE(m_prompter.calls[0].title, QStringLiteral("查找失败！"));
        QCOMPARE(m_prompter.calls[0].text, QString::fromUtf8(kRegexTooComplex));

        SetUp(dialog, QStringLiteral("模板("), {true, false, true});
        QVERIFY(!dialog.FindInTree(true));
        QCOMPARE(m_prompter.calls.size(), 2);
        QVERIFY(m_prompter.calls[1].text.startsWith(QStringLiteral("正则表达式有误：模板(")));
        QCOMPARE(tree.selected, 0);
        QCOMPARE(Control<QPushButton>(dialog, "按钮查找上一个")->text(),
                 QStringLiteral("查找上一个"));
    }

    void pasteFillsTheFindBox() {
        FakeTree tree;
        FindDialog dialog(QStringLiteral("模板"), tree.Target(), *m_settings);
        QApplication::clipboard()->setText(QStringLiteral("剪贴的名称"));
        Control<QPushButton>(dialog, "按钮粘贴查找")->click();
        QCOMPARE(Control<QLineEdit>(dialog, "编辑框查找内容")->text(),
                 QStringLiteral("剪贴的名称"));
    }

    void controlsSurviveARestart() {
        FakeTree tree;
        {
            FindDialog dialog(QStringLiteral("模板"), tree.Target(), *m_settings);
            SetUp(dialog, QStringLiteral("模板\\d+"), {false, false, true});
            Control<QRadioButton>(dialog, "单选框当前内容")->setChecked(true);
            Control<QCheckBox>(dialog, "选择框显示替换功能")->setChecked(true);
            Control<QLineEdit>(dialog, "编辑框替换内容")->setText(QStringLiteral("新名"));
        }
        SettingsFile reopened;
        QVERIFY(reopened.Open(SettingsPath().toStdString()));
        reopened.SetSection("查找对话框");
        QCOMPARE(reopened.ReadTextKey("编辑框查找内容", ""), std::string("模板\\d+"));

        FindDialog dialog(QStringLiteral("元素"), tree.Target(), reopened);
        QCOMPARE(Control<QLineEdit>(dialog, "编辑框查找内容")->text(), QStringLiteral("模板\\d+"));
        QVERIFY(!Control<QCheckBox>(dialog, "选择框忽略大小写")->isChecked());
        QVERIFY(!Control<QCheckBox>(dialog, "选择框完整匹配")->isChecked());
        QVERIFY(Control<QCheckBox>(dialog, "选择框使用正则")->isChecked());
        QVERIFY(Control<QRadioButton>(dialog, "单选框当前内容")->isChecked());
        QVERIFY(!Control<QRadioButton>(dialog, "单选框树名称")->isChecked());
        QVERIFY(Control<QCheckBox>(dialog, "选择框显示替换功能")->isChecked());
        QCOMPARE(Control<QLineEdit>(dialog, "编辑框替换内容")->text(), QStringLiteral("新名"));
        dialog.show();
        QVERIFY(Control<QPushButton>(dialog, "按钮替换")->isVisible());
    }
};

QTEST_MAIN(FindDialogTest)
#include "test_find_dialog.moc"
