/*
 * Builds one output line per input address by fetching the page and filling a save template.
 * TitleTemplate cuts the template at its tags into fixed pieces and elements, and LineFor computes
 * each element's value once and joins the pieces. TitleRun feeds addresses to
 * FetchSession::FetchEach through Next and keeps a queue of lines not yet written. In Done it
 * writes each result, then the empty lines waiting behind it, in input order, pausing after each
 * line. A stop, once seen, is latched in the summary, and Next then reads no more input.
 */
#include "core/web/title_extractor.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <thread>

#include "core/textio/text_utils.h"
#include "core/textio/web_text.h"

namespace proseloom {

namespace {

constexpr std::string_view kTagPattern = "<[\\s\\S]+?>";
// The alternatives match blank lines with the CR LF after them, spaces, U+3000 and tabs at a
// line's start or end, and single CR, LF and tab characters; Clean removes them all.
constexpr std::string_view kSpacingPattern =
    "^[\u3000 \\t]*$(\\r\\n)|^[ \u3000\\t]+|[ \u3000\\t]+$|\\r|\\n|\\t";
constexpr int kWaitStepMs = 10;

// The content of the first meta element named `name` (compared without case).
std::string MetaContent(ElementFinder& finder, std::string_view page, const char* name) {
    ElementSearch search;
    search.attrNames = {"name"};
    search.attrValues = {name};
    return AttributeValue(finder.FindElements(page, "meta", search), "content");
}

}  // namespace

TitleTemplate::TitleTemplate(std::string_view text) {
    m_tags.Create(kTagPattern, true, true, true);
    m_spacing.Create(kSpacingPattern, true, true, true);
    ScriptRegex elements;
    elements.Create(kTagPattern, true, true, true);
    const int count = elements.Execute(text);
    std::size_t at = 0;
    // Matches count from 1; text between them becomes fixed pieces and each match an element, so
    // even "<H2>" in "<H2>《<标题>》" is an element, giving pieces "<H2>", "《", "<标题>", "》".
    for (int i = 1; i <= count; ++i) {
        const RegexSpan span = elements.MatchValueAt(i);
        if (span.byteStart > at)
            m_pieces.push_back({std::string(text.substr(at, span.byteStart - at))});
        m_pieces.push_back({span.value, true});
        if (std::find(m_elements.begin(), m_elements.end(), span.value) == m_elements.end())
            m_elements.push_back(span.value);
        at = span.byteEnd;
    }
    if (at < text.size()) m_pieces.push_back({std::string(text.substr(at))});
}

std::string TitleTemplate::Clean(std::string_view value) {
    // Tags are removed before entities are unescaped, so an escaped "&lt;b&gt;" survives as the
    // text "<b>".
    return m_spacing.Replace(HtmlUnescape(m_tags.Replace(value, "")), "");
}

std::string TitleTemplate::ValueOf(const std::string& element, std::string_view page,
                                   std::string_view address) {
    // The address needs no page, so a failed fetch still yields it; every other element is empty
    // then.
    if (element == "<网址>") return std::string(address);
    if (page.empty()) return {};
    if (element == "<标题>") {
        int position = 1;
        return ExtractBetween(page, "<title>", "</title>", position);
    }
    if (element == "<关键词>") return MetaContent(m_finder, page, "keywords");
    if (element == "<描述>") return MetaContent(m_finder, page, "description");
    // Any other bracketed element, such as "<H2>", is looked up in the page as an element spec.
    return m_finder.ElementBySpec(page, element);
}

// Each element is replaced where the template holds it, so a value that happens to read like
// another element stays as it is.
std::string TitleTemplate::LineFor(std::string_view page, std::string_view address) {
    std::map<std::string, std::string> values;
    for (const std::string& element : m_elements)
        values[element] = Clean(ValueOf(element, page, address));
    std::string line;
    for (const Piece& piece : m_pieces) line += piece.element ? values[piece.text] : piece.text;
    return line;
}

std::string TitleAddressOfLine(std::string_view line) {
    return ReplaceAll(ReplaceAll(line, " ", ""), "\u3000", "");
}

FetchTransport TitleTransportFor(std::string_view address, bool allWorker) {
    if (allWorker) return FetchTransport::Worker;
    return address.starts_with("https:") ? FetchTransport::XmlRequest
                                         : FetchTransport::RequestObject;
}

namespace {

// One input line on its way to the output: an address being fetched, or an empty line waiting
// for the fetches before it.
struct PendingLine {
    std::size_t number = 0;
    std::string address;
};

class TitleRun {
public:
    TitleRun(const TitleRunSettings& settings, const TitleRunHooks& hooks)
        : m_settings(settings), m_hooks(hooks), m_template(settings.templateText) {}

