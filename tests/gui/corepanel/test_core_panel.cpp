#include <Qsci/qsciscintillabase.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "core/records/initial_params.h"
#include "core/settings/data_folder.h"
#include "core/settings/settings_file.h"
#include "core/workspace/core_panel.h"
#include "core/workspace/workspace.h"
#include "gui/corepanel/core_panel.h"
#include "gui/corepanel/element_panel_widget.h"
#include "gui/corepanel/library_toolbar.h"
#include "gui/corepanel/library_tree_view.h"
#include "gui/corepanel/restore_deleted_window.h"
#include "gui/editors/content_editor.h"
#include "gui/editors/find_dialog.h"
#include "gui/support/recording_prompter.h"
#include "gui/webtools/preview_window.h"
#include "panel_fixture.h"

using namespace proseloom::panel_fixture;

using namespace proseloom;

class CorePanelTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SettingsFile> m_settings;
    RecordingPrompter m_prompter;
    std::unique_ptr<ScopedPrompter> m_use;
    Qt::KeyboardModifiers m_held = Qt::NoModifier;

    std::string Folder() const { return m_dir->path().toStdString(); }

    std::unique_ptr<CorePanel> MakePanel() {
        auto panel = std::make_unique<CorePanel>(*m_settings, m_dir->path());
        panel->SetModifierSource([this] { return m_held; });
        panel->resize(900, 700);
        if (!panel->Load()) return nullptr;
        // Deleted libraries go to a trash inside the test folder, not the user's.
        for (LibraryKind kind : {T, E})
            panel->Data().Store(kind).SetTrash(MakeFolderTrash(Folder() + "/回收站"));
        return panel;
    }

    static void Select(CorePanel& panel, LibraryKind kind, int index) {
        panel.Tree(kind)->setCurrentItem(panel.Tree(kind)->ItemAt(index));
    }

    std::string StoredTemplate(CorePanel& panel, int record) {
        LibraryStore& store = panel.Data().Store(T);
        if (!store.SelectLibrary(kFirstTemplateLibrary)) return "<none>";
        auto stored = store.ReadTemplateRecord(record);
        return stored ? stored->content : "<none>";
    }

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        MakeData(Folder());
        m_settings = std::make_unique<SettingsFile>();
        QVERIFY(m_settings->Open(SettingsFilePath(Folder())));
        m_prompter = RecordingPrompter();
        m_use = std::make_unique<ScopedPrompter>(m_prompter);
        m_held = Qt::NoModifier;
    }

    void cleanup() {
        m_use.reset();
        m_settings.reset();
        m_dir.reset();
    }

    void loadShowsTreesAndTheSavedSelection() {
        auto panel = MakePanel();
        QVERIFY(panel);
        QCOMPARE(panel->Tree(T)->ItemAt(2)->text(0), QStringLiteral("首页"));
        QCOMPARE(panel->Tree(T)->SelectedIndex(), 1);  // the default saved item
        QVERIFY(panel->Editor(T)->IsReadOnly());
        QCOMPARE(QString::fromStdString(panel->Editor(T)->GetText()),
                 QStringLiteral("当前模板库有 2 个模板（包括本次已删除的）"));
        Select(*panel, T, 2);
        QCOMPARE(panel->Editor(T)->GetText(), std::string("【北京】欢迎你"));
        QVERIFY(!panel->Editor(T)->IsReadOnly());
        QVERIFY(panel->Toolbar(T)->Button(kSaveButton)->isEnabled());
        Select(*panel, T, 0);
        QVERIFY(panel->Editor(T)->GetText().rfind("这是模板区！", 0) == 0);
        QVERIFY(!panel->Toolbar(T)->Button(kDeleteButton)->isEnabled());
    }

    // Each answer to the save question, and a save that fails keeps the edit.
    void unsavedChangeQuestion() {
        auto panel = MakePanel();
        Select(*panel, T, 2);
        panel->Editor(T)->SetText("改过的首页");
        m_prompter.answers = {Answer::Cancel};
        Select(*panel, T, 3);
        QCOMPARE(panel->Tree(T)->SelectedIndex(), 2);  // back on the edited template
        QCOMPARE(m_prompter.calls.size(), 1);
        QCOMPARE(
            m_prompter.calls[0].text,
            QStringLiteral(
                "模板【首页】已经修改，是否保存？\r\n\r\n<是>保存，<否>不保存，<取消>返回该模板"));
        QCOMPARE(panel->Editor(T)->GetText(), std::string("改过的首页"));

        m_prompter.answers = {Answer::Yes};
        Select(*panel, T, 3);
        QCOMPARE(panel->Tree(T)->SelectedIndex(), 3);
        QCOMPARE(StoredTemplate(*panel, 1), std::string("改过的首页"));

        panel->Editor(T)->SetText("不要了");
        m_prompter.answers = {Answer::No};
        Select(*panel, T, 2);
        QCOMPARE(StoredTemplate(*panel, 2), std::string("内页文字"));
        QCOMPARE(m_prompter.calls.size(), 3);
    }

    void failedSaveInTheQuestionStays() {
        auto panel = MakePanel();
        Select(*panel, E, 2);
        auto* box =
            qobject_cast<QLineEdit*>(panel->ElementPanel()->Control(PanelControl::RepeatSeparator));
        QVERIFY(box);
        box->setText(QStringLiteral("<br>┊?┊"));
        m_prompter.answers = {Answer::Yes};
        Select(*panel, E, 3);
        QCOMPARE(panel->Tree(E)->SelectedIndex(), 2);
        QCOMPARE(m_prompter.calls.last().kind, QStringLiteral("warn"));
        QVERIFY(m_prompter.calls.last().text.contains(QStringLiteral("┊?┊")));
    }

    // A new entry that could not be made must not swallow the next save question.
    void failedNewKeepsTheNextQuestion() {
        auto panel = MakePanel();
        Select(*panel, E, 2);
        panel->Editor(E)->SetText("北京|深圳");
        auto* box =
            qobject_cast<QLineEdit*>(panel->ElementPanel()->Control(PanelControl::RepeatSeparator));
        box->setText(QStringLiteral("┊?┊"));
        m_prompter.answers = {Answer::No, Answer::No};
        panel->NewEntry(E);  // not saved; the new element is refused for the separator
        QCOMPARE(m_prompter.calls.size(), 2);
        QCOMPARE(m_prompter.calls[1].kind, QStringLiteral("warn"));
        Select(*panel, E, 3);  // the edit is still there: asked again
        QCOMPARE(m_prompter.calls.size(), 3);
        QCOMPARE(m_prompter.calls[2].kind, QStringLiteral("yesnocancel"));
    }

    // An element whose type has no page is shown read-only and left as stored.
    void elementWithoutPageStaysUntouched() {
        auto panel = MakePanel();
        Select(*panel, E, 6);
        QVERIFY(panel->Editor(E)->IsReadOnly());
        QVERIFY(!panel->ElementPanel()->isEnabled());
        QVERIFY(!panel->Editor(E)->FileDropsEnabled());
        QVERIFY(!panel->Toolbar(E)->Button(kSaveButton)->isEnabled());
        Select(*panel, E, 5);
        QVERIFY(m_prompter.calls.isEmpty());
        LibraryStore& store = panel->Data().Store(E);
        QVERIFY(store.SelectLibrary("乙库"));
        auto stored = store.ReadElementRecord(2);
        QVERIFY(stored);
        QCOMPARE(stored->type, 9);
        QCOMPARE(stored->params, std::string("a┊?┊b"));
        QCOMPARE(stored->content, std::string("原样"));
    }

    // 建套 makes each referenced name once in the element tree's library; again, nothing.
    void createElementsFromTemplate() {
        auto panel = MakePanel();
        Select(*panel, T, 2);
        panel->Editor(T)->SetText("【甲】【乙】【北【京】【乙】");
        Select(*panel, E, 0);  // the root: no library chosen
        panel->CreateElementsFromTemplate();
        QCOMPARE(m_prompter.calls.last().text,
                 QStringLiteral("请选定要创建模板中【】词条到的元素库！"));
        Select(*panel, E, 5);  // an element of 乙库
        panel->CreateElementsFromTemplate();
        QCOMPARE(m_prompter.calls.last().text, QStringLiteral("本次创建了 3 个新元素！"));
        QTreeWidgetItem* library = panel->Tree(E)->ItemAt(4);
        QCOMPARE(library->childCount(), 5);
        QCOMPARE(library->child(4)->text(0), QStringLiteral("京"));
        QVERIFY(panel->Index().FindElement("京"));  // 乙库 is checked now, by the selection
        panel->CreateElementsFromTemplate();
        QCOMPARE(m_prompter.calls.last().text, QStringLiteral("本次创建了 0 个新元素！"));
    }

    // 列表 lists checked libraries only; choosing an element inserts its whole reference.
    void elementListMenu() {
        auto panel = MakePanel();
        Select(*panel, T, 3);
        panel->Editor(T)->SetText("");
        QMenu* menu = panel->BuildElementListMenu();
        QCOMPARE(menu->actions().size(), 1);  // 乙库 is not checked
        QMenu* library = menu->actions()[0]->menu();
        QCOMPARE(library->title(), QStringLiteral("元素库"));
        emit library->aboutToShow();
        QCOMPARE(library->actions().size(), 2);
        library->actions()[0]->trigger();
        QCOMPARE(panel->Editor(T)->GetText(), std::string("【北京】"));
    }

    // 查找 searches the tree it was opened from and selects what it finds.
    void findSelectsTheNode() {
        auto panel = MakePanel();
        panel->Toolbar(E)->Button(kFindButton)->click();
        FindDialog* find = panel->ShowFindDialog(E);
        QVERIFY(find->isVisible());
        find->findChild<QLineEdit*>(QStringLiteral("编辑框查找内容"))
            ->setText(QStringLiteral("城市"));
        QVERIFY(find->FindInTree(false));
        QCOMPARE(panel->Tree(E)->SelectedIndex(), 5);
    }

    void newEntryAndLibraryNames() {
        auto panel = MakePanel();
        Select(*panel, T, 2);
        panel->NewEntry(T);
        QCOMPARE(panel->Tree(T)->currentItem()->text(0),
                 QStringLiteral("模板3"));  // 2 records before
        QCOMPARE(LibraryTreeView::RecordNumber(panel->Tree(T)->currentItem()), 3);
        Select(*panel, T, 0);
        panel->NewEntry(T);  // on the root: a library
        QCOMPARE(panel->Tree(T)->currentItem()->text(0), QStringLiteral("模板库1"));
        QVERIFY(panel->Data().Store(T).LibraryExists("模板库1"));
    }

    // Ctrl+新建 copies the content of a shown entry only, never a status text.
    void ctrlNewCopiesOnlyRealContent() {
        auto panel = MakePanel();
        m_held = Qt::ControlModifier;
        Select(*panel, T, 1);  // library node: the editor shows a count
        panel->NewEntry(T, true);
        QCOMPARE(panel->Editor(T)->GetText(), std::string());
        Select(*panel, T, 3);
        panel->NewEntry(T, true);
        QCOMPARE(panel->Editor(T)->GetText(), std::string("内页文字"));
    }

    // With Alt the content is not loaded; the placeholder cannot be edited or saved over it.
    void hiddenContentIsReadOnly() {
        auto panel = MakePanel();
        m_held = Qt::AltModifier;
        Select(*panel, T, 3);
        QCOMPARE(panel->Editor(T)->GetText(), std::string(kHiddenContent));
        QVERIFY(panel->Editor(T)->IsReadOnly());
        QVERIFY(panel->SaveShownEntry(T));
        QCOMPARE(StoredTemplate(*panel, 2), std::string("内页文字"));
    }

    void deleteSelectsTheSameIndexOrTheOneBefore() {
        auto panel = MakePanel();
        Select(*panel, T, 2);
        panel->DeleteNode(T);
        QCOMPARE(panel->Tree(T)->SelectedIndex(), 2);
        QCOMPARE(panel->Tree(T)->currentItem()->text(0), QStringLiteral("内页"));
        m_prompter.answers = {Answer::Yes};  // OK to the library question
        Select(*panel, T, 3);
        panel->DeleteNode(T);
        QCOMPARE(panel->Tree(T)->SelectedIndex(), 2);  // the last item went: the one before it
        QVERIFY(!panel->Data().Store(T).LibraryExists("空库"));
    }

    // A deleted element library leaves the index, so a library renamed onto its name does not
    // find its records.
    void deletedLibraryLeavesTheIndex() {
        auto panel = MakePanel();
        m_prompter.answers = {Answer::Yes};
        Select(*panel, E, 4);
        panel->DeleteNode(E);
        QVERIFY(!panel->Index().FindLibrary("乙库"));
    }

    void renameRefusedKeepsTheLabel() {
        auto panel = MakePanel();
        Select(*panel, T, 4);
        panel->Tree(T)->currentItem()->setText(0, QString::fromUtf8(kFirstTemplateLibrary.data()));
        QCOMPARE(panel->Tree(T)->currentItem()->text(0), QStringLiteral("空库"));
        QCOMPARE(m_prompter.calls.last().title, QStringLiteral("重命名失败："));
        panel->Tree(T)->currentItem()->setText(0, QStringLiteral("新名"));
        QCOMPARE(panel->Tree(T)->currentItem()->text(0), QStringLiteral("新名"));
        QVERIFY(panel->Data().Store(T).LibraryExists("新名"));
    }

    // Loading restores the saved checks as they are: no automatic check moves them.
    void loadKeepsSavedChecks() {
        SavedTreeView view{5, {0, 1, 4}, {1}};
        QVERIFY(WriteSavedTreeView(*m_settings, E, view));
        auto panel = MakePanel();
        QCOMPARE(panel->Tree(E)->SelectedIndex(), 5);
        QCOMPARE(panel->Tree(E)->CheckedIndices(), std::vector<int>{1});
        Select(*panel, E, 2);
        Select(*panel, E, 5);  // now a user's selection: the check follows
        QCOMPARE(panel->Tree(E)->CheckedIndices(), std::vector<int>{4});
        QVERIFY(panel->Index().FindLibrary("元素库")->excluded);
    }

    void stateIsSavedForBothPrograms() {
        {
            auto panel = MakePanel();
            Select(*panel, T, 3);
            panel->Tree(E)->ItemAt(4)->setCheckState(0, Qt::Checked);
            panel->SetLayout(CorePanel::Layout::TemplatesOnly);
        }
        SavedSelection saved = ReadSavedSelection(*m_settings);
        QCOMPARE(saved.templateItem, 3);
        QCOMPARE(saved.checkedElements, (std::vector<int>{1, 4}));
        m_settings->SetSection(kCorePanelSection);
        QVERIFY(m_settings->ReadBoolKey("只显示模板区"));
    }

    // 禁止高亮元素 ticked stays in force after a restart: the template's reference keeps the
    // plain style.
    void highlightOffHoldsAfterARestart() {
        const auto styleOfReference = [](CorePanel& panel) {
            return panel.Editor(T)->Control()->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, 3);
        };
        {
            auto panel = MakePanel();
            panel->show();
            Select(*panel, T, 2);  // 【北京】欢迎你
            QVERIFY(styleOfReference(*panel) != 0);
            panel->OptionMenu()->findChild<QAction*>(QStringLiteral("禁止高亮元素"))->trigger();
            QTRY_COMPARE(styleOfReference(*panel), 0);
        }
        // A new start reads the settings file from disk.
        m_settings = std::make_unique<SettingsFile>();
        QVERIFY(m_settings->Open(SettingsFilePath(Folder())));
        auto panel = MakePanel();
        panel->show();
        QVERIFY(
            panel->OptionMenu()->findChild<QAction*>(QStringLiteral("禁止高亮元素"))->isChecked());
        Select(*panel, T, 3);
        Select(*panel, T, 2);
        QTest::qWait(20);  // painted
        QCOMPARE(styleOfReference(*panel), 0);
        QVERIFY(panel->Editor(T)->IsHighlightOff() && panel->Editor(E)->IsHighlightOff());
        // Deleted and restored, the template still shows its reference plain.
        panel->DeleteNode(T);
        RestoreDeletedWindow* restore = panel->ShowRestoreWindow(T);
        restore->SelectAll();
        QTest::mouseClick(restore->findChild<QAbstractButton*>(QStringLiteral("按钮恢复")),
                          Qt::LeftButton);
        Select(*panel, T, 1);
        Select(*panel, T, 2);  // restored in its stored place
        QCOMPARE(panel->Editor(T)->GetText(), std::string("【北京】欢迎你"));
        QTest::qWait(20);
        QCOMPARE(styleOfReference(*panel), 0);
        restore->close();
    }

    // A template stored with LF breaks is not taken for an edited one: leaving it asks nothing.
    void lfTemplateIsNotModified() {
        {
            Workspace data;
            QVERIFY(data.Open(Folder()));
            QVERIFY(data.Store(T).SelectLibrary(kFirstTemplateLibrary));
            QVERIFY(data.Store(T).AddTemplateRecord({"导入的", "第一行\n第二行\n"}));
        }
        auto panel = MakePanel();
        Select(*panel, T, 4);
        QCOMPARE(panel->Tree(T)->currentItem()->text(0), QStringLiteral("导入的"));
        Select(*panel, T, 2);
        QCOMPARE(m_prompter.calls.size(), 0);
        QCOMPARE(panel->Tree(T)->SelectedIndex(), 2);
    }

    // 取消 in the save question puts the tree's selection back on the edited entry, also when
    // the other node was clicked.
    void cancelledLeaveSelectsTheEditedEntry() {
        auto panel = MakePanel();
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        LibraryTreeView* tree = panel->Tree(T);
        Select(*panel, T, 2);
        panel->Editor(T)->SetText("改过的首页");
        m_prompter.answers = {Answer::Cancel};
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(tree->ItemAt(3)).center());
        QCOMPARE(m_prompter.calls.size(), 1);
        QTest::qWait(20);
        QCOMPARE(tree->currentItem(), tree->ItemAt(2));
        QCOMPARE(tree->selectedItems(), QList<QTreeWidgetItem*>{tree->ItemAt(2)});
        QCOMPARE(panel->Editor(T)->GetText(), std::string("改过的首页"));
    }

    // Ctrl+S saves the entry shown in the editor that has the focus, Ctrl+F opens that tree's
    // find window, F5 previews and Esc closes the preview.
    void standardKeys() {
        auto panel = MakePanel();
        panel->show();
        panel->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(panel.get()));
        Select(*panel, T, 2);
        panel->Editor(T)->SetText("键盘保存");
        QWidget* editor = panel->Editor(T)->Control();
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(StoredTemplate(*panel, 1), std::string("键盘保存"));
        QTest::keyClick(editor, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(panel->findChild<FindDialog*>() && panel->findChild<FindDialog*>()->isVisible());
        panel->findChild<FindDialog*>()->close();
        panel->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(panel.get()));
        Select(*panel, E, 2);
        panel->Tree(E)->setFocus();
        QTest::keyClick(panel->Tree(E), Qt::Key_F5);
        QTRY_VERIFY(panel->PreviewShown() && panel->PreviewShown()->isVisible());
        QCOMPARE(panel->PreviewShown()->Article(), QStringLiteral("键盘保存"));
        panel->PreviewShown()->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), panel->PreviewShown());
        QTest::keyClick(panel->PreviewShown(), Qt::Key_Escape);
        QVERIFY(!panel->PreviewShown()->isVisible());
    }

    void firstStartShowsBothAreas() {
        auto panel = MakePanel();
        QCOMPARE(panel->CurrentLayout(), CorePanel::Layout::Halves);
        panel->show();
        QVERIFY(panel->Tree(T)->isVisible() && panel->Tree(E)->isVisible());
        panel->SetLayout(CorePanel::Layout::ElementsOnly);
        QVERIFY(!panel->Tree(T)->isVisible() && panel->Tree(E)->isVisible());
    }
};

QTEST_MAIN(CorePanelTest)
#include "test_core_panel.moc"
