#pragma once
// The command table of proseloom-cli as plain lines, for tools that build on it (the shell
// completion made at build time). Printed by the hidden leading option --command-table.

#include <iosfwd>

namespace proseloom {

// One line per command path: PATH, a tab, the words its first positional takes, a tab, its
// options. PATH is empty for the program itself, else "generate", "text dedupe", ...; words are
// separated by spaces; an option is "--name" for a switch and "--name=" when it takes a value.
void WriteCommandTable(std::ostream& out);

}  // namespace proseloom
