/*
 * Tests the article viewer window end to end: listing a folder through the filter and count boxes,
 * stepping between files, saving edits in the bytes' own encoding, renaming, copying titles,
 * deleting to a trash or for good, jumping to a path from the clipboard, and bringing its state
 * back after a restart. Every test gets a fresh ViewerPlace, a settings file in its data folder,
 * and a RecordingPrompter installed through ScopedPrompter, so message boxes are recorded instead
 * of shown. MakeViewer builds and shows a viewer that deletes into the test's own trash folder.
 * ListFolder must come before ClickRow or Names, because it navigates the tree to the test folder
 * and waits for the Listed signal that fills the list.
 */
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QInputDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEngineScript>
#include <cstdio>
#include <fstream>
#include <memory>

#include "core/settings/settings_file.h"
#include "core/textio/text_files.h"
#include "core/viewer/home_trash.h"
#include "gui/common/accessibility.h"
#include "gui/support/recording_prompter.h"
#include "gui/viewer/article_viewer.h"
#include "gui/viewer/directory_tree.h"
#include "gui/webtools/web_view.h"
#include "viewer_fixture.h"

using namespace proseloom;

namespace {

// Encodes text as GB18030 bytes, which the tests use as GBK file contents.
QByteArray Gbk(const QString& text) {
    return QByteArray::fromStdString(Utf8ToGb18030(text.toStdString()));
}

// Types as a person with a Chinese input method does: the method commits the words.
void Type(QWidget* widget, const QString& text) {
    // An input-method event carrying only a commit string inserts the text as finished words. This
    // is how Chinese characters arrive from a Chinese input method, rather than as single key
    // presses.
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(widget, &event);
}

// Answers the rename dialog once it is open: a one-line name box, typed into and confirmed with
// Enter as a person does. `shown` receives the name it offered.
void AnswerRename(const QString& name, QString* shown = nullptr) {
    // Queued before the click that opens the dialog: that dialog is modal, so the timer fires
    // inside its event loop. The handler checks that the dialog is a one-line name box, not a
    // multi-line one. It clears the offered name with select-all and Backspace, commits the new
    // name, and confirms with Return.
    QTimer::singleShot(0, [name, shown] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QVERIFY(!dialog->findChild<QPlainTextEdit*>());
        auto* box = dialog->findChild<QLineEdit*>();
        QVERIFY(box);
        if (shown) *shown = box->text();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        Type(box, name);
        QTest::keyClick(box, Qt::Key_Return);
    });
}

}  // namespace

// Each slot builds its own viewer, and several build two to test a restart; the private helpers
// find controls by object name.
class ArticleViewerTest : public QObject {
    Q_OBJECT

private slots:
    // The place is made first because the settings file lives in its data folder. The prompter
    // must exist before ScopedPrompter takes a reference to it.
    void init() {
        m_place = std::make_unique<ViewerPlace>();
        m_folder = m_place->Folder(QStringLiteral("文章"));
        m_settings = std::make_unique<SettingsFile>();
        QVERIFY(m_settings->Open(ViewerPlace::Raw(m_place->data + QStringLiteral("/设置.ini"))));
        m_prompter = std::make_unique<RecordingPrompter>();
        m_scoped = std::make_unique<ScopedPrompter>(*m_prompter);
    }

    // The scoped installer goes before the prompter it refers to.
    void cleanup() {
        m_scoped.reset();
        m_prompter.reset();
    }

