#include "gui/webtools/fetch_settings.h"

#include "core/settings/settings_file.h"

namespace proseloom {

FetchLimits SavedFetchLimits(SettingsFile& settings) {
    const std::string section = settings.Section();
    settings.SetSection(kFetchSettingsSection);
    FetchLimits limits;
    if (const int ms = settings.ReadIntKey(kFetchTimeoutKey, 0); ms > 0) limits.timeoutMs = ms;
    if (const double bytes = settings.ReadNumberKey(kFetchMaxBytesKey, 0); bytes >= 1) {
        limits.maxBytes = static_cast<std::size_t>(bytes);
    }
    if (const int hops = settings.ReadIntKey(kFetchMaxRedirectsKey, -1); hops >= 0) {
        limits.maxRedirects = hops;
    }
    limits.caFile = settings.ReadTextKey(kFetchCaFileKey);
    settings.SetSection(section);
    return limits;
}

}  // namespace proseloom
