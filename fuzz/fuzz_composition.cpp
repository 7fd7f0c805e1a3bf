// Feeds arbitrary templates and elements to the composer with a fixed seed.
// Input: template NUL then records "name SOH type SOH params SOH content" separated by NUL.
// Parameter strings come from the input too, so their parsing is fuzzed on the way.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/engine/composition.h"
#include "core/engine/random.h"
#include "core/records/element_records.h"

namespace {

std::string_view Cut(std::string_view& rest, char mark) {
    const std::size_t end = rest.find(mark);
    const std::string_view piece = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return piece;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace proseloom;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string templateText(Cut(rest, '\0'));
    std::map<std::string, ElementRecord> records;
    while (!rest.empty()) {
        std::string_view item = Cut(rest, '\0');
        ElementRecord record;
        record.name = std::string(Cut(item, '\x01'));
        const std::string_view code = Cut(item, '\x01');
        record.type = code.empty() ? 0 : static_cast<unsigned char>(code[0]) % 6;
        record.params = std::string(Cut(item, '\x01'));
        record.content = std::string(item);
        // Parsing and formatting again must not fail on any stored string.
        if (const auto type = ElementTypeFromCode(record.type))
            FormatElementParams(ParseElementParams(record.params, *type), *type);
        records[record.name] = record;
    }

    RandomGenerator random(7);
    CompositionRun run;
    run.hooks.random = &random;
    run.lookup = [&records](const std::string& name) -> std::optional<ElementRecord> {
        const auto it = records.find(name);
        if (it == records.end()) return std::nullopt;
        return it->second;
    };
    run.templates.push_back(templateText);
    ComposeArticle(run);
    if (run.article.size() > kMaxArticleBytes) __builtin_trap();
    return 0;
}
