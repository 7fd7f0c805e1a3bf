/*
 * Checks ImportExportWindow, opened from CorePanel's option menu, against a fresh PanelData that
 * init builds for each test and data row, with a temporary data folder, settings and a recording
 * prompter. Imports read folders of files as contents or as a path list. The slots check replacing
 * a selected element after a question, the shown library count, listed failures, the three
 * name-clash choices and stopping for exit. Results are read back through the panel's LibraryStore
 * records, its tree children, its index and the prompter's recorded texts. The slots also run the
 * stored-template processing options and export file naming; sys/stat.h supplies mkfifo for the
 * unreadable pipe file.
 */
#include <sys/stat.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "core/records/element_records.h"
#include "gui/corepanel/element_panel_widget.h"
#include "gui/corepanel/import_export_window.h"
#include "gui/editors/content_editor.h"
#include "panel_fixture.h"

using namespace proseloom;
using namespace proseloom::panel_fixture;

namespace {

// A failed QVERIFY here returns only from this helper, so the calling test goes on; the QFile
// closes at scope end, writing the bytes before the import reads the folder.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Opens the window from the option menu, as a person does.
ImportExportWindow* OpenFromMenu(CorePanel& panel) {
    auto* item = panel.OptionMenu()->findChild<QAction*>(QStringLiteral("导入导出管理器.."));
    if (!item) return nullptr;
    item->trigger();
    return panel.findChild<ImportExportWindow*>();
}

}  // namespace

class ImportExportWindowTest : public QObject {
    Q_OBJECT

private:
    // Rebuilt by init before every test function and data row and dropped by cleanup, so folders,
    // settings and queued answers never carry over.
    std::unique_ptr<PanelData> m_data;

    // A folder of files to import, beside the data folder.
    QString Files(std::initializer_list<std::pair<const char*, QByteArray>> files) {
        const QString folder = m_data->dir.path() + QStringLiteral("/来源");
        QDir().mkpath(folder);
        for (const auto& [name, bytes] : files)
            WriteFile(folder + u'/' + QString::fromUtf8(name), bytes);
        return folder;
    }

    // Selecting the library changes which library the shared store has selected, and nullopt
    // covers both a missing library and whatever ReadElementRecord returns for a missing record.
    std::optional<ElementRecord> Element(CorePanel& panel, const std::string& library, int record) {
        LibraryStore& store = panel.Data().Store(E);
        if (!store.SelectLibrary(library)) return std::nullopt;
        return store.ReadElementRecord(record);
    }

    std::string Template(CorePanel& panel, int record) {
        LibraryStore& store = panel.Data().Store(T);
        if (!store.SelectLibrary(kFirstTemplateLibrary)) return "<none>";
        auto stored = store.ReadTemplateRecord(record);
        return stored ? stored->content : "<none>";
    }

private slots:
    void init() { m_data = std::make_unique<PanelData>(); }
    void cleanup() { m_data.reset(); }

    // Defaults come from the window itself; anything changed comes back in a new window built on
    // the same settings.
    void controlsStartAsDesignedAndComeBack() {
        auto panel = m_data->MakePanel();
        QVERIFY(panel);
        ImportExportWindow* window = OpenFromMenu(*panel);
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("导入导出管理器"));
        QVERIFY(Child<QRadioButton>(*window, "单选框路径列表")->isChecked());
        QVERIFY(Child<QRadioButton>(*window, "单选框全文")->isChecked());
        QVERIFY(Child<QCheckBox>(*window, "选择框每篇新建")->isChecked());
        QVERIFY(!Child<QCheckBox>(*window, "选择框每篇新建")->isEnabled());
        QVERIFY(!Child<QCheckBox>(*window, "选择框去除全文HTML")->isChecked());
        QCOMPARE(Child<QLineEdit>(*window, "编辑框过滤")->text(), QStringLiteral("*.txt"));
        QCOMPARE(Child<QLineEdit>(*window, "编辑框定位符号")->text(),
                 QStringLiteral("<br>|</p>|<br />"));

