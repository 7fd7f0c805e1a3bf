/*
 * Estimates how many distinct articles a set of templates can produce and how often each element
 * is drawn per article, then turns that into display text. Estimator walks the references of each
 * template with TextCount, loading each element once through Visit and caching a Node with its
 * number of choices and its expected draws per use. A Node still under evaluation signals a
 * reference cycle, which makes the count unbounded. Counts multiply through Multiply, which
 * switches to unbounded once the estimated digits pass kMaxDigits. ExpectedDuplicates,
 * CapacitySummary and CapacityLines read the finished estimate.
 */
#include "core/engine/capacity.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <unordered_map>

namespace proseloom {

namespace {

// Larger counts are reported as unbounded: their digits would fill screens, not inform.
constexpr double kMaxDigits = 20000;
// The run's random hooks point at a generator with this fixed seed, so repeated estimates of the
// same input draw the same values.
constexpr std::uint64_t kStrideSeed = 1;
constexpr std::string_view kOpen = "\xE3\x80\x90";  // 【

// A number of choices, or no bound.
struct Count {
    // Starts at 1, the neutral factor, so a text without references counts as one choice.
    BigCount value{1};
    bool unbounded = false;
};

// Expected draws of each element per use of what holds the references.
using Draws = std::map<std::string, double>;

// visiting is true only while Evaluate runs for the node, which is how Visit detects a cycle.
struct Node {
    std::size_t element = 0;  // into the run's elements
    Count choices;
    Draws perUse;  // itself and what its blocks reach, per use
    bool visiting = false;
};

// Multiplies into by factor `times` times, first checking the digit sum in logarithms: into at
// 10^5 and factor 10^3 with times 3 give 5 + 9 = 14, well under kMaxDigits, so three products
// follow. Log10 of zero is minus infinity, so a zero count never trips the limit.
void Multiply(Count& into, const Count& factor, int times) {
    if (factor.unbounded) into.unbounded = true;
    if (into.unbounded) return;
    if (into.value.Log10() + factor.value.Log10() * times > kMaxDigits) {
        into.unbounded = true;
        return;
    }
    for (int k = 0; k < times; ++k) into.value = into.value * factor.value;
}

// Every non-text element, and a text element marked distinctPerUse, yields a fresh value at each
// reference; TextCount counts repeated references to any other element as one draw.
bool DrawsEachUse(const LoadedElement& element) {
    return element.type != ElementType::Text || std::get<TextParams>(element.params).distinctPerUse;
}

class Estimator {
public:
    // The CompositionRun is used to load elements; it holds copies of the lookup and options.
    Estimator(const ElementLookup& lookup, const CompositionOptions& options)
        : m_random(kStrideSeed) {
        m_run.lookup = lookup;
        m_run.options = options;
        m_run.hooks.random = &m_random;
    }

    // The count of one text's references; adds weight times their draws to draws.
    Count TextCount(std::string_view text, double weight, Draws& draws);
    Result<CapacityEstimate> Finish(const std::vector<std::string>& templates);

private:
    // Returns nullptr for a name that does not load, and &m_cycle for a reference back into an
    // element being evaluated.
    Node* Visit(const std::string& name);
    void Evaluate(Node& node);
    void EvaluateText(Node& node, LoadedElement& element);
    void NoteUnbounded(const std::string& why) {
        if (std::find(m_unboundedBy.begin(), m_unboundedBy.end(), why) == m_unboundedBy.end())
            m_unboundedBy.push_back(why);
    }
    ElementCapacity Describe(const Node& node, double drawsPerArticle) const;