    TitleRunSummary Run() {
        FetchSession session;
        session.FetchEach(
            m_settings.jobs, [this] { return Next(); },
            [this](FetchResult result) { return Done(std::move(result)); }, m_hooks.progress,
            [this] { return StopAsked(); });
        // Empty lines still queued after the last fetch are written unless the run was stopped.
        if (!m_summary.stopped) FlushEmptyLines();
        return m_summary;
    }

private:
    bool StopAsked() {
        // The flag stays set, so later calls return true without asking the hook again.
        if (m_hooks.stopped && m_hooks.stopped()) m_summary.stopped = true;
        return m_summary.stopped;
    }

    // The pause after each line, in short steps so that a stop is seen at once.
    bool Pause() {
        using Clock = std::chrono::steady_clock;
        const auto end =
            Clock::now() + std::chrono::milliseconds(std::max(0, m_settings.intervalMs));
        while (!StopAsked()) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
            if (left.count() <= 0) return true;
            std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(kWaitStepMs)));
            // Each sleep step reports an empty progress so the caller keeps handling events.
            if (m_hooks.progress) m_hooks.progress(FetchProgress{});
        }
        return false;
    }

    bool Write(const std::string& line) {
        m_hooks.writeLine(line);
        ++m_summary.lines;
        // The line counts as written even when the pause after it is cut short.
        return Pause();
    }

    bool FlushEmptyLines() {
        while (!m_queue.empty() && m_queue.front().address.empty()) {
            m_queue.pop_front();
            if (!Write({})) return false;
        }
        return true;
    }

    std::optional<FetchRequest> Next() {
        while (!StopAsked()) {
            std::optional<std::string> line = m_hooks.nextLine();
            if (!line) break;
            PendingLine pending{++m_lineNumber, TitleAddressOfLine(*line)};
            if (pending.address.empty()) {
                // An empty line is written at once when nothing is in flight; otherwise it waits
                // behind the earlier addresses to keep input order.
                if (m_queue.empty() && !Write({})) break;
                if (!m_queue.empty()) m_queue.push_back(std::move(pending));
                continue;
            }
            FetchRequest request;
            request.address = pending.address;
            request.encoding = m_settings.encoding;
            request.transport = TitleTransportFor(pending.address, m_settings.allWorker);
            request.limits = m_settings.limits;
            // Entries are queued in request order and Done pairs each result with the front entry,
            // so results must arrive in that order.
            m_queue.push_back(std::move(pending));
            return request;
        }
        return std::nullopt;
    }

    bool Done(FetchResult result) {
        if (!FlushEmptyLines()) return false;
        const PendingLine pending = std::move(m_queue.front());
        m_queue.pop_front();
        if (result.Ok()) {
            ++m_summary.fetched;
        } else {
            ++m_summary.failed;
            if (m_hooks.failed)
                m_hooks.failed({pending.number, pending.address, result.status.Message()});
        }
        return Write(m_template.LineFor(result.Ok() ? result.text : std::string(),
                                        pending.address)) &&
               FlushEmptyLines();
    }

    const TitleRunSettings& m_settings;
    const TitleRunHooks& m_hooks;
    TitleTemplate m_template;
    TitleRunSummary m_summary;
    std::deque<PendingLine> m_queue;
    std::size_t m_lineNumber = 0;
};

}  // namespace

TitleRunSummary RunTitleExtraction(const TitleRunSettings& settings, const TitleRunHooks& hooks) {
    TitleRun run(settings, hooks);
    return run.Run();
}

}  // namespace proseloom
