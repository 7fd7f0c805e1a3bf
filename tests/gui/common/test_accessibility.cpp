/*
 * Checks how SetAccessibleNames derives names for controls. A name comes from the caption, or else
 * from the buddy label, or else from the objectName. Captions lose their mnemonic marks, labels
 * lose rich-text tags and trailing colons, and a tooltip becomes the description. Names and
 * descriptions already set are left alone. NameControlsWhenShown names controls shown later.
 * UnnamedControls lists what is still unnamed.
 */
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include "gui/common/accessibility.h"

using namespace proseloom;

namespace {

// Creates the control parented to the window and adds it to the window's layout, so it is a
// visible child that naming will reach.
template <typename Control>
Control* Add(QWidget* window, const char* objectName) {
    auto* control = new Control(window);
    control->setObjectName(QString::fromUtf8(objectName));
    window->layout()->addWidget(control);
    return control;
}

// The label is parented beside the control but not added to the layout; only the buddy link ties
// it to the control.
QLabel* LabelFor(QWidget* control, const QString& text) {
    auto* label = new QLabel(text, control->parentWidget());
    label->setBuddy(control);
    return label;
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    // Traces: "确定(&O)" drops the mnemonic ampersand to give 确定(O), and "A&&B" becomes A&B.
    // Full-width "：", ":" and " :" endings are stripped. <b> tags are removed. A control with
    // neither caption nor label takes its objectName, 编辑框3.
    void namesFollowCaptionLabelOrObjectName() {
        QWidget window;
        new QVBoxLayout(&window);
        auto* button = Add<QPushButton>(&window, "按钮确定");
        button->setText(QStringLiteral("确定(&O)"));
        auto* check = Add<QCheckBox>(&window, "选择框1");
        check->setText(QStringLiteral("A&&B 首尾空"));
        auto* edit = Add<QLineEdit>(&window, "编辑框1");
        LabelFor(edit, QStringLiteral("复调间隔："));
        auto* combo = Add<QComboBox>(&window, "组合框1");
        LabelFor(combo, QStringLiteral("&Encoding:"));
        auto* rich = Add<QLineEdit>(&window, "编辑框2");
        LabelFor(rich, QStringLiteral("<b>数量</b>："));
        auto* spin = Add<QSpinBox>(&window, "数字框");
        LabelFor(spin, QStringLiteral("位数 :"));
        auto* bare = Add<QLineEdit>(&window, "编辑框3");
        auto* iconOnly = Add<QPushButton>(&window, "图片疑点说明");

        SetAccessibleNames(&window);

        const std::pair<QWidget*, QString> expected[] = {
            {button, QStringLiteral("确定(O)")}, {check, QStringLiteral("A&B 首尾空")},
            {edit, QStringLiteral("复调间隔")},  {combo, QStringLiteral("Encoding")},
            {rich, QStringLiteral("数量")},      {spin, QStringLiteral("位数")},
            {bare, QStringLiteral("编辑框3")},   {iconOnly, QStringLiteral("图片疑点说明")},
        };
        for (const auto& [control, name] : expected) QCOMPARE(AccessibleNameOf(control), name);
        // The edit box inside the spin box is reached by the keyboard too: it carries the box's
        // name.
        QCOMPARE(spin->findChild<QLineEdit*>()->accessibleName(), QStringLiteral("位数"));
        // Every control above got a name, so none is left in the unnamed list.
        QVERIFY(UnnamedControls(&window).isEmpty());
    }

    // Values the code set itself stay. The tooltip becomes the description only where none was
    // set, and the name still falls back to the objectName, not the tooltip.
    void tooltipBecomesDescriptionAndOwnValuesStay() {
        QWidget window;
        new QVBoxLayout(&window);
        auto* own = Add<QPushButton>(&window, "按钮1");
        own->setText(QStringLiteral("开始"));
        own->setAccessibleName(QStringLiteral("开始生成"));
        own->setToolTip(QStringLiteral("提示"));
        own->setAccessibleDescription(QStringLiteral("自己的说明"));
        auto* tipped = Add<QPushButton>(&window, "按钮2");
        tipped->setToolTip(QStringLiteral("清空全部内容"));

        SetAccessibleNames(&window);
        QCOMPARE(own->accessibleName(), QStringLiteral("开始生成"));
        QCOMPARE(own->accessibleDescription(), QStringLiteral("自己的说明"));
        QCOMPARE(tipped->accessibleDescription(), QStringLiteral("清空全部内容"));
        QCOMPARE(tipped->accessibleName(), QStringLiteral("按钮2"));
    }

    // A screen reader hears the caption a run changes at once, not the one of the last naming.
    void buttonNamesFollowTheirCaption() {
        QWidget window;
        new QVBoxLayout(&window);
        auto* button = Add<QPushButton>(&window, "按钮开始");
        button->setText(QStringLiteral("开始"));
        SetAccessibleNames(&window);
        // The caption changes after naming; the name read through the accessible interface still
        // follows it, without renaming.
        button->setText(QStringLiteral("停止(&S)"));
        QCOMPARE(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name),
                 QStringLiteral("停止(S)"));
        button->setToolTip(QStringLiteral("停止生成"));
        // Naming again picks up the tooltip added since, and the name still tracks the current
        // caption.
        SetAccessibleNames(&window);
        QCOMPARE(button->accessibleDescription(), QStringLiteral("停止生成"));
        QCOMPARE(AccessibleNameOf(button), QStringLiteral("停止(S)"));
    }

    void controlShownLaterIsNamedWhenShown() {
        // Installs on-show naming before the window exists, so a control added after the window is
        // exposed is named when it shows.
        NameControlsWhenShown(qApp);
        QWidget window;
        new QVBoxLayout(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* edit = Add<QLineEdit>(&window, "编辑框4");
        LabelFor(edit, QStringLiteral("网址："));
        edit->show();
        QCOMPARE(edit->accessibleName(), QStringLiteral("网址"));
    }

    // An unnamed line edit is listed as its class name, a space, then its empty objectName. The
    // label is not reported because it does not count as a control.
    void unnamedControlsAreListedByClassAndObjectName() {
        QWidget window;
        new QVBoxLayout(&window);
        Add<QLineEdit>(&window, "");
        Add<QLabel>(&window, "");  // not a control
        QCOMPARE(UnnamedControls(&window), QStringList{QStringLiteral("QLineEdit ")});
    }
};

QTEST_MAIN(AccessibilityTest)
#include "test_accessibility.moc"
