/*
 * Tests FindDialog against a FakeTree target and, in ContentSetup, an attached ContentEditor. Each
 * test drives the dialog only through child controls found by object name. SetUp fills the find
 * box and the three option boxes, a button is clicked or FindInTree is called, and the result is
 * read back from the tree's selection counters, the editor's text and selection, the
 * replace-result label and the prompts recorded by RecordingPrompter. init deletes the settings
 * file and installs a fresh ScopedPrompter for every test, so each starts from the dialog's
 * default control states with no recorded prompts. controlsSurviveARestart shows that those
 * control states are written back to the file.
 */
#include <Qsci/qsciscintillabase.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "core/editing/find_names.h"
#include "core/settings/settings_file.h"
#include "gui/common/accessibility.h"
#include "gui/editors/content_editor.h"
#include "gui/editors/find_dialog.h"
#include "gui/support/recording_prompter.h"

using namespace proseloom;

namespace {

// A tree as the dialog sees it: names in tree order and the selected index.
struct FakeTree {
    // Names in tree order. Their indices are what `selected` holds and what the dialog passes to
    // the select callback.
    std::vector<std::string> names;
    int selected = 0;
    // Counts select callbacks, so a test can tell a real selection from an index that merely
    // stayed put. The row "only the selected node" starts at 2 and ends at 2, yet counts 1.
    int selections = 0;

    // The three lambdas capture `this`, so the FakeTree must outlive any dialog holding the
    // target. In ContentSetup the tree is declared before the dialog, so it is destroyed after it.
    // The editor member is left unset here.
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
    // Searches all descendants by objectName. qFatal ends the whole run instead of returning null,
    // so every caller may dereference the result without a check.
    W* control = dialog.findChild<W*>(QString::fromUtf8(name));
    if (!control) qFatal("missing control %s", name);
    return control;
}

// Flags in the order SetUp applies them to the three check boxes.
struct Options {
    bool ignoreCase;
    bool wholeName;
    bool regex;
};

// Only sets control states and runs no search. The replace box and the scope radio buttons are
// left as they were.
void SetUp(FindDialog& dialog, const QString& text, Options options) {
    Control<QLineEdit>(dialog, "编辑框查找内容")->setText(text);
    Control<QCheckBox>(dialog, "选择框忽略大小写")->setChecked(options.ignoreCase);
    Control<QCheckBox>(dialog, "选择框完整匹配")->setChecked(options.wholeName);
    Control<QCheckBox>(dialog, "选择框使用正则")->setChecked(options.regex);
}

// The dialog on a tree and an editor showing `text`, the caret at byte `caret`.
struct ContentSetup {
    FakeTree tree;
    // Declared before `dialog`, so it is built first and its address can be handed to the target
    // in the constructor.
    ContentEditor editor{QStringLiteral("元素内容"), ScrollMode::BothBars};
    std::unique_ptr<FindDialog> dialog;

    // `caret` is a byte offset into the UTF-8 text. In 我去北京玩 each character takes three bytes, so
    // the match 北京 starts at 6.
    ContentSetup(SettingsFile& settings, const char* text, long caret) {
        tree.names = {"元素库", "甲"};
        editor.SetText(text);
        // An empty selection at the caret, which gives the point the content search starts from.
        editor.Select(static_cast<std::size_t>(caret), static_cast<std::size_t>(caret));
        FindTarget target = tree.Target();
        // Attaching the editor is what allows content search and replace. The tree callbacks stay
        // in place alongside it.
        target.editor = &editor;
        dialog = std::make_unique<FindDialog>(QStringLiteral("元素"), std::move(target), settings);
        // Switches the scope to content and shows the replace controls. controlsStartAsDesigned
        // shows that both start off.
        Control<QRadioButton>(*dialog, "单选框当前内容")->setChecked(true);
        Control<QCheckBox>(*dialog, "选择框显示替换功能")->setChecked(true);
    }

