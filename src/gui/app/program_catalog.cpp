#include "gui/app/program_catalog.h"

#include "gui/corepanel/core_panel.h"
#include "gui/viewer/article_viewer.h"

namespace proseloom {

WindowCatalog ProgramCatalog() {
    // Empty entries show a stand-in window carrying the tool's name.
    WindowCatalog catalog;
    catalog.tabs[0] = [](const ShellContext& context, QWidget* parent) -> QWidget* {
        return new CorePanel(*context.settings, context.dataFolder, parent);
    };
    catalog.tabs[1] = [](const ShellContext& context, QWidget* parent) -> QWidget* {
        return new ArticleViewer(*context.settings, context.dataFolder, parent);
    };
    return catalog;
}

}  // namespace proseloom
