/*
 * Checks how control values are saved to and loaded from a settings section. The kind of each
 * control comes from its objectName prefix. SaveControls and LoadControls walk a window,
 * optionally limited to one container and a skip list. Control tags choose between the normal key,
 * a separate bytes file, and no saving at all. Menu actions and single check boxes have their own
 * save and load calls. Each test saves through one SettingsFile and loads through another opened
 * on the same path. A test-wide init removes the file and the inibin folder first, so no value
 * carries over between tests. Damaged or unreadable files must leave the design-time values in
 * place.
 */
#include <QAction>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "core/settings/settings_encoding.h"
#include "core/settings/settings_file.h"
#include "gui/common/control_persistence.h"

using namespace proseloom;

namespace {

// A tool window with one control of every kind, in its design-time state.
struct ToolWindow {
    QWidget window;
    QPushButton* button;
    QLineEdit* line;
    QPlainTextEdit* memo;
    QSpinBox* spin;
    QCheckBox* check;
    QRadioButton* radioA;
    QRadioButton* radioB;
    QComboBox* combo;
    QComboBox* editableCombo;
    QListWidget* list;
    QListWidget* checkList;
    // A plain widget whose "color" property is what gets saved for a 颜色选择器 name.
    QWidget* color;
    // Its name starts with no known kind word, so its text is never saved.
    QLineEdit* unnamedKind;

    // Sets the design-time state the load tests compare against: button tag 初始, radio A checked,
    // three combo items, a multi-selection list, and a white colour.
    ToolWindow() {
        button = Add<QPushButton>("按钮开始");
        SetControlTag(button, QStringLiteral("初始"));
        line = Add<QLineEdit>("编辑框网址");
        memo = Add<QPlainTextEdit>("编辑框正文");
        spin = Add<QSpinBox>("编辑框数量");
        spin->setRange(0, 1000);
        check = Add<QCheckBox>("选择框去空");
        radioA = Add<QRadioButton>("单选框甲");
        radioB = Add<QRadioButton>("单选框乙");
        radioA->setChecked(true);
        combo = Add<QComboBox>("组合框编码");
        combo->addItems({QStringLiteral("自动"), QStringLiteral("GBK"), QStringLiteral("UTF-8")});
        editableCombo = Add<QComboBox>("组合框历史");
        editableCombo->setEditable(true);
        list = Add<QListWidget>("列表框文件");
        list->setSelectionMode(QAbstractItemView::MultiSelection);
        checkList = Add<QListWidget>("选择列表框库");
        color = Add<QWidget>("颜色选择器背景");
        color->setProperty("color", QColor(Qt::white));
        unnamedKind = Add<QLineEdit>("文本备注");
    }

    // Widgets are parented to the window but put in no layout; saving and loading find them by
    // objectName alone.
    template <typename W>
    W* Add(const char* name) {
        auto* widget = new W(&window);
        widget->setObjectName(QString::fromUtf8(name));
        return widget;
    }
};

// Items become user-checkable and start unchecked, so later checks can be read back through
// checkState.
void FillCheckList(QListWidget* list, const QStringList& items) {
    list->addItems(items);
    for (int i = 0; i < list->count(); ++i) {
        list->item(i)->setFlags(list->item(i)->flags() | Qt::ItemIsUserCheckable);
        list->item(i)->setCheckState(Qt::Unchecked);
    }
}

// Row numbers of the selected items, in list order.
QList<int> SelectedRows(QListWidget* list) {
    QList<int> rows;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected()) rows << i;
    return rows;
}

// Row numbers of the checked items, in list order.
QList<int> CheckedRows(QListWidget* list) {
    QList<int> rows;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked) rows << i;
    return rows;
}

}  // namespace

class ControlPersistenceTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Set in init before each test, to 设置.ini inside the temp folder.
    QString m_path;

    // Opens a new SettingsFile on the same path each time, so a load sees what an earlier object
    // left in the file.
    SettingsFile Reopen() {
        SettingsFile settings;
        settings.Open(m_path.toStdString());
        return settings;
    }

