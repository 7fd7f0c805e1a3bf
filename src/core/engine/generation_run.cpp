#include "core/engine/generation_run.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <utility>

#include "core/engine/article_writer.h"

namespace proseloom {

namespace {

constexpr double kTolerance = 1e-7;
// Articles up to this size are encoded on the composing thread.
constexpr std::size_t kEncodeHereBytes = std::size_t{1} << 20;

RunStart Refuse(GenerationRun& run, StartOutcome outcome, std::string warning) {
    EndRun(run);
    return {outcome, std::move(warning)};
}

// Wires the composition state to the selection, the options and the callbacks.
void FillComposition(GenerationRun& run, const RunSelection& selection,
                     const CompositionOptions& options, RandomGenerator& random,
                     const RunCallbacks& callbacks) {
    // Nothing of an earlier run carries over except the last article and title.
    std::string article = std::move(run.composition.article);
    std::string title = std::move(run.composition.title);
    run.composition = CompositionRun{};
    CompositionRun& composition = run.composition;
    composition.article = std::move(article);
    composition.title = std::move(title);
    composition.templates = selection.templates;
    composition.options = options;
    composition.lookup = selection.lookup;
    composition.hooks.random = &random;
    if (callbacks.articleWritten)
        composition.hooks.onDraw = [&run](DrawnValue drawn) {
            run.draws.push_back(std::move(drawn));
        };
    if (!callbacks.step && !callbacks.stopRequested) return;
    composition.hooks.onStep = [&composition, step = callbacks.step,
                                stop = callbacks.stopRequested] {
        if (step) step();
        if (stop && stop()) composition.stopRequested = true;
    };
}

// Tests the outside stop request as well as the run's own flag (set by an exhausted element).
bool StopNow(GenerationRun& run, const RunCallbacks& callbacks) {
    if (callbacks.stopRequested && callbacks.stopRequested()) run.composition.stopRequested = true;
    return run.composition.stopRequested;
}

// Counts articles written and attempts that met only existing titles. Lives on the writer's
// thread while the run goes.
struct LoopState {
    GenerationResult& result;
    std::atomic<int>& written;  // what progress reports, read on the composing thread
    int attempts = 0;
    int attemptsBeforeLastWrite = 0;
    int duplicatesInARow = 0;
};

// False when the run must end after this article.
bool Tally(LoopState& state, const ArticleWrite& write, bool titleDropped,
           const OutputSettings& output) {
    ++state.attempts;
    switch (write.status) {
        case WriteStatus::Written:
            ++state.result.written;
            state.written.store(state.result.written, std::memory_order_relaxed);
            state.attemptsBeforeLastWrite = state.attempts;
            state.duplicatesInARow = 0;
            return true;
        case WriteStatus::Stopped:
            state.result.stopped = true;
            return false;
        case WriteStatus::Failed:
            state.result.writeError = write.error;
            return false;
        case WriteStatus::Skipped:
            ++(titleDropped ? state.result.longTitles : state.result.existingTitles);
            break;
    }
    // A dropped title is not a duplicate; only existing files show the titles are used up.
    if (titleDropped || output.duplicateMode != DuplicateMode::Skip) return true;
    if (++state.duplicatesInARow < std::max(kMinDuplicateAttempts, state.attemptsBeforeLastWrite))
        return true;
    state.result.duplicateAttempts = state.duplicatesInARow;
    return false;
}

// The writer's side of one article: write it (unless its title was refused), count it, and tell
// where it went.
bool WriteOut(GenerationRun& run, LoopState& state, WriteJob& job, const RunCallbacks& callbacks) {
    ArticleWrite write{WriteStatus::Skipped, ""};
    if (!job.titleDropped) {
        run.output.articlesEncoded = job.encoded;
        write =
            WriteArticle(run.settings.output, run.output, job.title, job.article, job.folderIndex);
    }
    const bool goOn = Tally(state, write, job.titleDropped, run.settings.output);
    if (write.Written() && callbacks.articleWritten) {
        callbacks.articleWritten({write.path, job.title, job.templateNumber, std::move(job.draws)});
    }
    return goOn;
}

// How the composing side of a run ended: not yet, by itself, or by a stop request.
enum class ComposeEnd { GoOn, Finished, Stopped };

// Composes and titles one article and hands it to the writer.
ComposeEnd ComposeOne(GenerationRun& run, const RunCallbacks& callbacks, ArticleWriter& writer,
                      int folderIndex) {
    CompositionRun& composition = run.composition;
    run.draws.clear();
    ComposeArticle(composition);
    // An article composed while a stop was requested is discarded. A stop the run made itself
    // (an element ran out or could not be read) still writes what came before.
    if (StopNow(run, callbacks)) {
        const bool own = !composition.readError.empty() || !composition.exhaustedElement.empty();
        return own ? ComposeEnd::Finished : ComposeEnd::Stopped;
    }
    WriteJob job;
    job.folderIndex = folderIndex;
    job.templateNumber = composition.templateNumber;
    job.titleDropped = !MakeTitle(composition, run.settings.title, run.titleWords);
    // Encoding is done here, so the writer's thread only writes; a long article is left to the
    // writer, which encodes it a piece at a time and so hears a stop within it.
    if (!job.titleDropped) {
        job.title = composition.title;
        job.encoded = composition.article.size() <= kEncodeHereBytes;
        job.article = job.encoded ? EncodeArticle(run.settings.output, composition.article)
                                  : std::move(composition.article);
    }
    job.draws = std::move(run.draws);
    // While the writer is behind, the window keeps answering and a stop is still heard.
    const auto waiting = [&run, &callbacks] {
        if (callbacks.step) callbacks.step();
        return StopNow(run, callbacks);
    };
    switch (writer.Push(std::move(job), waiting)) {
        case ArticleWriter::PushOutcome::Queued:
            return ComposeEnd::GoOn;
        case ArticleWriter::PushOutcome::Ended:
            return ComposeEnd::Finished;
        case ArticleWriter::PushOutcome::GaveUp:
            break;
    }
    return ComposeEnd::Stopped;
}

// One iteration: one article, or one into each sub-folder of a multi-folder run.
ComposeEnd ComposeIteration(GenerationRun& run, const RunCallbacks& callbacks,
                            ArticleWriter& writer) {
    const int folders = ArticlesPerIteration(run.settings.output);
    for (int k = 1; k <= folders; ++k) {
        if (const ComposeEnd end = ComposeOne(run, callbacks, writer, folders > 1 ? k : 0);
            end != ComposeEnd::GoOn)
            return end;
    }
    return StopNow(run, callbacks) ? ComposeEnd::Stopped : ComposeEnd::GoOn;
}

// Composing and writing overlap: this thread composes while the writer's thread writes, so a
// run goes at the pace of the slower of the two.
void GenerationLoop(GenerationRun& run, int count, const RunCallbacks& callbacks,
                    GenerationResult& result) {
    result.requested =
        static_cast<std::int64_t>(std::max(count, 0)) * ArticlesPerIteration(run.settings.output);
    std::atomic<int> written{0};
    LoopState state{result, written};
    ComposeEnd end = ComposeEnd::GoOn;
    int iterations = 0;
    {
        ArticleWriter writer([&run, &state, &callbacks](WriteJob& job) {
            return WriteOut(run, state, job, callbacks);
        });
        // The writer polls only its own flag: the caller's stop hook belongs to this thread.
        run.output.stopRequested = [&writer] { return writer.StopDue(); };
        for (int iteration = 1; iteration <= count && end == ComposeEnd::GoOn; ++iteration) {
            end = ComposeIteration(run, callbacks, writer);
            iterations = iteration;
            if (end == ComposeEnd::GoOn && callbacks.progress &&
                !callbacks.progress(written.load(std::memory_order_relaxed), iteration, count))
                end = ComposeEnd::Stopped;
        }
        // What was composed before a stop is still written, as far as a short grace allows.
        if (end == ComposeEnd::Stopped)
            writer.Stop();
        else
            writer.Finish();
        run.output.stopRequested = nullptr;
        run.output.articlesEncoded = false;
    }
    if (end == ComposeEnd::Stopped) result.stopped = true;
    // The count the last progress call saw may lag behind the writer's.
    if (end != ComposeEnd::Stopped && callbacks.progress && iterations > 0)
        callbacks.progress(result.written, iterations, count);
    // A stop the run made itself is told by its cause, not as a stop request.
    result.readError = run.composition.readError;
    result.exhaustedElement = run.composition.exhaustedElement;
    if (!result.readError.empty() || !result.exhaustedElement.empty()) result.stopped = false;
}

std::string TrimmedNumber(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", std::round(value * 100.0) / 100.0);
    std::string text = buffer;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

}  // namespace

int ArticlesPerIteration(const OutputSettings& output) {
    return output.mode == OutputMode::ToFolder && output.folderCount >= 2 ? output.folderCount : 1;
}

RunStart StartRun(GenerationRun& run, const GenerationSettings& settings,
                  const RunSelection& selection, const CompositionOptions& options, bool preview,
                  RandomGenerator& random, const RunCallbacks& callbacks) {
    run.settings = settings;
    run.titleWords = PrepareTitleWords(run.settings.title);
    const OutputCheck check = PrepareOutput(run.settings.output, run.output, preview);
    if (!check.ok) return Refuse(run, StartOutcome::OutputRefused, check.message);
    if (callbacks.saveEdits && !callbacks.saveEdits())
        return Refuse(run, StartOutcome::Cancelled, "");
    if (!selection.templateSelected) {
        return Refuse(run, StartOutcome::Refused,
                      "请先选定一个当前模板或模板库！当选定模板库时，库下模板将随机选择");
    }
    if (selection.templates.empty())
        return Refuse(run, StartOutcome::Refused, "模板库下没有模板，请先添加一个模板！");
    if (selection.elementLibraries.empty()) {
        return Refuse(run, StartOutcome::Refused,
                      "请先打勾至少一个元素库！可以同时打勾多个元素库参与调用。");
    }
    if (!EmptyAccumulateFile(run.output))
        return Refuse(run, StartOutcome::OutputRefused, "累加文件路径无法写出！");
    FillComposition(run, selection, options, random, callbacks);
    return {StartOutcome::Started, ""};
}

void EndRun(GenerationRun& run) {
    CompositionRun& composition = run.composition;
    composition.templates.clear();
    composition.elements.clear();
    composition.unknownNames.clear();
    composition.sharedValues.clear();
    composition.notices.clear();
    composition.hooks.onStep = nullptr;
    run.output.stopRequested = nullptr;
    CloseOutput(run.output);
}

GenerationResult GenerateArticles(const GenerationSettings& settings, const RunSelection& selection,
                                  const CompositionOptions& options, int count,
                                  RandomGenerator& random, const RunCallbacks& callbacks) {
    const auto started = std::chrono::steady_clock::now();
    GenerationRun run;
    const RunStart start = StartRun(run, settings, selection, options, false, random, callbacks);
    GenerationResult result;
    result.outcome = start.outcome;
    result.warning = start.warning;
    if (start.outcome == StartOutcome::OutputRefused) return result;
    if (start.outcome == StartOutcome::Started) {
        result.outputPath = run.settings.output.path;
        GenerationLoop(run, count, callbacks, result);
        result.notices = run.composition.notices;
        EndRun(run);
    }
    const auto elapsed = std::chrono::steady_clock::now() - started;
    result.elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    result.finalMessage = FinalMessage(result.written, result.elapsedMs);
    return result;
}

PreviewResult PreviewArticle(const GenerationSettings& settings, const RunSelection& selection,
                             const CompositionOptions& options, RandomGenerator& random,
                             const RunCallbacks& callbacks) {
    GenerationRun run;
    const RunStart start = StartRun(run, settings, selection, options, true, random, callbacks);
    PreviewResult result;
    result.outcome = start.outcome;
    result.warning = start.warning;
    if (start.outcome != StartOutcome::Started) return result;
    ComposeArticle(run.composition);
    result.notices = run.composition.notices;
    result.readError = run.composition.readError;
    result.exhaustedElement = run.composition.exhaustedElement;
    const bool halted = StopNow(run, callbacks);
    result.stopped = halted && result.readError.empty() && result.exhaustedElement.empty();
    if (!halted) {
        // A rejected title still shows: the preview displays whatever was composed.
        MakeTitle(run.composition, run.settings.title, run.titleWords);
        result.title = run.composition.title;
        result.article = run.composition.article;
    }
    EndRun(run);
    return result;
}

std::string DurationText(std::int64_t milliseconds) {
    if (milliseconds < 1000) return std::to_string(milliseconds) + " 毫秒";
    struct Unit {
        double size;   // how many of the previous unit make one
        double limit;  // below this the unit is used
        const char* name;
    };
    static constexpr Unit kUnits[] = {
        {1000, 60, " 秒"}, {60, 60, " 分"}, {60, 24, " 时"}, {24, 30, " 天"}, {30, 12, " 月"}};
    double value = static_cast<double>(milliseconds);
    for (const Unit& unit : kUnits) {
        value /= unit.size;
        if (value < unit.limit - kTolerance) return TrimmedNumber(value) + unit.name;
    }
    return TrimmedNumber(value / 12) + " 年";
}

bool GenerationResult::Succeeded() const {
    if (outcome != StartOutcome::Started || stopped) return false;
    if (!writeError.empty() || !readError.empty()) return false;
    return written > 0 || requested == 0;
}

std::vector<std::string> ShortfallLines(const GenerationResult& result) {
    std::vector<std::string> out;
    if (result.outcome != StartOutcome::Started) return out;
    if (result.existingTitles > 0)
        out.push_back("跳过 " + std::to_string(result.existingTitles) + " 篇（标题已存在）");
    if (result.longTitles > 0)
        out.push_back("跳过 " + std::to_string(result.longTitles) + " 篇（标题过长）");
    std::string end;
    if (!result.readError.empty()) {
        end = result.readError + "，停止生成";
    } else if (!result.writeError.empty()) {
        end = result.writeError + "，停止生成";
    } else if (!result.exhaustedElement.empty()) {
        end = "元素“" + result.exhaustedElement + "”已调完，停止生成";
    } else if (result.duplicateAttempts > 0) {
        end = "连续 " + std::to_string(result.duplicateAttempts) +
              " 篇文章的标题都已存在，不重复的标题已用尽，停止生成";
    } else if (result.stopped) {
        end = "已停止生成";
    }
    if (end.empty()) return out;
    if (const std::int64_t left = result.NotAttempted(); left > 0)
        end += "（还有 " + std::to_string(left) + " 篇未生成）";
    out.push_back(std::move(end));
    return out;
}

std::string NoPreviewReason(const PreviewResult& result) {
    if (!result.readError.empty()) return result.readError;
    if (!result.exhaustedElement.empty())
        return "元素“" + result.exhaustedElement + "”已调完，未生成预览";
    return {};
}

std::string FinalMessage(int written, std::int64_t milliseconds) {
    return "生成了 " + std::to_string(written) + " 篇！耗时 " + DurationText(milliseconds);
}

namespace {

// The names of one kind of notice joined by "、", empty when there is none.
std::string NamesOf(const std::vector<RunNotice>& notices, NoticeKind kind) {
    std::string text;
    for (const RunNotice& notice : notices) {
        if (notice.kind == kind) text += (text.empty() ? "" : "、") + notice.name;
    }
    return text;
}

}  // namespace

std::vector<std::string> NoticeLines(const std::vector<RunNotice>& notices) {
    std::vector<std::string> out;
    for (const RunNotice& notice : notices) {
        if (notice.kind == NoticeKind::UnknownName) out.push_back("未找到元素：" + notice.name);
    }
    const struct {
        NoticeKind kind;
        std::string text;
    } lines[] = {
        {NoticeKind::Cycle, "元素循环引用，已停止展开："},
        {NoticeKind::DepthLimit,
         "元素嵌套超过 " + std::to_string(kMaxExpansionDepth) + " 层，已停止展开："},
        {NoticeKind::PassLimit,
         "元素展开超过 " + std::to_string(kMaxExpansionPasses) + " 遍，已停止展开："},
        {NoticeKind::SizeLimit,
         "文章超过 " + std::to_string(kMaxArticleBytes >> 20) + " MiB 上限，已停止展开："},
        {NoticeKind::ValueCut,
         "随机字符数超过上限，已截为 " + std::to_string(kMaxRandomChars) + " 个字符："},
    };
    for (const auto& line : lines) {
        if (std::string names = NamesOf(notices, line.kind); !names.empty())
            out.push_back(line.text + names);
    }
    return out;
}

}  // namespace proseloom
