#pragma once

#include <optional>
#include <string>

#include "cli/cli_args.h"
#include "cli/cli_context.h"
#include "core/engine/generation_run.h"
#include "core/library/element_index.h"
#include "core/textio/status.h"

namespace proseloom {

// The selection of a run together with the index it points to.
struct SelectionData {
    ElementIndex index;
    RunSelection selection;  // selection.lookup reads through index

    SelectionData() = default;
    SelectionData(const SelectionData&) = delete;
    SelectionData& operator=(const SelectionData&) = delete;
    SelectionData(SelectionData&&) = delete;
    SelectionData& operator=(SelectionData&&) = delete;
};

// Fills the selection from --template / --elements, else from the saved tree state
// ("模板选中项", "元素打勾组"). Fails when a named library or template is unknown or unreadable.
Status BuildSelection(Workspace& data, const ParsedArgs& args, SelectionData& out);

}  // namespace proseloom
