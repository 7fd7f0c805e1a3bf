/*
 * Reads the fetch limits from their own settings section. It switches to that section only for the
 * reads and then restores the caller's section, so callers keep their place.
 */
#include "gui/webtools/fetch_settings.h"

#include "core/settings/settings_file.h"

namespace proseloom {

FetchLimits FetchLimitsOf(SettingsFile& settings) {
    const std::string section = settings.Section();
    settings.SetSection(kFetchSettingsSection);
    FetchLimits limits;
    limits.timeoutMs = settings.ReadIntKey(kFetchTimeoutKey, limits.timeoutMs);
    const double bytes =
        settings.ReadNumberKey(kFetchMaxBytesKey, static_cast<double>(limits.maxBytes));
    // A zero or negative byte limit is ignored and the default maximum stays.
    if (bytes > 0) limits.maxBytes = static_cast<std::size_t>(bytes);
    limits.maxRedirects = settings.ReadIntKey(kFetchMaxRedirectsKey, limits.maxRedirects);
    limits.caFile = settings.ReadTextKey(kFetchCaFileKey);
    settings.SetSection(section);
    return limits;
}

}  // namespace proseloom
