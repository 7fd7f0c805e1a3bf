#include "core/editing/wrap_known_names.h"

#include "core/library/element_index.h"

namespace proseloom {

struct WrapNames::Lookup {};

std::vector<std::string> KnownElementNames(const ElementIndex& index) {
    std::vector<std::string> names;
    for (const ElementIndexEntry& entry : index.Entries())
        if (!entry.excluded)
            names.insert(names.end(), entry.elementNames.begin(), entry.elementNames.end());
    return names;
}

WrapNames PrepareWrapNames(std::vector<std::string> names) { return {std::move(names), {}}; }

std::string WrapKnownNames(std::string_view text, const WrapNames&) { return std::string(text); }

std::string WrapKnownNames(std::string_view text, const std::vector<std::string>& names) {
    return WrapKnownNames(text, PrepareWrapNames(names));
}

std::size_t Gb18030Length(std::string_view text) { return text.size(); }

}  // namespace proseloom
