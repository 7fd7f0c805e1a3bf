/*
 * Tests the window that lists deleted library entries and brings them back, driving it through a
 * real CorePanel. Entries are deleted with DeleteNode, the window is opened from the first item of
 * the toolbar's delete menu, rows are picked through the table's selection model, and 按钮恢复 is
 * clicked. Results are checked in every place they should show up: the rows left in the list, the
 * count in the title, the tree's children, the panel's deleted list, the library store and the
 * element index. Message boxes go to the fixture's prompter, whose texts are read by kind and
 * whose answers are queued before the click. Files the window would open are collected in
 * m_opened.
 */
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "core/library/element_index.h"
#include "core/textio/text_files.h"
#include "gui/common/text_input_dialog.h"
#include "gui/corepanel/library_toolbar.h"
#include "gui/corepanel/restore_deleted_window.h"
#include "panel_fixture.h"

using namespace proseloom;
using namespace proseloom::panel_fixture;

namespace {

// Reads a cell's display text straight from the model, whatever the view shows.
QString Cell(RestoreDeletedWindow& window, int row, int column) {
    return window.List()->model()->index(row, column).data().toString();
}

QStringList Names(RestoreDeletedWindow& window) {
    QStringList names;
    for (int row = 0; row < window.List()->model()->rowCount(); ++row)
        names << Cell(window, row, 0);
    return names;
}

// Replaces the selection with whole rows; an empty list leaves nothing selected.
void SelectRows(RestoreDeletedWindow& window, std::initializer_list<int> rows) {
    QTableView* list = window.List();
    list->clearSelection();
    for (int row : rows)
        list->selectionModel()->select(list->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Opens the window from the toolbar's 删除 drop-down, as a person does.
RestoreDeletedWindow* OpenFromToolbar(CorePanel& panel, LibraryKind kind) {
    // An empty menu means there is nothing to open. The first action is the one that opens the
    // window, which is then found as a child of the panel.
    QMenu* menu = panel.Toolbar(kind)->DeleteMenu();
    if (menu->actions().isEmpty()) return nullptr;
    menu->actions().first()->trigger();
    return panel.findChild<RestoreDeletedWindow*>();
}

}  // namespace

class RestoreDeletedWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<PanelData> m_data;
    // Paths the window asked to open, collected so that nothing is actually opened.
    QStringList m_opened;

    // Deletes the templates 其他 (in 空库), 内页 and 首页 in the panel and opens the restore
    // window: it lists 首页, 内页, 其他.
    RestoreDeletedWindow* DeleteThreeAndOpen(CorePanel& panel) {
        // Deleting from the highest index down keeps the lower indices pointing at the same nodes,
        // so 5, 3 and 2 stay 其他, 内页 and 首页.
        for (int index : {5, 3, 2}) {
            Select(panel, T, index);
            panel.DeleteNode(T);
        }
        RestoreDeletedWindow* window = OpenFromToolbar(panel, T);
        // Swaps in a file opener that only records the path, so writing out content opens nothing.
        if (window) window->SetFileOpener([this](const QString& path) { m_opened << path; });
        return window;
    }

private slots:
    void init() {
        m_data = std::make_unique<PanelData>();
        // Adds 其他 to 空库 before any panel is made, so every panel in the test shows it. The
        // template tree then reads 0 root, 1 the first library with 首页 at 2 and 内页 at 3, 4 空库 and
        // 5 其他.
        LibraryStore templates;
        QVERIFY(templates.Open(TemplateStoreFolder(m_data->Folder())));
        QVERIFY(templates.SelectLibrary("空库"));
        QVERIFY(templates.AddTemplateRecord({"其他", "另一个模板"}));
        m_opened.clear();
    }
    void cleanup() { m_data.reset(); }

    void listShowsNameLibrarySizeAndPreview() {
        auto panel = m_data->MakePanel();
        QVERIFY(panel);
        RestoreDeletedWindow* window = DeleteThreeAndOpen(*panel);
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("恢复已删除的模板（3 个，双击可预览内容）"));
        QCOMPARE(Names(*window), L({u"首页", u"内页", u"其他"}));
        // Column 1 holds the library, column 2 the stored size and column 3 the text preview.
        QCOMPARE(Cell(*window, 0, 1), QStringLiteral("模板库"));
        // 【北京】欢迎你: seven characters of two GB18030 bytes each.
        QCOMPARE(Cell(*window, 0, 2), QStringLiteral("14 B"));
        QCOMPARE(Cell(*window, 0, 3), QStringLiteral("【北京】欢迎你"));
        const QStringList headers = L({u"名称", u"所在库", u"长度", u"内容预览"});
        for (int column = 0; column < headers.size(); ++column)
            QCOMPARE(window->List()->model()->headerData(column, Qt::Horizontal).toString(),
                     headers[column]);
    }

