/*
 * Drives a collection run through one LongTailRunner that lives for the whole call. For each seed
 * it opens the seed's file and searches level by level, starting from the seed; each level's words
 * are the phrases accepted at the level before. Every word is sent to each engine in turn, and the
 * answers are parsed, filtered, queued, reported and written. Accepted phrases, the stop flag and
 * the warning flags carry over from seed to seed.
 */
#include "core/web/longtail_run.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <unordered_set>

#include "core/textio/text_utils.h"
#include "core/web/longtail_files.h"
#include "core/web/longtail_parse.h"

namespace proseloom {

namespace {

constexpr int kWaitStepMs = 10;

std::string Trimmed(const std::string& text) {
    const auto start = text.find_first_not_of(" \t\r\n\f\v");
    if (start == std::string::npos) return {};
    const auto end = text.find_last_not_of(" \t\r\n\f\v");
    return text.substr(start, end - start + 1);
}

class LongTailRunner {
public:
    LongTailRunner(const LongTailOptions& options, const LongTailHooks& hooks)
        : m_options(options),
          m_hooks(hooks),
          m_files(options.folder),
          m_warnedEngine(kLongTailEngineCount, false) {}

    LongTailReport Run(const std::vector<std::string>& seeds) {
        for (const std::string& seed : seeds) {
            if (Stopped()) break;
            RunSeed(seed);
        }
        m_report.stopped = m_stop;
        return m_report;
    }

private:
    bool Stopped() {
        // Once a stop is seen it is remembered, so the hook is not asked again and every later
        // check agrees.
        if (!m_stop && m_hooks.stop && m_hooks.stop()) m_stop = true;
        return m_stop;
    }

    bool SeedEnds() {
        if (!m_switch && m_hooks.switchSeed && m_hooks.switchSeed()) m_switch = true;
        return m_switch || Stopped();
    }

    void Warn(const Status& warning) {
        if (m_hooks.warning) m_hooks.warning(warning);
    }

    // A file problem is told once per run; each seed it hits is counted.
    void FileProblem(const Status& problem) {
        // RunSeed resets m_fileOk for each seed, so a seed with several failures counts only once
        // in unwrittenFiles.
        if (m_fileOk) ++m_report.unwrittenFiles;
        m_fileOk = false;
        if (!m_fileWarned) Warn(problem);
        m_fileWarned = true;
    }

    void Idle() {
        if (m_hooks.idle) m_hooks.idle();
        std::this_thread::sleep_for(std::chrono::milliseconds(kWaitStepMs));
    }

    void RunSeed(const std::string& seed) {
        ++m_report.seeds;
        m_fileOk = true;
        if (!m_options.folder.empty())
            if (Status opened = m_files.Open(seed); !opened) FileProblem(opened);
        // Searched words are forgotten per seed, so a word can be searched again under another
        // seed. Collected phrases are kept for the whole run, so a phrase accepted once is never
        // accepted again.
        m_searched.clear();
        m_count = 0;
        m_switch = false;
        std::vector<std::string> queue = {seed};
        const int levels = std::max(1, m_options.levels);
        for (int level = 1; level <= levels && !SeedEnds(); ++level) {
            // Moving the queue out and clearing it lets this level's searches fill the next
            // level's words. With levels=2, the seed is searched first, then each phrase it
            // accepted.
            const std::vector<std::string> words = std::move(queue);
            queue.clear();
            for (const std::string& word : words) {
                if (SeedEnds()) break;
                SearchWord(seed, word, level, words.size(), queue);
                WaitWhilePaused();
            }
        }
        if (Status closed = m_files.Close(); !closed) FileProblem(closed);
    }

    void SearchWord(const std::string& seed, const std::string& word, int level, std::size_t words,
                    std::vector<std::string>& queue) {
        if (!m_searched.insert(word).second) return;
        ++m_report.searched;
        if (m_hooks.word) m_hooks.word(seed, level, words, m_count);
        std::vector<std::string> phrases;
        for (const EngineProfile& engine : m_options.engines) {
            // A stop ends the word before any filtering, so phrases already fetched for it are
            // dropped and no delay follows.
            if (Stopped()) return;
            AskEngine(engine, word, phrases);
        }
        for (const std::string& phrase : phrases) {
            if (!PassesFilters(phrase, seed, m_options.filters)) continue;
            if (!m_collected.insert(phrase).second) continue;
            Accept(seed, phrase, queue);
            // Reaching the maximum sets m_switch, which SeedEnds reads, so the seed ends after
            // this word. The remaining phrases of this word are not looked at.
            if (m_options.maximum >= 1 && m_count >= m_options.maximum) {
                m_switch = true;
                break;
            }
        }
        Delay();
    }

