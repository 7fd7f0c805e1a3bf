#pragma once

#include <QString>
#include <array>
#include <functional>

class QWidget;

namespace proseloom {

class SettingsFile;

// What every window built by the shell gets: the open main settings file and the data folder.
struct ShellContext {
    SettingsFile* settings = nullptr;
    QString dataFolder;
};

// Builds one window with the given parent (the embedding main window, or the owner of a tool
// window).
using WindowFactory = std::function<QWidget*(const ShellContext& context, QWidget* parent)>;

inline constexpr int kTabCount = 15;
inline constexpr int kWebToolCount = 4;

// One tab of 选择夹.
struct TabInfo {
    const char* caption;  // with its blanks, e.g. " 核心面板 "
    const char* tooltip;
    const char* windowName;  // object name of the embedded window, e.g. "CorePanel"
};

// One banner picture button and its link label.
struct BannerToolInfo {
    const char* key;         // names the controls: "图片" + key and "链接" + key
    const char* linkText;    // the link label's text
    const char* windowName;  // object name of the tool window
};

// The fifteen tabs in order.
const std::array<TabInfo, kTabCount>& Tabs();
// The four web tools of the banner, left to right.
const std::array<BannerToolInfo, kWebToolCount>& WebTools();

// The builders of the tab windows and web tool windows; an empty factory means "not built yet"
// and the shell shows an empty window carrying the tool's name instead.
struct WindowCatalog {
    std::array<WindowFactory, kTabCount> tabs;
    std::array<WindowFactory, kWebToolCount> webTools;
};

}  // namespace proseloom
