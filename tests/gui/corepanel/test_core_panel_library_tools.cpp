/*
 * Tests the option menu's library commands: where they sit in the menu and what kind of item they
 * are, batch wrapping of an article folder, and importing an older program's data into both trees
 * and the index. Each test gets a fresh PanelData from init and makes a panel from it. It queues
 * folder picks in the prompter's fileAnswers and confirmations in its answers before triggering a
 * menu action. It then checks the recorded prompt texts by kind, along with the files on disk or
 * the trees. The file helpers work on raw bytes, so the comparisons cover encodings and leading
 * marks exactly.
 */
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "gui/corepanel/generation_bar.h"
#include "gui/corepanel/import_export_window.h"
#include "panel_fixture.h"

using namespace proseloom;
using namespace proseloom::panel_fixture;

namespace {

// findChild matches objectName, so this finds an action only when its object name equals the
// caption, and returns null otherwise.
QAction* Item(CorePanel& panel, const char* caption) {
    return panel.OptionMenu()->findChild<QAction*>(QString::fromUtf8(caption));
}

QByteArray Bytes(const QString& path) {
    QFile file(path);
    // An unreadable or absent file yields "<missing>" instead of an empty array, so a vanished
    // file never compares equal to a file that was written empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A failed open is recorded as a test failure and only this helper returns, so the write is
    // skipped.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

// The option menu's commands that work on libraries and folders.
class CorePanelLibraryToolsTest : public QObject {
    Q_OBJECT

private:
    // It is recreated by init and reset by cleanup, so each test function, and each data row,
    // starts with its own folder and prompter.
    std::unique_ptr<PanelData> m_data;

    // A folder of articles: a UTF-8 file with a mark and one without, a Latin-1 text, a
    // binary file and a file the text patterns leave out.
    QString Articles() {
        const QString folder = m_data->dir.path() + QStringLiteral("/文章");
        QDir().mkpath(folder);
        WriteFile(folder + QStringLiteral("/有标记.txt"), "\xEF\xBB\xBF我在北京。");
        WriteFile(folder + QStringLiteral("/无标记.htm"), "<p>北京欢迎你</p>");
        WriteFile(folder + QStringLiteral("/latin1.txt"), "caf\xE9 北京");
        // The length is given because the content holds zero bytes and would otherwise stop at the
        // first one: 2 control bytes, 6 bytes for the two characters, and 1 trailing zero make 9.
        WriteFile(folder + QStringLiteral("/数据.txt"), QByteArray("\x00\x01北京\x00", 9));
        WriteFile(folder + QStringLiteral("/说明.doc"), "北京");
        return folder;
    }

private slots:
    void init() { m_data = std::make_unique<PanelData>(); }
    void cleanup() { m_data.reset(); }

    // The four commands sit between the option ticks and the layout choices, set apart.
    void commandsSitBetweenSeparators() {
        auto panel = m_data->MakePanel();
        QVERIFY(panel);
        QStringList captions;
        for (QAction* action : panel->OptionMenu()->actions())
            captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
        const int first = captions.indexOf(QStringLiteral("导入导出管理器.."));
        QVERIFY(first > 0);
        // Taking 6 items from first - 1 covers the leading separator, the four commands and the
        // trailing separator.
        QCOMPARE(captions.mid(first - 1, 6),
                 L({u"-", u"导入导出管理器..", u"导入《墨枢工坊》程序数据..", u"批量全套外部文章..",
                    u"原创度报告..", u"-"}));
        // first + 5 is the item just past the trailing separator, so the layout choices follow
        // directly.
        QCOMPARE(captions.at(first + 5), QStringLiteral("只显示模板区"));
        // A command is no tick: the layout group and the saved ticks leave it alone.
        QVERIFY(!Item(*panel, "导入导出管理器..")->isCheckable());
        Item(*panel, "导入导出管理器..")->trigger();
        Item(*panel, "导入导出管理器..")->trigger();
        // Triggering twice leaves one window, so a second trigger does not open another.
        QCOMPARE(panel->findChildren<ImportExportWindow*>().size(), 1);
    }

    // Batch wrapping rewrites only after a question, only text-pattern files, keeping each
    // file's encoding and mark, and leaves what cannot be rewritten untouched and reported.
    void batchWrappingAsksAndKeepsEachFile_data() {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("cancel") << false;
        QTest::newRow("ok") << true;
    }
    void batchWrappingAsksAndKeepsEachFile() {
        QFETCH(bool, confirm);
        auto panel = m_data->MakePanel();
        QVERIFY(panel);
        const QString folder = Articles();
        // The snapshot is taken before the command runs, so files that must stay untouched are
        // compared with their exact earlier bytes.
        QMap<QString, QByteArray> before;
        for (const QString& name : QDir(folder).entryList(QDir::Files))
            before[name] = Bytes(folder + u'/' + name);
        // Both answers are queued before the trigger, because the command asks for the folder and
        // then for confirmation while it runs.
        m_data->prompter.fileAnswers << QStringList{folder};
        m_data->prompter.answers << (confirm ? Answer::Yes : Answer::Cancel);
        Item(*panel, "批量全套外部文章..")->trigger();
        QCOMPARE(m_data->Texts("okcancel").size(), 1);
        // Five files are written but the .doc file falls outside the text patterns, so the
        // question counts 4.
        QVERIFY(m_data->Texts("okcancel").first().contains(QStringLiteral("4 个")));
        auto* options = Child<QPushButton>(*panel->Bar(), "选项");
        QCOMPARE(options->text(), QStringLiteral("选项.."));
        // Only the files rewritten on confirmation are overridden. latin1.txt, 数据.txt and 说明.doc
        // keep their snapshot bytes in both rows.
        QMap<QString, QByteArray> expected = before;
        if (confirm) {
            expected[QStringLiteral("有标记.txt")] = "\xEF\xBB\xBF我在【北京】。";
            expected[QStringLiteral("无标记.htm")] = "<p>【北京】欢迎你</p>";
            QCOMPARE(m_data->Texts("warn").size(), 1);
            const QString report = m_data->Texts("warn").first();
            // The report is a warning that names 数据.txt, the binary file that was left as it was.
            QVERIFY2(report.startsWith(QStringLiteral("批量选套 ")), qPrintable(report));
            QVERIFY(report.contains(QStringLiteral("数据.txt")));
        } else {
            QVERIFY(m_data->Texts("warn").isEmpty());
            QVERIFY(m_data->Texts("inform").isEmpty());
        }
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(Bytes(folder + u'/' + it.key()), it.value());
    }

    // The older program's libraries arrive as new libraries in both trees and the index; its
    // own folder is read only.
    void olderDataShowsInTheTrees() {
        const QString older = m_data->dir.path() + QStringLiteral("/旧程序");
        {
            // The two stores live in this block, so their lifetimes end before the panel opens the
            // same older folder.
            LibraryStore templates;
            QVERIFY(
                templates.Open(QString(older + QStringLiteral("/程序数据/模板库")).toStdString()));
            QVERIFY(templates.CreateLibrary("旧模板", kTemplateSchema));
            QVERIFY(templates.SelectLibrary("旧模板"));
            QVERIFY(templates.AddTemplateRecord({"旧页", "【城】"}));
            LibraryStore elements;
            QVERIFY(
                elements.Open(QString(older + QStringLiteral("/程序数据/元素库")).toStdString()));
            QVERIFY(elements.CreateLibrary("旧元素", kElementSchema));
            QVERIFY(elements.SelectLibrary("旧元素"));
            QVERIFY(elements.AddElementRecord({"城", "北京。上海", 0, "。┊?┊假┊假"}));
        }
        // These bytes are read before the import, to prove later that the older folder's file is
        // unchanged.
        const QByteArray olderBytes = Bytes(older + QStringLiteral("/程序数据/元素库/旧元素.EDB"));
        auto panel = m_data->MakePanel();
        QVERIFY(panel);
        m_data->prompter.fileAnswers << QStringList{older};
        Item(*panel, "导入《墨枢工坊》程序数据..")->trigger();
        QCOMPARE(m_data->Texts("warn"), QStringList());
        QCOMPARE(m_data->Texts("inform").size(), 1);
        QVERIFY(m_data->Texts("inform").first().startsWith(
            QStringLiteral("导入《墨枢工坊》的数据库完成，请重新启动软件！")));
        // child(2) is the third library under the root, just after the two libraries the fixture
        // data starts with.
        QCOMPARE(panel->Tree(T)->topLevelItem(0)->child(2)->text(0), QStringLiteral("旧模板"));
        QCOMPARE(panel->Tree(E)->topLevelItem(0)->child(2)->text(0), QStringLiteral("旧元素"));
        // IndexOf turns the imported library's item into the flat index that Children takes.
        QCOMPARE(
            Children(*panel, E, panel->Tree(E)->IndexOf(panel->Tree(E)->topLevelItem(0)->child(2))),
            L({u"城"}));
        QCOMPARE(Bytes(older + QStringLiteral("/程序数据/元素库/旧元素.EDB")), olderBytes);
        // The import may leave no 旧元素 folder in the older data, or an empty one, but never a
        // filled one.
        QVERIFY(!QDir(older + QStringLiteral("/程序数据/元素库/旧元素")).exists() ||
                QDir(older + QStringLiteral("/程序数据/元素库/旧元素")).isEmpty());
    }
};

QTEST_MAIN(CorePanelLibraryToolsTest)
#include "test_core_panel_library_tools.moc"
