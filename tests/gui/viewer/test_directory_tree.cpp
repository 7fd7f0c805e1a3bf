/*
 * Drives a DirectoryTree widget with Qt Test inside a throwaway home built by ViewerPlace. The
 * tests check the order of the roots, which root a navigated path lands under, and the 虚拟夹 list.
 * They also cover new-folder, rename and delete handling, settings that outlive the widget, and
 * the volume list built from mount facts. init gives each test a fresh place and an empty
 * RecordingPrompter, with a ScopedPrompter made over it, so tests can queue answers and count the
 * questions and warnings the tree raises. MakeTree builds and shows the widget, and keys such as
 * F1, F2, F9, Delete and Insert are sent the way a user would press them.
 */
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "core/viewer/home_trash.h"
#include "gui/support/recording_prompter.h"
#include "gui/viewer/directory_tree.h"
#include "gui/viewer/mounted_volumes.h"
#include "viewer_fixture.h"

using namespace proseloom;

namespace {

// Gathers the column-0 text of the direct children only, in model order, so a QCOMPARE checks both
// which folders are listed and in what order; grandchildren are not visited.
QStringList ChildTexts(QTreeWidgetItem* item) {
    QStringList texts;
    for (int i = 0; i < item->childCount(); ++i) texts << item->child(i)->text(0);
    return texts;
}

// Climbs parent() until it is null, so a node at any depth can be matched to its top-level root by
// that root's text.
QTreeWidgetItem* TopOf(QTreeWidgetItem* item) {
    while (item->parent()) item = item->parent();
    return item;
}

}  // namespace

class DirectoryTreeTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function, so each test starts with a new temporary home and no
    // recorded calls; the ScopedPrompter is made last because it is built over the recorder.
    void init() {
        m_place = std::make_unique<ViewerPlace>();
        m_prompter = std::make_unique<RecordingPrompter>();
        m_scoped = std::make_unique<ScopedPrompter>(*m_prompter);
    }

    // Tears down in the reverse order of init, the scope before the recorder it was built over;
    // m_place is simply replaced by the next init.
    void cleanup() {
        m_scoped.reset();
        m_prompter.reset();
    }

    void rootsInOrder() {
        auto tree = MakeTree();
        QStringList roots;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) roots << tree->topLevelItem(i)->text(0);
        QCOMPARE(roots, (QStringList{QStringLiteral("桌面"), QStringLiteral("我的文档"),
                                     QStringLiteral("我的电脑"), QStringLiteral("系统夹"),
                                     QStringLiteral("虚拟夹")}));
        QTreeWidgetItem* computer = tree->Root(NodeKind::Computer);
        QVERIFY(computer->isExpanded());
        QVERIFY(computer->childCount() >= 1);
        // QVERIFY2 prints the actual volume text on failure; the " (/)" ending reflects that "/"
        // is always the first volume (see volumesFromMounts).
        QVERIFY2(computer->child(0)->text(0).endsWith(QStringLiteral(" (/)")),
                 qPrintable(computer->child(0)->text(0)));
        // The special roots refuse a tick; folders take one.
        QVERIFY(!(computer->flags() & Qt::ItemIsUserCheckable));
        QVERIFY(tree->Root(NodeKind::Desktop)->flags() & Qt::ItemIsUserCheckable);
    }

    // A path goes under 桌面 only when it lies within the desktop folder, whole components
    // compared; a trailing "/" changes nothing.
    void navigateChoosesTheRoot_data() {
        // relative is joined under the fixture root and root is the expected top-level text. The
        // "desktop2" row checks whole-component matching: "家/Desktop2/x" starts with the same
        // characters as the desktop folder but is not inside it, so it must fall under 我的电脑.
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("root");
        QTest::newRow("desktop") << QStringLiteral("家/Desktop/文章/下层")
                                 << QStringLiteral("桌面");
        QTest::newRow("trailing slash")
            << QStringLiteral("家/Desktop/文章/下层/") << QStringLiteral("桌面");
        QTest::newRow("desktop2") << QStringLiteral("家/Desktop2/x") << QStringLiteral("我的电脑");
        QTest::newRow("documents")
            << QStringLiteral("家/Documents/稿") << QStringLiteral("我的文档");
    }

    void navigateChoosesTheRoot() {
        QFETCH(QString, relative);
        QFETCH(QString, root);
        const QString folder = m_place->Folder(relative);
        auto tree = MakeTree();
        // For the trailing-slash row the path handed to Navigate ends in '/', while the
        // expectations below use QDir::cleanPath. The tree must therefore report the same node and
        // path with or without the slash.
        QVERIFY(tree->Navigate(ViewerPlace::Raw(relative.endsWith(u'/') ? folder + u'/' : folder)));
        QCOMPARE(TopOf(tree->currentItem())->text(0), root);
        // SelectedPath is compared with the cleaned form, and the current node's text must be the
        // folder's last component, e.g. "下层".
        QCOMPARE(QString::fromStdString(tree->SelectedPath()), QDir::cleanPath(folder));
        QCOMPARE(tree->currentItem()->text(0), QFileInfo(QDir::cleanPath(folder)).fileName());
    }

    // F9 keeps a folder under 虚拟夹; such an entry cannot be deleted (Delete does nothing),
    // only removed from the list with Insert, and the folder stays.
    void virtualFoldersAddAndRemove() {
        const QString folder = m_place->Folder(QStringLiteral("收藏/稿件"));
        auto tree = MakeTree();
        QVERIFY(tree->Navigate(ViewerPlace::Raw(folder)));
        // F9 adds the current folder to 虚拟夹. CloseEditor then escapes any name editor and waits
        // for it to close, so the entry keeps its default name, the folder's own name 稿件.
        QTest::keyClick(tree.get(), Qt::Key_F9);
        CloseEditor(*tree);
        QTreeWidgetItem* entry = tree->currentItem();
        QCOMPARE(entry->parent(), tree->Root(NodeKind::VirtualFolders));
        QCOMPARE(entry->text(0), QStringLiteral("稿件"));
        // The kept entry is stored as the raw encoded path and is the last item of
        // Settings().virtualFolders.
        QCOMPARE(tree->Settings().virtualFolders.back().path, ViewerPlace::Raw(folder));
        QVERIFY(ChildTexts(entry->parent()).contains(QStringLiteral("本程序所在目录")));

        // For a 虚拟夹 entry, PrepareMenuFor hands back the tree's LocalMenu with 删除 and 加入虚拟夹
        // disabled and 移除 visible.
        QMenu* menu = tree->PrepareMenuFor(entry);
        QCOMPARE(menu, tree->LocalMenu());
        QVERIFY(!Item(menu, "删除")->isEnabled());
        QVERIFY(Item(menu, "移除")->isVisible());
        QVERIFY(!Item(menu, "加入虚拟夹")->isEnabled());
        // Delete on a kept entry must not even ask: the prompter records no call and the folder is
        // still on disk.
        QTest::keyClick(tree.get(), Qt::Key_Delete);
        QCOMPARE(m_prompter->calls.size(), 0);
        QVERIFY(QDir(folder).exists());

        // The recorder hands out queued answers in order; this single Yes confirms the removal
        // question that Insert raises.
        m_prompter->answers = {Answer::Yes};
        QTest::keyClick(tree.get(), Qt::Key_Insert);
        QCOMPARE(m_prompter->calls.size(), 1);
        QVERIFY(
            m_prompter->calls[0].text.startsWith(QStringLiteral("确定要移除虚拟子夹<稿件>吗？")));
        QVERIFY(!ChildTexts(tree->Root(NodeKind::VirtualFolders)).contains(QStringLiteral("稿件")));
        QVERIFY(QDir(folder).exists());
        // After removal the list entry is gone, the folder stays on disk, and the last settings
        // slot holds an empty path.
        QVERIFY(tree->Settings().virtualFolders.back().path.empty());
    }

    // The data folder's own entry: 删除 disabled there too.
    void dataFolderEntryCannotBeDeleted() {
        auto tree = MakeTree();
        QTreeWidgetItem* root = tree->Root(NodeKind::VirtualFolders);
        root->setExpanded(true);
        // With nothing kept yet, 本程序所在目录 is the only child of 虚拟夹.
        QCOMPARE(ChildTexts(root), QStringList{QStringLiteral("本程序所在目录")});
        tree->setCurrentItem(root->child(0));
        // Both the menu state and the Delete key are checked: 删除 is disabled, and the key leaves
        // m_place->data in place without any prompt.
        QVERIFY(!Item(tree->PrepareMenuFor(root->child(0)), "删除")->isEnabled());
        QTest::keyClick(tree.get(), Qt::Key_Delete);
        QVERIFY(QDir(m_place->data).exists());
        QCOMPARE(m_prompter->calls.size(), 0);
    }

    // The folders kept and the hidden kinds come back with the next tree.
    void settingsKeptAcrossARestart() {
        // 父 holds one dot-named and one ordinary folder, so the 隐藏文件夹 filter has something to
        // hide.
        const QString parent = m_place->Folder(QStringLiteral("父"));
        m_place->Folder(QStringLiteral("父/.隐藏"));
        m_place->Folder(QStringLiteral("父/可见"));
        {
            // The inner scope destroys the first tree, so the second MakeTree can see only what
            // the first one saved under the fixture's HOME.
            auto tree = MakeTree();
            // Triggering 隐藏文件夹 checks it and hides dot-named folders, which is why 父 lists only
            // 可见.
            Item(tree->TreeMenu(), "隐藏文件夹")->trigger();
            QVERIFY(tree->Navigate(ViewerPlace::Raw(parent)));
            tree->currentItem()->setExpanded(true);
            QCOMPARE(ChildTexts(tree->currentItem()), QStringList{QStringLiteral("可见")});
            QTest::keyClick(tree.get(), Qt::Key_F9);
            CloseEditor(*tree);
        }
        auto tree = MakeTree();
        // After the rebuild the check mark, the filter and the kept 父 entry have all come back.
        QVERIFY(Item(tree->TreeMenu(), "隐藏文件夹")->isChecked());
        QVERIFY(tree->Navigate(ViewerPlace::Raw(parent)));
        tree->currentItem()->setExpanded(true);
        QCOMPARE(ChildTexts(tree->currentItem()), QStringList{QStringLiteral("可见")});
        QTreeWidgetItem* kept = tree->Root(NodeKind::VirtualFolders);
        kept->setExpanded(true);
        QCOMPARE(ChildTexts(kept),
                 (QStringList{QStringLiteral("本程序所在目录"), QStringLiteral("父")}));
        // Hidden roots stay hidden too.
        Item(tree->TreeMenu(), "我的文档")->trigger();
        // Triggering a root's own item in TreeMenu hides that root, so Root returns null. The
        // hidden state survives a rebuild, and a second trigger restores the root.
        QVERIFY(!tree->Root(NodeKind::Documents));
        tree.reset();
        tree = MakeTree();
        QVERIFY(!tree->Root(NodeKind::Documents));
        Item(tree->TreeMenu(), "我的文档")->trigger();
        QVERIFY(tree->Root(NodeKind::Documents));
        // Unchecked again, the hidden folder is back after the rebuild.
        Item(tree->TreeMenu(), "隐藏文件夹")->trigger();
        QVERIFY(tree->Navigate(ViewerPlace::Raw(parent)));
        tree->currentItem()->setExpanded(true);
        QCOMPARE(ChildTexts(tree->currentItem()),
                 (QStringList{QStringLiteral(".隐藏"), QStringLiteral("可见")}));
    }

    void newFolderTakesTheFirstFreeNumber() {
        const QString parent = m_place->Folder(QStringLiteral("新建"));
        // With "新文件夹 1" and "新文件夹 3" already present, 2 is the lowest free number; F1 on a folder
        // makes that folder on disk and selects its node.
        m_place->Folder(QStringLiteral("新建/新文件夹 1"));
        m_place->Folder(QStringLiteral("新建/新文件夹 3"));
        auto tree = MakeTree();
        QVERIFY(tree->Navigate(ViewerPlace::Raw(parent)));
        QTest::keyClick(tree.get(), Qt::Key_F1);
        QVERIFY(QDir(parent + QStringLiteral("/新文件夹 2")).exists());
        QCOMPARE(tree->currentItem()->text(0), QStringLiteral("新文件夹 2"));
        // The user types its name straight away.
        TypeIntoEditor(*tree, QStringLiteral("第二章"));
        QVERIFY(QDir(parent + QStringLiteral("/第二章")).exists());
        QCOMPARE(tree->currentItem()->text(0), QStringLiteral("第二章"));
    }

    // A folder is never renamed onto another or out of its parent; the node keeps its text.
    void folderRenameRefusals_data() {
        // Each row is a name the rename must refuse: one is the name of the existing sibling 空的,
        // and the other contains a slash that leads out of 改名.
        QTest::addColumn<QString>("typed");
        QTest::newRow("existing empty folder") << QStringLiteral("空的");
        QTest::newRow("slash") << QStringLiteral("../出去");
    }

    void folderRenameRefusals() {
        QFETCH(QString, typed);
        const QString folder = m_place->Folder(QStringLiteral("改名/原来"));
        m_place->Folder(QStringLiteral("改名/空的"));
        auto tree = MakeTree();
        QVERIFY(tree->Navigate(ViewerPlace::Raw(folder)));
        QTest::keyClick(tree.get(), Qt::Key_F2);
        TypeIntoEditor(*tree, typed);
        // A refused commit gives exactly one "warn" call, the node keeps 原来, and neither folder is
        // touched.
        QCOMPARE(m_prompter->calls.size(), 1);
        QCOMPARE(m_prompter->calls[0].kind, QStringLiteral("warn"));
        QCOMPARE(tree->currentItem()->text(0), QStringLiteral("原来"));
        QVERIFY(QDir(folder).exists());
        QVERIFY(QDir(m_place->root.filePath(QStringLiteral("改名/空的"))).exists());
    }

    // Delete sends a folder to the trash after a question; the data folder is refused.
    void deleteFolder() {
        const QString folder = m_place->Folder(QStringLiteral("删/旧稿"));
        // The folder gets a file so the trash copy can be checked by its content.
        m_place->Write(folder + QStringLiteral("/a.txt"), "a");
        auto tree = MakeTree();
        QVERIFY(tree->Navigate(ViewerPlace::Raw(folder)));
        m_prompter->answers = {Answer::Yes};
        // One Yes answers the confirmation. The folder moves to files/旧稿 under the trash folder
        // with a.txt intact, and the selection falls back to the parent 删.
        QTest::keyClick(tree.get(), Qt::Key_Delete);
        QVERIFY(!QDir(folder).exists());
        QCOMPARE(ViewerPlace::Read(m_place->trash + QStringLiteral("/files/旧稿/a.txt")),
                 QByteArray("a"));
        QCOMPARE(tree->currentItem()->text(0), QStringLiteral("删"));

        QVERIFY(tree->Navigate(ViewerPlace::Raw(m_place->data)));
        m_prompter->answers = {Answer::Yes};
        // Even with a Yes queued, the data folder stays; the last call is a warning starting with
        // 删除失败！.
        QTest::keyClick(tree.get(), Qt::Key_Delete);
        QVERIFY(QDir(m_place->data).exists());
        QCOMPARE(m_prompter->calls.last().kind, QStringLiteral("warn"));
        QVERIFY(m_prompter->calls.last().text.startsWith(QStringLiteral("删除失败！")));
    }

    // Volume labels are not changed from here: said plainly, the node keeps its text.
    void volumeLabelRefused() {
        auto tree = MakeTree();
        QTreeWidgetItem* volume = tree->Root(NodeKind::Computer)->child(0);
        const QString text = volume->text(0);
        tree->setCurrentItem(volume);
        QTest::keyClick(tree.get(), Qt::Key_F2);
        // F2 on a volume gives one warning and opens no editor, so the label text is unchanged.
        QCOMPARE(m_prompter->calls.size(), 1);
        QCOMPARE(m_prompter->calls[0].kind, QStringLiteral("warn"));
        QVERIFY(!Editor(*tree));
        QCOMPARE(volume->text(0), text);
    }

    void aboutAndTicks() {
        const QString parent = m_place->Folder(QStringLiteral("勾/一"));
        m_place->Folder(QStringLiteral("勾/二"));
        auto tree = MakeTree();
        tree->setCurrentItem(tree->Root(NodeKind::VirtualFolders));
        // F1 on the 虚拟夹 root shows its about text instead of making a folder as F1 does on an
        // ordinary folder, and the SpecialMenu's 关于 item carries the root's name.
        QTest::keyClick(tree.get(), Qt::Key_F1);
        QVERIFY(m_prompter->calls[0].text.startsWith(QStringLiteral("********** 关于虚拟夹")));
        QCOMPARE(Item(tree->SpecialMenu(), "关于")->text(), QStringLiteral("关于 虚拟夹"));
        QVERIFY(tree->Navigate(ViewerPlace::Raw(m_place->root.filePath(QStringLiteral("勾")))));
        // 批量打勾 ticks every loaded child of the current node but not the node itself; the count of
        // 2 confirms both 一 and 二 were listed.
        Item(tree->PrepareMenuFor(tree->currentItem()), "批量打勾")->trigger();
        for (int i = 0; i < tree->currentItem()->childCount(); ++i)
            QCOMPARE(tree->currentItem()->child(i)->checkState(0), Qt::Checked);
        QCOMPARE(tree->currentItem()->childCount(), 2);
        QCOMPARE(tree->currentItem()->checkState(0), Qt::Unchecked);
    }

    // Only block devices and network shares are volumes; "/" always comes first.
    void volumesFromMounts() {
        // The first field of each row becomes the volume's mountPath and the last becomes its
        // label, as the checks show. The proc, loop/squashfs and fuse rows must be dropped, and
        // the repeated /home row must appear only once.
        const std::vector<MountFacts> mounts = {
            {"/proc", "proc", "proc", ""},
            {"/home", "/dev/sda2", "ext4", "家"},
            {"/snap/core/1", "/dev/loop3", "squashfs", ""},
            {"/run/user/0/doc", "portal", "fuse.portal", ""},
            {"/media/u/U盘", "/dev/sdb1", "vfat", "U盘"},
            {"/mnt/share", "//server/share", "cifs", ""},
            {"/", "/dev/sda1", "ext4", "系统"},
            {"/home", "/dev/sda2", "ext4", "家"},
        };
        std::vector<std::string> paths;
        // VolumesOf is called three times on the same input, so its order must not vary: "/" comes
        // first although it is listed late, and the vfat mount under /media is Removable.
        for (const Volume& v : VolumesOf(mounts)) paths.push_back(v.mountPath);
        QCOMPARE(paths, (std::vector<std::string>{"/", "/home", "/media/u/U盘", "/mnt/share"}));
        QCOMPARE(VolumesOf(mounts)[0].label, std::string("系统"));
        QCOMPARE(VolumesOf(mounts)[2].kind, VolumeKind::Removable);
    }

