/*
 * The main window: a banner with a help button and the web tool buttons, a tab bar, and beneath it
 * a stacked area holding one window per tab, each built the first time its tab is shown. The last
 * tab shown is kept in the settings section kMainSection and chosen again at start-up. Exit comes
 * from the tray's context menu or from closing the window. Every window with work running must
 * first agree to stop; RequestExit then saves the state, asks that work to stop and emits
 * exitRequested at once, or once a 10 ms poll finds no work still running.
 */
#include "gui/shell/main_window.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QStackedLayout>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/settings/settings_file.h"
#include "gui/common/prompter.h"
#include "gui/common/stoppable_work.h"
#include "gui/common/tool_window.h"
#include "gui/shell/banner_icons.h"
#include "gui/shell/help_list_window.h"
#include "gui/shell/placeholder_window.h"
#include "gui/shell/product.h"

namespace proseloom {
namespace {

// The settings section and key that hold the index of the last tab shown.
const char kMainSection[] = "主界面";
const char kTabKey[] = "功能索引";

// A picture button above its link label; both open the same window.
QWidget* BannerColumn(QWidget* banner, const QString& key, const QString& linkText,
                      BannerPicture picture, const std::function<void()>& open) {
    // The column is owned by the banner and has no margins or spacing, so the button sits directly
    // above its link.
    auto* column = new QWidget(banner);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* button = new QToolButton(column);
    button->setObjectName(u"图片" + key);
    button->setIcon(BannerIcon(picture));
    button->setIconSize(QSize(64, 64));
    button->setFixedSize(64, 64);
    button->setAutoRaise(true);
    button->setToolTip(linkText);
    // The href is never read: any activation of the link calls open.
    auto* link = new QLabel(u"<a href=\"open\">" + linkText + u"</a>", column);
    link->setObjectName(u"链接" + key);
    link->setAlignment(Qt::AlignHCenter);
    // The column is the context of both connections, so they end when the column is destroyed.
    QObject::connect(button, &QToolButton::clicked, column, open);
    QObject::connect(link, &QLabel::linkActivated, column, open);
    layout->addWidget(button, 0, Qt::AlignHCenter);
    layout->addWidget(link, 0, Qt::AlignHCenter);
    return column;
}

}  // namespace

// A stored index outside [0, kTabCount), for example -1, gives tab 0. The settings file is left on
// kMainSection.
int SavedTabIndex(SettingsFile& settings) {
    settings.SetSection(kMainSection);
    const int index = settings.ReadIntKey(kTabKey, 0);
    return index >= 0 && index < kTabCount ? index : 0;
}

MainWindow::MainWindow(const ShellContext& context, WindowCatalog catalog, QWidget* parent)
    : QWidget(parent), m_context(context), m_catalog(std::move(catalog)) {
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(MainWindowCaption());
    setWindowIcon(ProgramIcon());
    auto* banner = new QWidget(this);
    banner->setObjectName(QStringLiteral("图片框3"));
    banner->setFixedHeight(90);
    BuildBanner(banner);
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("标签3"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedHeight(2);
    BuildTabs();
    auto* area = new QWidget(this);
    m_stack = new QStackedLayout(area);
    m_stack->setContentsMargins(0, 0, 0, 0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(banner);
    layout->addWidget(line);
    layout->addWidget(m_tabs);
    layout->addWidget(area, 1);
    setGeometry(50, 50, 1111, 768);
    KeepOnScreen(this);  // a laptop's screen is no taller than the window

    // The tab is set before the currentChanged connection exists, so ShowTab is called directly
    // here and the saved tab's window is built only once.
    const int saved = SavedTabIndex(*m_context.settings);
    m_tabs->setCurrentIndex(saved);
    ShowTab(saved);
    connect(m_tabs, &QTabBar::currentChanged, this, &MainWindow::ShowTab);
    AddTrayIcon();
    // While exit waits, the work is checked every 10 ms, and exitRequested is emitted on the first
    // check that finds none running.
    m_exitWait.setInterval(10);
    connect(&m_exitWait, &QTimer::timeout, this, [this] {
        if (AnyWorkRunning(false)) return;
        m_exitWait.stop();
        emit exitRequested();
    });
}

MainWindow::~MainWindow() = default;

void MainWindow::BuildBanner(QWidget* banner) {
    auto* row = new QHBoxLayout(banner);
    row->setContentsMargins(8, 0, 16, 0);
    row->setSpacing(28);
    // The help column sits at the left; the stretch after it pushes the web tool columns to the
    // right edge.
    row->addWidget(BannerColumn(banner, QStringLiteral("疑点说明"), QStringLiteral("疑点说明"),
                                BannerPicture::Help, [this] { OpenHelpList(); }));
    row->addStretch(1);
    const BannerPicture pictures[] = {BannerPicture::PageSource, BannerPicture::LongTail,
                                      BannerPicture::Thesaurus, BannerPicture::TitleExtractor};
    // pictures[i] pairs the i-th web tool with the i-th picture, in the order the array lists
    // them.
    for (int i = 0; i < kWebToolCount; ++i) {
        const BannerToolInfo& tool = WebTools()[i];
        row->addWidget(BannerColumn(banner, QString::fromUtf8(tool.key),
                                    QString::fromUtf8(tool.linkText), pictures[i],
                                    [this, i] { OpenWebTool(i); }));
    }
}

void MainWindow::BuildTabs() {
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("选择夹"));
    m_tabs->setExpanding(false);
    for (int i = 0; i < kTabCount; ++i) {
        m_tabs->addTab(QString::fromUtf8(Tabs()[i].caption));
        m_tabs->setTabToolTip(i, QString::fromUtf8(Tabs()[i].tooltip));
    }
}

void MainWindow::AddTrayIcon() {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
    m_tray = new QSystemTrayIcon(ProgramIcon(), this);
    m_tray->setToolTip(ProductName());
    connect(m_tray, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger) TrayLeftClick();
                if (reason == QSystemTrayIcon::Context) TrayRightClick();
            });
    m_tray->show();
}

