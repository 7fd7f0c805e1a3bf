/*
 * Checks that ElementPanelWidget builds its five tabbed pages and every control listed in the
 * PanelControls table, and that parameter strings pass through it unchanged. Each slot builds a
 * fresh panel and finds controls by the object name taken from PanelControlInfoOf. Strings go in
 * through FillPanel or SelectElement, and come back out through ReadPanel, State or ParamsForSave.
 * The slots also check the enabling rules that clicks re-run, when previews are emitted, how a
 * page index outside the five is handled, and the save check on separators. The lookup helpers
 * assume the named control exists and has the asked type, since their results are used without a
 * null check.
 */
#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include "core/records/initial_params.h"
#include "gui/common/control_persistence.h"
#include "gui/corepanel/element_panel_widget.h"

using namespace proseloom;

namespace {

using C = PanelControl;

// Kept as std::string so the conditional in JoinFields has a std::string result that can take the
// `+ fields[i]`.
const std::string kSep(kParamSeparator);

// Puts the separator only between fields: {"a","b","c"} gives a+sep+b+sep+c, while an empty list
// and a single empty field both give "".
std::string JoinFields(const std::vector<std::string>& fields) {
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) out += (i ? kSep : "") + fields[i];
    return out;
}

// Tests look controls up by the same table name the first slot checks against, so a renamed table
// entry fails there first.
QString Name(PanelControl id) { return QString::fromUtf8(PanelControlInfoOf(id).name); }

// findChild returns null when no child has that name and type; Button and Box pass that null on,
// and callers dereference it directly.
QAbstractButton* Button(ElementPanelWidget& panel, PanelControl id) {
    return panel.findChild<QAbstractButton*>(Name(id));
}

QLineEdit* Box(ElementPanelWidget& panel, PanelControl id) {
    return panel.findChild<QLineEdit*>(Name(id));
}

// Looks the child up as a plain QWidget so one helper serves buttons, line edits and plain text
// edits alike.
bool Enabled(ElementPanelWidget& panel, PanelControl id) {
    return panel.findChild<QWidget*>(Name(id))->isEnabled();
}

}  // namespace

