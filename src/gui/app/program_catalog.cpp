#include "gui/app/program_catalog.h"

#include "gui/corepanel/core_panel.h"

namespace proseloom {

WindowCatalog ProgramCatalog() {
    // Empty entries show a stand-in window carrying the tool's name.
    WindowCatalog catalog;
    catalog.tabs[0] = [](const ShellContext& context, QWidget* parent) -> QWidget* {
        return new CorePanel(*context.settings, context.dataFolder, parent);
    };
    return catalog;
}

}  // namespace proseloom
