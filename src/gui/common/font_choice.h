#pragma once

#include <QString>

namespace proseloom {

// The family standing in for "宋体": the first installed of 宋体, SimSun, Noto Serif CJK SC,
// Noto Sans CJK SC; empty when none is.
QString SongFontFamily();

}  // namespace proseloom
