#pragma once

#include <vector>

namespace proseloom {

// One row of the help list: its name and its help text (UTF-8, CR LF breaks).
struct HelpTopic {
    const char* name;
    const char* text;
};

// Every row in order, separators included.
const std::vector<HelpTopic>& HelpTopics();

}  // namespace proseloom
