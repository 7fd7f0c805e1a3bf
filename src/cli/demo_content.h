#pragma once

#include <string_view>

namespace proseloom {

// Sample texts of the demo library, one block per line (LF line ends).
std::string_view DemoTitles();
std::string_view DemoKeywords();
std::string_view DemoContent();

}  // namespace proseloom
