#include "gui/app/program_catalog.h"

namespace proseloom {

WindowCatalog ProgramCatalog() {
    // Empty entries show a stand-in window carrying the tool's name.
    return {};
}

}  // namespace proseloom