        Tick(*window, "单选框文件内容", true);
        Tick(*window, "选择框首行插入", true);
        Child<QLineEdit>(*window, "编辑框过滤")->setText(QStringLiteral("*.htm"));
        Child<QComboBox>(*window, "组合框导入区域")->setCurrentIndex(1);
        // Deleting the window before building another makes the second one start only from what
        // the settings kept.
        delete window;
        ImportExportWindow again(*panel, m_data->settings);
        // With 文件内容 chosen, 每篇新建 becomes enabled, and 首行插入 ticked enables 编辑框前缀.
        QVERIFY(Child<QRadioButton>(again, "单选框文件内容")->isChecked());
        QVERIFY(Child<QCheckBox>(again, "选择框每篇新建")->isEnabled());
        QVERIFY(Child<QLineEdit>(again, "编辑框前缀")->isEnabled());
        QCOMPARE(Child<QLineEdit>(again, "编辑框过滤")->text(), QStringLiteral("*.htm"));
        QCOMPARE(again.Area(), E);
    }

    // A check box or radio enables what depends on it.
    void dependentControlsFollow_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QStringList>("dependents");
        QTest::newRow("首行插入") << QStringLiteral("选择框首行插入")
                                  << L({u"编辑框前缀", u"编辑框后缀"});
        QTest::newRow("在第") << QStringLiteral("选择框定位插入")
                              << L({u"编辑框起始", u"编辑框终止", u"编辑框插入内容",
                                    u"编辑框定位符号"});
        QTest::newRow("自动套") << QStringLiteral("选择框自动套元素名")
                                << L({u"单选框只套首行", u"单选框余下各行", u"单选框全文"});
    }
    void dependentControlsFollow() {
        QFETCH(QString, control);
        QFETCH(QStringList, dependents);
        auto panel = m_data->MakePanel();
        QVERIFY(panel);
        ImportExportWindow window(*panel, m_data->settings);
        window.show();
        // Ticking then unticking checks both directions of the dependency.
        for (bool on : {true, false}) {
            Tick(window, control.toUtf8().constData(), on);
            for (const QString& name : dependents)
                QVERIFY2(window.findChild<QWidget*>(name)->isEnabled() == on, qPrintable(name));
        }
    }

    // The element panel's 路径列表 is ticked from an element shown before: imported contents
    // must still be contents, and a path list a path list, whatever the panel showed.
    void importModeDecidesThePathListOption_data() {
        QTest::addColumn<bool>("pathList");
        QTest::newRow("文件内容, 每篇新建") << false;
        QTest::newRow("路径列表") << true;
    }
    void importModeDecidesThePathListOption() {
        QFETCH(bool, pathList);
        auto panel = m_data->MakePanel();
        QVERIFY(panel);
        // The panel's path list option is ticked and saved on a shown element first, so any state
        // left in the panel would leak into the import.
        Select(*panel, E, 2);  // 北京
        auto* panelPathList =
            qobject_cast<QAbstractButton*>(panel->ElementPanel()->Control(PanelControl::PathList));
        panelPathList->setChecked(true);
        QVERIFY(panel->SaveShownEntry(E));
        // With the library node selected, imported entries are appended after the existing
        // records.
        Select(*panel, E, 1);  // the library node: new entries are appended
        const QString folder = Files({{"a.txt", "甲的内容"}, {"b c.txt", "乙的内容"}});
        ImportExportWindow* window = OpenFromMenu(*panel);
        QVERIFY(window);
        Child<QComboBox>(*window, "组合框导入区域")->setCurrentIndex(1);
        Tick(*window, pathList ? "单选框路径列表" : "单选框文件内容", true);
        m_data->prompter.fileAnswers << QStringList{folder};
        Click(*window, "按钮导入");
        QCOMPARE(m_data->Texts("warn"), QStringList());
        QCOMPARE(m_data->Texts("inform"), L({u"导入了 2 个文件！"}));
        // Record numbers 1 and 2 hold 北京 and 甲, so the first new entry is record 3.
        const int first = 3;  // after 北京 and 甲
        auto stored = Element(*panel, std::string(kFirstElementLibrary), first);
        QVERIFY(stored);
        // Type 0 is the type these params are parsed as, Text, and its pathList flag must match
        // the chosen import mode.
        QCOMPARE(stored->type, 0);
        QCOMPARE(
            std::get<TextParams>(ParseElementParams(stored->params, ElementType::Text)).pathList,
            pathList);
        // Path list mode makes one entry named after the file count whose content is both full
        // paths joined by CRLF: a.txt then "b c.txt".
        if (pathList) {
            QCOMPARE(stored->name, std::string("导入的2个文件"));
            QCOMPARE(QString::fromStdString(stored->content),
                     folder + QStringLiteral("/a.txt\r\n") + folder + QStringLiteral("/b c.txt"));
            QVERIFY(Children(*panel, E, 1).contains(QStringLiteral("导入的2个文件")));
        } else {
            // Contents mode makes one entry per file, named after the file without extension or
            // spaces: "b c.txt" becomes "bc", which the index can find.
            QCOMPARE(stored->name, std::string("a"));
            QCOMPARE(stored->content, std::string("甲的内容"));
            QCOMPARE(Element(*panel, std::string(kFirstElementLibrary), first + 1)->name,
                     std::string("bc"));
            QCOMPARE(Children(*panel, E, 1), L({u"北京", u"甲", u"a", u"bc"}));
            QVERIFY(panel->Index().FindElement("bc"));
        }
        // The import builds its own params, so the panel's ticked path list stays ticked.
        QVERIFY(panelPathList->isChecked());  // the panel itself is left as it was
    }

    // Importing one entry while an element is selected replaces that element: only after a
    // question, and Cancel keeps it whole.
    void importIntoSelectedElementAsksFirst_data() {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("cancel") << false;
        QTest::newRow("ok") << true;
    }
    // The shown library node's count follows an import into it at once, in both areas.
    void importRefreshesTheShownLibraryCount_data() {
        QTest::addColumn<int>("area");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("templates")
            << 0 << QStringLiteral("当前模板库有 2 个模板（包括本次已删除的）")
            << QStringLiteral("当前模板库有 4 个模板（包括本次已删除的）");
        QTest::newRow("elements") << 1
                                  << QStringLiteral("当前元素库有 2 个元素（包括本次已删除的）")
                                  << QStringLiteral("当前元素库有 4 个元素（包括本次已删除的）");
    }
    void importRefreshesTheShownLibraryCount() {
        QFETCH(int, area);
        QFETCH(QString, before);
        QFETCH(QString, after);
        // Row area 0 uses T and row 1 uses E, matching the combo index chosen below.
        const LibraryKind kind = area == 0 ? T : E;
        auto panel = m_data->MakePanel();
        QVERIFY(panel);
        Select(*panel, kind, 1);
        // The selected library node's editor shows the count text, which must go from 2 to 4 after
        // two files arrive.
        QCOMPARE(QString::fromStdString(panel->Editor(kind)->GetText()), before);
        const QString folder = Files({{"a.txt", "甲的内容"}, {"b.txt", "乙的内容"}});
        ImportExportWindow* window = OpenFromMenu(*panel);
        QVERIFY(window);
        Child<QComboBox>(*window, "组合框导入区域")->setCurrentIndex(area);
        Tick(*window, "单选框文件内容", true);
        Tick(*window, "选择框每篇新建", true);
        m_data->prompter.fileAnswers << QStringList{folder};
        Click(*window, "按钮导入");
        QCOMPARE(m_data->Texts("warn"), QStringList());
        QCOMPARE(QString::fromStdString(panel->Editor(kind)->GetText()), after);
    }

    void importIntoSelectedElementAsksFirst() {
        QFETCH(bool, confirm);
        auto panel = m_data->MakePanel();
        QVERIFY(panel);
        // 甲 is record 2, stored with type 2 and empty content.
        Select(*panel, E, 3);  // 甲, a numbering element
        const QString folder = Files({{"a.txt", "甲的内容"}});
        ImportExportWindow* window = OpenFromMenu(*panel);
        QVERIFY(window);
        Child<QComboBox>(*window, "组合框导入区域")->setCurrentIndex(1);
        m_data->prompter.fileAnswers << QStringList{folder};
        m_data->prompter.answers << (confirm ? Answer::Yes : Answer::Cancel);
        Click(*window, "按钮导入");
        // Exactly one question is asked, and it names the selected element in quotes.
        QCOMPARE(m_data->Texts("okcancel").size(), 1);
        QVERIFY(m_data->Texts("okcancel").first().contains(QStringLiteral("“甲”")));
        auto stored = Element(*panel, std::string(kFirstElementLibrary), 2);
        QVERIFY(stored);
        // Cancel leaves 甲's type and content as they were and reports nothing.
        if (!confirm) {
            QCOMPARE(stored->type, 2);
            QCOMPARE(stored->content, std::string());
            QVERIFY(m_data->Texts("inform").isEmpty());
            return;
        }
        // The default path list mode makes 甲 a type 0 element whose content is the file's full
        // path, replaced in place without a new tree child.
        QCOMPARE(stored->type, 0);
        QCOMPARE(QString::fromStdString(stored->content), folder + QStringLiteral("/a.txt"));
        // Editor and element panel follow the replacement at once: the editor shows the new
        // content and the panel switches to the Text page.
        QCOMPARE(panel->Editor(E)->GetText(), stored->content);
        QCOMPARE(panel->ElementPanel()->CurrentType(), ElementType::Text);
        QCOMPARE(Children(*panel, E, 1), L({u"北京", u"甲"}));
    }

    // The count says how many files arrived; the ones left out are named with the reason.
    void importCountsSuccessesAndListsFailures() {
        auto panel = m_data->MakePanel();
        QVERIFY(panel);
        Select(*panel, T, 4);  // 空库
        // Two readable files, one file of raw bytes and a named pipe all match "*.txt".
        const QString folder = Files({{"好.txt", "正文"},
                                      {"也好.txt", "第二篇"},
                                      {"坏.txt", QByteArray("\x00\x01\x02\xff\xfe\x00", 6)}});
        QVERIFY(mkfifo((folder + QStringLiteral("/管道.txt")).toLocal8Bit().constData(), 0600) ==
                0);
        ImportExportWindow* window = OpenFromMenu(*panel);
        QVERIFY(window);
        Tick(*window, "单选框文件内容", true);
        m_data->prompter.fileAnswers << QStringList{folder};
        Click(*window, "按钮导入");
        // Failures turn the report into a single warning instead of a plain notice, with the two
        // successes counted first.
        QVERIFY(m_data->Texts("inform").isEmpty());
        QCOMPARE(m_data->Texts("warn").size(), 1);
        const QString report = m_data->Texts("warn").first();
        QVERIFY2(report.startsWith(QStringLiteral("导入了 2 个文件！")), qPrintable(report));
        QVERIFY(report.contains(QStringLiteral("坏.txt")));
        QVERIFY(report.contains(QStringLiteral("管道.txt")));
        // Sorted because the test does not depend on the order in which the files were imported.
        QStringList children = Children(*panel, T, 4);
        children.sort();
        QCOMPARE(children, L({u"也好", u"好"}));
    }

    // A file named like a live element: skipped (listed), replacing it (the old one restorable)
    // or renamed, as the 同名 box says; never a second live 北京.
    void importFollowsTheClashChoice_data() {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QStringList>("children");
        QTest::addColumn<QString>("said");
        QTest::newRow("跳过") << 0 << L({u"北京", u"甲"}) << QStringLiteral("（跳过）");
        QTest::newRow("替换") << 1 << L({u"甲", u"北京"})
                              << QStringLiteral("（旧的已移入已删除列表，可恢复）");
        QTest::newRow("改名") << 2 << L({u"北京", u"甲", u"北京1"})
                              << QStringLiteral("（改名为“北京1”）");
    }
    void importFollowsTheClashChoice() {
        QFETCH(int, choice);
        QFETCH(QStringList, children);
        QFETCH(QString, said);
        auto panel = m_data->MakePanel();
        QVERIFY(panel);
        Select(*panel, E, 1);
        const QString folder = Files({{"北京.txt", "新的北京"}});
        ImportExportWindow* window = OpenFromMenu(*panel);
        QVERIFY(window);
        Child<QComboBox>(*window, "组合框导入区域")->setCurrentIndex(1);
        Tick(*window, "单选框文件内容", true);
        // Clash choice indices: 0 skips, 1 replaces, 2 renames.
        Child<QComboBox>(*window, "组合框同名处理")->setCurrentIndex(choice);
        m_data->prompter.fileAnswers << QStringList{folder};
        Click(*window, "按钮导入");
        // A skip reports as a warning, the other two choices as a notice.
        const QStringList reports = m_data->Texts(choice == 0 ? "warn" : "inform");
        QCOMPARE(reports.size(), 1);
        QVERIFY2(reports.first().contains(QStringLiteral("已有同名的元素“北京”")) &&
                     reports.first().contains(said),
                 qPrintable(reports.first()));
        QCOMPARE(Children(*panel, E, 1), children);
        // Only a replace moves the old 北京 to the deleted list.
        QCOMPARE(panel->DeletedEntries(E).size(), std::size_t{choice == 1 ? 1u : 0u});
        // The index finds the 北京 the tree shows: the new one only when it replaced the old.
        QCOMPARE(panel->Index().FindElement("北京")->recordNumber, choice == 1 ? 3 : 1);
    }

    // Closing the program during an import asks first; stopping reports how many arrived.
    void exitDuringAnImportAsksAndReportsTheCount_data() {
        QTest::addColumn<bool>("stop");
        QTest::newRow("stop") << true;
        QTest::newRow("go on") << false;
    }
    void exitDuringAnImportAsksAndReportsTheCount() {
        QFETCH(bool, stop);
        auto panel = m_data->MakePanel();
        QVERIFY(panel);
        Select(*panel, T, 4);  // 空库
        const QString folder = m_data->dir.path() + QStringLiteral("/多");
        QDir().mkpath(folder);
        // Files are named with four zero-padded digits, 0000.txt to 2999.txt, and there are enough
        // of them for the import to still be running when the timer fires.
        constexpr int kFiles = 3000;
        for (int i = 0; i < kFiles; ++i)
            WriteFile(folder + QStringLiteral("/%1.txt").arg(i, 4, 10, QChar(u'0')), "x");
        ImportExportWindow* window = OpenFromMenu(*panel);
        QVERIFY(window);
        Tick(*window, "单选框文件内容", true);
        m_data->prompter.fileAnswers << QStringList{folder};
        // Yes to the okcancel question means stop; Cancel lets the import finish.
        m_data->prompter.answers << (stop ? Answer::Yes : Answer::Cancel);
        bool asked = false;
        // What the main window does when it is closed: ask, then stop what agreed.
        QTimer::singleShot(0, window, [&] {
            asked = panel->IsWorking();
            if (panel->AgreeToStopForExit()) panel->StopForExit();
        });
        Click(*window, "按钮导入");
        QVERIFY(asked);
        QCOMPARE(m_data->Texts("okcancel").size(), 1);
        QVERIFY(m_data->Texts("okcancel").first().startsWith(QStringLiteral("正在导入，已处理 ")));
        const int imported = Children(*panel, T, 4).size();
        if (!stop) {
            QCOMPARE(imported, kFiles);
            QCOMPARE(m_data->Texts("inform"), L({u"导入了 3000 个文件！"}));
            return;
        }
        // The warning repeats the count and the remainder: with 1200 imported it reads 余下 1800 个.
        QVERIFY(imported < kFiles);
        QCOMPARE(m_data->Texts("warn").size(), 1);
        QCOMPARE(
            m_data->Texts("warn").first(),
            QStringLiteral(
                "导入了 %1 个文件！\n已中断：导入了 %1 个文件（共 3000 个，余下 %2 个没有处理）")
                .arg(imported)
                .arg(kFiles - imported));
    }

    // Stored templates get only the three options meant for them, and only after a question.
    void processingStoredTemplatesAsksAndKeepsImportOptions_data() {
        QTest::addColumn<bool>("tickAffix");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing applicable")
            << false << Answer::Yes << QStringLiteral("<b>内页</b>文字");
        QTest::newRow("cancel") << true << Answer::Cancel << QStringLiteral("<b>内页</b>文字");
        QTest::newRow("ok") << true << Answer::Yes
                            << QStringLiteral("【前缀】<b>内页</b>文字【后缀】");
    }
    void processingStoredTemplatesAsksAndKeepsImportOptions() {
        QFETCH(bool, tickAffix);
        QFETCH(Answer, answer);
        QFETCH(QString, expected);
        auto panel = m_data->MakePanel();
        QVERIFY(panel);
        LibraryStore& store = panel->Data().Store(T);
        QVERIFY(store.SelectLibrary(kFirstTemplateLibrary));
        // Template record 2 is given HTML so the HTML-stripping option, if it applied, would show.
        QVERIFY(store.WriteTextField(kTemplateContentField, "<b>内页</b>文字", 2));
        Select(*panel, T, 3);  // 内页
        ImportExportWindow* window = OpenFromMenu(*panel);
        QVERIFY(window);
        // Of the options ticked here, only 首行插入 changes stored templates: the HTML stays in every
        // row's expected text.
        Tick(*window, "选择框去除全文HTML", true);
        Tick(*window, "选择框文件名插入到首行", true);
        Tick(*window, "选择框首行插入", tickAffix);
        m_data->prompter.answers << answer;
        Click(*window, "按钮当前库");
        QCOMPARE(QString::fromStdString(Template(*panel, 2)), expected);
        QCOMPARE(QString::fromStdString(panel->Editor(T)->GetText()), expected);
        // With nothing that applies ticked, a warning is shown and no question is asked; otherwise
        // one question comes before any change.
        if (!tickAffix) {
            QCOMPARE(m_data->Texts("warn"), L({u"请至少打勾一个同步处理的选项！"}));
            QVERIFY(m_data->Texts("okcancel").isEmpty());
        } else {
            QCOMPARE(m_data->Texts("okcancel").size(), 1);
        }
    }

    // 处理全部模板库 goes through every template library and says how many; without a separator
    // symbol the marker option refuses before anything changes, with the focus on the symbols.
    void processingAllLibraries() {
        auto panel = m_data->MakePanel();
        QVERIFY(panel);
        ImportExportWindow* window = OpenFromMenu(*panel);
        QVERIFY(window);
        Tick(*window, "选择框定位插入", true);
        // A lone "|" gives no symbol, so the first run is refused and the templates stay
        // unchanged.
        Child<QLineEdit>(*window, "编辑框定位符号")->setText(QStringLiteral("|"));
        m_data->prompter.answers << Answer::Yes << Answer::Yes;
        Click(*window, "按钮全部库");
        QCOMPARE(m_data->Texts("warn"), L({u"定位符号至少有一个，多个以|隔开"}));
        QCOMPARE(Template(*panel, 2), std::string("内页文字"));

        // The position option is unticked and the affix option ticked, so the second run applies
        // prefix and suffix in both template libraries.
        Tick(*window, "选择框定位插入", false);
        Tick(*window, "选择框首行插入", true);
        Click(*window, "按钮全部库");
        QCOMPARE(m_data->Texts("inform"), L({u"已套模板库 2 个"}));
        QCOMPARE(Template(*panel, 1), std::string("【前缀】【北京】欢迎你【后缀】"));
        QCOMPARE(Template(*panel, 2), std::string("【前缀】内页文字【后缀】"));
        // Once the run ends, the button shows its idle caption again.
        QCOMPARE(Child<QPushButton>(*window, "按钮全部库")->text(),
                 QStringLiteral("处理全部模板库"));
    }

    // Export writes one file per entry, named after it, with the first pattern's extension.
    void exportUsesTheFirstPatternsExtension() {
        auto panel = m_data->MakePanel();
        QVERIFY(panel);
        Select(*panel, T, 1);
        const QString folder = m_data->dir.path() + QStringLiteral("/导出");
        ImportExportWindow* window = OpenFromMenu(*panel);
        QVERIFY(window);
        // Only the first pattern's extension, .txt, is used to name exported files.
        Child<QLineEdit>(*window, "编辑框过滤")->setText(QStringLiteral("*.txt|*.htm"));
        m_data->prompter.fileAnswers << QStringList{folder};
        Click(*window, "按钮导出");
        QCOMPARE(m_data->Texts("inform"), L({u"导出了 2 个文件！"}));
        QStringList files = QDir(folder).entryList(QDir::Files);
        files.sort();
        QCOMPARE(files, L({u"内页.txt", u"首页.txt"}));
        // The folder is remembered for the next export.
        m_data->prompter.fileAnswers << QStringList{};
        Click(*window, "按钮导出");
        QCOMPARE(m_data->prompter.calls.last().text, folder);
    }
};

// The .moc include is needed because the Q_OBJECT test class is declared in this .cpp file.
QTEST_MAIN(ImportExportWindowTest)
#include "test_import_export_window.moc"