QWidget* MainWindow::BuildTabWindow(int index) {
    const TabInfo& tab = Tabs()[index];
    // An empty factory, or one that returns null, leaves the tab with a placeholder window named
    // after the tab.
    QWidget* window = m_catalog.tabs[index] ? m_catalog.tabs[index](m_context, this) : nullptr;
    if (!window)
        window = MakePlaceholderWindow(QString::fromUtf8(tab.windowName),
                                       QString::fromUtf8(tab.caption).trimmed(), this);
    // Counts every build of the tab's window, which TabBuildCount reports.
    ++m_buildCounts[index];
    return window;
}

void MainWindow::ShowTab(int index) {
    if (index < 0 || index >= kTabCount) return;
    // The tab's window is already the one shown: nothing changes.
    if (m_embedded && m_tabWindows[index] == m_embedded) return;
    if (!m_tabWindows[index]) {
        m_tabWindows[index] = BuildTabWindow(index);
        m_stack->addWidget(m_tabWindows[index]);
    }
    // The stack hides the window shown before; it keeps its contents for the next time.
    m_stack->setCurrentWidget(m_tabWindows[index]);
    m_embedded = m_tabWindows[index];
    m_currentTab = index;
    // The blocker keeps the setCurrentIndex below from emitting currentChanged and calling ShowTab
    // again.
    const QSignalBlocker blocker(m_tabs);
    m_tabs->setCurrentIndex(index);
}

QWidget* MainWindow::TabWindow(int index) const {
    return index >= 0 && index < kTabCount ? m_tabWindows[index] : nullptr;
}

int MainWindow::TabBuildCount(int index) const {
    return index >= 0 && index < kTabCount ? m_buildCounts[index] : 0;
}

QWidget* MainWindow::ShowToolWindow(QPointer<QWidget>& slot, const WindowFactory& factory,
                                    const QString& name, const QString& title) {
    // The window is deleted on close, and the QPointer then becomes null, so a window reopened
    // after closing is built anew.
    if (!slot) {
        QWidget* window = factory ? factory(m_context, this) : nullptr;
        if (!window) {
            window = MakePlaceholderWindow(name, title, this);
            window->resize(640, 420);
        }
        window->setWindowFlag(Qt::Window, true);
        window->setAttribute(Qt::WA_DeleteOnClose, true);
        slot = window;
    }
    OpenToolWindow(slot, this);
    return slot;
}