class ElementPanelWidgetTest : public QObject {
    Q_OBJECT

private slots:
    // Ties the widget to its tables: page names and tab texts in a fixed order, and every table
    // control on the page its entry names, with its initial value.
    void pagesAndControlsFollowTheTables() {
        ElementPanelWidget panel;
        QCOMPARE(panel.objectName(), QStringLiteral("元素选择夹"));
        const QStringList pages = {
            QStringLiteral("图片框文本元素"), QStringLiteral("图片框随机元素"),
            QStringLiteral("图片框编号元素"), QStringLiteral("图片框数值元素"),
            QStringLiteral("图片框时间元素")};
        const QStringList captions = {QStringLiteral("文本"), QStringLiteral("随机"),
                                      QStringLiteral("编号"), QStringLiteral("数值"),
                                      QStringLiteral("时间")};
        QCOMPARE(panel.count(), 5);
        // Tab index i must hold pages[i] with caption captions[i]; ElementType values later cast
        // to these same indices.
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(panel.widget(i)->objectName(), pages[i]);
            QCOMPARE(panel.tabText(i), captions[i]);
        }
        // Each table entry must exist, sit inside the page at index info.page, carry
        // ReadableControlName as its accessible name and be marked with NoSaveTag().
        for (const PanelControlInfo& info : PanelControls()) {
            const QString name = QString::fromUtf8(info.name);
            auto* control = panel.findChild<QWidget*>(name);
            QVERIFY2(control, qPrintable(name));
            QVERIFY2(panel.widget(static_cast<int>(info.page))->isAncestorOf(control),
                     qPrintable(name));
            QCOMPARE(control->accessibleName(), QString::fromStdString(ReadableControlName(info)));
            QCOMPARE(ControlTag(control), NoSaveTag());
            // The control's kind decides which initial value is compared: caption and checked
            // state for buttons, text for line edits; any other control must be a QPlainTextEdit.
            if (auto* button = qobject_cast<QAbstractButton*>(control)) {
                QCOMPARE(button->text(), QString::fromUtf8(info.caption));
                QCOMPARE(button->isChecked(), info.initiallyChecked);
            } else if (auto* box = qobject_cast<QLineEdit*>(control)) {
                QCOMPARE(box->text(), QString::fromUtf8(info.initialText));
            } else {
                QVERIFY2(qobject_cast<QPlainTextEdit*>(control), qPrintable(name));
            }
        }
        // Untouched pages must read back exactly their InitialElementParams string, and the whole
        // state must equal InitialPanelState.
        for (ElementType type : {ElementType::Text, ElementType::Random, ElementType::Numbering,
                                 ElementType::Number, ElementType::Time})
            QCOMPARE(panel.ReadPanel(type), InitialElementParams(type));
        QCOMPARE(panel.State(), InitialPanelState());
    }

    void compactEnoughForTheCorePanel() {
        // It sits under the element tree, about 300 by 260 pixels; the margin is for fonts.
        ElementPanelWidget panel;
        const QSize size = panel.minimumSizeHint();
        // Limits of 360 by 300 leave about 60 and 40 pixels over the stated 300 by 260 space.
        QVERIFY2(size.width() <= 360, qPrintable(QString::number(size.width())));
        QVERIFY2(size.height() <= 300, qPrintable(QString::number(size.height())));
    }

    // Empty fields, leading spaces, CRLF inside a field and markup such as "<br>" must come back
    // byte for byte.
    void oddTextsSurviveTheRoundTrip() {
        ElementPanelWidget panel;
        const std::string random =
            JoinFields({"", " 7x", "真", "假", "假", "假", "真", "假", "假", "假", "假", "真"});
        // The second argument is the page index: 1 makes the random page current, as CurrentType
        // confirms.
        QVERIFY(panel.FillPanel(random, 1));
        QCOMPARE(panel.CurrentType(), ElementType::Random);
        QCOMPARE(panel.ReadPanel(), random);
        // " 7x" keeps its leading space and letter, so the box does no trimming or digit filtering
        // on fill.
        QCOMPARE(Box(panel, C::LengthMax)->text(), QStringLiteral(" 7x"));

        const std::string text = JoinFields(
            {"0", "a\r\nb", "2", "4", "1", "假", "假", "假", "假", "3", "5", "<br>", "假", "真"});
        QVERIFY(panel.FillPanel(text, 0));
        QCOMPARE(panel.ReadPanel(), text);

        const std::string time = JoinFields({"1", "<年>\r\n\r\n<月>", "1", "2", "3", "4", "5", "6",
                                             "7", "8", "9", "10", "11", "12"});
        QVERIFY(panel.FillPanel(time, 4));
        QCOMPARE(panel.ReadPanel(), time);
        // The random page kept its values.
        QCOMPARE(panel.ReadPanel(ElementType::Random), random);
    }

    void radioGroupsShowNoneChosen() {
        ElementPanelWidget panel;
        // Field 4 is empty here, which leaves the three-button group with nothing checked.
        const PanelSelection selection =
            panel.SelectElement(JoinFields({"0", "\r\n", "2", "4", ""}), 0);
        QVERIFY(selection.shown);
        for (PanelControl id : {C::Sequential, C::RandomCycle, C::AdvancedRandom})
            QVERIFY(!Button(panel, id)->isChecked());
        QVERIFY(selection.canonicalParams);
        // The canonical string fills the empty field 4 with "2", the same value ReadPanel gives
        // below once Sequential is clicked.
        QCOMPARE(SplitParamFields(*selection.canonicalParams)[4], std::string("2"));
        // A click still chooses one button only.
        Button(panel, C::RandomCycle)->click();
        Button(panel, C::Sequential)->click();
        QVERIFY(!Button(panel, C::RandomCycle)->isChecked());
        QCOMPARE(SplitParamFields(panel.ReadPanel())[4], std::string("2"));
    }

    // Filling runs the enabling rules once; every click after that runs them again for the shown
    // page.
    void fillingAppliesTheRulesAndClicksReapplyThem() {
        ElementPanelWidget panel;
        // With first field "1" and fifth "0", the six split-related controls start disabled and
        // the stride range is open.
        QVERIFY(panel.FillPanel(JoinFields({"1", "\r\n", "2", "4", "0"}), 0));
        for (PanelControl id :
             {C::LineBreak, C::Specified, C::Separators, C::PathList, C::TrimBlocks, C::DropEmpty})
            QVERIFY2(!Enabled(panel, id), qPrintable(Name(id)));
        QVERIFY(Enabled(panel, C::StrideMin));
        QVERIFY(Enabled(panel, C::StrideMax));

        // SymbolSplit swaps which side is enabled, but Separators waits for Specified as well.
        Button(panel, C::SymbolSplit)->click();
        QVERIFY(Enabled(panel, C::LineBreak));
        QVERIFY(!Enabled(panel, C::StrideMin));
        QVERIFY(!Enabled(panel, C::Separators));
        Button(panel, C::Specified)->click();
        QVERIFY(Enabled(panel, C::Separators));

        panel.SelectElementType(ElementType::Numbering);
        QVERIFY(Enabled(panel, C::ZeroCount));
        QVERIFY(!Enabled(panel, C::FormalNumerals));
        // UpperCase disables ZeroCount and FixedWidth, enables FormalNumerals and AmountForm, and
        // writes "真" into field 5.
        Button(panel, C::UpperCase)->click();
        QVERIFY(!Enabled(panel, C::ZeroCount));
        QVERIFY(!Enabled(panel, C::FixedWidth));
        QVERIFY(Enabled(panel, C::FormalNumerals));
        QVERIFY(Enabled(panel, C::AmountForm));
        QCOMPARE(SplitParamFields(panel.ReadPanel())[5], std::string("真"));

        panel.SelectElementType(ElementType::Random);
        // Both letter buttons are toggled first so that after Chinese is clicked ToFullWidth goes
        // off and Common comes on.
        for (PanelControl id : {C::LowerLetters, C::UpperLetters}) Button(panel, id)->click();
        Button(panel, C::Chinese)->click();
        QVERIFY(!Enabled(panel, C::ToFullWidth));
        QVERIFY(Enabled(panel, C::Common));
    }

    void sameTypeTwiceMakesANewPreview() {
        ElementPanelWidget panel;
        QSignalSpy previews(&panel, &ElementPanelWidget::previewChanged);
        // Switching onto the numbering page from the default page emits nothing; only re-selecting
        // the page already shown emits.
        panel.SelectElementType(ElementType::Numbering);
        QCOMPARE(previews.count(), 0);
        const QString expected =
            QStringLiteral("=== <编号>元素类型调用预览 === 点击按钮更新预览 ===\r\n\r\n0001");
        // Each repeat emits once more with the same text, header plus the first number "0001".
        for (int i = 1; i <= 2; ++i) {
            panel.SelectElementType(ElementType::Numbering);
            QCOMPARE(previews.count(), i);
            QCOMPARE(previews.last().at(0).toString(), expected);
        }
        panel.SelectElementType(ElementType::Text);
        panel.SelectElementType(ElementType::Text);
        QCOMPARE(previews.count(), 2);  // the text page has no preview
    }

    // Page indices 9 and -1 lie outside 0 to 4: nothing is shown, no canonical string comes back
    // and no preview is emitted. The panel is disabled with its state unchanged until a valid
    // fill, even of "", enables it again.
    void typeWithoutPageLeavesThePanelAloneAndReadOnly() {
        ElementPanelWidget panel;
        QVERIFY(panel.FillPanel(JoinFields({"5", "7"}), 3));
        const ElementPanelState before = panel.State();
        QSignalSpy previews(&panel, &ElementPanelWidget::previewChanged);
        const PanelSelection selection = panel.SelectElement(JoinFields({"1", "1"}), 9);
        QVERIFY(!selection.shown);
        QVERIFY(!selection.canonicalParams);
        QVERIFY(!panel.FillPanel("x", -1));
        QCOMPARE(previews.count(), 0);
        QVERIFY(!panel.isEnabled());
        QCOMPARE(panel.State(), before);
        QVERIFY(panel.FillPanel("", 2));
        QVERIFY(panel.isEnabled());
    }

    // ParamsForSave fails when a line edit holds the field separator, since the saved string would
    // split there; its message starts with the box's readable name. Once the text is valid, it
    // returns exactly ReadPanel's string.
    void saveRefusesTheFieldSeparatorInABox() {
        ElementPanelWidget panel;
        Box(panel, C::RepeatSeparator)->setText(QString::fromStdString("<br>" + kSep));
        const Result<std::string> params = panel.ParamsForSave();
        QVERIFY(!params);
        QVERIFY(QString::fromStdString(params.Message()).startsWith(QStringLiteral("复调间隔符")));
        Box(panel, C::RepeatSeparator)->setText(QStringLiteral("<p>"));
        QVERIFY(panel.ParamsForSave());
        QCOMPARE(*panel.ParamsForSave(), panel.ReadPanel());
    }
};

// The .moc include is needed because the Q_OBJECT test class is declared in this .cpp file.
QTEST_MAIN(ElementPanelWidgetTest)
#include "test_element_panel_widget.moc"
