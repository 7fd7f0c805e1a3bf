#pragma once
// Filling a one-line template once per keyword: anchor lines (*1 keyword, *2 address) and phrase
// lines (<词>, <U>, <8>).

#include <string>
#include <string_view>

#include "core/texttools/items.h"

namespace proseloom {

// The word marker of phrase templates.
inline constexpr std::string_view kWordMarker = "<词>";

// One line per index of the longer list (the shorter padded with empty lines): "*1" replaced by
// the keyword, then "*2" by the address, case ignored. A keyword holding "|" shifts its second
// part into "*2", and a keyword holding "*2" gets the address there.
void AnchorLines(std::string_view keywords, std::string_view urls, std::string_view templ,
                 const ItemSink& sink);

// One line per non-empty keyword: "<U>" by the keyword URL-encoded in GBK, "<8>" in UTF-8
// (letters, digits and . _ - kept; & and = encoded too), then "<词>" by the keyword itself;
// markers match with case.
void PhraseLines(std::string_view keywords, std::string_view templ, const ItemSink& sink);

}  // namespace proseloom
