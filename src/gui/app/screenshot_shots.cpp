/*
 * Builds the named list of screenshot scenes. Each Shot pairs a file name with a function that
 * takes the shell context and returns a widget set up in one chosen state. The builders create
 * windows directly or through ProgramCatalog, fill controls found by object name with findChild,
 * press start buttons and wait until the work ends, so each shot shows a finished result. Some
 * scenes write sample files into the data folder, or serve fixed pages from a local loopback
 * server whose address is written into the settings file before the window is created. Shots()
 * gathers all of them in a fixed order.
 */
#include "gui/app/screenshot_shots.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <map>

#include "core/records/element_records.h"
#include "core/textio/text_utils.h"
#include "gui/app/program_catalog.h"
#include "gui/common/prompter.h"
#include "gui/common/text_input_dialog.h"
#include "gui/corepanel/core_panel.h"
#include "gui/corepanel/element_panel_widget.h"
#include "gui/corepanel/generation_bar.h"
#include "gui/corepanel/import_export_window.h"
#include "gui/corepanel/library_tree_view.h"
#include "gui/corepanel/originality_window.h"
#include "gui/corepanel/restore_deleted_window.h"
#include "gui/corepanel/title_settings_box.h"
#include "gui/editors/find_dialog.h"
#include "gui/shell/help_list_window.h"
#include "gui/shell/main_window.h"
#include "gui/texttools/large_text_box.h"
#include "gui/texttools/text_tool_window.h"
#include "gui/viewer/article_viewer.h"
#include "gui/viewer/directory_tree.h"
#include "gui/webtools/page_source_window.h"
#include "gui/webtools/preview_window.h"
#include "gui/webtools/title_extractor_window.h"
#include "gui/webtools/web_view.h"
#include "loopback_server.h"

