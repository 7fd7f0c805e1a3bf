#pragma once

#include "core/web/fetch.h"

namespace proseloom {

class SettingsFile;

// The fetch limits of the settings section 网页抓取 (time-out, bytes, redirects, CA file); absent
// or unusable keys keep the defaults. The current section is left as it was.
FetchLimits SavedFetchLimits(SettingsFile& settings);

}  // namespace proseloom
