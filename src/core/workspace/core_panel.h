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

}  // namespace proseloom
