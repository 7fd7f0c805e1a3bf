#pragma once

#include <string>

#include "core/records/element_records.h"

namespace proseloom {

// The parameter string the element settings panel writes for a type in its initial state
// (before any element was selected): what a new element gets when no parameters are given.
std::string InitialElementParams(ElementType type);

// A parameter string typed on one line: the two characters "\r\n" (backslash r, backslash n)
// stand for a line break, since a shell word rarely holds one. A lone "\n" is kept: separator
// lists use it literally.
std::string ParamsFromCommandLine(const std::string& text);
// The reverse, for showing a stored string on one line.
std::string ParamsForDisplay(const std::string& params);

}  // namespace proseloom