    // Checks each button's caption against its object name, the defaults ("*.*" filter, count
    // 1000, both mode boxes on), the usage note, and the web view. After SetAccessibleNames, no
    // control may be unnamed, and the filter box reads as "类型".
    void controlsAndNames() {
        auto viewer = MakeViewer();
        QCOMPARE(viewer->windowTitle(), QStringLiteral("文章快速筛选器"));
        const std::pair<const char*, const char*> buttons[] = {
            {"按钮保存", "保存"},         {"按钮复制标题", "复制标题"},
            {"按钮复制内容", "复制内容"}, {"按钮删除文件", "删除"},
            {"按钮改名", "改名"},         {"按钮定位", "定位"},
            {"按钮上一篇", "上一篇"},     {"按钮下一篇", "下一篇"},
            {"按钮全删除", "全删除"},     {"按钮跳转路径", "跳转到剪贴板中的目录"}};
        for (auto [name, caption] : buttons) {
            auto* button = viewer->findChild<QPushButton*>(QString::fromUtf8(name));
            QVERIFY2(button, name);
            QCOMPARE(button->text(), QString::fromUtf8(caption));
        }
        QCOMPARE(Edit(*viewer, "编辑框过滤")->text(), QStringLiteral("*.*"));
        QCOMPARE(Edit(*viewer, "编辑框数量")->text(), QStringLiteral("1000"));
        QVERIFY(Check(*viewer, "选择框网页模式")->isChecked());
        QVERIFY(Check(*viewer, "选择框编辑模式")->isChecked());
        QVERIFY(Content(*viewer)->toPlainText().contains(QStringLiteral("1、在左侧读入文件列表")));
        QVERIFY(viewer->findChild<SafeWebView*>(QStringLiteral("网页框内容")));
        SetAccessibleNames(viewer.get());
        QCOMPARE(UnnamedControls(viewer.get()), QStringList());
        QCOMPARE(Edit(*viewer, "编辑框过滤")->accessibleName(), QStringLiteral("类型"));
    }

