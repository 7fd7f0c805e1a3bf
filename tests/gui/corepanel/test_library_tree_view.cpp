/*
 * Tests LibraryTreeView and LibraryToolbar on their own, without a panel. A six-item sample tree
 * is filled into a view and read back by flat depth-first position through ItemAt, IndexOf and the
 * saved-state getters. Signal spies tell check-box changes apart from label edits, and the toolbar
 * test walks ShowStateFor through the three node kinds, checking which buttons are enabled and
 * which type button is pressed.
 */
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "gui/common/accessibility.h"
#include "gui/corepanel/library_toolbar.h"
#include "gui/corepanel/library_tree_view.h"

using namespace proseloom;

namespace {

// 0 root, 1 甲, 2 a, 3 b, 4 乙, 5 c
LibraryTree SampleTree(LibraryKind kind) {
    LibraryTree tree;
    tree.kind = kind;
    // Items are listed depth-first, each library followed by its entries, and that order is the
    // index ItemAt uses; the fourth field is what RecordNumber returns, so b gives 3.
    tree.items = {{TreeItemKind::Root, "", RootCaption(kind), 0, 0},
                  {TreeItemKind::Library, "甲", "甲", 0, 0},
                  {TreeItemKind::Entry, "甲", "a", 1, 0},
                  {TreeItemKind::Entry, "甲", "b", 3, 2},
                  {TreeItemKind::Library, "乙", "乙", 0, 0},
                  {TreeItemKind::Entry, "乙", "c", 2, 1}};
    return tree;
}

}  // namespace

class LibraryTreeViewTest : public QObject {
    Q_OBJECT

private slots:
    void fillKeepsTreeOrderAndSavedState() {
        LibraryTreeView view(LibraryKind::Element);
        // After the tree come the checked indices, the expanded indices and the selected index;
        // six items means ItemAt(6) is past the end.
        view.Fill(SampleTree(LibraryKind::Element), {4}, {0, 4}, 5);
        // Only the root sits at top level, with libraries and entries below it.
        QCOMPARE(view.topLevelItemCount(), 1);
        QCOMPARE(view.ItemAt(3)->text(0), QStringLiteral("b"));
        QCOMPARE(LibraryTreeView::RecordNumber(view.ItemAt(3)), 3);
        QCOMPARE(LibraryTreeView::LibraryName(view.ItemAt(5)), QStringLiteral("乙"));
        QCOMPARE(view.IndexOf(view.ItemAt(4)), 4);
        QCOMPARE(view.SelectedIndex(), 5);
        QCOMPARE(view.CheckedIndices(), std::vector<int>{4});
        QCOMPARE(view.ExpandedIndices(), (std::vector<int>{0, 4}));
        QVERIFY(view.ItemAt(6) == nullptr);
        // Only element libraries carry a check box.
        QVERIFY(!(view.ItemAt(2)->flags() & Qt::ItemIsUserCheckable));
        // The root caption cannot be label-edited.
        QVERIFY(!(view.ItemAt(0)->flags() & Qt::ItemIsEditable));
    }

    void templateTreeHasNoCheckBoxesAndEmptyListsCountAsOne() {
        LibraryTreeView view(LibraryKind::Template);
        // With empty checked and expanded lists, nothing is checked, yet the root and the first
        // library (0 and 1) still come back expanded.
        view.Fill(SampleTree(LibraryKind::Template), {}, {}, 1);
        QVERIFY(view.CheckedIndices().empty());
        QCOMPARE(view.ExpandedIndices(), (std::vector<int>{0, 1}));
        QCOMPARE(view.objectName(), QStringLiteral("模板树型框"));
    }

    void checksAndRenamesAreToldApart() {
        LibraryTreeView view(LibraryKind::Element);
        view.Fill(SampleTree(LibraryKind::Element), {1}, {}, 1);
        QSignalSpy spy(&view, &LibraryTreeView::libraryCheckChanged);
        view.ItemAt(4)->setCheckState(0, Qt::Checked);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(1).toBool(), true);
        // setText acts as a finished label edit. The view reports the old and new names through
        // nodeRenamed but keeps the old caption, leaving the change to whoever handles the signal.
        QSignalSpy renamed(&view, &LibraryTreeView::nodeRenamed);
        view.ItemAt(4)->setText(0, QStringLiteral("丙"));  // what a label edit does
        QCOMPARE(spy.count(), 1);
        QCOMPARE(renamed.count(), 1);
        QCOMPARE(renamed.at(0).at(1).toString(), QStringLiteral("乙"));
        QCOMPARE(renamed.at(0).at(2).toString(), QStringLiteral("丙"));
        QCOMPARE(view.ItemAt(4)->text(0), QStringLiteral("乙"));  // until the rename is done
        // SetNodeText applies the rename without a second nodeRenamed, and library 4 keeps its
        // check beside the saved check on 1.
        view.SetNodeText(view.ItemAt(4), QStringLiteral("丙"));
        QCOMPARE(renamed.count(), 1);
        QCOMPARE(view.CheckedIndices(), (std::vector<int>{1, 4}));
    }

    void toolbarStatesFollowTheSelectedNode() {
        LibraryToolbar bar(LibraryKind::Element);
        // Buttons are looked up by number; the element toolbar has no button 3.
        QCOMPARE(bar.Button(13)->text(), QStringLiteral("时间"));
        QVERIFY(bar.Button(3) == nullptr);
        bar.ShowStateFor(TreeItemKind::Root);
        QVERIFY(!bar.Button(kDeleteButton)->isEnabled());
        QVERIFY(bar.Button(kNewButton)->isEnabled() && bar.Button(kFindButton)->isEnabled());
        QVERIFY(!bar.Button(kSaveButton)->isEnabled() && !bar.Button(12)->isEnabled());
        bar.ShowStateFor(TreeItemKind::Library);
        QVERIFY(bar.Button(kDeleteButton)->isEnabled() && !bar.Button(kPasteButton)->isEnabled());
        bar.ShowStateFor(TreeItemKind::Entry);
        QVERIFY(bar.Button(kSaveButton)->isEnabled() && bar.Button(13)->isEnabled());
        // Button 10 stands for type 1, so clicking it moves the press away from type 2.
        bar.PressTypeButton(2);
        QCOMPARE(bar.PressedType(), std::optional<int>(2));
        bar.Button(10)->click();
        QCOMPARE(bar.PressedType(), std::optional<int>(1));  // one pressed at a time
        bar.ShowStateFor(TreeItemKind::Library);
        QCOMPARE(bar.PressedType(), std::nullopt);  // released when no element is shown
        QCOMPARE(AccessibleNameOf(bar.Button(kNewButton)), QStringLiteral("新建"));

        // The template toolbar has its own set: button 11 with this tooltip, and no button 13.
        LibraryToolbar templates(LibraryKind::Template);
        QCOMPARE(templates.Button(11)->toolTip(),
                 QStringLiteral("根据模板的【】词条创建到元素列表"));
        QVERIFY(templates.Button(13) == nullptr);
    }
};

QTEST_MAIN(LibraryTreeViewTest)
#include "test_library_tree_view.moc"
