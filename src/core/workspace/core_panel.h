#pragma once

#include <vector>

#include "core/engine/generation_run.h"
#include "core/settings/settings_file.h"
#include "core/workspace/workspace.h"

namespace proseloom {

// Everything a press of 生成 reads from the core panel besides the selection.
struct RunChoices {
    GenerationSettings settings;
    CompositionOptions options;
    int count = 100;  // 编辑框生成数
};

// The choices the desktop program saved last in "核心面板" (its option-menu ticks and the
// controls of 分组框标题 and 生成图片框, by control name); the form's defaults where nothing
// was saved.
RunChoices ReadSavedChoices(SettingsFile& settings);

// What the trees had selected when the desktop program saved them, as item indices.
struct SavedSelection {
    int templateItem = 1;              // 模板选中项
    std::vector<int> checkedElements;  // 元素打勾组
};
SavedSelection ReadSavedSelection(SettingsFile& settings);

// The templates of a run for a template-tree item: the template itself, or every undeleted
// template of a library in record order; the root offers none. A library that cannot be opened
// offers none too (the tree shows it without entries); a library whose records cannot be read
// fails.
Status CollectTemplates(Workspace& data, const TreeItem& item, RunSelection& selection);

// What one tree of the core panel keeps between runs, as item indices.
struct SavedTreeView {
    int selected = 1;           // 模板选中项 / 元素选中项
    std::vector<int> expanded;  // 模板展开组 / 元素展开组
    std::vector<int> checked;   // 元素打勾组 (element tree only)
};
SavedTreeView ReadSavedTreeView(SettingsFile& settings, LibraryKind kind);
// Writes the keys of one tree; false with the settings file's error when a write fails.
bool WriteSavedTreeView(SettingsFile& settings, LibraryKind kind, const SavedTreeView& view);

// The check items of the option menu, in menu order, keyed in "核心面板" by their captions.
inline constexpr const char* kOptionMenuChecks[] = {
    "跨元素调用相同", "任一元素调完全局停止生成", "    仅限调完休眠元素", "禁止高亮元素",
    "禁止自动输入",   "预览时复制内容",           "只显示模板区",         "只显示元素区",
    "平分显示"};

}  // namespace proseloom
