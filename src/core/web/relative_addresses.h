#pragma once
// Rewriting a page's relative addresses into absolute ones, so that a copy shown elsewhere
// loads its images and links from the site the page came from.

#include <string>
#include <string_view>

namespace proseloom {

// `source` (UTF-8) with its relative src= and href= addresses completed against `pageAddress`:
// parent references, "./", root-relative and "#" links, the page's <base href>, lazy-loaded
// images (their real address moved into src); protocol-relative "//" links take the page's
// own scheme. Addresses beginning with "http" stay as they are. Plain text replacements: they
// also act inside scripts.
std::string CompleteRelativeAddresses(std::string_view pageAddress, std::string_view source);

}  // namespace proseloom