QWidget* MainWindow::OpenHelpList() {
    const WindowFactory helpList = [](const ShellContext&, QWidget* parent) -> QWidget* {
        return new HelpListWindow(parent);
    };
    return ShowToolWindow(m_helpList, helpList, QStringLiteral("HelpListWindow"), {});
}

QWidget* MainWindow::OpenWebTool(int index) {
    if (index < 0 || index >= kWebToolCount) return nullptr;
    const BannerToolInfo& tool = WebTools()[index];
    return ShowToolWindow(m_webTools[index], m_catalog.webTools[index],
                          QString::fromUtf8(tool.windowName), QString::fromUtf8(tool.linkText));
}

// Looks up the chain of parents for the main window and uses its help list; without one, a
// separate help list owned by from's top-level window is opened and deleted on close.
QWidget* OpenHelpListFrom(QWidget* from) {
    for (QWidget* widget = from; widget; widget = widget->parentWidget())
        if (auto* main = qobject_cast<MainWindow*>(widget)) return main->OpenHelpList();
    auto* help = new HelpListWindow(from ? from->window() : nullptr);
    help->setAttribute(Qt::WA_DeleteOnClose, true);
    OpenToolWindow(help, from);
    return help;
}

void MainWindow::TrayLeftClick() {
    // A left click on the tray icon toggles the window: it hides it when visible and brings it
    // back otherwise.
    if (isVisible()) {
        hide();
        return;
    }
    BringToFront();
}

void MainWindow::BringToFront() {
    // A minimized window is restored and also centred on the available area of its screen.
    if (windowState() & Qt::WindowMinimized) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        if (QScreen* screen = this->screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    show();
    raise();
    activateWindow();
}

void MainWindow::TrayRightClick() {
    const QString question = u"确定要退出本软件《" + ProductName() + u"》吗？";
    if (!CurrentPrompter().AskOkCancel(this, ProductName(), question)) return;
    // After the user confirms, each running work must agree to stop; one refusal cancels the exit,
    // and the tray icon stays.
    if (!WorkMayStopForExit()) return;
    if (m_tray) m_tray->hide();
    RequestExit();
}

// With stop false this only reports whether any tab or web tool window is working; with stop true
// it also tells each one that is working to stop. Windows that are not StoppableWork, null tab
// slots and closed tools all count as idle.
bool MainWindow::AnyWorkRunning(bool stop) {
    bool running = false;
    auto check = [&](QWidget* window) {
        auto* work = dynamic_cast<StoppableWork*>(window);
        if (!work || !work->IsWorking()) return;
        running = true;
        if (stop) work->StopForExit();
    };
    for (QWidget* window : m_tabWindows) check(window);
    for (const QPointer<QWidget>& window : m_webTools) check(window);
    return running;
}

bool MainWindow::WorkMayStopForExit() {
    auto agrees = [](QWidget* window) {
        auto* work = dynamic_cast<StoppableWork*>(window);
        return !work || !work->IsWorking() || work->AgreeToStopForExit();
    };
    for (QWidget* window : m_tabWindows)
        if (!agrees(window)) return false;
    for (const QPointer<QWidget>& window : m_webTools)
        if (!agrees(window)) return false;
    return true;
}

void MainWindow::RequestExit() {
    SaveState();
    // The exitRequested connection is queued, so the application quits only after this call
    // returns to the event loop.
    if (!AnyWorkRunning(true)) {
        emit exitRequested();
        return;
    }
    // The work runs further up this call stack: it can only unwind after this returns.
    m_exitWait.start();
}

void MainWindow::SaveState() {
    m_context.settings->SetSection(kMainSection);
    // While no tab has been shown, m_currentTab is -1, and 0 is stored instead.
    m_context.settings->WriteNumberKey(kTabKey, m_currentTab < 0 ? 0 : m_currentTab);
}

void MainWindow::changeEvent(QEvent* event) {
    // The first activation hands the focus to the embedded window.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_activatedOnce) {
        m_activatedOnce = true;
        if (m_embedded) m_embedded->setFocus();
    }
    QWidget::changeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // If any running work refuses to stop, the close event is ignored and the window stays open.
    if (!WorkMayStopForExit()) {
        event->ignore();
        return;
    }
    // The close only hides the window, since the application does not quit on its last window
    // closing; RequestExit carries out the exit itself.
    event->accept();
    RequestExit();
}

}  // namespace proseloom
