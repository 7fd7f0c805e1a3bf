#include "core/texttools/template_fill.h"

namespace proseloom {

void AnchorLines(std::string_view, std::string_view, std::string_view, const ItemSink&) {}

void PhraseLines(std::string_view, std::string_view, const ItemSink&) {}

}  // namespace proseloom
