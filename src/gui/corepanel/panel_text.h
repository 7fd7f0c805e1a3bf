#pragma once
// Short conversions between the core's UTF-8 strings and Qt's, for the core panel's sources.

#include <QString>
#include <string>

#include "core/library/tree_order.h"

namespace proseloom::panel_text {

inline QString Q(const std::string& text) { return QString::fromStdString(text); }
inline std::string S(const QString& text) { return text.toStdString(); }
inline QString KindQ(LibraryKind kind) { return Q(std::string(KindWord(kind))); }

}  // namespace proseloom::panel_text
