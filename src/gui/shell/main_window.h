#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <array>

#include "gui/shell/window_catalog.h"

class QTabBar;
class QStackedLayout;
class QSystemTrayIcon;

namespace proseloom {

// The frame: banner of picture buttons, the tab strip 选择夹 with one lazily built window per tab,
// and the tray icon.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    MainWindow(const ShellContext& context, WindowCatalog catalog, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Embeds the window of a tab (building it on first use) and hides the one shown before;
    // an index outside 0..14 does nothing.
    void ShowTab(int index);
    // The index of the tab last shown.
    int CurrentTab() const { return m_currentTab; }
    // The window of a tab, or nullptr while it has not been built.
    QWidget* TabWindow(int index) const;
    // The window embedded now, or nullptr.
    QWidget* EmbeddedWindow() const { return m_embedded; }
    // How many times the window of a tab has been built (0 or 1).
    int TabBuildCount(int index) const;

    // Opens (or brings up again) the help list as a window owned by this one.
    QWidget* OpenHelpList();
    // Opens (or brings up again) web tool 0..3 of the banner.
    QWidget* OpenWebTool(int index);

    // Tray left click: hide when visible, otherwise show and bring to the front.
    void TrayLeftClick();
    // Tray right click: the exit question; on OK saves, removes the tray icon and asks to exit.
    void TrayRightClick();
    // Shows the window restored and raised (also asked for by a second start of the program).
    void BringToFront();
    // Writes "功能索引" in section "主界面".
    void SaveState();
    // True while a window's long work has not yet returned after an exit asked it to stop.
    bool ExitPending() const { return m_exitWait.isActive(); }

signals:
    // The program should end (tray exit or window closed) and no window's work is running any
    // more; the start routine quits the event loop.
    void exitRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildBanner(QWidget* banner);
    void BuildTabs();
    void AddTrayIcon();
    QWidget* BuildTabWindow(int index);
    // Saves, stops every window's running work and emits exitRequested once all of it returned.
    void RequestExit();
    bool AnyWorkRunning(bool stop);
    // Asks every window whose work is running whether it may stop; false when one says no.
    bool WorkMayStopForExit();
    QWidget* ShowToolWindow(QPointer<QWidget>& slot, const WindowFactory& factory,
                            const QString& name, const QString& title);

    ShellContext m_context;
    WindowCatalog m_catalog;
    QTabBar* m_tabs = nullptr;
    QStackedLayout* m_stack = nullptr;
    std::array<QWidget*, kTabCount> m_tabWindows{};
    std::array<int, kTabCount> m_buildCounts{};
    std::array<QPointer<QWidget>, kWebToolCount> m_webTools;
    QPointer<QWidget> m_helpList;
    QWidget* m_embedded = nullptr;
    int m_currentTab = -1;
    QSystemTrayIcon* m_tray = nullptr;
    bool m_activatedOnce = false;
    QTimer m_exitWait;
};

// Opens the help list for any window (the core panel's option menu): through the main window that
// holds `from` when there is one, else as a window of its own owned by from's window.
QWidget* OpenHelpListFrom(QWidget* from);

// The saved tab index, or 0 when it is missing or out of range.
int SavedTabIndex(SettingsFile& settings);

}  // namespace proseloom