private slots:
    // Runs before every test: removes the settings file and the inibin folder beside it, so each
    // test starts empty.
    void init() {
        m_path = m_dir.filePath(QStringLiteral("设置.ini"));
        QFile::remove(m_path);
        QDir(m_dir.filePath(QStringLiteral("inibin"))).removeRecursively();
    }

    // The kind comes from the name's prefix: "我的按钮" holds 按钮 but not at the start, so it gets
    // None, and 标签 is no kind at all.
    void controlKindsByName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::newRow("button") << QStringLiteral("按钮生成") << int(ControlKind::Button);
        QTest::newRow("edit") << QStringLiteral("编辑框生成数") << int(ControlKind::Edit);
        QTest::newRow("check") << QStringLiteral("选择框去重") << int(ControlKind::Check);
        QTest::newRow("radio") << QStringLiteral("单选框顺序") << int(ControlKind::Radio);
        QTest::newRow("combo") << QStringLiteral("组合框编码") << int(ControlKind::Combo);
        QTest::newRow("list") << QStringLiteral("列表框") << int(ControlKind::List);
        QTest::newRow("check list")
            << QStringLiteral("选择列表框元素库") << int(ControlKind::CheckList);
        QTest::newRow("colour") << QStringLiteral("颜色选择器1") << int(ControlKind::Color);
        QTest::newRow("other") << QStringLiteral("标签1") << int(ControlKind::None);
        QTest::newRow("kind word later") << QStringLiteral("我的按钮") << int(ControlKind::None);
    }

    void controlKindsByName() {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QCOMPARE(int(ControlKindOf(name)), kind);
    }

    // The saving window and its settings object sit in an inner block, so both are gone before the
    // loading ones are created.
    void everyKindRoundTrips() {
        {
            ToolWindow saved;
            SetControlTag(saved.button, QStringLiteral("停止"));
            saved.line->setText(QStringLiteral("http://例子.cn/?a=1"));
            saved.memo->setPlainText(QStringLiteral("第一行\n第二行\n\n末行"));
            saved.spin->setValue(37);
            saved.check->setChecked(true);
            saved.radioB->setChecked(true);
            saved.combo->setCurrentIndex(2);
            saved.editableCombo->addItems({QStringLiteral("甲"), QStringLiteral("乙")});
            saved.editableCombo->setCurrentIndex(1);
            saved.editableCombo->setEditText(QStringLiteral("新词"));
            saved.list->addItems(
                {QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")});
            saved.list->item(0)->setSelected(true);
            saved.list->item(2)->setSelected(true);
            FillCheckList(saved.checkList,
                          {QStringLiteral("库一"), QStringLiteral("库二"), QStringLiteral("库三")});
            saved.checkList->setCurrentRow(1);
            saved.checkList->item(0)->setCheckState(Qt::Checked);
            saved.checkList->item(2)->setCheckState(Qt::Checked);
            saved.color->setProperty("color", QColor(0x12, 0x34, 0x56));
            saved.unnamedKind->setText(QStringLiteral("不保存"));
            SettingsFile settings = Reopen();
            // Saves everything under the 工具窗口 section, with no container and no skip list.
            SaveControls(settings, &saved.window, {QStringLiteral("工具窗口"), nullptr, {}, true});
        }
        ToolWindow loaded;
        SettingsFile settings = Reopen();
        LoadControls(settings, &loaded.window, {QStringLiteral("工具窗口"), nullptr, {}, true});
        // A button's tag is saved too, so 停止 replaces the design value 初始.
        QCOMPARE(ControlTag(loaded.button), QStringLiteral("停止"));
        QCOMPARE(loaded.line->text(), QStringLiteral("http://例子.cn/?a=1"));
        QCOMPARE(loaded.memo->toPlainText(), QStringLiteral("第一行\n第二行\n\n末行"));
        QCOMPARE(loaded.spin->value(), 37);
        QVERIFY(loaded.check->isChecked());
        QVERIFY(loaded.radioB->isChecked());
        QVERIFY(!loaded.radioA->isChecked());
        QCOMPARE(loaded.combo->currentIndex(), 2);
        // The editable combo keeps both its two items and its edited text, which is not one of the
        // items.
        QCOMPARE(loaded.editableCombo->count(), 2);
        QCOMPARE(loaded.editableCombo->currentText(), QStringLiteral("新词"));
        QCOMPARE(loaded.list->count(), 3);
        // Items the design window lacked are restored, and then the rows 0 and 2 are selected
        // again.
        QCOMPARE(SelectedRows(loaded.list), (QList<int>{0, 2}));
        QCOMPARE(loaded.checkList->count(), 3);
        QCOMPARE(loaded.checkList->currentRow(), 1);
        QCOMPARE(CheckedRows(loaded.checkList), (QList<int>{0, 2}));
        QCOMPARE(loaded.color->property("color").value<QColor>(), QColor(0x12, 0x34, 0x56));
        // The 文本备注 text was never saved, so the fresh window keeps its empty design text.
        QCOMPARE(loaded.unnamedKind->text(), QString());

        // Multi-line text is one line in the file, with the line-break marker.
        settings.SetSection("工具窗口");
        QCOMPARE(settings.ReadTextKey("编辑框正文"), std::string("第一行\r\n第二行\r\n\r\n末行"));
    }

    // Loads from a section no test writes, so every control must keep what the window already
    // holds.
    void missingKeysKeepDesignValues() {
        ToolWindow loaded;
        loaded.line->setText(QStringLiteral("设计值"));
        loaded.combo->setCurrentIndex(1);
        SettingsFile settings = Reopen();
        LoadControls(settings, &loaded.window, {QStringLiteral("空白")});
        QCOMPARE(loaded.line->text(), QStringLiteral("设计值"));
        QCOMPARE(loaded.combo->currentIndex(), 1);
        QVERIFY(loaded.radioA->isChecked());
        QCOMPARE(ControlTag(loaded.button), QStringLiteral("初始"));
    }

    // NoSaveTag keeps a control out of the file entirely. BytesTag moves its value to a separate
    // file under BytesKeyPath instead of the settings key.
    void tagsDecideWhereValuesGo() {
        {
            ToolWindow saved;
            SetControlTag(saved.combo, NoSaveTag());
            SetControlTag(saved.memo, BytesTag());
            saved.combo->setCurrentIndex(2);
            saved.memo->setPlainText(QStringLiteral("大段\n文字"));
            SettingsFile settings = Reopen();
            SaveControls(settings, &saved.window, {QStringLiteral("标记")});
            // ReadRawKey gives an empty optional for both, since neither value is a plain key in
            // the section.
            QVERIFY(!settings.ReadRawKey("标记", "组合框编码"));
            QVERIFY(!settings.ReadRawKey("标记", "编辑框正文"));
            QVERIFY(
                QFile::exists(QString::fromStdString(settings.BytesKeyPath("标记", "编辑框正文"))));
        }
        ToolWindow loaded;
        SetControlTag(loaded.combo, NoSaveTag());
        SetControlTag(loaded.memo, BytesTag());
        SettingsFile settings = Reopen();
        // The tags must be set before LoadControls, because the tag decides where the value is
        // looked for.
        LoadControls(settings, &loaded.window, {QStringLiteral("标记")});
        QCOMPARE(loaded.combo->currentIndex(), 0);  // design-time state after a restart
        QCOMPARE(loaded.memo->toPlainText(), QStringLiteral("大段\n文字"));
    }

    // Only controls inside the container are saved, and the skip list drops one of those by
    // objectName.
    void skipListContainerAndSections() {
        QWidget window;
        auto* group = new QGroupBox(&window);
        auto* inside = new QLineEdit(group);
        inside->setObjectName(QStringLiteral("编辑框里"));
        auto* outside = new QLineEdit(&window);
        outside->setObjectName(QStringLiteral("编辑框外"));
        auto* skipped = new QLineEdit(group);
        skipped->setObjectName(QStringLiteral("编辑框跳过"));
        inside->setText(QStringLiteral("1"));
        outside->setText(QStringLiteral("2"));
        skipped->setText(QStringLiteral("3"));
        SettingsFile settings = Reopen();
        // 编辑框外 lies outside the group and 编辑框跳过 is skipped, so 编辑框里 is the only key written.
        SaveControls(settings, &window,
                     {QStringLiteral("甲窗口"), group, {QStringLiteral("编辑框跳过")}});
        QVERIFY(settings.ReadRawKey("甲窗口", "编辑框里"));
        QVERIFY(!settings.ReadRawKey("甲窗口", "编辑框外"));
        QVERIFY(!settings.ReadRawKey("甲窗口", "编辑框跳过"));

        // The same control name in another window's section is a different value.
        inside->setText(QStringLiteral("乙的值"));
        SaveControls(settings, &window, {QStringLiteral("乙窗口"), group, {}});
        inside->clear();
        // Loading from 甲窗口 brings back "1", not the 乙窗口 value saved under the same control name.
        LoadControls(settings, &window, {QStringLiteral("甲窗口"), group, {}});
        QCOMPARE(inside->text(), QStringLiteral("1"));
    }

    void checkListRestoresItemsBeforeChecks() {
        // Design-time list is empty: the saved items must come first or the checks would be lost.
        {
            QWidget window;
            auto* list = new QListWidget(&window);
            list->setObjectName(QStringLiteral("选择列表框"));
            FillCheckList(list, {QStringLiteral("x"), QStringLiteral("y")});
            list->item(1)->setCheckState(Qt::Checked);
            list->setCurrentRow(1);
            SettingsFile settings = Reopen();
            SaveControls(settings, &window, {QStringLiteral("顺序")});
            settings.SetSection("顺序");
            // Checked rows are saved as comma text ("1") and the current row as an integer.
            QCOMPARE(settings.ReadTextKey("选择列表框.打勾"), std::string("1"));
            QCOMPARE(settings.ReadIntKey("选择列表框.选中"), 1);
        }
        QWidget window;
        auto* list = new QListWidget(&window);
        list->setObjectName(QStringLiteral("选择列表框"));
        SettingsFile settings = Reopen();
        LoadControls(settings, &window, {QStringLiteral("顺序")});
        // The fresh list starts empty, so its two items come from the file before the check and
        // the current row are applied.
        QCOMPARE(list->count(), 2);
        QCOMPARE(CheckedRows(list), QList<int>{1});
        QCOMPARE(list->currentRow(), 1);
    }

    // Menu actions are keyed by their text, leading spaces included, while check boxes are keyed
    // by objectName; both go in the section set beforehand.
    void menuChecksAndSingleChecks() {
        QAction item(QStringLiteral("  元素高亮"));
        item.setCheckable(true);
        item.setChecked(true);
        QCheckBox box;
        box.setObjectName(QStringLiteral("选择框调完休眠"));
        box.setChecked(true);
        {
            SettingsFile settings = Reopen();
            settings.SetSection("核心面板");
            SaveMenuCheck(settings, &item);
            SaveCheck(settings, &box);
            // A checked state is written as "真".
            QCOMPARE(settings.ReadTextKey("  元素高亮"), std::string("真"));
        }
        item.setChecked(false);
        box.setChecked(false);
        SettingsFile settings = Reopen();
        settings.SetSection("核心面板");
        LoadMenuCheck(settings, &item);
        LoadCheck(settings, &box);
        QVERIFY(item.isChecked());
        QVERIFY(box.isChecked());
        // An action with no saved key keeps whatever checked state it had before loading.
        QAction unknown(QStringLiteral("未保存项"));
        unknown.setCheckable(true);
        unknown.setChecked(true);
        LoadMenuCheck(settings, &unknown);
        QVERIFY(unknown.isChecked());
    }

    // Rows cover an empty file, arbitrary bytes, UTF-16 with a byte-order mark, keys with no
    // section header, and unusable values inside the right section.
    void badSettingsFilesGiveDefaults_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("garbage") << QByteArray("\xff\xfe\x00\x01[[[=\r\n=]]\x80", 13);
        QTest::newRow("utf-16") << QByteArray("\xff\xfe[\x00\xe5\x5d\x77\x51]\x00\r\x00\n\x00", 14);
        QTest::newRow("no header") << QByteArray("编辑框网址=x\r\n");
        QTest::newRow("bad numbers") << QByteArray::fromStdString(EncodeSettingsText(
            "[工具窗口]\r\n组合框编码=abc\r\n颜色选择器背景=-5\r\n选择框去空=1\r\n"));
    }

    // Each row must leave design values: "abc" keeps combo index 0, -5 keeps the white colour, and
    // "1" does not check the box.
    void badSettingsFilesGiveDefaults() {
        QFETCH(QByteArray, content);
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        ToolWindow loaded;
        loaded.line->setText(QStringLiteral("默认"));
        SettingsFile settings = Reopen();
        LoadControls(settings, &loaded.window, {QStringLiteral("工具窗口"), nullptr, {}, true});
        QCOMPARE(loaded.line->text(), QStringLiteral("默认"));
        QCOMPARE(loaded.combo->currentIndex(), 0);
        QVERIFY(loaded.radioA->isChecked());
        QVERIFY(!loaded.check->isChecked());
        QCOMPARE(loaded.color->property("color").value<QColor>(), QColor(Qt::white));
        // Saving over it still works.
        loaded.line->setText(QStringLiteral("新值"));
        SaveControls(settings, &loaded.window, {QStringLiteral("工具窗口")});
        // Saving over the damaged file still writes the key, so the next open reads it.
        QCOMPARE(Reopen().ReadRawKey("工具窗口", "编辑框网址").has_value(), true);
    }
};

QTEST_MAIN(ControlPersistenceTest)
#include "test_control_persistence.moc"
