#pragma once

#include <string>

namespace proseloom::testing {

// Gzip-compresses `bytes` (bodies and files that are gzip streams).
std::string GzipBytes(const std::string& bytes);

}  // namespace proseloom::testing