    void Press(const char* button) { Control<QPushButton>(*dialog, button)->click(); }
    QString Text() const { return QString::fromStdString(editor.GetText()); }
    // The selected text and where it starts.
    QString Selected() const {
        // Start and end are byte offsets, which is why the substring is cut from the std::string.
        // An empty selection yields just "start:", for example "0:".
        const auto [start, end] = editor.Selection();
        const std::string text = editor.GetText();
        return QString::number(start) + u':' +
               QString::fromStdString(text.substr(start, end - start));
    }
    // Empty until a replace has run, which the find-only data rows rely on.
    QString Replaced() const { return Control<QLabel>(*dialog, "标签替换结果")->text(); }
};

}  // namespace

class FindDialogTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Recreated in init so every test gets a new SettingsFile on a freshly deleted file.
    std::unique_ptr<SettingsFile> m_settings;
    RecordingPrompter m_prompter;
    // Routes prompts to m_prompter while alive. cleanup drops it so the routing ends with each
    // test.
    std::unique_ptr<ScopedPrompter> m_scoped;

    QString SettingsPath() const { return m_dir.filePath(QStringLiteral("设置.ini")); }

private slots:
    void init() {
        // Removing the file before Open means the dialog sees defaults rather than state saved by
        // an earlier test.
        QFile::remove(SettingsPath());
        m_settings = std::make_unique<SettingsFile>();
        QVERIFY(m_settings->Open(SettingsPath().toStdString()));
        // Tests compare prompt counts from zero.
        m_prompter.calls.clear();
        m_scoped = std::make_unique<ScopedPrompter>(m_prompter);
    }

    void cleanup() { m_scoped.reset(); }

    // Defaults: ignore case and whole match on, regex off, tree-name scope, replace controls
    // hidden.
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
            QCOMPARE(AccessibleNameOf(button), QString::fromUtf8(caption));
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
        // UnnamedControls lists children lacking an accessible name. The joined list is printed on
        // failure.
        QVERIFY2(UnnamedControls(&dialog).isEmpty(),
                 qPrintable(UnnamedControls(&dialog).join(u',')));

        // The replace controls show only on request and work only on the shown text.
        dialog.show();
        auto* replace = Control<QPushButton>(dialog, "按钮替换");
        QVERIFY(!replace->isVisible());
        Control<QCheckBox>(dialog, "选择框显示替换功能")->setChecked(true);
        QVERIFY(replace->isVisible());
        QVERIFY(!replace->isEnabled());
    }

    // Traced examples. In "wrap-around forwards", starting at 3 it tries 4 and 5, then wraps to 0
    // and 1, where 模板1 matches whole. In "wrap-around backwards", starting at 2 it tries 1 and 0,
    // then wraps to 5, and Abc matches because SetUp always turns ignore case on. In "regex
    // anywhere", 模板 at 2 has no digits, so 新模板12 at 3 matches. Whole-name regex skips it and lands
    // on 4.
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
        // All other nodes fail, so the search wraps back to the starting node 2 itself and still
        // selects it.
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
        // Saved before the click because a failed search replaces the caption with the not-found
        // text.
        const QString caption = button->text();
        button->click();
        // On no match the selection is unchanged and the select callback is never called. On a
        // match the caption is left as it was.
        QCOMPARE(tree.selected, expected < 0 ? selected : expected);
        QCOMPARE(tree.selections, expected < 0 ? 0 : 1);
        QCOMPARE(button->text(), expected < 0 ? QStringLiteral("找不到了") : caption);
        // Neither a match nor a miss raises a prompt.
        QVERIFY(m_prompter.calls.isEmpty());
    }

    // FindInTree(false) searches forward and marks only the next button. The previous button keeps
    // its caption.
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
        // QTRY spins the event loop, letting the dialog's timer restore the caption within two
        // seconds.
        QTRY_COMPARE_WITH_TIMEOUT(next->text(), QStringLiteral("查找下一个"), 2000);
        QCOMPARE(tree.selected, 1);
    }

    // With ignore case off, abc does not match ABC. The second SetUp also turns regex on, showing
    // the case flag applies to patterns as well.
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
        // On the long name the engine gives up on this pattern. That is reported as a warning with
        // kRegexTooComplex rather than treated as a miss.
        SetUp(dialog, QStringLiteral("(a+)+$"), {true, false, true});
        QVERIFY(!dialog.FindInTree(false));
        QCOMPARE(m_prompter.calls.size(), 1);
        QCOMPARE(m_prompter.calls[0].kind, QStringLiteral("warn"));
        QCOMPARE(m_prompter.calls[0].title, QStringLiteral("查找失败！"));
        QCOMPARE(m_prompter.calls[0].text, QString::fromUtf8(kRegexTooComplex));

        // A pattern that fails to parse gives a second warning quoting it. A failed search selects
        // nothing and leaves the previous button's caption as it was, with no not-found text.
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
        // Uses the application-wide clipboard.
        QApplication::clipboard()->setText(QStringLiteral("剪贴的名称"));
        Control<QPushButton>(dialog, "按钮粘贴查找")->click();
        QCOMPARE(Control<QLineEdit>(dialog, "编辑框查找内容")->text(),
                 QStringLiteral("剪贴的名称"));
    }

    // Data for content search. `caret` is a byte offset and expectedSelection is "start:text" in
    // bytes.
    void contentFindAndReplace_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("find");
        QTest::addColumn<bool>("ignoreCase");
        QTest::addColumn<bool>("wholeName");
        QTest::addColumn<bool>("regex");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("with");
        QTest::addColumn<QString>("expectedText");
        QTest::addColumn<QString>("expectedSelection");  // "start:text"; empty: not checked
        QTest::addColumn<QString>("expectedLabel");
        const QString next = QStringLiteral("按钮查找下一个");
        const QString previous = QStringLiteral("按钮查找上一个");
        const QString all = QStringLiteral("按钮替换全部");
        // The caret at 1 sits inside the first ab, so the search begins after it and finds the
        // second ab at 3.
        QTest::newRow("plain") << "ab ab" << 1 << "ab" << false << false << false << next << ""
                               << "ab ab"
                               << "3:ab"
                               << "";
        QTest::newRow("case compared")
            << "AB ab" << 0 << "ab" << false << false << false << next << ""
            << "AB ab"
            << "3:ab"
            << "";
        QTest::newRow("case ignored")
            << "xAB ab" << 0 << "ab" << true << false << false << next << ""
            << "xAB ab"
            << "1:AB"
            << "";
        // cat at 0 is part of cats and is skipped under whole match, so the match is at 5.
        QTest::newRow("whole match")
            << "cats cat" << 0 << "cat" << true << true << false << next << ""
            << "cats cat"
            << "5:cat"
            << "";
        QTest::newRow("Chinese inside a sentence, whole match")
            << "我去北京玩" << 0 << "北京" << true << true << false << next << ""
            << "我去北京玩"
            << "6:北京"
            << "";
        // No ab after the caret at 3, so the search wraps to 0.
        QTest::newRow("wraps to the start")
            << "ab xx" << 3 << "ab" << false << false << false << next << ""
            << "ab xx"
            << "0:ab"
            << "";
        QTest::newRow("backwards wraps to the end")
            << "ab ab" << 0 << "ab" << false << false << false << previous << ""
            << "ab ab"
            << "3:ab"
            << "";
        // Case is compared, so Ab is kept. With regex off, $1 is inserted as literal text.
        QTest::newRow("replace all, plain")
            << "ab Ab ab" << 0 << "ab" << false << false << false << all << "$1"
            << "$1 Ab $1"
            << ""
            << "已替换 2 处";
        QTest::newRow("replace all, regex with groups")
            << "2024年 1999年" << 0 << "(\\d+)年" << false << false << true << all << "$1 年"
            << "2024 年 1999 年"
            << ""
            << "已替换 2 处";
        // The label still reports a count, here zero.
        QTest::newRow("replace all, nothing found")
            << "abc" << 0 << "x" << false << false << false << all << "y"
            << "abc"
            << ""
            << "已替换 0 处";
    }

    void contentFindAndReplace() {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(QString, find);
        QFETCH(bool, ignoreCase);
        QFETCH(bool, wholeName);
        QFETCH(bool, regex);
        QFETCH(QString, button);
        QFETCH(QString, with);
        QFETCH(QString, expectedText);
        QFETCH(QString, expectedSelection);
        QFETCH(QString, expectedLabel);
        // The text is handed over as UTF-8, which is what makes the byte carets in the data line
        // up.
        ContentSetup setup(*m_settings, text.toUtf8().constData(), caret);
        SetUp(*setup.dialog, find, {ignoreCase, wholeName, regex});
        Control<QLineEdit>(*setup.dialog, "编辑框替换内容")->setText(with);
        setup.Press(button.toUtf8().constData());
        QCOMPARE(setup.Text(), expectedText);
        // Replace-all rows leave it empty and skip the selection check.
        if (!expectedSelection.isEmpty()) QCOMPARE(setup.Selected(), expectedSelection);
        QCOMPARE(setup.Replaced(), expectedLabel);
        QCOMPARE(setup.tree.selections, 0);  // the tree is left alone
        QVERIFY(m_prompter.calls.isEmpty());
    }

    // The first press selects the next match; the next one replaces it and selects the one after.
    void replaceFoundReplacesTheSelectedMatch() {
        ContentSetup setup(*m_settings, "a1 b2", 0);
        SetUp(*setup.dialog, QStringLiteral("(\\w)(\\d)"), {false, false, true});
        Control<QLineEdit>(*setup.dialog, "编辑框替换内容")->setText(QStringLiteral("$2$1"));
        setup.Press("按钮替换");
        QCOMPARE(setup.Text(), QStringLiteral("a1 b2"));
        QCOMPARE(setup.Selected(), QStringLiteral("0:a1"));
        setup.Press("按钮替换");
        QCOMPARE(setup.Text(), QStringLiteral("1a b2"));
        QCOMPARE(setup.Selected(), QStringLiteral("3:b2"));
        QCOMPARE(setup.Replaced(), QStringLiteral("已替换 1 处"));
    }

    // Replace all is one undo step: one undo gives the text back.
    void undoRestoresAReplaceAll() {
        // Includes a CRLF to show matches on both lines are replaced: 3 in all.
        ContentSetup setup(*m_settings, "甲乙甲\r\n甲", 0);
        SetUp(*setup.dialog, QStringLiteral("甲"), {false, false, false});
        Control<QLineEdit>(*setup.dialog, "编辑框替换内容")->setText(QStringLiteral("丙丁"));
        setup.Press("按钮替换全部");
        QCOMPARE(setup.Text(), QStringLiteral("丙丁乙丙丁\r\n丙丁"));
        QCOMPARE(setup.Replaced(), QStringLiteral("已替换 3 处"));
        setup.editor.Control()->SendScintilla(QsciScintillaBase::SCI_UNDO);
        QCOMPARE(setup.Text(), QStringLiteral("甲乙甲\r\n甲"));
        // Nothing is left to undo, so the three replacements formed one undo action and setup
        // added none.
        QVERIFY(!setup.editor.Control()->SendScintilla(QsciScintillaBase::SCI_CANUNDO));
    }

    void aReadOnlyEntryIsNeverChanged_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("替换查找到的") << QStringLiteral("按钮替换");
        QTest::newRow("替换全部") << QStringLiteral("按钮替换全部");
    }

    void aReadOnlyEntryIsNeverChanged() {
        QFETCH(QString, button);
        ContentSetup setup(*m_settings, "ab ab", 0);
        // The preset selection over the first ab gives the replace-found button a match to replace
        // at once.
        setup.editor.SetReadOnly(true);
        SetUp(*setup.dialog, QStringLiteral("ab"), {false, false, false});
        Control<QLineEdit>(*setup.dialog, "编辑框替换内容")->setText(QStringLiteral("x"));
        setup.editor.Select(0, 2);
        setup.Press(button.toUtf8().constData());
        QCOMPARE(setup.Text(), QStringLiteral("ab ab"));
        // A read-only editor yields exactly one warning mentioning read-only, and the text stays
        // unchanged.
        QCOMPARE(m_prompter.calls.size(), 1);
        QCOMPARE(m_prompter.calls[0].kind, QStringLiteral("warn"));
        QVERIFY(m_prompter.calls[0].text.contains(QStringLiteral("只读")));
        // Finding still works in it.
        setup.Press("按钮查找下一个");
        QCOMPARE(setup.Selected(), QStringLiteral("3:ab"));
    }

    // A pattern the engine gives up on is an error and changes nothing.
    void aPatternTheEngineGivesUpOnChangesNothing() {
        const std::string text = "x" + std::string(40, 'a') + "b x";
        ContentSetup setup(*m_settings, text.c_str(), 1);
        SetUp(*setup.dialog, QStringLiteral("x|(a+)+$"), {false, false, true});
        Control<QLineEdit>(*setup.dialog, "编辑框替换内容")->setText(QStringLiteral("y"));
        for (const char* button : {"按钮替换全部", "按钮查找下一个"}) {
            // Cleared per button so each press is shown to warn exactly once.
            m_prompter.calls.clear();
            setup.Press(button);
            QCOMPARE(setup.Text(), QString::fromStdString(text));
            QCOMPARE(m_prompter.calls.size(), 1);
            QCOMPARE(m_prompter.calls[0].kind, QStringLiteral("warn"));
        }
        // Nothing to undo, so even the replace-all attempt left no edit behind.
        QVERIFY(!setup.editor.Control()->SendScintilla(QsciScintillaBase::SCI_CANUNDO));
    }

    // The tree target keeps searching names while an editor is there too.
    void theTreeTargetStillSearchesNames() {
        // The editor is attached, but choosing the tree-name scope makes find-next select node 1
        // and leave the editor's empty selection at 0.
        ContentSetup setup(*m_settings, "甲", 0);
        setup.tree.selected = 0;
        Control<QRadioButton>(*setup.dialog, "单选框树名称")->setChecked(true);
        SetUp(*setup.dialog, QStringLiteral("甲"), {true, true, false});
        setup.Press("按钮查找下一个");
        QCOMPARE(setup.tree.selected, 1);
        QCOMPARE(setup.Selected(), QStringLiteral("0:"));
        // Replace-all is disabled while the scope is tree names.
        QVERIFY(!Control<QPushButton>(*setup.dialog, "按钮替换全部")->isEnabled());
    }

    void controlsSurviveARestart() {
        FakeTree tree;
        {
            // The dialog is destroyed at the end of this block. By then its control states must be
            // in the file.
            FindDialog dialog(QStringLiteral("模板"), tree.Target(), *m_settings);
            SetUp(dialog, QStringLiteral("模板\\d+"), {false, false, true});
            Control<QRadioButton>(dialog, "单选框当前内容")->setChecked(true);
            Control<QCheckBox>(dialog, "选择框显示替换功能")->setChecked(true);
            Control<QLineEdit>(dialog, "编辑框替换内容")->setText(QStringLiteral("新名"));
        }
        // A separate SettingsFile on the same path reads the find text from this section, showing
        // the file itself was written.
        SettingsFile reopened;
        QVERIFY(reopened.Open(SettingsPath().toStdString()));
        reopened.SetSection("查找对话框");
        QCOMPARE(reopened.ReadTextKey("编辑框查找内容", ""), std::string("模板\\d+"));

        // A different title still restores every control, so the saved states do not depend on the
        // title.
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
        // The restored replace check box makes the replace button visible once the dialog is
        // shown.
        QVERIFY(Control<QPushButton>(dialog, "按钮替换")->isVisible());
    }
};

QTEST_MAIN(FindDialogTest)
#include "test_find_dialog.moc"
