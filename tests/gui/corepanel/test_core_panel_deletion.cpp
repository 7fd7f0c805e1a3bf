// Deleting several tree entries at once, and restoring them to their places.
#include <QItemSelectionModel>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <algorithm>

#include "core/library/element_index.h"
#include "gui/corepanel/library_toolbar.h"
#include "gui/corepanel/restore_deleted_window.h"
#include "panel_fixture.h"

using namespace proseloom;
using namespace proseloom::panel_fixture;

namespace {

// A click on a tree node with the given keys held, as a person selects with Ctrl and Shift.
void ClickNode(LibraryTreeView& tree, int index, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QTreeWidgetItem* node = tree.ItemAt(index);
    QVERIFY(node);
    tree.scrollToItem(node);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, keys, tree.visualItemRect(node).center());
}

// Whether the panel's element index lists name in library (checked or not).
bool Indexed(CorePanel& panel, const std::string& library, const std::string& name) {
    const ElementIndexEntry* entry = panel.Index().FindLibrary(library);
    return entry && std::find(entry->elementNames.begin(), entry->elementNames.end(), name) !=
                        entry->elementNames.end();
}

QStringList TreeTexts(LibraryTreeView& tree) {
    QStringList texts;
    for (int i = 0; i < tree.ItemCount(); ++i) texts << tree.ItemAt(i)->text(0);
    return texts;
}

}  // namespace

class CorePanelDeletionTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PanelData> m_data;

private slots:
    void init() { m_data = std::make_unique<PanelData>(); }
    void cleanup() { m_data.reset(); }

    // Ctrl and Shift select several entries, across libraries; 删除 asks once and deletes them
    // all (or, on 取消, nothing).
    void severalSelectedEntriesGoWithOneQuestion() {
        auto panel = m_data->MakePanel();
        QVERIFY(panel);
        panel->show();
        LibraryTreeView& tree = *panel->Tree(E);
        tree.expandAll();
        // Element tree: 0 root, 1 元素库, 2 北京, 3 甲, 4 乙库, 5 城市, 6 怪
        ClickNode(tree, 2);
        ClickNode(tree, 3, Qt::ShiftModifier);
        ClickNode(tree, 5, Qt::ControlModifier);
        QCOMPARE(tree.SelectedEntries().size(), std::size_t{3});
        auto* remove = panel->Toolbar(E)->Button(kDeleteButton);
        m_data->prompter.answers = {Answer::Cancel};
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(m_data->Texts("okcancel"),
                 L({u"确定要删除选定的 3 "
                    u"个元素吗？\r\n\r\n程序关闭前，可在“删除”按钮的下拉菜单中恢复。"}));
        QCOMPARE(tree.ItemCount(), 7);
        QVERIFY(Indexed(*panel, std::string(kFirstElementLibrary), "北京"));

        m_data->prompter.answers = {Answer::Yes};
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(m_data->Texts("okcancel").size(), 2);
        QCOMPARE(TreeTexts(tree).mid(1), L({u"元素库", u"乙库", u"怪"}));
        QVERIFY(!Indexed(*panel, std::string(kFirstElementLibrary), "北京"));
        QVERIFY(!Indexed(*panel, std::string(kFirstElementLibrary), "甲"));
        QVERIFY(!Indexed(*panel, "乙库", "城市"));
        QVERIFY(Indexed(*panel, "乙库", "怪"));
        // Listed newest first, as deleting them one after another would list them.
        QStringList listed;
        for (const DeletedEntry& entry : panel->DeletedEntries(E))
            listed << QString::fromStdString(entry.name);
        QCOMPARE(listed, L({u"城市", u"甲", u"北京"}));
        LibraryStore& store = panel->Data().Store(E);
        QVERIFY(store.SelectLibrary(kFirstElementLibrary));
        QVERIFY(!store.NameExists("北京", false));
        QVERIFY(!store.NameExists("甲", false));
        QVERIFY(store.SelectLibrary("乙库"));
        QVERIFY(!store.NameExists("城市", false));
        QVERIFY(store.NameExists("怪", false));
    }

    // Restored entries go back where the store keeps them, not to the end of their library.
    void restoredEntriesReturnToTheirPlaces() {
        auto panel = m_data->MakePanel();
        QVERIFY(panel);
        panel->show();
        Select(*panel, E, 2);  // 北京, the first of 元素库
        panel->DeleteNode(E);
        QCOMPARE(Children(*panel, E, 1), L({u"甲"}));
        Select(*panel, E, 2);  // 甲 stays selected through the restore
        QMenu* menu = panel->Toolbar(E)->DeleteMenu();
        QVERIFY(!menu->actions().isEmpty());
        menu->actions().first()->trigger();
        auto* window = panel->findChild<RestoreDeletedWindow*>();
        QVERIFY(window);
        window->List()->selectAll();
        Click(*window, "按钮恢复");
        QCOMPARE(m_data->Texts("inform"), L({u"恢复完毕！"}));
        QCOMPARE(Children(*panel, E, 1), L({u"北京", u"甲"}));
        QCOMPARE(panel->Tree(E)->currentItem()->text(0), QStringLiteral("甲"));
    }
};

QTEST_MAIN(CorePanelDeletionTest)
#include "test_core_panel_deletion.moc"