    void AskEngine(const EngineProfile& engine, const std::string& word,
                   std::vector<std::string>& phrases) {
        FetchRequest request;
        request.address = EngineAddress(engine, word);
        request.transport = engine.transport;
        request.limits = m_options.limits;
        const FetchResult page = m_session.Fetch(
            request,
            [this](const FetchProgress&) {
                if (m_hooks.idle) m_hooks.idle();
            },
            [this] { return Stopped(); });
        const auto index = static_cast<std::size_t>(engine.engine);
        if (!page.Ok()) {
            // A failure caused by the stop hook is not warned about. It also clears the flag, so
            // the engine can warn again on a later failure.
            if (page.failure != FetchFailure::Stopped && !m_warnedEngine[index])
                Warn(Status::Failure(std::string(EngineCaption(engine.engine)) + "：" +
                                     page.status.Message()));
            m_warnedEngine[index] = page.failure != FetchFailure::Stopped;
            return;
        }
        PageSuggestions found = ParseEngineAnswer(page.text, engine);
        if (!found.Recognised() && !m_warnedEngine[index]) {
            Warn(UnrecognisedPage(engine.engine));
            m_warnedEngine[index] = true;
        }
        for (std::string& phrase : found.phrases) phrases.push_back(std::move(phrase));
    }

    void Accept(const std::string& seed, const std::string& phrase,
                std::vector<std::string>& queue) {
        queue.push_back(phrase);
        ++m_count;
        ++m_report.collected;
        if (m_hooks.phrase) m_hooks.phrase(seed, phrase);
        if (Status written = m_files.Write(phrase); !written) FileProblem(written);
    }

    void Delay() {
        // At most a day; anything not a number waits nothing.
        const double seconds = m_options.delaySeconds >= 0 ? m_options.delaySeconds : 0.0;
        const auto until =
            std::chrono::steady_clock::now() +
            std::chrono::milliseconds(static_cast<long long>(std::min(seconds, 86400.0) * 1000.0));
        while (std::chrono::steady_clock::now() < until && !Stopped()) Idle();
    }

    void WaitWhilePaused() {
        while (m_hooks.paused && m_hooks.paused() && !Stopped()) Idle();
    }

    // Both are references, so the options and hooks must outlive the runner, which RunLongTail
    // keeps within its call.
    const LongTailOptions& m_options;
    const LongTailHooks& m_hooks;
    LongTailFiles m_files;
    FetchSession m_session;
    std::unordered_set<std::string> m_collected;
    std::unordered_set<std::string> m_searched;
    // There is one flag per engine value, indexed by its LongTailEngine number, so an engine
    // listed twice in the options shares one flag.
    std::vector<bool> m_warnedEngine;
    LongTailReport m_report;
    int m_count = 0;
    bool m_stop = false;
    bool m_switch = false;
    bool m_fileOk = true;
    bool m_fileWarned = false;
};

}  // namespace

Status UnrecognisedPage(LongTailEngine engine) {
    return Status::Failure("页面格式无法识别：" + std::string(EngineCaption(engine)));
}

std::vector<std::string> SeedKeywords(const std::string& text) {
    std::vector<std::string> seeds;
    std::unordered_set<std::string> seen;
    for (const std::string& line : SplitLines(text)) {
        std::string seed = Trimmed(line);
        // Repeats are judged after trimming, so " a" and "a" count as one seed.
        if (!seed.empty() && seen.insert(seed).second) seeds.push_back(std::move(seed));
    }
    return seeds;
}

LongTailReport RunLongTail(const std::vector<std::string>& seeds, const LongTailOptions& options,
                           const LongTailHooks& hooks) {
    LongTailRunner runner(options, hooks);
    return runner.Run(seeds);
}

}  // namespace proseloom
