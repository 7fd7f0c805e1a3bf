#pragma once

#include "core/web/fetch.h"

namespace proseloom {

class SettingsFile;

// The fetch limits of the settings section 网页抓取; absent keys keep the defaults. The current
// section of `settings` is kept.
FetchLimits FetchLimitsOf(SettingsFile& settings);

}  // namespace proseloom
