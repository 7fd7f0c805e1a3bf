/*
 * Describes five search engines as profiles that say how to query each one and where to look in
 * its result page. Each engine has a fixed caption and name, looked up by enum index.
 * DefaultEngineProfile gives built-in values, and EngineProfileFrom overrides them from settings
 * whose keys are the caption followed by one of seven suffixes. Element specs go to and from text
 * as "tag attribute=value". EngineAddress builds the request address by percent-encoding a word
 * and placing it in the profile's path.
 */
#include "core/web/longtail_engines.h"

#include "core/textio/utf8.h"

namespace proseloom {

namespace {

struct EngineNames {
    const char* caption;
    const char* name;
};

// Indexed by the enum's value, so the order must follow LongTailEngine.
constexpr std::array<EngineNames, kLongTailEngineCount> kNames = {{{"百度", "baidu"},
                                                                   {"搜狗", "sogou"},
                                                                   {"好搜", "haosou"},
                                                                   {"谷歌", "google"},
                                                                   {"淘宝", "taobao"}}};

// EngineSettingKeys and EngineProfileFrom pair key i with suffix i, so this order ties each key to
// the field ApplySetting sets.
constexpr std::array<const char*, 7> kKeySuffixes = {"地址", "路径", "编码", "传输",
                                                     "格式", "区块", "标记"};

// Strips only space, tab, CR and LF; text made entirely of these gives an empty string.
std::string Trimmed(std::string_view text) {
    const auto start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) return {};
    const auto end = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(start, end - start + 1));
}

void ApplySetting(EngineProfile& profile, std::string_view suffix, const std::string& value) {
    if (suffix == "地址") profile.base = Trimmed(value);
    if (suffix == "路径") profile.path = Trimmed(value);
    // Any value other than "gbk", in any case, selects UTF-8.
    if (suffix == "编码") profile.wordAsUtf8 = AsciiLowerCopy(Trimmed(value)) != "gbk";
    if (suffix == "传输")
        profile.transport = TransportByName(Trimmed(value)).value_or(profile.transport);
    // Only the exact list value turns jsonList on; any other value turns it off.
    if (suffix == "格式") profile.jsonList = Trimmed(value) == "列表";
    // The value is passed untrimmed, because ParseElementSpec trims it itself.
    if (suffix == "区块") profile.block = ParseElementSpec(value);
    if (suffix == "标记") profile.marker = ParseElementSpec(value);
}

}  // namespace

std::string_view EngineCaption(LongTailEngine engine) {
    return kNames[static_cast<std::size_t>(engine)].caption;
}

std::string_view EngineName(LongTailEngine engine) {
    return kNames[static_cast<std::size_t>(engine)].name;
}

// Accepts either the caption or the name, matched exactly.
std::optional<LongTailEngine> EngineByName(std::string_view name) {
    for (int i = 0; i < kLongTailEngineCount; ++i)
        if (name == kNames[i].caption || name == kNames[i].name)
            return static_cast<LongTailEngine>(i);
    return std::nullopt;
}

EngineProfile DefaultEngineProfile(LongTailEngine engine) {
    // Fields a case does not set keep EngineProfile's defaults. Some engines have no marker or
    // block, and the last case sends the word as GBK and reads a list format.
    EngineProfile p;
    p.engine = engine;
    switch (engine) {
        case LongTailEngine::Baidu:
            p.base = "https://www.baidu.com";
            p.path = "/s?wd=";
            p.block = {"div", "id", "rs"};
            p.marker = {"div", "id", "content_left"};
            break;
        case LongTailEngine::Sogou:
            p.base = "https://www.sogou.com";
            p.path = "/web?query=";
            p.block = {"div", "class", "hintBox"};
            break;
        case LongTailEngine::Haosou:
            p.base = "https://www.so.com";
            p.path = "/s?q=";
            p.block = {"div", "id", "rs"};
            p.marker = {"ul", "class", "result"};
            break;
        case LongTailEngine::Google:
            p.base = "https://www.google.com";
            p.path = "/search?q=";
            p.transport = FetchTransport::Worker;
            p.block = {"div", "id", "brs"};
            p.marker = {"ol", "id", "rso"};
            break;
        case LongTailEngine::Taobao:
            p.base = "https://s.taobao.com";
            p.path = "/search?q=";
            p.wordAsUtf8 = false;
            p.jsonList = true;
            break;
    }
    return p;
}

std::vector<std::string> EngineSettingKeys(LongTailEngine engine) {
    std::vector<std::string> keys;
    for (const char* suffix : kKeySuffixes)
        keys.push_back(std::string(EngineCaption(engine)) + suffix);
    return keys;
}

EngineProfile EngineProfileFrom(LongTailEngine engine, const SettingLookup& lookup) {
    EngineProfile profile = DefaultEngineProfile(engine);
    // Without a lookup function the built-in profile is returned. Otherwise each key the lookup
    // finds overrides one field, and absent keys keep the default.
    if (!lookup) return profile;
    const std::vector<std::string> keys = EngineSettingKeys(engine);
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (const std::optional<std::string> value = lookup(keys[i]))
            ApplySetting(profile, kKeySuffixes[i], *value);
    return profile;
}

ElementSpec ParseElementSpec(std::string_view text) {
    ElementSpec spec;
    const std::string trimmed = Trimmed(text);
    const std::size_t space = trimmed.find(' ');
    // With no space, substr takes the whole text, so "div" gives tag "div" and nothing else.
    spec.tag = AsciiLowerCopy(trimmed.substr(0, space));
    if (space == std::string::npos) return spec;
    const std::string rest = Trimmed(std::string_view(trimmed).substr(space + 1));
    const std::size_t equals = rest.find('=');
    // "div id=rs" gives tag "div", attribute "id" and value "rs". Tag and attribute are
    // lowercased, the value is kept as written, and with no "=" the attribute gets an empty value.
    spec.attribute = AsciiLowerCopy(Trimmed(std::string_view(rest).substr(0, equals)));
    if (equals != std::string::npos)
        spec.value = Trimmed(std::string_view(rest).substr(equals + 1));
    return spec;
}

std::string FormatElementSpec(const ElementSpec& spec) {
    if (spec.tag.empty()) return {};
    if (spec.attribute.empty()) return spec.tag;
    // The inverse of ParseElementSpec: {"div","id","rs"} gives "div id=rs". An attribute with an
    // empty value gives "div id=".
    return spec.tag + " " + spec.attribute + "=" + spec.value;
}

std::string EngineAddress(const EngineProfile& profile, std::string_view word) {
    // "&" and "=" inside the word are encoded too, so the word cannot add query parameters.
    const std::string encoded = PercentEncode(word, profile.wordAsUtf8, false);
    std::string path = profile.path;
    const std::size_t slot = path.find("{词}");
    if (slot == std::string::npos) return profile.base + path + encoded;
    // Only the first occurrence of the placeholder is replaced.
    path.replace(slot, std::string_view("{词}").size(), encoded);
    return profile.base + path;
}

}  // namespace proseloom