    // Enter in either box lists again; 0 and 1 mean every file; "*.*" takes names without a dot.
    void filterAndLimit_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QStringList>("expected");
        // The list order of all four files, which the "limit" and "two patterns" rows cut from.
        const QStringList all{QStringLiteral("a.txt"), QStringLiteral("B.TXT"),
                              QStringLiteral("c.htm"), QStringLiteral("无点")};
        QTest::newRow("everything") << QStringLiteral("*.*") << QStringLiteral("1000") << all;
        // An empty filter lists everything.
        QTest::newRow("empty filter") << QString() << QStringLiteral("0") << all;
        QTest::newRow("case ignored")
            << QStringLiteral("*.txt") << QStringLiteral("1")
            << QStringList{QStringLiteral("a.txt"), QStringLiteral("B.TXT")};
        // With "*" matching every file, a count of 2 keeps the first two in list order.
        QTest::newRow("limit") << QStringLiteral("*") << QStringLiteral("2") << all.mid(0, 2);
        // Patterns are split at '|'. With the count "x", both matching files still appear.
        QTest::newRow("two patterns")
            << QStringLiteral("*.htm|无*") << QStringLiteral("x") << all.mid(2);
    }

    // The folder named like a text file checks that only files are listed. The default "*.*" first
    // lists all four files. Return in the count box then triggers a new listing, which Listed
    // reports.
    void filterAndLimit() {
        QFETCH(QString, filter);
        QFETCH(QString, count);
        QFETCH(QStringList, expected);
        for (const char* name : {"a.txt", "B.TXT", "c.htm", "无点"})
            ViewerPlace::Write(m_folder + u'/' + QString::fromUtf8(name), "x");
        QDir(m_folder).mkdir(QStringLiteral("子目录.txt"));  // folders are never listed
        auto viewer = MakeViewer();
        ListFolder(*viewer);
        QCOMPARE(Names(*viewer).size(), 4);
        Edit(*viewer, "编辑框过滤")->setText(filter);
        Edit(*viewer, "编辑框数量")->setText(count);
        // The spy is made after the first listing, so it counts only the listing that Return
        // triggers.
        QSignalSpy listed(viewer.get(), &ArticleViewer::Listed);
        QTest::keyClick(Edit(*viewer, "编辑框数量"), Qt::Key_Return);
        QTRY_COMPARE(listed.size(), 1);
        QCOMPARE(Names(*viewer), expected);
    }

    // Previous and next wrap round; each shows its file.
    void showNextAndPrevious() {
        // The list is in the byte order of the UTF-8 names, as the expected list shows: 一, 三, 二.
        for (const char* name : {"一.txt", "三.txt", "二.txt"})
            ViewerPlace::Write(m_folder + u'/' + QString::fromUtf8(name),
                               QByteArray("内容") + name);
        auto viewer = MakeViewer();
        TextMode(*viewer);
        ListFolder(*viewer);
        QCOMPARE(Names(*viewer), (QStringList{QStringLiteral("一.txt"), QStringLiteral("三.txt"),
                                              QStringLiteral("二.txt")}));
        // Row 1 is 三.txt. From there: next goes to 二, next wraps to 一, previous wraps back to 二,
        // and previous goes to 三.
        ClickRow(*viewer, 1);
        QCOMPARE(Content(*viewer)->toPlainText(), QStringLiteral("内容三.txt"));
        const std::pair<const char*, const char*> steps[] = {{"按钮下一篇", "内容二.txt"},
                                                             {"按钮下一篇", "内容一.txt"},
                                                             {"按钮上一篇", "内容二.txt"},
                                                             {"按钮上一篇", "内容三.txt"}};
        for (auto [button, shown] : steps) {
            Click(*viewer, button);
            QCOMPARE(Content(*viewer)->toPlainText(), QString::fromUtf8(shown));
        }
    }

    // Saving writes the file back in the encoding and mark it was read with; only the edit
    // changes bytes.
    void editAndSaveKeepsEncoding_data() {
        QTest::addColumn<QByteArray>("original");
        QTest::addColumn<QByteArray>("expected");
        // The appended "加上" follows the last line break, and the encoding and any byte-order mark
        // are kept.
        QTest::newRow("GBK with CR LF") << Gbk(QStringLiteral("第一行\r\n第二行\r\n"))
                                        << Gbk(QStringLiteral("第一行\r\n第二行\r\n加上"));
        QTest::newRow("UTF-8 without mark") << QStringLiteral("春天\n夏天\n").toUtf8()
                                            << QStringLiteral("春天\n夏天\n加上").toUtf8();
        QTest::newRow("UTF-8 with mark")
            << QByteArray("\xEF\xBB\xBF秋\r\n") << QByteArray("\xEF\xBB\xBF秋\r\n加上");
    }

    // Checks that an unedited save changes no byte. An edit appended at the end is written back in
    // the original encoding. The save button shows "OK" at once and returns to its caption later,
    // with no message.
    void editAndSaveKeepsEncoding() {
        QFETCH(QByteArray, original);
        QFETCH(QByteArray, expected);
        const QString path = m_folder + QStringLiteral("/文章.txt");
        ViewerPlace::Write(path, original);
        auto viewer = MakeViewer();
        TextMode(*viewer);
        ListFolder(*viewer);
        ClickRow(*viewer, 0);
        // Saving what was shown, unedited, changes no byte.
        Click(*viewer, "按钮保存");
        QCOMPARE(ViewerPlace::Read(path), original);
        QPlainTextEdit* content = Content(*viewer);
        content->setFocus();
        // Ctrl+End puts the cursor at the very end of the text, so the typed words land after the
        // final line break.
        QTest::keyClick(content, Qt::Key_End, Qt::ControlModifier);
        Type(content, QStringLiteral("加上"));
        auto* save = viewer->findChild<QPushButton*>(QStringLiteral("按钮保存"));
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(save->text(), QStringLiteral("OK"));
        QCOMPARE(ViewerPlace::Read(path), expected);
        // The "OK" caption lasts only a while, so this waits for the button to go back to "保存".
        QTRY_COMPARE(save->text(), QStringLiteral("保存"));
        QCOMPARE(m_prompter->calls.size(), 0);
    }

    // A save that fails says so and never shows "OK".
    void failedSaveIsReported() {
        // Removes the folder under an open file, so the write has nowhere to go.
        const QString path = m_folder + QStringLiteral("/文章.txt");
        ViewerPlace::Write(path, "old");
        auto viewer = MakeViewer();
        TextMode(*viewer);
        ListFolder(*viewer);
        ClickRow(*viewer, 0);
        QVERIFY(QDir(m_folder).removeRecursively());
        Type(Content(*viewer), QStringLiteral("新"));
        Click(*viewer, "按钮保存");
        QCOMPARE(viewer->findChild<QPushButton*>(QStringLiteral("按钮保存"))->text(),
                 QStringLiteral("保存"));
        // Exactly one "warn" message, starting with 保存失败！, and the button never showed "OK".
        QCOMPARE(m_prompter->calls.size(), 1);
        QCOMPARE(m_prompter->calls[0].kind, QStringLiteral("warn"));
        QVERIFY(m_prompter->calls[0].text.startsWith(QStringLiteral("保存失败！")));
    }

    // A new name that is taken, or that leaves the folder, is refused and nothing moves.
    void renameRefusals_data() {
        QTest::addColumn<QString>("newName");
        QTest::newRow("taken") << QStringLiteral("乙.txt");
        QTest::newRow("leaves the folder") << QStringLiteral("../甲.txt");
        QTest::newRow("dot dot") << QStringLiteral("..");
    }

    // Each refused name must bring one message starting with the rename-failure text. Both files
    // must keep their bytes, and the list must stay as it was.
    void renameRefusals() {
        QFETCH(QString, newName);
        ViewerPlace::Write(m_folder + QStringLiteral("/甲.txt"), "甲的内容");
        ViewerPlace::Write(m_folder + QStringLiteral("/乙.txt"), "乙的内容");
        auto viewer = MakeViewer();
        TextMode(*viewer);
        ListFolder(*viewer);
        ClickRow(*viewer, 1);  // 甲.txt, after 乙.txt in byte order
        AnswerRename(newName);
        Click(*viewer, "按钮改名");
        QCOMPARE(m_prompter->calls.size(), 1);
        QVERIFY(m_prompter->calls[0].text.startsWith(
            QStringLiteral("更改文件名失败！请检查输入字符是否合法，或文件是否被占用！")));
        QCOMPARE(ViewerPlace::Read(m_folder + QStringLiteral("/甲.txt")), QByteArray("甲的内容"));
        QCOMPARE(ViewerPlace::Read(m_folder + QStringLiteral("/乙.txt")), QByteArray("乙的内容"));
        QCOMPARE(Names(*viewer), (QStringList{QStringLiteral("乙.txt"), QStringLiteral("甲.txt")}));
    }

    // Copying the title drops only the last extension: "a.b.txt" gives "a.b". The rename dialog
    // offers the full name, extension included. After the rename, the list, the folder and the
    // copied title all follow the new name.
    void renameAndCopyTitle() {
        ViewerPlace::Write(m_folder + QStringLiteral("/a.b.txt"), "x");
        auto viewer = MakeViewer();
        TextMode(*viewer);
        ListFolder(*viewer);
        ClickRow(*viewer, 0);
        Click(*viewer, "按钮复制标题");
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("a.b"));
        QString offered;
        AnswerRename(QStringLiteral("我的文章.txt"), &offered);
        Click(*viewer, "按钮改名");
        QCOMPARE(offered, QStringLiteral("a.b.txt"));
        QCOMPARE(Names(*viewer), QStringList{QStringLiteral("我的文章.txt")});
        QVERIFY(QFile::exists(m_folder + QStringLiteral("/我的文章.txt")));
        Click(*viewer, "按钮复制标题");
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("我的文章"));
    }

    // Delete moves the file to the trash and shows the entry that took its place; the last
    // entry's deletion selects the new last one.
    void deleteGoesToTheTrash() {
        // Row 1 is 2.txt. Delete on the list moves it into the trash's files folder without
        // asking, and 3.txt, now in row 1, is shown. Deleting the last entry, 3.txt, then shows
        // 1.txt.
        for (const char* name : {"1.txt", "2.txt", "3.txt"})
            ViewerPlace::Write(m_folder + u'/' + QString::fromUtf8(name), name);
        auto viewer = MakeViewer();
        TextMode(*viewer);
        ListFolder(*viewer);
        ClickRow(*viewer, 1);
        QTest::keyClick(List(*viewer), Qt::Key_Delete);
        QCOMPARE(Names(*viewer), (QStringList{QStringLiteral("1.txt"), QStringLiteral("3.txt")}));
        QVERIFY(!QFile::exists(m_folder + QStringLiteral("/2.txt")));
        QCOMPARE(ViewerPlace::Read(m_place->trash + QStringLiteral("/files/2.txt")),
                 QByteArray("2.txt"));
        QCOMPARE(Content(*viewer)->toPlainText(), QStringLiteral("3.txt"));
        Click(*viewer, "按钮删除文件");
        QCOMPARE(Names(*viewer), QStringList{QStringLiteral("1.txt")});
        QCOMPARE(Content(*viewer)->toPlainText(), QStringLiteral("1.txt"));
        QCOMPARE(m_prompter->calls.size(), 0);
    }

    // The usage note reads as text in text mode: its <br> tags are the web view's, also when
    // text mode comes back with the next start.
    void usageNoteInTextModeIsText() {
        // The second viewer starts from the settings the first one saved in text mode. TextMode
        // then has nothing to toggle, so the note shown is the one the viewer starts with.
        for (int start = 0; start < 2; ++start) {
            auto viewer = MakeViewer();
            TextMode(*viewer);
            const QString note = Content(*viewer)->toPlainText();
            QVERIFY2(!note.contains(QStringLiteral("<br>")), qPrintable(note));
            QVERIFY(note.contains(QStringLiteral("1、在左侧读入文件列表")));
        }
    }

    // A new account has no ~/.local/share: 删除 makes $XDG_DATA_HOME/Trash as the desktop does
    // and writes nothing into the working directory.
    void deleteMakesTheMissingUserTrash() {
        // XDG_DATA_HOME points to a folder that does not exist yet. The working directory is
        // switched to an empty folder so that any stray write would show up there. The viewer is
        // destroyed inside the block before the old directory is restored.
        const QString data = m_place->root.filePath(QStringLiteral("新账户/数据"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(data));
        const QString workDir = m_place->Folder(QStringLiteral("工作目录"));
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(workDir));
        ViewerPlace::Write(m_folder + QStringLiteral("/文.txt"), "文");
        {
            // false leaves the viewer's own trash in place of the test's folder.
            auto viewer = MakeViewer(false);
            TextMode(*viewer);
            ListFolder(*viewer);
            ClickRow(*viewer, 0);
            QTest::keyClick(List(*viewer), Qt::Key_Delete);
            QCOMPARE(Names(*viewer), QStringList());
        }
        QDir::setCurrent(before);
        // The file goes to Trash/files, with its Trash/info/<name>.trashinfo record, as in the
        // freedesktop trash layout.
        QCOMPARE(ViewerPlace::Read(data + QStringLiteral("/Trash/files/文.txt")), QByteArray("文"));
        QVERIFY(QFile::exists(data + QStringLiteral("/Trash/info/文.txt.trashinfo")));
        QCOMPARE(QDir(workDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
        QCOMPARE(m_prompter->calls.size(), 0);
    }

    // Where no trash takes a file the user is asked; no answer, no deletion.
    void noTrashAsksBeforeDeletingForGood_data() {
        QTest::addColumn<bool>("agree");
        QTest::newRow("kept") << false;
        QTest::newRow("deleted for good") << true;
    }

    // The trash stub always answers NoTrash. Exactly one okcancel question mentioning 永久删除
    // follows, and only Yes deletes the file and its list entry.
    void noTrashAsksBeforeDeletingForGood() {
        QFETCH(bool, agree);
        const QString path = m_folder + QStringLiteral("/唯一.txt");
        ViewerPlace::Write(path, "x");
        auto viewer = MakeViewer();
        viewer->SetTrash([](const std::string&) {
            return TrashOutcome{TrashVerdict::NoTrash, "没有回收站"};
        });
        TextMode(*viewer);
        ListFolder(*viewer);
        ClickRow(*viewer, 0);
        // The recorded prompter gives out these answers to the questions in the order they are
        // asked.
        m_prompter->answers = {agree ? Answer::Yes : Answer::Cancel};
        Click(*viewer, "按钮删除文件");
        QCOMPARE(m_prompter->calls.size(), 1);
        QCOMPARE(m_prompter->calls[0].kind, QStringLiteral("okcancel"));
        QVERIFY(m_prompter->calls[0].text.contains(QStringLiteral("永久删除")));
        QCOMPARE(QFile::exists(path), !agree);
        QCOMPARE(Names(*viewer).size(), agree ? 0 : 1);
    }

    // Delete-all counts what it could not delete; those stay listed.
    void deleteAllCountsFailures() {
        // The wrapper fails only for paths containing 留下 and passes every other path to the real
        // trash. Three files go to the trash, 留下.txt stays in the folder and the list, the title
        // counts one failure, and a warning follows the confirmation. With the real trash, the
        // title is the plain 删除完毕！.
        for (const char* name : {"1.txt", "2.txt", "留下.txt", "3.txt"})
            ViewerPlace::Write(m_folder + u'/' + QString::fromUtf8(name), name);
        auto viewer = MakeViewer();
        // MakeHomeTrash returns an ArticleTrash callable; it is captured by value, so the wrapper
        // keeps its own copy.
        ArticleTrash trash = MakeHomeTrash(ViewerPlace::Raw(m_place->trash));
        viewer->SetTrash([trash](const std::string& path) {
            if (path.find("留下") != std::string::npos)
                return TrashOutcome{TrashVerdict::Failed, "占用"};
            return trash(path);
        });
        ListFolder(*viewer);
        m_prompter->answers = {Answer::Yes};
        Click(*viewer, "按钮全删除");
        QCOMPARE(m_prompter->calls[0].text, QStringLiteral("确定要删除全部文件吗？"));
        QCOMPARE(Names(*viewer), QStringList{QStringLiteral("留下.txt")});
        QCOMPARE(QDir(m_folder).entryList(QDir::Files), QStringList{QStringLiteral("留下.txt")});
        QCOMPARE(QDir(m_place->trash + QStringLiteral("/files")).entryList(QDir::Files).size(), 3);
        QVERIFY2(viewer->windowTitle().contains(QStringLiteral("1 个文件没能删除")),
                 qPrintable(viewer->windowTitle()));
        QCOMPARE(m_prompter->calls.size(), 2);
        QCOMPARE(m_prompter->calls[1].kind, QStringLiteral("warn"));
        // Everything gone: the plain words.
        viewer->SetTrash(trash);
        m_prompter->answers = {Answer::Yes};
        Click(*viewer, "按钮全删除");
        QCOMPARE(viewer->windowTitle(), QStringLiteral("删除完毕！"));
        QCOMPARE(Names(*viewer), QStringList());
    }

    // A name that is not UTF-8 (GBK from an archive) shows, renames and deletes by its bytes.
    void nonUtf8NamesWork() {
        // The file is created with std::ofstream from GB18030 bytes, so its name on disk is not
        // UTF-8. The list still shows it as 旧稿.txt, and it opens, renames and deletes.
        const std::string folder = ViewerPlace::Raw(m_folder);
        const std::string gbkName = Utf8ToGb18030("旧稿.txt");
        {
            std::ofstream file(folder + "/" + gbkName, std::ios::binary);
            file << "GBK 名字";
        }
        auto viewer = MakeViewer();
        TextMode(*viewer);
        ListFolder(*viewer);
        QCOMPARE(Names(*viewer), QStringList{QStringLiteral("旧稿.txt")});
        ClickRow(*viewer, 0);
        QCOMPARE(Content(*viewer)->toPlainText(), QStringLiteral("GBK 名字"));
        AnswerRename(QStringLiteral("新稿.txt"));
        Click(*viewer, "按钮改名");
        QCOMPARE(QDir(m_folder).entryList(QDir::Files), QStringList{QStringLiteral("新稿.txt")});
        // And back to a GBK name, deleted by its bytes.
        QCOMPARE(std::rename((folder + "/新稿.txt").c_str(), (folder + "/" + gbkName).c_str()), 0);
        QSignalSpy listed(viewer.get(), &ArticleViewer::Listed);
        QTest::keyClick(Edit(*viewer, "编辑框过滤"), Qt::Key_Return);
        QTRY_COMPARE(listed.size(), 1);
        ClickRow(*viewer, 0);
        Click(*viewer, "按钮删除文件");
        // System widens the listing, so the emptiness check also covers entries that QDir does not
        // count as ordinary files.
        QCOMPARE(QDir(m_folder).entryList(QDir::Files | QDir::System), QStringList());
        QCOMPARE(Names(*viewer), QStringList());
    }

    // The page's markup replaces the text only after an edit in the page.
    void webModeReadBack() {
        // The file starts in web mode, the default, with the text box hidden. An unedited save
        // keeps the bytes, and leaving web mode shows the text with LF breaks. After a script edit
        // in the page, saving writes the page's body markup as GBK, and text mode shows it without
        // a BODY tag.
        const QByteArray original = Gbk(QStringLiteral("甲 & 乙\r\n丙"));
        const QString path = m_folder + QStringLiteral("/网页.txt");
        ViewerPlace::Write(path, original);
        auto viewer = MakeViewer();
        ListFolder(*viewer);
        ClickRow(*viewer, 0);
        auto* web = viewer->findChild<SafeWebView*>(QStringLiteral("网页框内容"));
        QVERIFY(web->WaitLoaded());
        QVERIFY(web->isVisible());
        QVERIFY(!Content(*viewer)->isVisible());
        // Unedited: saving and leaving web mode keep the text as it was.
        Click(*viewer, "按钮保存");
        QCOMPARE(ViewerPlace::Read(path), original);
        Click(*viewer, "选择框网页模式");
        QCOMPARE(Content(*viewer)->toPlainText(), QStringLiteral("甲 & 乙\n丙"));
        QVERIFY(Content(*viewer)->isVisible());
        // Edited in the page: its body comes back.
        Click(*viewer, "选择框网页模式");
        QVERIFY(web->WaitLoaded());
        bool edited = false;
        // The script runs in the application's world, apart from the page's own scripts. Its
        // callback sets edited, which QTRY_VERIFY waits for.
        web->page()->runJavaScript(
            QStringLiteral("document.body.insertAdjacentHTML('beforeend', '<b>丁</b>')"),
            QWebEngineScript::ApplicationWorld, [&edited](const QVariant&) { edited = true; });
        QTRY_VERIFY(edited);
        Click(*viewer, "按钮保存");
        QVERIFY(ViewerPlace::Read(path).endsWith(Gbk(QStringLiteral("<b>丁</b>"))));
        Click(*viewer, "选择框网页模式");
        QVERIFY2(Content(*viewer)->toPlainText().endsWith(QStringLiteral("<b>丁</b>")),
                 qPrintable(Content(*viewer)->toPlainText()));
        QVERIFY(!Content(*viewer)->toPlainText().contains(QStringLiteral("BODY")));
    }

    // A file path on the clipboard (also as file://) opens its folder and selects the file.
    void jumpToTheClipboardPath_data() {
        QTest::addColumn<bool>("asUrl");
        QTest::newRow("path") << false;
        QTest::newRow("file address") << true;
    }

    void jumpToTheClipboardPath() {
        QFETCH(bool, asUrl);
        const QString other = m_place->Folder(QStringLiteral("别处/深处"));
        ViewerPlace::Write(other + QStringLiteral("/甲.txt"), "甲");
        ViewerPlace::Write(other + QStringLiteral("/乙.txt"), "乙");
        auto viewer = MakeViewer();
        TextMode(*viewer);
        const QString file = other + QStringLiteral("/甲.txt");  // listed after 乙.txt
        QApplication::clipboard()->setText(asUrl ? QUrl::fromLocalFile(file).toString() : file);
        QSignalSpy listed(viewer.get(), &ArticleViewer::Listed);
        Click(*viewer, "按钮跳转路径");
        QTRY_COMPARE(listed.size(), 1);
        QCOMPARE(viewer->Folder(), ViewerPlace::Raw(other));
        QCOMPARE(viewer->Tree()->SelectedPath(), ViewerPlace::Raw(other));
        QCOMPARE(List(*viewer)->currentIndex().row(), 1);
        QCOMPARE(Content(*viewer)->toPlainText(), QStringLiteral("甲"));
    }

    // The folder jumped to is wholly visible, not under the scroll bar that its long name and
    // many siblings bring.
    void jumpShowsTheFolderWhole() {
        // Forty sibling folders, 夹00 to 夹39, make the tree tall. A long-named folder inside the
        // last one makes it wide, so a horizontal scroll bar appears.
        QString target;
        for (int i = 0; i < 40; ++i)
            target = m_place->Folder(QStringLiteral("别处/夹%1").arg(i, 2, 10, QLatin1Char('0')));
        // Folder takes a path relative to the root, so the root and its separator are cut off the
        // front.
        target = m_place->Folder(target.mid(m_place->root.path().size() + 1) +
                                 QStringLiteral("/一个名字很长很长很长很长很长很长很长的文件夹"));
        auto viewer = MakeViewer();
        TextMode(*viewer);
        QApplication::clipboard()->setText(target);
        Click(*viewer, "按钮跳转路径");
        DirectoryTree* tree = viewer->Tree();
        QCOMPARE(tree->SelectedPath(), ViewerPlace::Raw(target));
        QTRY_VERIFY(tree->horizontalScrollBar()->isVisible());
        // Its row lies between the top and the scroll bar (the name may run on to the right; Qt
        // scrolls a row to one pixel past the bottom, a row's empty edge).
        const auto wholeRow = [tree] {
            const QRect row = tree->visualItemRect(tree->currentItem());
            return row.top() >= 0 && row.bottom() <= tree->viewport()->height();
        };
        QTRY_VERIFY(wholeRow());
        // The check is repeated after 50 ms so that a later scroll moving the row back under the
        // bar would still be caught.
        QTest::qWait(50);
        QVERIFY(wholeRow());
    }

    // Filter, count, modes and the last folder come back with the next viewer.
    void stateKeptAcrossARestart() {
        {
            // The first viewer saves a "*.htm" filter, edit mode off and its listed folder. The
            // second, on the same settings file, brings them back; with edit mode off, the save
            // button is disabled. The folder is restored asynchronously, so the check waits for
            // it.
            auto viewer = MakeViewer();
            ListFolder(*viewer);
            Edit(*viewer, "编辑框过滤")->setText(QStringLiteral("*.htm"));
            Click(*viewer, "选择框编辑模式");
        }
        auto viewer = MakeViewer();
        QCOMPARE(Edit(*viewer, "编辑框过滤")->text(), QStringLiteral("*.htm"));
        QVERIFY(!Check(*viewer, "选择框编辑模式")->isChecked());
        QVERIFY(!viewer->findChild<QPushButton*>(QStringLiteral("按钮保存"))->isEnabled());
        QTRY_COMPARE(viewer->Folder(), ViewerPlace::Raw(m_folder));
    }

private:
    // The viewer with the test's trash folder, or with the user's trash of the program.
    std::unique_ptr<ArticleViewer> MakeViewer(bool testTrash = true) {
        // The fixed size gives the scroll-bar and row-position checks the same viewport every
        // time. Showing the window and waiting for it to be exposed lets mouse clicks and
        // isVisible checks work. A window that is never exposed only warns.
        auto viewer = std::make_unique<ArticleViewer>(*m_settings, m_place->data);
        if (testTrash) viewer->SetTrash(MakeHomeTrash(ViewerPlace::Raw(m_place->trash)));
        viewer->resize(1000, 700);
        viewer->show();
        if (!QTest::qWaitForWindowExposed(viewer.get())) qWarning("viewer not exposed");
        return viewer;
    }

    // The spy is made before navigating, so the Listed signal cannot be missed; Navigate's own
    // result must also be true.
    void ListFolder(ArticleViewer& viewer) {
        QSignalSpy listed(&viewer, &ArticleViewer::Listed);
        QVERIFY(viewer.Tree()->Navigate(ViewerPlace::Raw(m_folder)));
        QTRY_COMPARE(listed.size(), 1);
    }

    // These lookups return null when no child has the name; only Click checks for that.
    static QLineEdit* Edit(ArticleViewer& viewer, const char* name) {
        return viewer.findChild<QLineEdit*>(QString::fromUtf8(name));
    }
    static QCheckBox* Check(ArticleViewer& viewer, const char* name) {
        return viewer.findChild<QCheckBox*>(QString::fromUtf8(name));
    }
    static QPlainTextEdit* Content(ArticleViewer& viewer) {
        return viewer.findChild<QPlainTextEdit*>(QStringLiteral("编辑框内容"));
    }
    static QListView* List(ArticleViewer& viewer) {
        return viewer.findChild<QListView*>(QStringLiteral("列表框文件列表"));
    }
    // A mouse click on the button's centre, used for push buttons and check boxes alike.
    static void Click(ArticleViewer& viewer, const char* name) {
        auto* button = viewer.findChild<QAbstractButton*>(QString::fromUtf8(name));
        QVERIFY2(button, name);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Toggles only when web mode is on, so calling it on a viewer already in text mode changes
    // nothing.
    static void TextMode(ArticleViewer& viewer) {
        if (Check(viewer, "选择框网页模式")->isChecked()) Click(viewer, "选择框网页模式");
    }
    // Item views take mouse events on their viewport, so the click lands at the centre of the
    // row's rectangle there. This selects the row and shows its file.
    static void ClickRow(ArticleViewer& viewer, int row) {
        QListView* list = List(viewer);
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // The display text of every row, in model order.
    static QStringList Names(ArticleViewer& viewer) {
        QStringList names;
        QAbstractItemModel* model = List(viewer)->model();
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->index(row, 0).data().toString();
        return names;
    }

    std::unique_ptr<ViewerPlace> m_place;
    QString m_folder;
    std::unique_ptr<SettingsFile> m_settings;
    std::unique_ptr<RecordingPrompter> m_prompter;
    std::unique_ptr<ScopedPrompter> m_scoped;
};

// Its own main, rather than QTEST_MAIN, so the environment variable and attribute are set before
// QApplication exists.
int main(int argc, char** argv) {
    // Chromium refuses to start as root with its sandbox; tests may run as root.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Qt WebEngine needs shared OpenGL contexts, and this attribute must be set before the
    // application object is created.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    ArticleViewerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_article_viewer.moc"
