#pragma once
// The five search engines of the long-tail collector: where each is asked and how its answer
// is read. Every part is a setting of the section "长尾词采集器", so a user can follow a
// service that moved or changed its pages.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/web/fetch.h"

namespace proseloom {

inline constexpr const char* kLongTailSection = "长尾词采集器";

// In the order the engines are asked for every word.
enum class LongTailEngine : int { Baidu = 0, Sogou, Haosou, Google, Taobao };
inline constexpr int kLongTailEngineCount = 5;

// An element looked for in a page: a tag with an attribute of a given value ("div id=rs").
// An empty tag means none.
struct ElementSpec {
    std::string tag;
    std::string attribute;
    std::string value;
};

struct EngineProfile {
    LongTailEngine engine = LongTailEngine::Baidu;
    std::string base;        // scheme and host, "https://www.baidu.com"
    std::string path;        // "/s?wd=" ("{词}" marks where the word goes; else appended)
    bool wordAsUtf8 = true;  // the word's bytes percent-encoded: UTF-8, else GB18030
    FetchTransport transport = FetchTransport::RequestObject;
    bool jsonList = false;  // the answer is a {"words":[...]} list instead of a result page
    ElementSpec block;      // the block holding the suggested links
    ElementSpec marker;     // present on a normal result page; empty tag: none
};

// "百度" ... "淘宝".
std::string_view EngineCaption(LongTailEngine engine);
// "baidu" ... "taobao".
std::string_view EngineName(LongTailEngine engine);
// Either form; none for anything else.
std::optional<LongTailEngine> EngineByName(std::string_view name);

// The built-in profile of an engine.
EngineProfile DefaultEngineProfile(LongTailEngine engine);

// A value of the section by key; none when the key is absent.
using SettingLookup = std::function<std::optional<std::string>(const std::string& key)>;

// The profile with every key of the section that is present applied: CAPTION + "地址",
// "路径", "编码" (utf8 or gbk), "传输" (request, worker, xml), "格式" (网页 or 列表),
// "区块" and "标记" ("tag attribute=value", empty for none).
EngineProfile EngineProfileFrom(LongTailEngine engine, const SettingLookup& lookup);

// The setting keys of an engine, in the order listed above.
std::vector<std::string> EngineSettingKeys(LongTailEngine engine);

// "div id=rs" read into a spec, and back.
ElementSpec ParseElementSpec(std::string_view text);
std::string FormatElementSpec(const ElementSpec& spec);

// The address asked for a word.
std::string EngineAddress(const EngineProfile& profile, std::string_view word);

}  // namespace proseloom
