#pragma once
// The title extractor: one line per address built from a save template whose bracketed
// elements (<标题>, <网址>, <关键词>, <描述>, or any written tag) take data from the fetched page.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/textio/regex.h"
#include "core/web/element_finder.h"
#include "core/web/fetch.h"

namespace proseloom {

inline constexpr std::string_view kDefaultTitleTemplate = "<H2>《<标题>》<网址>|<关键词>|<描述>";
inline constexpr const char* kTitleSectionName = "网页标题提取器";
inline constexpr int kDefaultTitleIntervalMs = 50;

// A save template cut into fixed text and elements, with the cleaning patterns, ready to fill
// one line per page.
class TitleTemplate {
public:
    explicit TitleTemplate(std::string_view text);

    // The elements in template order, each once.
    const std::vector<std::string>& Elements() const { return m_elements; }
    // The line for a page (empty page: a page that could not be fetched) read from `address`.
    std::string LineFor(std::string_view page, std::string_view address);
    // A value without tags, entities, line breaks, tabs, or spaces around its former lines.
    std::string Clean(std::string_view value);

private:
    struct Piece {
        std::string text;
        bool element = false;
    };
    std::string ValueOf(const std::string& element, std::string_view page,
                        std::string_view address);

    std::vector<Piece> m_pieces;
    std::vector<std::string> m_elements;
    ScriptRegex m_tags;
    ScriptRegex m_spacing;
    ElementFinder m_finder;
};

// The address of an input line: every half-width and full-width space removed.
std::string TitleAddressOfLine(std::string_view line);

// Left click: XmlRequest for an address starting exactly "https:", RequestObject otherwise;
// right click (allWorker): Worker for every address.
FetchTransport TitleTransportFor(std::string_view address, bool allWorker);

struct TitleRunSettings {
    std::string templateText = std::string(kDefaultTitleTemplate);
    int intervalMs = 0;  // pause after each line
    TextEncoding encoding = TextEncoding::Auto;
    bool allWorker = false;
    int jobs = 1;  // fetches in flight
    FetchLimits limits;
};

// A page that gave no text: its line (from 1), the address and why.
struct TitleFailure {
    std::size_t line = 0;
    std::string address;
    std::string message;
};

struct TitleRunSummary {
    std::size_t lines = 0;    // result lines written
    std::size_t fetched = 0;  // pages read
    std::size_t failed = 0;   // pages that could not be read (their lines are still written)
    bool stopped = false;
};

struct TitleRunHooks {
    std::function<std::optional<std::string>()> nextLine;  // nullopt: no more input
    std::function<void(const std::string&)> writeLine;     // each result line, in input order
    std::function<void(const TitleFailure&)> failed;       // as each failure is known
    FetchProgressFn progress;                              // while waiting (events)
    FetchStopFn stopped;                                   // true: end after the current line
};

// Reads lines until none is left or the run is stopped; keeps settings.jobs fetches in flight
// and writes every line in input order. Keeps no more than the lines in flight.
TitleRunSummary RunTitleExtraction(const TitleRunSettings& settings, const TitleRunHooks& hooks);

}  // namespace proseloom
