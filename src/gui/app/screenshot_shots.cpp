#include "gui/app/screenshot_shots.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimer>

#include "core/records/element_records.h"
#include "gui/app/program_catalog.h"
#include "gui/common/text_input_dialog.h"
#include "gui/corepanel/core_panel.h"
#include "gui/corepanel/element_panel_widget.h"
#include "gui/corepanel/generation_bar.h"
#include "gui/corepanel/import_export_window.h"
#include "gui/corepanel/library_tree_view.h"
#include "gui/corepanel/restore_deleted_window.h"
#include "gui/corepanel/title_settings_box.h"
#include "gui/editors/find_dialog.h"
#include "gui/shell/help_list_window.h"
#include "gui/shell/main_window.h"
#include "gui/texttools/large_text_box.h"
#include "gui/texttools/text_tool_window.h"
#include "gui/viewer/article_viewer.h"
#include "gui/viewer/directory_tree.h"
#include "gui/webtools/preview_window.h"
#include "gui/webtools/web_view.h"

namespace proseloom {
namespace {

QWidget* MainWindowOnTab(const ShellContext& context, int tab) {
    auto* window = new MainWindow(context, ProgramCatalog());
    window->ShowTab(tab);
    return window;
}

QWidget* HelpList(const ShellContext&) {
    auto* window = new HelpListWindow;
    window->ChooseRow(1);
    return window;
}

QWidget* TextInput(const ShellContext&) {
    TextRequest request;
    request.prompt = QStringLiteral("请输入关键词，每行一个：");
    request.startText = QStringLiteral("织机\r\n文章组合\r\n长尾关键词");
    return new TextInputDialog(request);
}

QWidget* ElementPanelPage(ElementType type) {
    auto* panel = new ElementPanelWidget;
    panel->SelectElementType(type);
    return panel;
}

QWidget* SettingsBox(const ShellContext&) {
    auto* box = new TitleSettingsBox;
    box->resize(box->sizeHint());
    return box;
}

QWidget* GenerationBarShot(const ShellContext&) {
    auto* bar = new GenerationBar;
    bar->resize(QSize(1100, bar->sizeHint().height()));
    return bar;
}

// The core panel on the demo data: a template and the text element 内容元素 shown.
QWidget* CorePanelIn(const ShellContext& context, CorePanel::Layout layout) {
    auto* panel = new CorePanel(*context.settings, context.dataFolder);
    panel->resize(1100, 720);
    if (!panel->Load()) return panel;
    for (auto [kind, item] : {std::pair{LibraryKind::Template, 2}, {LibraryKind::Element, 4}})
        panel->Tree(kind)->setCurrentItem(panel->Tree(kind)->ItemAt(item));
    panel->SetLayout(layout);
    return panel;
}

// The whole main window as large as a 1366x768 screen leaves it (less its title bar and the
// desktop's panel), on the core panel with the demo entries shown and the title box open or not.
QWidget* LaptopMainWindow(const ShellContext& context, bool titleBox) {
    auto* window = new MainWindow(context, ProgramCatalog());
    window->ShowTab(0);
    window->resize(1366, 690);
    auto* panel = qobject_cast<CorePanel*>(window->TabWindow(0));
    if (!panel || !panel->Load()) return window;
    for (auto [kind, item] : {std::pair{LibraryKind::Template, 2}, {LibraryKind::Element, 4}})
        panel->Tree(kind)->setCurrentItem(panel->Tree(kind)->ItemAt(item));
    if (titleBox) panel->findChild<QAbstractButton*>(QStringLiteral("按钮标题"))->click();
    return window;
}

// The text page: the web page would start Qt WebEngine for a shot that shows the same words.
QWidget* Preview(const ShellContext& context) {
    auto* window = new PreviewWindow;
    window->ShowArticle(QStringLiteral("织机春日游记"),
                        QStringLiteral("<p>今天天气不错，我和朋友去北京玩了一天。</p>\r\n"
                                       "<p>傍晚回到家，写下这篇游记。</p>"),
                        context.dataFolder);
    return window;
}

void WaitFor(int millis) {
    QEventLoop loop;
    QTimer::singleShot(millis, &loop, &QEventLoop::quit);
    loop.exec();
}

// The tab 查看 on a folder of three articles with the first one shown, as text in edit mode or
// rendered in web mode.
QWidget* ViewerShot(const ShellContext& context, bool web) {
    const QString folder = context.dataFolder + QStringLiteral("/示例文章");
    QDir().mkpath(folder);
    const char* articles[][2] = {
        {"春日游记.txt",
         "<p>今天天气不错，我和朋友去北京玩了一天。</p>\r\n<p>傍晚回到家，写下这篇游记。</p>"},
        {"夏夜随笔.txt", "<p>夏夜的风从窗外吹进来，带着院子里的花香。</p>"},
        {"秋天的果园.txt", "<p>秋天到了，果园里的苹果红了。</p>"}};
    for (const auto& [name, text] : articles) {
        QFile file(folder + u'/' + QString::fromUtf8(name));
        if (file.open(QIODevice::WriteOnly)) file.write(text);
    }
    auto* viewer = new ArticleViewer(*context.settings, context.dataFolder);
    viewer->resize(1100, 720);
    viewer->findChild<QCheckBox*>(QStringLiteral("选择框网页模式"))->setChecked(web);
    viewer->findChild<QCheckBox*>(QStringLiteral("选择框编辑模式"))->setChecked(true);
    QEventLoop listed;
    QObject::connect(viewer, &ArticleViewer::Listed, &listed, &QEventLoop::quit);
    QTimer::singleShot(3000, &listed, &QEventLoop::quit);
    if (viewer->Tree()->Navigate(QFile::encodeName(folder).toStdString())) listed.exec();
    auto* list = viewer->findChild<QListView*>(QStringLiteral("列表框文件列表"));
    list->setCurrentIndex(list->model()->index(0, 0));
    if (web) {
        viewer->show();
        viewer->findChild<SafeWebView*>()->WaitLoaded();
        WaitFor(500);  // the page paints after it has loaded
    }
    return viewer;
}

// The find dialog of the template tree; it searches nothing here.
QWidget* FindDialogShot(const ShellContext& context) {
    return new FindDialog(
        QStringLiteral("模板"),
        {[] { return std::vector<std::string>(); }, [] { return -1; }, [](int) {}},
        *context.settings);
}

// A loaded core panel kept hidden inside the tool window it serves, so the shot owns both.
template <typename Make>
QWidget* PanelTool(const ShellContext& context, Make make) {
    auto* panel = new CorePanel(*context.settings, context.dataFolder);
    if (!panel->Load()) return panel;
    QWidget* window = make(*panel);
    panel->setParent(window);
    panel->hide();
    return window;
}

QWidget* ImportExport(const ShellContext& context) {
    return PanelTool(context, [&context](CorePanel& panel) {
        return new ImportExportWindow(panel, *context.settings);
    });
}

// The demo data has nothing deleted: its first elements stand in for deleted ones (the list only
// reads them), so no shot changes the data of the next.
QWidget* RestoreDeleted(const ShellContext& context) {
    return PanelTool(context, [](CorePanel& panel) {
        std::vector<DeletedEntry> shown;
        for (const TreeItem& item : panel.Data().LoadTree(LibraryKind::Element).items)
            if (item.kind == TreeItemKind::Entry && shown.size() < 6)
                shown.push_back({item.text, item.recordNumber, item.libraryName, item.elementType});
        panel.SetDeletedEntries(LibraryKind::Element, shown);
        auto* window = new RestoreDeletedWindow(panel, LibraryKind::Element);
        window->FillRestoreList();
        window->resize(820, 360);
        return window;
    });
}

// A text tool tab after its start button was pressed on sample input, with a fixed seed.
struct ToolRun {
    int tab;
    const char* button;
    std::vector<std::pair<const char*, const char*>> boxes;
};

// Presses the tool's start button; some tools run on a worker thread: the shot shows the result.
QWidget* RunTool(QWidget* window, const char* button) {
    if (auto* start = window->findChild<QAbstractButton*>(QString::fromUtf8(button)))
        start->click();
    if (auto* tool = dynamic_cast<TextToolWindow*>(window))
        while (tool->IsWorking()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    window->resize(1100, 720);
    return window;
}

QWidget* ToolAfterRun(const ShellContext& context, const ToolRun& run) {
    QWidget* window = ProgramCatalog().tabs[run.tab](context, nullptr);
    if (auto* tool = dynamic_cast<TextToolWindow*>(window)) tool->SetSeed(1);
    for (const auto& [name, text] : run.boxes) {
        QWidget* box = window->findChild<QWidget*>(QString::fromUtf8(name));
        if (auto* edit = qobject_cast<QPlainTextEdit*>(box))
            edit->setPlainText(QString::fromUtf8(text));
        else if (auto* line = qobject_cast<QLineEdit*>(box))
            line->setText(QString::fromUtf8(text));
    }
    return RunTool(window, run.button);
}

const std::vector<ToolRun>& ToolRuns() {
    static const std::vector<ToolRun> runs{
        {3,
         "按钮开始组合",
         {{"编辑框词1", "北京\n上海\n广州"},
          {"编辑框词2", "旅游\n美食"},
          {"编辑框词3", "攻略\n推荐"},
          {"编辑框符号", " "}}},
        {4, "按钮合并", {}},
        {7, "按钮合成", {}},
        {8, "按钮合成", {}},
        {9, "按钮生成汉字", {{"编辑框组数", "30"}}},
        {10, "按钮生成", {{"编辑框终止值", "30"}}},
        {11, "按钮生成", {{"编辑框生成数", "30"}}},
        {12, "按钮转换拼音", {}},
        {13, "按钮URL编码", {}},
        {14, "按钮处理", {}},
    };
    return runs;
}

// 去重打乱 with a list too large for its box: the first lines under the note with the count.
QWidget* LargeListShot(const ShellContext& context) {
    QWidget* window = ProgramCatalog().tabs[14](context, nullptr);
    std::string lines;
    for (int i = 0; i < 200000; ++i) lines += "长尾关键词" + std::to_string(i % 150000) + "\r\n";
    if (auto* box = window->findChild<LargeTextBox*>(QStringLiteral("编辑框原文")))
        box->SetText(std::move(lines));
    return RunTool(window, "按钮处理");
}

}  // namespace

std::vector<Shot> Shots() {
    std::vector<Shot> shots;
    for (int i = 0; i < kTabCount; ++i) {
        const QString name = QStringLiteral("main_%1_").arg(i + 1, 2, 10, QLatin1Char('0')) +
                             QString::fromUtf8(Tabs()[i].caption).trimmed();
        shots.push_back({name, [i](const ShellContext& c) { return MainWindowOnTab(c, i); }});
    }
    shots.push_back({QStringLiteral("main_1366x768_核心面板"),
                     [](const ShellContext& c) { return LaptopMainWindow(c, false); }});
    shots.push_back({QStringLiteral("main_1366x768_核心面板_标题"),
                     [](const ShellContext& c) { return LaptopMainWindow(c, true); }});
    // One line per window or panel page; the program of make screenshots picks it up.
    const std::pair<const char*, CorePanel::Layout> layouts[] = {
        {"core_panel_平分显示", CorePanel::Layout::Halves},
        {"core_panel_只显示模板区", CorePanel::Layout::TemplatesOnly},
        {"core_panel_只显示元素区", CorePanel::Layout::ElementsOnly}};
    for (auto [name, layout] : layouts)
        shots.push_back({QString::fromUtf8(name),
                         [layout](const ShellContext& c) { return CorePanelIn(c, layout); }});
    for (const ToolRun& run : ToolRuns()) {
        const QString name =
            QStringLiteral("text_tool_%1_").arg(run.tab + 1, 2, 10, QLatin1Char('0')) +
            QString::fromUtf8(Tabs()[run.tab].caption).trimmed();
        shots.push_back({name, [run](const ShellContext& c) { return ToolAfterRun(c, run); }});
    }
    shots.push_back({QStringLiteral("settings_box_分组框标题"), SettingsBox});
    shots.push_back({QStringLiteral("generation_bar_生成图片框"), GenerationBarShot});
    shots.push_back({QStringLiteral("help_list"), HelpList});
    shots.push_back({QStringLiteral("text_input"), TextInput});
    shots.push_back({QStringLiteral("preview_window"), Preview});
    shots.push_back({QStringLiteral("find_dialog"), FindDialogShot});
    shots.push_back({QStringLiteral("viewer_编辑模式"),
                     [](const ShellContext& c) { return ViewerShot(c, false); }});
    shots.push_back({QStringLiteral("viewer_网页模式"),
                     [](const ShellContext& c) { return ViewerShot(c, true); }});
    shots.push_back({QStringLiteral("import_export_window"), ImportExport});
    shots.push_back({QStringLiteral("restore_deleted_window"), RestoreDeleted});
    shots.push_back({QStringLiteral("text_tool_15_去重打乱_大文本"), LargeListShot});
    for (int code = 0; code <= 4; ++code) {
        const auto type = static_cast<ElementType>(code);
        const QString name = QStringLiteral("element_panel_%1_").arg(code) +
                             QString::fromUtf8(ElementTypeCaption(type));
        shots.push_back({name, [type](const ShellContext&) { return ElementPanelPage(type); }});
    }
    return shots;
}

}  // namespace proseloom