namespace proseloom {
namespace {

// Each shot gets a fresh main window opened on the tab with the given index.
QWidget* MainWindowOnTab(const ShellContext& context, int tab) {
    auto* window = new MainWindow(context, ProgramCatalog());
    window->ShowTab(tab);
    return window;
}

QWidget* HelpList(const ShellContext&) {
    auto* window = new HelpListWindow;
    // Row 1 is chosen so the list shows a highlighted row.
    window->ChooseRow(1);
    return window;
}

QWidget* TextInput(const ShellContext&) {
    // Three keywords separated by \r\n, as the prompt asks for one per line.
    TextRequest request;
    request.prompt = QStringLiteral("请输入关键词，每行一个：");
    request.startText = QStringLiteral("织机\r\n文章组合\r\n长尾关键词");
    return new TextInputDialog(request);
}

QWidget* ElementPanelPage(ElementType type) {
    // The type page is chosen before the shot is taken; Shots() makes one such scene per element
    // type.
    auto* panel = new ElementPanelWidget;
    panel->SelectElementType(type);
    return panel;
}

QWidget* SettingsBox(const ShellContext&) {
    auto* box = new TitleSettingsBox;
    // The box has no parent layout, so it is sized to its own hint.
    box->resize(box->sizeHint());
    return box;
}

QWidget* GenerationBarShot(const ShellContext&) {
    auto* bar = new GenerationBar;
    // A fixed width of 1100 with the bar's preferred height.
    bar->resize(QSize(1100, bar->sizeHint().height()));
    return bar;
}

// The core panel on the demo data: a template and the text element 内容元素 shown.
QWidget* CorePanelIn(const ShellContext& context, CorePanel::Layout layout) {
    // No parent is given, so the shot owns the panel. If Load fails, the unloaded panel is
    // returned as it is.
    auto* panel = new CorePanel(*context.settings, context.dataFolder);
    panel->resize(1100, 720);
    if (!panel->Load()) return panel;
    // Selecting by item index depends on the layout of the demo data's trees; other data would put
    // other items at 2 and 4.
    for (auto [kind, item] : {std::pair{LibraryKind::Template, 2}, {LibraryKind::Element, 4}})
        panel->Tree(kind)->setCurrentItem(panel->Tree(kind)->ItemAt(item));
    panel->SetLayout(layout);
    return panel;
}

// The whole main window as large as a 1366x768 screen leaves it (less its title bar and the
// desktop's panel), on the core panel with the demo entries shown and the title box open or not.
QWidget* LaptopMainWindow(const ShellContext& context, bool titleBox) {
    // Built the same way as the per-tab shots, then sized to 1366x690.
    auto* window = new MainWindow(context, ProgramCatalog());
    window->ShowTab(0);
    window->resize(1366, 690);
    // qobject_cast gives null when tab 0 is not a CorePanel; then, or when Load fails, the window
    // is returned without the selection.
    auto* panel = qobject_cast<CorePanel*>(window->TabWindow(0));
    if (!panel || !panel->Load()) return window;
    for (auto [kind, item] : {std::pair{LibraryKind::Template, 2}, {LibraryKind::Element, 4}})
        panel->Tree(kind)->setCurrentItem(panel->Tree(kind)->ItemAt(item));
    // The title variant needs a button with the object name 按钮标题 inside the panel; it is clicked
    // before the window is returned.
    if (titleBox) panel->findChild<QAbstractButton*>(QStringLiteral("按钮标题"))->click();
    return window;
}

// The text page: the web page would start Qt WebEngine for a shot that shows the same words.
QWidget* Preview(const ShellContext& context) {
    // Fixed title and HTML body; the data folder is passed along with them.
    auto* window = new PreviewWindow;
    window->ShowArticle(QStringLiteral("织机春日游记"),
                        QStringLiteral("<p>今天天气不错，我和朋友去北京玩了一天。</p>\r\n"
                                       "<p>傍晚回到家，写下这篇游记。</p>"),
                        context.dataFolder);
    window->ShowCapacity(QStringLiteral("可生成不同文章 4096 篇"), QString());
    return window;
}

// Runs a local event loop for millis milliseconds, so timers and painting keep working during the
// wait, which a sleep would block.
void WaitFor(int millis) {
    QEventLoop loop;
    QTimer::singleShot(millis, &loop, &QEventLoop::quit);
    loop.exec();
}

// The tab 查看 on a folder of three articles with the first one shown, as text in edit mode or
// rendered in web mode.
QWidget* ViewerShot(const ShellContext& context, bool web) {
    // The three articles are written into 示例文章 under the data folder on every run. WriteOnly
    // truncates, so files of the same names are replaced.
    const QString folder = context.dataFolder + QStringLiteral("/示例文章");
    QDir().mkpath(folder);
    const char* articles[][2] = {
        {"春日游记.txt",
         "<p>今天天气不错，我和朋友去北京玩了一天。</p>\r\n<p>傍晚回到家，写下这篇游记。</p>"},
        {"夏夜随笔.txt", "<p>夏夜的风从窗外吹进来，带着院子里的花香。</p>"},
        {"秋天的果园.txt", "<p>秋天到了，果园里的苹果红了。</p>"}};
    for (const auto& [name, text] : articles) {
        QFile file(folder + u'/' + QString::fromUtf8(name));
        // A file that cannot be opened is skipped and the others are still written.
        if (file.open(QIODevice::WriteOnly)) file.write(text);
    }
    auto* viewer = new ArticleViewer(*context.settings, context.dataFolder);
    viewer->resize(1100, 720);
    viewer->findChild<QCheckBox*>(QStringLiteral("选择框网页模式"))->setChecked(web);
    viewer->findChild<QCheckBox*>(QStringLiteral("选择框编辑模式"))->setChecked(true);
    // Waits for the viewer's Listed signal, for at most 3 seconds, and only when Navigate reports
    // success. Otherwise the list is read at once.
    QEventLoop listed;
    QObject::connect(viewer, &ArticleViewer::Listed, &listed, &QEventLoop::quit);
    QTimer::singleShot(3000, &listed, &QEventLoop::quit);
    if (viewer->Tree()->Navigate(QFile::encodeName(folder).toStdString())) listed.exec();
    auto* list = viewer->findChild<QListView*>(QStringLiteral("列表框文件列表"));
    // Makes row 0 of the file list current.
    list->setCurrentIndex(list->model()->index(0, 0));
    // In web mode the viewer is shown on screen and its web view is waited on, so the shot
    // captures a loaded page.
    if (web) {
        viewer->show();
        viewer->findChild<SafeWebView*>()->WaitLoaded();
        WaitFor(500);  // the page paints after it has loaded
    }
    return viewer;
}

// The page source viewer with a page's source in it and a word found.
QWidget* PageSourceShot(const ShellContext& context) {
    auto* window = new PageSourceWindow(*context.settings);
    window->findChild<QLineEdit*>(QStringLiteral("编辑框网址"))
        ->setText(QStringLiteral("https://www.example.com/游记/春日.html"));
    window->findChild<QPlainTextEdit*>(QStringLiteral("编辑框代码"))
        ->setPlainText(QStringLiteral(
            "<html>\n<head>\n<meta charset=\"utf-8\">\n<title>春日游记</title>\n</head>\n<body>\n"
            "<h1>春日游记</h1>\n<p>今天天气不错，我和朋友去北京玩了一天。</p>\n"
            "<img src=\"https://www.example.com/图片/春.jpg\">\n"
            "<a href=\"https://www.example.com/游记/夏夜.html\">下一篇</a>\n</body>\n</html>"));
    window->findChild<QLineEdit*>(QStringLiteral("编辑框关键字"))->setText(QStringLiteral("北京"));
    window->show();
    window->Find(false);
    return window;
}

// The find dialog of the template tree with its replace controls shown; it searches nothing here.
QWidget* FindDialogShot(const ShellContext& context) {
    // The callbacks return an empty list and -1, and ignore the int they receive.
    auto* dialog =
        new FindDialog(QStringLiteral("模板"),
                       {[] { return std::vector<std::string>(); }, [] { return -1; }, [](int) {}},
                       *context.settings);
    // A control missing under that name is skipped, so the dialog is still returned.
    const auto set = [dialog](const char16_t* name, const QString& text) {
        if (auto* box = dialog->findChild<QLineEdit*>(QString::fromUtf16(name))) box->setText(text);
    };
    set(u"编辑框查找内容", QStringLiteral("(\\d+)年"));
    set(u"编辑框替换内容", QStringLiteral("$1 年"));
    // Ticks the current-content option, regular expressions and the replace controls, skipping any
    // that is not found.
    for (const char16_t* name : {u"单选框当前内容", u"选择框使用正则", u"选择框显示替换功能"})
        if (auto* box = dialog->findChild<QAbstractButton*>(QString::fromUtf16(name)))
            box->setChecked(true);
    return dialog;
}

// A loaded core panel kept hidden inside the tool window it serves, so the shot owns both.
template <typename Make>
QWidget* PanelTool(const ShellContext& context, Make make) {
    // The panel is loaded first because the tool window is built on it. If Load fails, the bare
    // panel is returned instead of a tool.
    auto* panel = new CorePanel(*context.settings, context.dataFolder);
    if (!panel->Load()) return panel;
    QWidget* window = make(*panel);
    // Reparenting hands the panel to the tool window, so deleting the window deletes the panel
    // too; hiding it keeps it out of the shot.
    panel->setParent(window);
    panel->hide();
    return window;
}

QWidget* ImportExport(const ShellContext& context) {
    // The lambda captures context by reference; it is safe here only because PanelTool calls it
    // before returning.
    return PanelTool(context, [&context](CorePanel& panel) {
        return new ImportExportWindow(panel, *context.settings);
    });
}

// The demo data has nothing deleted: its first elements stand in for deleted ones (the list only
// reads them), so no shot changes the data of the next.
QWidget* RestoreDeleted(const ShellContext& context) {
    return PanelTool(context, [](CorePanel& panel) {
        // Takes at most six element entries in tree order, skipping root and library items, and
        // hands them to the panel as the element tree's deleted entries.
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

// The report over a few sample articles written beside the data, one of them a light rewrite.
QWidget* Originality(const ShellContext& context) {
    // Six sample articles are written under 原创度样例, replacing earlier files of the same names. The
    // second differs from the first in one character, 拂 against 吹.
    const QString folder = context.dataFolder + QStringLiteral("/原创度样例");
    QDir().mkpath(folder);
    const std::pair<const char*, const char*> articles[] = {
        {"春游.txt", "春风拂过山岗，田野里一片新绿。孩子们在草地上放风筝，笑声传得很远。"},
        {"春游-改写.txt", "春风吹过山岗，田野里一片新绿。孩子们在草地上放风筝，笑声传得很远。"},
        {"夜市.txt", "城市的夜晚灯火通明，街道熙熙攘攘。小摊上飘来烤红薯的香味。"},
        {"故事.txt", "老人坐在门前，讲述着过去的故事。听的人越来越多，天色渐渐暗了。"},
        {"湖边.txt", "清晨的湖面上飘着薄薄的雾气，几只水鸟掠过水面。"},
        {"果园.txt", "秋天的果园里挂满了沉甸甸的果实，空气里满是甜香。"},
    };
    for (const auto& [name, text] : articles) {
        QFile file(folder + u'/' + QString::fromUtf8(name));
        if (file.open(QIODevice::WriteOnly)) file.write(text);
    }
    auto* window = new OriginalityWindow;
    window->findChild<QLineEdit*>(QStringLiteral("编辑框目录"))->setText(folder);
    // The run starts with a click on 按钮开始, and FinishWork is called before the window is returned.
    window->findChild<QAbstractButton*>(QStringLiteral("按钮开始"))->click();
    window->FinishWork();
    return window;
}

// A text tool tab after its start button was pressed on sample input, with a fixed seed.
struct ToolRun {
    // Index into both ProgramCatalog().tabs and Tabs().
    int tab;
    // Object name of the start button, in UTF-8.
    const char* button;
    // Pairs of a box's object name and the text to put in it. An empty list leaves the boxes as
    // the tool made them.
    std::vector<std::pair<const char*, const char*>> boxes;
};

// Presses the tool's start button; some tools run on a worker thread: the shot shows the result.
QWidget* RunTool(QWidget* window, const char* button) {
    // A missing button is not clicked, and the window is still resized and returned.
    if (auto* start = window->findChild<QAbstractButton*>(QString::fromUtf8(button)))
        start->click();
    // For a TextToolWindow, this processes events, blocking until each one arrives, until
    // IsWorking turns false, so results from the worker reach the window before the shot.
    if (auto* tool = dynamic_cast<TextToolWindow*>(window))
        while (tool->IsWorking()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    window->resize(1100, 720);
    return window;
}

QWidget* ToolAfterRun(const ShellContext& context, const ToolRun& run) {
    // No parent is given, so the caller owns the window.
    QWidget* window = ProgramCatalog().tabs[run.tab](context, nullptr);
    // Seed 1 makes a tool that draws random values give the same output on every run of the shots.
    if (auto* tool = dynamic_cast<TextToolWindow*>(window)) tool->SetSeed(1);
    for (const auto& [name, text] : run.boxes) {
        QWidget* box = window->findChild<QWidget*>(QString::fromUtf8(name));
        // Only plain text edits and line edits are filled. A name that is not found, or that names
        // another kind of widget, is skipped.
        if (auto* edit = qobject_cast<QPlainTextEdit*>(box))
            edit->setPlainText(QString::fromUtf8(text));
        else if (auto* line = qobject_cast<QLineEdit*>(box))
            line->setText(QString::fromUtf8(text));
    }
    return RunTool(window, run.button);
}

const std::vector<ToolRun>& ToolRuns() {
    // Built once and kept. Each entry drives one tool by its tab index; tab 3, for example, is
    // KeywordCrossWindow, filled with word lists of 3, 2 and 2 lines and a space as the symbol.
    static const std::vector<ToolRun> runs{
        {2, "按钮替换", {{"编辑框源文本", "好文章要用好工具，文章写完再检查。"}}},
        {3,
         "按钮开始组合",
         {{"编辑框词1", "北京\n上海\n广州"},
          {"编辑框词2", "旅游\n美食"},
          {"编辑框词3", "攻略\n推荐"},
          {"编辑框符号", " "}}},
        {4, "按钮合并", {}},
        {6, "按钮比对", {}},
        {5, "按钮筛选", {}},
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

// 比对 on its text page after 显示差别: red characters and purple tokens in both views; or on its
// address page after 比较.
QWidget* CompareShot(const ShellContext& context, int page) {
    // Tab 6 is CompareWindow. page indexes its 选择夹 tab widget: Shots() passes 1 for text and 2 for
    // addresses.
    QWidget* window = ProgramCatalog().tabs[6](context, nullptr);
    window->findChild<QTabWidget*>(QStringLiteral("选择夹"))->setCurrentIndex(page);
    window->show();
    // The two addresses have their query parameters in a different order and with different
    // values, and value comparison is turned on.
    if (page == 2) {
        window->findChild<QLineEdit*>(QStringLiteral("编辑框url1"))
            ->setText(QStringLiteral("https://www.example.cn/s?wd=织机&pn=10&rn=20&ie=utf-8"));
        window->findChild<QLineEdit*>(QStringLiteral("编辑框url2"))
            ->setText(QStringLiteral("https://www.example.cn/s?ie=utf-8&wd=文章&pn=20&tn=news"));
        window->findChild<QCheckBox*>(QStringLiteral("选择框比较参数值"))->setChecked(true);
        return RunTool(window, "按钮比较");
    }
    // The two lines are put on the system clipboard, replacing what it held, before 按钮上下粘贴 and
    // then 按钮显示差别 are pressed.
    QApplication::clipboard()->setText(
        QStringLiteral("今天天气不错，我和朋友去北京玩了一天。\n"
                       "今天天气很好，我和同学去北京玩了两天，真开心！"));
    RunTool(window, "按钮上下粘贴");
    RunTool(window, "按钮显示差别");
    for (SafeWebView* view : window->findChildren<SafeWebView*>()) view->WaitLoaded();
    WaitFor(500);  // the pages paint after they have loaded
    return window;
}

// 去重打乱 with a list too large for its box: the first lines under the note with the count.
QWidget* LargeListShot(const ShellContext& context) {
    QWidget* window = ProgramCatalog().tabs[14](context, nullptr);
    std::string lines;
    // 200000 lines over 150000 distinct numbers: i % 150000 repeats 0 to 49999 for the last 50000
    // lines, so 50000 lines are duplicates.
    for (int i = 0; i < 200000; ++i) lines += "长尾关键词" + std::to_string(i % 150000) + "\r\n";
    // SetText takes the text by move. If the box is missing, the tool runs with the box as it is.
    if (auto* box = window->findChild<LargeTextBox*>(QStringLiteral("编辑框原文")))
        box->SetText(std::move(lines));
    return RunTool(window, "按钮处理");
}

// The title extractor after a run over three addresses, one of which could not be read.
QWidget* TitleExtractorShot(const ShellContext& context) {
    // No request is made. The address, result and status boxes are filled with fixed text, and the
    // third address is the one reported as unreadable.
    auto* window = new TitleExtractorWindow(*context.settings);
    window->findChild<QPlainTextEdit*>(QStringLiteral("编辑框网址"))
        ->setPlainText(QStringLiteral("http://127.0.0.1/新闻/1.html\nhttp://127.0.0.1/新闻/2.html\n"
                                      "http://127.0.0.1:9/不存在.html"));
    window->findChild<QPlainTextEdit*>(QStringLiteral("编辑框结果"))
        ->setPlainText(QStringLiteral(
            "春日游记《春天的山谷》http://127.0.0.1/新闻/1.html|春天,山谷,游记|山谷里的花开了。\n"
            "夏夜随笔《夏夜的风》http://127.0.0.1/新闻/2.html|夏夜,随笔|风从窗外吹进来。\n"
            "《》http://127.0.0.1:9/不存在.html||"));
    window->findChild<QLabel*>(QStringLiteral("标签状态"))
        ->setText(QStringLiteral("已提取 3 行，1 个网址读取失败（页面元素为空）：3: "
                                 "http://127.0.0.1:9/不存在.html: 无法连接"));
    return window;
}

// The closing message of a run would wait for a click that never comes.
class QuietPrompter : public QtPrompter {
public:
    // Both overrides drop the message, so no modal box waits for a click.
    void Inform(QWidget*, const QString&, const QString&) override {}
    void Warn(QWidget*, const QString&, const QString&) override {}
};

// Clicks a start button with the closing messages silenced; returns once the run has.
QWidget* RunQuietly(QWidget* window, const char* button) {
    // The current prompter is kept and put back after the click, so later shots show their
    // messages again.
    Prompter& previous = CurrentPrompter();
    QuietPrompter quiet;
    // quiet lives on the stack, so the previous prompter must be restored before this function
    // returns.
    SetPrompter(&quiet);
    window->findChild<QAbstractButton*>(QString::fromUtf8(button))->click();
    SetPrompter(&previous);
    return window;
}

// The long-tail collector after two levels over 百度 on a local server shaped as its pages.
QWidget* LongTailShot(const ShellContext& context) {
    // The server is destroyed when this function returns, so the collection has to finish inside
    // the click RunQuietly makes.
    testing::LoopbackServer server;
    // Keys are the query values as they arrive, still percent-encoded. Each maps to related
    // phrases joined by |.
    const std::map<std::string, std::string> related = {
        {"%E5%A5%B3%E8%A3%85", "女装夏季新款|女装品牌排行榜|装女|女装搭配技巧"},
        {"%E5%A5%B3%E8%A3%85%E5%A4%8F%E5%AD%A3%E6%96%B0%E6%AC%BE",
         "女装夏季新款连衣裙|女装夏季新款短袖"},
        {"%E5%A5%B3%E9%9E%8B", "女鞋品牌|女鞋夏季凉鞋|女鞋 平底"}};
    server.Serve("/s", [related](const testing::ServedRequest& request) {
        // The key is everything after the first '=' in the target, so /s?wd=X gives X. With no
        // '=', npos + 1 wraps to 0, the whole target becomes the key, and it matches nothing.
        const auto found = related.find(request.target.substr(request.target.find('=') + 1));
        std::string links;
        // An unknown query gets a page with an empty rs block.
        if (found != related.end())
            for (const std::string& phrase : SplitText(found->second, "|"))
                links += "<a href=\"/s?x\">" + phrase + "</a>";
        return testing::Route{
            .headers = {{"Content-Type", "text/html; charset=utf-8"}},
            .body = "<div id=\"content_left\"></div><div id=\"rs\">" + links + "</div>"};
    });
    context.settings->SetSection("长尾词采集器");
    // The key is written before webTools[1] creates the window.
    context.settings->WriteTextKey("百度地址", server.Url(""));
    QWidget* window = ProgramCatalog().webTools[1](context, nullptr);
    // The two other engine boxes are unchecked, leaving only the engine this server answers for.
    for (const char* name : {"选择框搜狗", "选择框好搜"})
        window->findChild<QCheckBox*>(QString::fromUtf8(name))->setChecked(false);
    window->findChild<QPlainTextEdit*>(QStringLiteral("编辑框关键词"))
        ->setPlainText(QStringLiteral("女装\n女鞋"));
    // 层次 is set to 2 and 延时秒 to 0.
    window->findChild<QLineEdit*>(QStringLiteral("编辑框层次"))->setText(QStringLiteral("2"));
    window->findChild<QLineEdit*>(QStringLiteral("编辑框延时秒"))->setText(QStringLiteral("0"));
    return RunQuietly(window, "按钮开始采集");
}

// The thesaurus query for two words with the custom format, on a local dictionary site.
QWidget* ThesaurusShot(const ShellContext& context) {
    testing::LoopbackServer server;
    auto entry = [](const std::string& word, const std::string& synonyms,
                    const std::string& antonyms) {
        // Each page carries the word and two labelled lists inside a div of class text_area14.
        return testing::Route{.body = "<html>【词语】" + word +
                                      "<div class=\"text_area14\"><p><strong>近义词：</strong>" +
                                      synonyms + "</p><p><strong>反义词：</strong>" + antonyms +
                                      "</p></div></html>"};
    };
    server.Serve("/jfyc/result_qiangda.html", entry("强大", "壮大  强盛  雄厚", "弱小  薄弱"));
    server.Serve("/jfyc/result_meili.html", entry("美丽", "漂亮  秀丽  美观", "丑陋"));
    // The search page's path holds the word percent-encoded, as the window requests it.
    server.Serve("/jfyc/search_%E5%BC%BA%E5%A4%A7_1.html",
                 testing::Route{.body = "<ul class=\"txt_list_06\"><li><a>强盛</a></li>\r\n"
                                        "<li><a>强劲</a></li></ul>"});
    context.settings->SetSection("中文词库查询器");
    context.settings->WriteTextKey("网站地址", server.Url(""));
    QWidget* window = ProgramCatalog().webTools[2](context, nullptr);
    // Two words separated by |.
    window->findChild<QLineEdit*>(QStringLiteral("编辑框词"))->setText(QStringLiteral("强大|美丽"));
    window->findChild<QCheckBox*>(QStringLiteral("选择框自定义返回格式"))->setChecked(true);
    return RunQuietly(window, "按钮获取");
}

}  // namespace

std::vector<Shot> Shots() {
    std::vector<Shot> shots;
    // One shot per tab, named main_NN_ plus the tab's trimmed caption, where NN is the index plus
    // one, zero-padded: tab 0 gives main_01_.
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
    // One core panel shot per layout, each on a freshly loaded panel.
    for (auto [name, layout] : layouts)
        shots.push_back({QString::fromUtf8(name),
                         [layout](const ShellContext& c) { return CorePanelIn(c, layout); }});
    for (const ToolRun& run : ToolRuns()) {
        // Named after the tool's tab the same way as the main shots: tab 3 gives text_tool_04_
        // plus its caption.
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
    shots.push_back({QStringLiteral("page_source_window"), PageSourceShot});
    shots.push_back({QStringLiteral("viewer_编辑模式"),
                     [](const ShellContext& c) { return ViewerShot(c, false); }});
    shots.push_back({QStringLiteral("viewer_网页模式"),
                     [](const ShellContext& c) { return ViewerShot(c, true); }});
    shots.push_back({QStringLiteral("import_export_window"), ImportExport});
    shots.push_back({QStringLiteral("restore_deleted_window"), RestoreDeleted});
    shots.push_back({QStringLiteral("originality_window"), Originality});
    shots.push_back({QStringLiteral("text_tool_15_去重打乱_大文本"), LargeListShot});
    shots.push_back({QStringLiteral("text_tool_07_比对_文本"),
                     [](const ShellContext& c) { return CompareShot(c, 1); }});
    shots.push_back({QStringLiteral("text_tool_07_比对_网址"),
                     [](const ShellContext& c) { return CompareShot(c, 2); }});
    shots.push_back({QStringLiteral("title_extractor_window"), TitleExtractorShot});
    shots.push_back({QStringLiteral("longtail_window"), LongTailShot});
    shots.push_back({QStringLiteral("thesaurus_window"), ThesaurusShot});
    // Codes 0 to 4 are cast to ElementType, one panel page each, named element_panel_N_ plus the
    // type's caption.
    for (int code = 0; code <= 4; ++code) {
        const auto type = static_cast<ElementType>(code);
        const QString name = QStringLiteral("element_panel_%1_").arg(code) +
                             QString::fromUtf8(ElementTypeCaption(type));
        shots.push_back({name, [type](const ShellContext&) { return ElementPanelPage(type); }});
    }
    return shots;
}

}  // namespace proseloom