    // An entry deleted before its library was renamed goes back into the renamed library.
    void restoreAfterTheLibraryWasRenamed() {
        auto panel = m_data->MakePanel();
        QVERIFY(panel);
        Select(*panel, T, 5);  // 其他 in 空库
        panel->DeleteNode(T);
        // Node 4 is 空库. The panel handles setting its text as a rename, so the node keeps the new
        // caption and the restore lands in 新库 in the store.
        QTreeWidgetItem* library = panel->Tree(T)->ItemAt(4);
        QCOMPARE(library->text(0), QStringLiteral("空库"));
        library->setText(0, QStringLiteral("新库"));  // what a label edit does
        QCOMPARE(panel->Tree(T)->ItemAt(4)->text(0), QStringLiteral("新库"));
        RestoreDeletedWindow* window = OpenFromToolbar(*panel, T);
        QVERIFY(window);
        QCOMPARE(Names(*window), L({u"其他"}));
        SelectRows(*window, {0});
        Click(*window, "按钮恢复");
        QCOMPARE(m_data->Texts("inform"), L({u"恢复完毕！"}));
        LibraryStore& store = panel->Data().Store(T);
        QVERIFY(store.SelectLibrary("新库"));
        QVERIFY(store.NameExists("其他", false));
    }

    void restoreWithoutSelectionOnlyHints() {
        auto panel = m_data->MakePanel();
        QVERIFY(panel);
        RestoreDeletedWindow* window = DeleteThreeAndOpen(*panel);
        QVERIFY(window);
        // With no row selected, only a hint is shown. The list keeps its three rows and library 1
        // stays empty.
        Click(*window, "按钮恢复");
        QCOMPARE(m_data->Texts("inform").size(), 1);
        QVERIFY(m_data->Texts("inform").first().startsWith(
            QStringLiteral("请选定至少一个要恢复的项目！")));
        QCOMPARE(Names(*window).size(), 3);
        QCOMPARE(Children(*panel, T, 1), QStringList());
    }

    // Two rows come back into the library, the tree and the store; the third stays listed.
    void restoreTwoRowsBringsThemBack() {
        auto panel = m_data->MakePanel();
        QVERIFY(panel);
        RestoreDeletedWindow* window = DeleteThreeAndOpen(*panel);
        QVERIFY(window);
        SelectRows(*window, {0, 1});
        Click(*window, "按钮恢复");
        QCOMPARE(m_data->Texts("inform"), L({u"恢复完毕！"}));
        QCOMPARE(Names(*window), L({u"其他"}));
        QCOMPARE(window->windowTitle(), QStringLiteral("恢复已删除的模板（1 个，双击可预览内容）"));
        // The test does not fix the order in which restored nodes appear, hence the sort.
        QStringList children = Children(*panel, T, 1);
        children.sort();
        QCOMPARE(children, L({u"内页", u"首页"}));
        // Only 其他 is left in the panel's list of deleted entries.
        QCOMPARE(panel->DeletedEntries(T).size(), std::size_t{1});
        LibraryStore& store = panel->Data().Store(T);
        QVERIFY(store.SelectLibrary(kFirstTemplateLibrary));
        QVERIFY(store.NameExists("首页", false));
        QVERIFY(store.NameExists("内页", false));
        // Opening again lists what is still deleted.
        window = OpenFromToolbar(*panel, T);
        QCOMPARE(Names(*window), L({u"其他"}));
    }

