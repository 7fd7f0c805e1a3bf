#include "core/textio/pinyin_table.h"

namespace proseloom {

std::vector<std::string_view> PinyinReadings(char32_t) { return {}; }

std::optional<char> PinyinInitial(char32_t) { return std::nullopt; }

}  // namespace proseloom
