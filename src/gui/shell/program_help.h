#pragma once

#include <string>
#include <vector>

namespace proseloom {

// What `proseloom --help` and `--version` print; the manual page is made from both.
extern const char* const kProgramHelp;
std::string ProgramVersionLine();

// The name of the program's icon and desktop entry, as installed in the standard places.
inline constexpr const char* kDesktopId = "org.proseloom.ProseLoom";

// Answers --help, -h and --version before any window exists (no display needed): true when one
// of them was given and the text is written to `out`.
bool AnswerInformationOption(const std::vector<std::string>& words, std::string& out);

}  // namespace proseloom