    // An entry deleted while the window is open stays in the area's list after a restore from
    // the window's older list, so it can be restored later.
    void entryDeletedWhileOpenStaysRestorable() {
        auto panel = m_data->MakePanel();
        QVERIFY(panel);
        Select(*panel, T, 2);  // 首页
        panel->DeleteNode(T);
        RestoreDeletedWindow* window = OpenFromToolbar(*panel, T);
        QVERIFY(window);
        Select(*panel, T, 2);  // 内页, now second in the tree
        panel->DeleteNode(T);
        // The window was opened before 内页 was deleted, so its list holds only 首页. Restoring
        // everything in it must not drop 内页 from the panel's list.
        window->SelectAll();
        Click(*window, "按钮恢复");
        QCOMPARE(Children(*panel, T, 1), L({u"首页"}));
        window = OpenFromToolbar(*panel, T);
        QCOMPARE(Names(*window), L({u"内页"}));
    }

    // Delete 北京, add a new 北京, restore the old one: the window asks whether to rename it or
    // leave it; the new 北京 stays the one the index finds.
    void restoreOntoALiveNameAsks_data() {
        QTest::addColumn<int>("answer");
        // Yes brings the entry back under a new name, No skips it, and Cancel stops without any
        // report.
        QTest::newRow("rename") << static_cast<int>(Answer::Yes);
        QTest::newRow("skip") << static_cast<int>(Answer::No);
        QTest::newRow("cancel") << static_cast<int>(Answer::Cancel);
    }
    void restoreOntoALiveNameAsks() {
        QFETCH(int, answer);
        auto panel = m_data->MakePanel();
        QVERIFY(panel);
        Select(*panel, E, 2);  // 北京
        panel->DeleteNode(E);
        LibraryStore& store = panel->Data().Store(E);
        QVERIFY(store.SelectLibrary(kFirstElementLibrary));
        QVERIFY(
            store.AddElementRecord({"北京", "新的", 0, InitialElementParams(ElementType::Text)}));
        // The new 北京 is appended, so the record count is its record number. The tree and index are
        // then told about it, which is why the index maps 北京 to fresh further down.
        const int fresh = store.RecordCount();
        QVERIFY(panel->AddEntryNodes(E, std::string(kFirstElementLibrary),
                                     {{fresh, 0, "北京", 0, false}}));
        panel->EntriesAdded(E);
        RestoreDeletedWindow* window = OpenFromToolbar(*panel, E);
        QVERIFY(window);
        window->SelectAll();
        // The answer is queued before the click, so the prompter can give it when the window asks.
        m_data->prompter.answers << static_cast<Answer>(answer);
        Click(*window, "按钮恢复");
        QCOMPARE(m_data->Texts("yesnocancel").size(), 1);
        QVERIFY(m_data->Texts("yesnocancel").first().contains(QStringLiteral("北京（元素库）")));
        // Whatever the answer, 北京 in the index stays the new record.
        QCOMPARE(panel->Index().FindElement("北京")->recordNumber, fresh);
        QVERIFY(store.SelectLibrary(kFirstElementLibrary));
        // Yes brings old record 1 back as 北京 (恢复) at the head of library 1, ahead of 甲 and the new
        // 北京.
        if (answer == static_cast<int>(Answer::Yes)) {
            QCOMPARE(m_data->Texts("inform"), L({u"恢复完毕！"}));
            QCOMPARE(Names(*window), QStringList());
            // Back in its stored place, under its new name.
            QCOMPARE(Children(*panel, E, 1), L({u"北京 (恢复)", u"甲", u"北京"}));
            QCOMPARE(panel->Index().FindElement("北京 (恢复)")->recordNumber, 1);
            QVERIFY(store.NameExists("北京 (恢复)", false));
            return;
        }
        // No and Cancel both leave the row listed and the tree unchanged. Only No reports success,
        // with a count of skipped names; Cancel reports nothing.
        QCOMPARE(Names(*window), L({u"北京"}));
        QCOMPARE(Children(*panel, E, 1), L({u"甲", u"北京"}));
        QVERIFY(!store.NameExists("北京 (恢复)", true));
        QCOMPARE(m_data->Texts("inform"),
                 answer == static_cast<int>(Answer::No)
                     ? L({u"恢复完毕！\r\n跳过了 1 个与现有的同名的元素。"})
                     : QStringList());
    }

