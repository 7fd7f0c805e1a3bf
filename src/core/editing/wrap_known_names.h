#pragma once
// "全套": wraps every known element name in a text in 【】.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace proseloom {

class ElementIndex;

// The element names of the libraries that are not excluded, in index order.
std::vector<std::string> KnownElementNames(const ElementIndex& index);

// Names prepared for wrapping: built once, used on many texts (import, batch templating).
struct WrapNames {
    std::vector<std::string> names;  // longest first (GB18030 bytes); equal lengths: later first
    // Private to the implementation: names grouped by their first characters for the scan.
    struct Lookup;
    std::shared_ptr<const Lookup> lookup;
};

// Prepares names given in index order. Empty names and names holding 【 or 】 (which no
// reference can name) are left out.
WrapNames PrepareWrapNames(std::vector<std::string> names);

// text with each occurrence of a name wrapped in 【】, longest names first, unless it already
// stands inside a reference whose 】 follows within 100 GB18030 bytes of its start. Brackets
// already beside the occurrence are kept, not doubled.
std::string WrapKnownNames(std::string_view text, const WrapNames& names);
std::string WrapKnownNames(std::string_view text, const std::vector<std::string>& names);

// Length of text in GB18030 bytes (the measure of the names and of the 100-byte window).
std::size_t Gb18030Length(std::string_view text);

}  // namespace proseloom