private:
    std::unique_ptr<DirectoryTree> MakeTree() {
        // The data folder is passed in, and deletion goes to a home trash rooted at the fixture's
        // trash folder, so Delete never reaches the real trash. The widget is shown so that key
        // clicks and inline editors work.
        auto tree = std::make_unique<DirectoryTree>(m_place->data);
        tree->SetTrash(MakeHomeTrash(ViewerPlace::Raw(m_place->trash)));
        tree->resize(300, 500);
        tree->show();
        return tree;
    }

    static QAction* Item(QMenu* menu, const char* caption) {
        // Menu actions are found by an object name equal to their caption; qFatal stops the run
        // and names the caption instead of dereferencing null.
        auto* action = menu->findChild<QAction*>(QString::fromUtf8(caption));
        if (!action) qFatal("no menu item %s", caption);
        return action;
    }

    static QLineEdit* Editor(DirectoryTree& tree) {
        // The view's inline editor is a QLineEdit child of the viewport; it is null when no edit
        // is open.
        return tree.viewport()->findChild<QLineEdit*>();
    }

    static void CloseEditor(DirectoryTree& tree) {
        // Escape cancels any open edit, and QTRY_VERIFY keeps the event loop running until the
        // editor is gone or its timeout expires.
        if (QLineEdit* editor = Editor(tree)) QTest::keyClick(editor, Qt::Key_Escape);
        QTRY_VERIFY(!Editor(tree));
    }

    static void TypeIntoEditor(DirectoryTree& tree, const QString& text) {
        QLineEdit* editor = Editor(tree);
        QVERIFY(editor);
        // selectAll makes the committed text replace the default name, and one QInputMethodEvent
        // delivers the whole string, non-Latin characters included, before Return commits it.
        editor->selectAll();
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(editor, &event);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!Editor(tree));  // the view commits once back in the event loop
    }

    std::unique_ptr<ViewerPlace> m_place;
    std::unique_ptr<RecordingPrompter> m_prompter;
    std::unique_ptr<ScopedPrompter> m_scoped;
};

// QTEST_MAIN creates the application and runs every private slot as a test function, with init and
// cleanup around each.
QTEST_MAIN(DirectoryTreeTest)

#include "test_directory_tree.moc"
