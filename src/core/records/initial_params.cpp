/*
 * Derives a type's default parameter string from the panel's initial state, and swaps line breaks
 * with their escaped one-line form both ways.
 */
#include "core/records/initial_params.h"

#include "core/records/element_panel.h"
#include "core/textio/text_utils.h"

namespace proseloom {

std::string InitialElementParams(ElementType type) { return ReadPanel(InitialPanelState(), type); }

std::string ParamsFromCommandLine(const std::string& text) {
    return ReplaceAll(text, "\\r\\n", "\r\n");
}

std::string ParamsForDisplay(const std::string& params) {
    return ReplaceAll(params, "\r\n", "\\r\\n");
}

}  // namespace proseloom