    // A restored element is found by the index again, so references to it are known.
    void restoredElementJoinsTheIndex() {
        auto panel = m_data->MakePanel();
        QVERIFY(panel);
        Select(*panel, E, 2);  // 北京
        panel->DeleteNode(E);
        QVERIFY(!panel->Index().FindElement("北京"));
        RestoreDeletedWindow* window = OpenFromToolbar(*panel, E);
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("恢复已删除的元素（1 个，双击可预览内容）"));
        window->SelectAll();
        Click(*window, "按钮恢复");
        QVERIFY(panel->Index().FindElement("北京"));
        QVERIFY(Children(*panel, E, 1).contains(QStringLiteral("北京")));
    }

    // The record vanished (another program purged the library): the restore says so and the row
    // stays; nothing reports success.
    void restoreOfAPurgedRecordFails() {
        auto panel = m_data->MakePanel();
        QVERIFY(panel);
        RestoreDeletedWindow* window = DeleteThreeAndOpen(*panel);
        QVERIFY(window);
        {
            // A second store on the same folder purges the first template library without the
            // panel knowing, removing two records.
            LibraryStore other;
            QVERIFY(other.Open(TemplateStoreFolder(m_data->Folder())));
            int removed = 0;
            QVERIFY(other.PurgeLibrary(kFirstTemplateLibrary, &removed));
            QCOMPARE(removed, 2);
        }
        SelectRows(*window, {0});
        // Restoring 首页 now fails. A warning names it, no success is shown, and all three rows and
        // an empty library 1 remain.
        Click(*window, "按钮恢复");
        QVERIFY(!m_data->Texts("inform").contains(QStringLiteral("恢复完毕！")));
        QCOMPARE(m_data->Texts("warn").size(), 1);
        QVERIFY(m_data->Texts("warn").first().contains(QStringLiteral("首页")));
        QCOMPARE(Names(*window).size(), 3);
        QCOMPARE(Children(*panel, T, 1), QStringList());
    }

    // The library's node is gone from the tree: the row stays listed.
    void entryWithoutLibraryNodeStays() {
        auto panel = m_data->MakePanel();
        QVERIFY(panel);
        RestoreDeletedWindow* window = DeleteThreeAndOpen(*panel);
        QVERIFY(window);
        // SetNodeText changes only the library node's caption and raises no rename, so no tree
        // node still shows the library the rows belong to.
        Select(*panel, T, 0);
        panel->Tree(T)->SetNodeText(panel->Tree(T)->ItemAt(1), QStringLiteral("别的库"));
        SelectRows(*window, {0});
        Click(*window, "按钮恢复");
        QCOMPARE(Names(*window).size(), 3);
        QCOMPARE(m_data->Texts("warn").size(), 1);
    }

    // Double click shows the text dialog; Alt+double click and the menu item write the whole
    // content to 已删除内容 and open it. Each way is also a context-menu item.
    void previewByClickAndByMenu_data() {
        QTest::addColumn<bool>("byMenu");
        QTest::addColumn<bool>("withAlt");
        QTest::newRow("double click") << false << false;
        QTest::newRow("Alt+double click") << false << true;
        QTest::newRow("menu 预览内容") << true << false;
        QTest::newRow("menu 写出全部内容") << true << true;
    }
    void previewByClickAndByMenu() {
        QFETCH(bool, byMenu);
        QFETCH(bool, withAlt);
        auto panel = m_data->MakePanel();
        QVERIFY(panel);
        LibraryStore& store = panel->Data().Store(T);
        QVERIFY(store.SelectLibrary(kFirstTemplateLibrary));
        // Record 1 of the first library (node 2, 首页) gets a name with a colon and a two-line CRLF
        // content. The node caption is changed to match, so the list's first row reads a:b.
        QVERIFY(store.WriteTextField(kTemplateNameField, "a:b", 1));
        QVERIFY(store.WriteTextField(kTemplateContentField, "第一行\r\n第二行", 1));
        panel->Tree(T)->SetNodeText(panel->Tree(T)->ItemAt(2), QStringLiteral("a:b"));
        RestoreDeletedWindow* window = DeleteThreeAndOpen(*panel);
        QVERIFY(window);
        QCOMPARE(Cell(*window, 0, 0), QStringLiteral("a:b"));
        // QTest sends both clicks with no modifier, so the Alt state the window sees comes from
        // this source instead.
        window->SetModifierSource([withAlt] { return withAlt ? Qt::AltModifier : Qt::NoModifier; });
        QString prompt;
        QString shown;
        if (!withAlt)
            QTimer::singleShot(0, [&] {
                auto* dialog = qobject_cast<TextInputDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                prompt = dialog->findChild<QLabel*>(QStringLiteral("编辑框提示"))->text();
                shown = dialog->Text();
                dialog->Cancel();
            });
        QTableView* list = window->List();
        list->setCurrentIndex(list->model()->index(0, 0));
        if (byMenu) {
            const char* item = withAlt ? "菜单写出" : "菜单预览";
            window->ContextMenu()->findChild<QAction*>(QString::fromUtf8(item))->trigger();
        } else {
            const QRect cell = list->visualRect(list->model()->index(0, 0));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        }
        if (!withAlt) {
            QCOMPARE(prompt, QStringLiteral("a:b的内容预览："));
            QCOMPARE(shown, QStringLiteral("第一行\r\n第二行"));
            QVERIFY(m_opened.isEmpty());
            return;
        }
        // Written-out content goes to 已删除内容 under the panel's folder, named 模板_ plus the entry
        // name with ':' turned into '：' plus 的内容.txt, and is read back as GBK.
        const QString path = m_data->dir.path() + QStringLiteral("/已删除内容/模板_a：b的内容.txt");
        QCOMPARE(m_opened, QStringList{path});
        ReadTextResult read = ReadTextFile(path.toStdString(), TextEncoding::Gbk);
        QCOMPARE(QString::fromStdString(read.text), QStringLiteral("第一行\r\n第二行"));
    }

    // An element kept in an overflow file previews its text, not the overflow marker.
    void overflowElementPreviewsItsText() {
        auto panel = m_data->MakePanel();
        QVERIFY(panel);
        LibraryStore& store = panel->Data().Store(E);
        QVERIFY(store.SelectLibrary(kFirstElementLibrary));
        // kOverflowLimit plus 10 bytes pushes the content into an overflow file. The text starts
        // with 开头, so a real preview can be told apart from the marker.
        const std::string big = "开头" + std::string(kOverflowLimit + 10, 'x');
        QVERIFY(store.WriteElementFields(1, big, 0, InitialElementParams(ElementType::Text)));
        Select(*panel, E, 2);  // 北京
        panel->DeleteNode(E);
        RestoreDeletedWindow* window = OpenFromToolbar(*panel, E);
        QVERIFY(window);
        QVERIFY(Cell(*window, 0, 3).startsWith(QStringLiteral("开头xxx")));
        // The preview is cut at 500 characters.
        QCOMPARE(Cell(*window, 0, 3).size(), 500);
        QCOMPARE(Cell(*window, 0, 2), QStringLiteral("1 MB"));
    }
};

QTEST_MAIN(RestoreDeletedWindowTest)
#include "test_restore_deleted_window.moc"