    RandomGenerator m_random;
    CompositionRun m_run;
    std::unordered_map<std::string, Node> m_nodes;
    std::vector<std::string> m_order;
    std::vector<std::string> m_unknown;
    std::vector<std::string> m_unboundedBy;
    // TextCount recognises this node by its address and marks its count unbounded.
    Node m_cycle{0, {BigCount(1), true}, {}, true};  // what a reference back into a cycle gets
    bool m_pathLists = false;
    bool m_strides = false;
    bool m_numbers = false;
};

Node* Estimator::Visit(const std::string& name) {
    if (auto it = m_nodes.find(name); it != m_nodes.end()) {
        if (it->second.visiting) {
            NoteUnbounded("元素“" + name + "”循环引用");
            return &m_cycle;
        }
        return &it->second;
    }
    // A name that failed to load once is not loaded again.
    if (std::find(m_unknown.begin(), m_unknown.end(), name) != m_unknown.end()) return nullptr;
    const auto at = LoadElement(m_run, name);
    if (!at) {
        // Only a load that failed without a read error marks the name unknown; a read error stays
        // in m_run.readError for the callers to stop on.
        if (m_run.readError.empty()) m_unknown.push_back(name);
        return nullptr;
    }
    // The node is inserted and marked visiting before Evaluate, so a recursive reference to the
    // same name finds it; unordered_map keeps this reference valid while recursion inserts other
    // nodes.
    Node& node = m_nodes[name];
    node.element = *at;
    m_order.push_back(name);
    node.visiting = true;
    Evaluate(node);
    node.visiting = false;
    return &node;
}

void Estimator::Evaluate(Node& node) {
    LoadedElement& element = m_run.elements[node.element];
    // One draw per use unless EvaluateText sets a repeat average.
    node.perUse[element.name] = 1;
    switch (element.type) {
        case ElementType::Text:
            EvaluateText(node, element);
            return;
        case ElementType::Number: {
            const auto& p = std::get<NumberParams>(element.params);
            // Minimum 3 and maximum 7 give 5 choices; llabs also covers a minimum above the
            // maximum.
            const std::int64_t span = std::llabs(std::int64_t{p.maximum} - p.minimum) + 1;
            node.choices.value = BigCount(static_cast<std::uint64_t>(span));
            m_numbers = true;
            return;
        }
        case ElementType::Random:
        case ElementType::Numbering:
        case ElementType::Time:
            node.choices.unbounded = true;
            NoteUnbounded("元素“" + element.name + "”生成的值");
            return;
    }
    // A foreign type code gives empty text: one choice.
}

// Each block counts as one choice unless the element expands and the block holds kOpen; then it
// counts as the combinations of its own references. Block counts add. Stride-split and path-list
// elements never expand. Nested draws are weighted by 1/blockCount, as each block is one of
// blockCount.
void Estimator::EvaluateText(Node& node, LoadedElement& element) {
    const auto& params = std::get<TextParams>(element.params);
    const bool stride = SplitModeOf(params) == SplitMode::Stride;
    m_strides = m_strides || stride;
    m_pathLists = m_pathLists || (!stride && params.pathList);
    Count one;
    one.value = BigCount(0);
    Draws nested;
    const bool expands = !stride && !params.pathList;
    const double share = 1.0 / element.blockCount;
    for (int b = 0; b < element.blockCount && m_run.readError.empty(); ++b) {
        const std::string& block = element.blocks[static_cast<std::size_t>(b)];
        if (!expands || block.find(kOpen) == std::string::npos) {
            one.value += BigCount(1);
            continue;
        }
        const Count inner = TextCount(block, share, nested);
        if (inner.unbounded) one.unbounded = true;
        if (!one.unbounded) one.value += inner.value;
    }
    // Repeated draws joined: any number of draws from the low to the high bound.
    const int low = params.repeat ? std::min(params.repeatMin, params.repeatMax) : 1;
    const int high = params.repeat ? std::max(params.repeatMin, params.repeatMax) : 1;
    Count total;
    total.value = BigCount(0);
    Count power;
    // power starts at one^(low - 1), so the loop's first multiply gives one^low.
    Multiply(power, one, low - 1);
    for (int n = low; n <= high && !total.unbounded; ++n) {
        Multiply(power, one, 1);
        if (power.unbounded) total.unbounded = true;
        if (!total.unbounded) total.value += power.value;
    }
    // Noted only for overflow here, since an unbounded block's reference already noted its own
    // reason.
    if (total.unbounded && !one.unbounded) NoteUnbounded("元素“" + element.name + "”的组合数过大");
    node.choices = total;
    // Midpoint of the repeat range: repeat 1..4 gives 2.5 draws per use, and nested elements'
    // draws scale by the same factor.
    const double perUse = (low + high) / 2.0;
    node.perUse[element.name] = perUse;
    for (const auto& [name, draws] : nested) node.perUse[name] += perUse * draws;
}

// First tallies occurrences per distinct name, then multiplies choices: A (4 choices, drawn each
// use) twice and B (3 choices, drawn once) twice give 4 × 4 × 3 = 48. Each reached element's draws
// add weight × drawn × perUse.
Count Estimator::TextCount(std::string_view text, double weight, Draws& draws) {
    Count count;
    std::vector<std::pair<std::string, int>> uses;
    for (const std::string_view name : ReferencesInText(text)) {
        auto it = std::find_if(uses.begin(), uses.end(),
                               [name](const auto& use) { return use.first == name; });
        if (it == uses.end())
            uses.emplace_back(std::string(name), 1);
        else
            ++it->second;
    }
    for (const auto& [name, occurrences] : uses) {
        Node* node = Visit(name);
        // A read error ends the walk; Finish returns it as the failure.
        if (!m_run.readError.empty()) break;
        if (!node) continue;  // an unknown name stays as it is: one choice
        if (node == &m_cycle) {
            count.unbounded = true;
            continue;
        }
        const LoadedElement& element = m_run.elements[node->element];
        // One value serves every occurrence of an element that is not drawn per use.
        const int drawn = DrawsEachUse(element) ? occurrences : 1;
        Multiply(count, node->choices, drawn);
        for (const auto& [reached, perUse] : node->perUse)
            draws[reached] += weight * drawn * perUse;
    }
    return count;
}

// runsOutAfter is blocks divided by draws per article, rounded down: 10 blocks at 2.5 draws give 4
// articles. It stays empty for random cycling, path lists that cycle over their paths, and
// elements never drawn.
ElementCapacity Estimator::Describe(const Node& node, double drawsPerArticle) const {
    const LoadedElement& element = m_run.elements[node.element];
    ElementCapacity out;
    out.name = element.name;
    out.type = element.type;
    out.drawsPerArticle = drawsPerArticle;
    if (element.type != ElementType::Text) return out;
    const auto& params = std::get<TextParams>(element.params);
    out.blocks = element.blockCount;
    // A path list with separators keeps cycling over its paths: only its files run out.
    const bool pathFiles = params.pathList && !element.separatorList.empty() &&
                           SplitModeOf(params) == SplitMode::SymbolSplit;
    if (CycleModeOf(params) == CycleMode::Random || pathFiles || drawsPerArticle <= 0) return out;
    out.runsOutAfter = static_cast<std::int64_t>(std::floor(element.blockCount / drawsPerArticle));
    const CompositionOptions& options = m_run.options;
    // StopsRun when the options stop on exhaustion and either every element counts or this one
    // sleeps; otherwise Sleeps if it sleeps, else atRunOut keeps its default.
    if (options.stopOnExhaustion && (!options.onlySleepingElements || params.sleepWhenDone))
        out.atRunOut = RunOut::StopsRun;
    else if (params.sleepWhenDone)
        out.atRunOut = RunOut::Sleeps;
    return out;
}

// Each template's draws are weighted by an equal share, so perArticle averages over templates,
// while their article counts add. An empty list yields zero articles.
Result<CapacityEstimate> Estimator::Finish(const std::vector<std::string>& templates) {
    CapacityEstimate estimate;
    estimate.articles = BigCount(0);
    Draws perArticle;
    const double share = templates.empty() ? 0 : 1.0 / static_cast<double>(templates.size());
    for (const std::string& text : templates) {
        const Count count = TextCount(text, share, perArticle);
        if (!m_run.readError.empty()) return Status::Failure(m_run.readError);
        if (count.unbounded) estimate.unbounded = true;
        if (!estimate.unbounded) estimate.articles += count.value;
    }
    // An unbounded estimate reports zero articles; unboundedBy carries the reasons.
    if (estimate.unbounded) estimate.articles = BigCount(0);
    estimate.unboundedBy = m_unboundedBy;
    estimate.unknownNames = m_unknown;
    // Elements appear in the order Visit first loaded them.
    for (const std::string& name : m_order)
        estimate.elements.push_back(Describe(m_nodes.at(name), perArticle[name]));
    // The list grows with the features met: the number, path-list and stride notes appear only
    // when such elements were evaluated.
    std::vector<std::string>& a = estimate.assumptions;
    a.push_back("内容相同的块也算作不同的块；模板库中的各个模板生成的文章互不相同");
    if (!m_unboundedBy.empty()) a.push_back("随机、编号、时间元素每次生成的值都算作不同（无上限）");
    if (m_numbers) a.push_back("数值元素按最小值到最大值之间的整数个数计");
    if (m_pathLists) a.push_back("路径列表的每个路径算一种内容，不计文件中的块");
    if (m_strides) a.push_back("按字数切块的元素按一次切块所得的块数计");
    if (m_run.options.crossElementSame)
        a.push_back("跨元素调用相同：同一文本元素在一篇中只取一次，按每处引用各取一次计，是上限");
    a.push_back("预计重复数假定每篇从所有不同文章中等可能地独立抽取；顺序和不重复模式重复得更少");
    return estimate;
}

std::string Number(double value, const char* format) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string ElementLine(const ElementCapacity& e) {
    std::string line = "元素“" + e.name + "”";
    if (e.type == ElementType::Text) line += "：" + std::to_string(e.blocks) + " 块";
    line += "，每篇约取 " + Number(e.drawsPerArticle, "%.3g") + " 次";
    if (e.runsOutAfter) {
        line += "，" + std::to_string(*e.runsOutAfter) + " 篇后调完，之后" + RunOutText(e.atRunOut);
    }
    return line;
}

}  // namespace

Result<CapacityEstimate> EstimateCapacity(const std::vector<std::string>& templates,
                                          const ElementLookup& lookup,
                                          const CompositionOptions& options) {
    Estimator estimator(lookup, options);
    return estimator.Finish(templates);
}

// Zero for an unbounded estimate, fewer than two articles, or no distinct article.
double ExpectedDuplicates(const CapacityEstimate& estimate, std::int64_t count) {
    if (estimate.unbounded || count <= 1 || estimate.articles.IsZero()) return 0;
    const double n = static_cast<double>(count);
    const double log10c = estimate.articles.Log10();
    // Far fewer articles than there are distinct ones: the birthday approximation n(n-1)/2C is
    // exact enough, and the formula below would lose it all to rounding.
    if (log10c > 300 || log10c - std::log10(n) > 6)
        return std::pow(10.0, std::log10(n) + std::log10(n - 1) - log10c) / 2;
    // expm1 and log1p keep precision when 1/C is tiny: C = 100, n = 100 give 100 + 100 × (0.99^100
    // − 1) ≈ 36.6; the max clamps rounding below zero.
    const double c = std::pow(10.0, log10c);
    // Articles minus the distinct ones expected among them: n - C(1 - (1 - 1/C)^n).
    return std::max(0.0, n + c * std::expm1(n * std::log1p(-1.0 / c)));
}

std::string CapacitySummary(const CapacityEstimate& estimate) {
    if (estimate.unbounded) return "可生成不同文章：无上限";
    // Up to 15 digits are shown exactly; a 17-digit count such as 12345678901234567 has Log10 ≈
    // 16.09 and shows as 1.23×10^16.
    if (estimate.articles.Digits() <= 15)
        return "可生成不同文章 " + estimate.articles.Text() + " 篇";
    const double log10c = estimate.articles.Log10();
    const double exponent = std::floor(log10c);
    return "可生成不同文章约 " + Number(std::pow(10.0, log10c - exponent), "%.2f") + "×10^" +
           Number(exponent, "%.0f") + " 篇";
}

std::vector<std::string> CapacityLines(const CapacityEstimate& estimate,
                                       std::optional<std::int64_t> count) {
    std::vector<std::string> lines;
    if (estimate.unbounded) {
        std::string why;
        // Reasons are joined with "、" in the order they were first noted.
        for (const std::string& reason : estimate.unboundedBy)
            why += (why.empty() ? "" : "、") + reason;
        lines.push_back("可生成的不同文章：无上限（" + why + "）");
    } else {
        lines.push_back("可生成的不同文章：" + estimate.articles.Text() + " 篇");
    }
    for (const std::string& name : estimate.unknownNames) lines.push_back("未找到元素：" + name);
    for (const ElementCapacity& e : estimate.elements) lines.push_back(ElementLine(e));
    // The expected-duplicates line appears only when a count is given.
    if (count) {
        lines.push_back("生成 " + std::to_string(*count) + " 篇时预计完全相同的文章：约 " +
                        Number(ExpectedDuplicates(estimate, *count), "%.4g") + " 篇");
    }
    for (const std::string& assumption : estimate.assumptions)
        lines.push_back("假定：" + assumption);
    return lines;
}

std::string RunOutText(RunOut runOut) {
    switch (runOut) {
        case RunOut::Restarts:
            return "重新开始";
        case RunOut::Sleeps:
            return "休眠";
        case RunOut::StopsRun:
            return "停止生成";
    }
    // A value outside the enumeration gives empty text.
    return {};
}

}  // namespace proseloom
