/*
 * Converts Tracery JSON grammars and Spintax text into text elements and templates, then writes
 * them to a library. In Tracery alternatives, #symbol# becomes a 【symbol】 reference, actions and
 * modifiers are dropped with a note, and a rule graph with a cycle is rejected; the origin rule
 * becomes the templates. Spintax groups become numbered text elements, with each outer group
 * placed before its inner ones. WriteGrammar checks names and clashes in both libraries before
 * writing anything, and moves replaced entries to the deleted list.
 */
#include "core/library/grammar_import.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "core/library/library_names.h"
#include "core/records/initial_params.h"
#include "core/textio/text_utils.h"
#include "core/textio/utf8.h"

namespace proseloom {

namespace {

using Json = nlohmann::json;

// The Tracery rule whose alternatives become templates; it also becomes an element, but only when
// another rule refers to it.
constexpr std::string_view kOriginRule = "origin";
// Used instead of a line break between blocks when an alternative holds a line break itself.
constexpr std::string_view kSpareSeparator = "┋";
// Groups nested deeper than this fail instead of recursing further.
constexpr int kMaxSpintaxDepth = 200;

std::string Reference(std::string_view name) { return "【" + std::string(name) + "】"; }

bool HasLineBreak(const std::vector<std::string>& blocks) {
    for (const std::string& block : blocks)
        if (block.find_first_of("\r\n") != std::string::npos) return true;
    return false;
}

// A text element holding the blocks as they are: no trimming, empty blocks kept (put first,
// since a trailing empty block would vanish).
ElementRecord TextElement(const std::string& name, const std::vector<std::string>& blocks,
                          std::vector<std::string>& notes) {
    // Starts from the initial text-element parameters, then turns off trimming and dropping of
    // empty blocks so the blocks survive as written.
    ElementParams params =
        ParseElementParams(InitialElementParams(ElementType::Text), ElementType::Text);
    auto& text = std::get<TextParams>(params);
    text.trimBlocks = false;
    text.dropEmpty = false;
    std::string separator = "\r\n";
    // A block holding CR or LF would be cut by the CR LF separator, so the spare separator is used
    // for the join and stored as the element's separator.
    if (HasLineBreak(blocks)) {
        separator = std::string(kSpareSeparator);
        text.separators = separator;
    }
    std::vector<std::string> ordered;
    for (const std::string& block : blocks)
        if (block.empty()) ordered.push_back(block);
    for (const std::string& block : blocks) {
        if (block.empty()) continue;
        // With CR LF as the separator no block can hold it, since such a block switches to the
        // spare one; so this note fires only for a block holding the spare separator.
        if (block.find(separator) != std::string::npos)
            notes.push_back("“" + name + "”的一个选项含有分隔符“" + separator + "”，会被切成两块");
        ordered.push_back(block);
    }
    return {name, JoinText(ordered, separator), static_cast<int>(ElementType::Text),
            FormatElementParams(params, ElementType::Text)};
}

// ---- Tracery ----

struct TraceryRule {
    std::string name;
    std::vector<std::string> alternatives;  // as written
};

// The end of the bracketed action starting at `open` (the index after its ']'), or npos.
std::size_t ActionEnd(std::string_view text, std::size_t open) {
    // Counts bracket depth from the '[' at open; a backslash skips the next byte, so escaped
    // brackets do not count. Example: "[a[b]]x" from 0 gives 6.
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == '[') {
            ++depth;
        } else if (text[i] == ']' && --depth == 0) {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

// The index of the '#' closing the symbol opened at `open`, skipping actions; npos if none.
std::size_t SymbolEnd(std::string_view text, std::size_t open) {
    // Actions are skipped whole, so a '#' inside one does not close the symbol; an unclosed action
    // makes the symbol unclosed too.
    for (std::size_t i = open + 1; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == '[') {
            const std::size_t end = ActionEnd(text, i);
            if (end == std::string_view::npos) return end;
            i = end - 1;
        } else if (text[i] == '#') {
            return i;
        }
    }
    return std::string_view::npos;
}

struct TraceryText {
    std::string text;               // with 【symbol】 references
    std::vector<std::string> refs;  // symbols referred to
};

class TraceryConverter {
public:
    TraceryConverter(const std::string& rule, std::vector<std::string>& notes)
        : m_rule(rule), m_notes(notes) {}

    // m_out is moved out, so each converter handles one text; ConvertTracery makes a fresh one for
    // each alternative.
    TraceryText Convert(std::string_view text) {
        for (std::size_t i = 0; i < text.size();) i = Step(text, i);
        return std::move(m_out);
    }

private:
    std::size_t Step(std::string_view text, std::size_t i) {
        // A backslash is dropped and the whole next character is copied; a backslash as the last
        // byte falls through and is copied as it is.
        if (text[i] == '\\' && i + 1 < text.size()) {
            const std::size_t end = NextCharEnd(text, i + 1);
            m_out.text.append(text.substr(i + 1, end - i - 1));
            return end;
        }
        if (text[i] == '[') return Action(text, i);
        if (text[i] == '#') return Symbol(text, i);
        m_out.text += text[i];
        return i + 1;
    }

    std::size_t Action(std::string_view text, std::size_t open) {
        const std::size_t end = ActionEnd(text, open);
        if (end == std::string_view::npos) return Unclosed(text, open, "[");
        // The action is removed from the text, and its removed text goes into the note.
        Note("动作 " + std::string(text.substr(open, end - open)) + " 无法保留，已去掉");
        return end;
    }

    std::size_t Symbol(std::string_view text, std::size_t open) {
        const std::size_t close = SymbolEnd(text, open);
        if (close == std::string_view::npos) return Unclosed(text, open, "#");
        std::string_view inner = text.substr(open + 1, close - open - 1);
        // SymbolEnd already found that each action before the closing '#' is closed, so ActionEnd
        // cannot return npos here.
        while (!inner.empty() && inner.front() == '[') {
            const std::size_t end = ActionEnd(inner, 0);
            Note("动作 " + std::string(inner.substr(0, end)) + " 无法保留，已去掉");
            inner.remove_prefix(end);
        }
        // Everything after the first dot is a modifier chain and is dropped. Example:
        // #hero.capitalize# becomes 【hero】, with a note.
        const std::size_t dot = inner.find('.');
        const std::string symbol(inner.substr(0, dot));
        if (dot != std::string_view::npos)
            Note("修饰 " + std::string(inner.substr(dot)) + " 无法保留（#" + std::string(inner) +
                 "# 成了" + Reference(symbol) + "）");
        if (symbol.empty()) {
            Note("空的符号 #" + std::string(inner) + "# 已去掉");
        } else {
            m_out.text += Reference(symbol);
            m_out.refs.push_back(symbol);
        }
        return close + 1;
    }

    std::size_t Unclosed(std::string_view text, std::size_t open, const std::string& mark) {
        Note("“" + mark + "”没有配对，照原样保留");
        // Only the unmatched mark is copied and conversion resumes at the next byte, so the rest
        // of the text is still converted.
        m_out.text += text[open];
        return open + 1;
    }

    void Note(const std::string& what) { m_notes.push_back("规则“" + m_rule + "”：" + what); }

    // These refer to the caller's rule name and notes, so the converter must not outlive them.
    const std::string& m_rule;
    std::vector<std::string>& m_notes;
    TraceryText m_out;
};

const std::string kNotGrammar = "不是 Tracery 语法：";

Result<std::vector<TraceryRule>> ReadTraceryRules(std::string_view json) {
    // Parses without exceptions: a syntax error gives a discarded value instead of throwing.
    const Json root = Json::parse(json, nullptr, false);
    if (root.is_discarded()) return Status::Failure(kNotGrammar + "文件不是有效的 JSON");
    if (!root.is_object() || root.empty())
        return Status::Failure(kNotGrammar +
                               "应是一个对象，每个键是规则名，值是字符串或字符串列表");
    std::vector<TraceryRule> rules;
    // With nlohmann's default object type, items() yields the rules in key order, not file order.
    for (const auto& [name, value] : root.items()) {
        TraceryRule rule{name, {}};
        if (value.is_string()) {
            rule.alternatives.push_back(value.get<std::string>());
        } else if (value.is_array()) {
            for (const Json& item : value) {
                if (!item.is_string())
                    return Status::Failure(kNotGrammar + "规则“" + name +
                                           "”的列表里有不是字符串的值");
                rule.alternatives.push_back(item.get<std::string>());
            }
        } else {
            return Status::Failure(kNotGrammar + "规则“" + name + "”的值不是字符串或字符串列表");
        }
        rules.push_back(std::move(rule));
    }
    return rules;
}

using RuleGraph = std::map<std::string, std::set<std::string>>;

// A path of rules that comes back to its start, e.g. {"a", "b", "a"}; empty when there is none.
bool FindCycle(const RuleGraph& graph, const std::string& rule, std::map<std::string, int>& state,
               std::vector<std::string>& path) {
    // Depth-first search: state 0 is unvisited, 1 is on the current path and 2 is finished;
    // references to undefined rules are not followed.
    state[rule] = 1;
    path.push_back(rule);
    for (const std::string& next : graph.at(rule)) {
        if (!graph.count(next)) continue;
        if (state[next] == 1) {
            path.push_back(next);
            // Trims the path to start at next's earlier occurrence: path x, a, b with next a
            // becomes a, b, a.
            path.erase(path.begin(), std::find(path.begin(), path.end() - 1, next));
            return true;
        }
        if (state[next] == 0 && FindCycle(graph, next, state, path)) return true;
    }
    state[rule] = 2;
    path.pop_back();
    return false;
}

std::vector<std::string> CycleIn(const RuleGraph& graph) {
    std::map<std::string, int> state;
    std::vector<std::string> path;
    // state is shared across starting points, so each rule is explored once.
    for (const auto& entry : graph)
        if (state[entry.first] == 0 && FindCycle(graph, entry.first, state, path)) return path;
    return {};
}

Status CheckRuleNames(const std::vector<TraceryRule>& rules) {
    // The first rule name that cannot be an element name stops the conversion.
    for (const TraceryRule& rule : rules)
        if (std::string problem = EntryNameProblem(rule.name, true); !problem.empty())
            return Status::Failure("规则名“" + rule.name + "”不能作元素名：" + problem);
    return {};
}

void NoteUnknownSymbols(const RuleGraph& graph, std::vector<std::string>& notes) {
    // Undefined symbols are only noted, and their references stay in the text.
    for (const auto& [rule, refs] : graph)
        for (const std::string& ref : refs)
            if (!graph.count(ref))
                notes.push_back("规则“" + rule + "”引用了没有定义的符号“" + ref + "”（保留为" +
                                Reference(ref) + "）");
}

std::vector<TemplateRecord> OriginTemplates(const std::vector<std::string>& alternatives) {
    std::vector<TemplateRecord> templates;
    for (std::size_t i = 0; i < alternatives.size(); ++i) {
        std::string name(kOriginRule);
        // Example: one alternative gives "origin"; three give origin1, origin2 and origin3.
        if (alternatives.size() > 1) name += std::to_string(i + 1);
        templates.push_back({name, alternatives[i]});
    }
    return templates;
}

// ---- Spintax ----

struct Position {
    int line = 1;
    int column = 1;
};

Position PositionOf(std::string_view text, std::size_t at) {
    Position position;
    for (std::size_t i = 0; i < at && i < text.size(); i = NextCharEnd(text, i)) {
        if (text[i] == '\n') {
            ++position.line;
            position.column = 1;
        } else if (text[i] != '\r') {
            ++position.column;
        }
    }
    return position;
}

std::string Where(std::string_view text, std::size_t at) {
    const Position p = PositionOf(text, at);
    return "第 " + std::to_string(p.line) + " 行第 " + std::to_string(p.column) + " 个字";
}

class SpintaxConverter {
public:
    SpintaxConverter(std::string_view text, const std::string& name) : m_text(text), m_name(name) {}

    Result<ConvertedGrammar> Convert() {
        std::string body;
        // Scans byte by byte: braces and bars are ASCII, so no byte of a multi-byte UTF-8
        // character can match them.
        for (std::size_t i = 0; i < m_text.size();) {
            // A '}' at the top level has no open group.
            if (m_text[i] == '}') return Unbalanced(i);
            if (m_text[i] == '{') {
                Result<std::string> ref = Group(i, 1);
                if (!ref) return ref.GetStatus();
                body += *ref;
                continue;
            }
            body += m_text[i++];
        }
        // The text outside groups, with each group replaced by its reference, becomes the single
        // template named m_name.
        m_grammar.templates.push_back({m_name, body});
        return std::move(m_grammar);
    }

private:
    Status Unbalanced(std::size_t at) const {
        return Status::Failure("大括号不配对：" + Where(m_text, at) + "的“}”前面没有“{”");
    }

    // Reads the group opening at `i` (moved past its '}') and gives the reference to its element.
    Result<std::string> Group(std::size_t& i, int depth) {
        const std::size_t open = i++;
        // depth is 1 for a top-level group, so the 201st nested level fails.
        if (depth > kMaxSpintaxDepth)
            return Status::Failure("大括号嵌套太深：" + Where(m_text, open));
        // Groups are numbered in the order their '{' is met: name-1, name-2 and so on.
        const std::string name = m_name + "-" + std::to_string(++m_groups);
        const std::size_t slot = m_grammar.elements.size();
        m_grammar.elements.emplace_back();  // keeps the outer group before the inner ones
        // Starts with one empty block, so "{}" gives an element with a single empty block and
        // "{a|}" ends with an empty one.
        std::vector<std::string> blocks(1);
        while (i < m_text.size() && m_text[i] != '}') {
            if (m_text[i] == '|') {
                blocks.emplace_back();
                ++i;
            } else if (m_text[i] == '{') {
                Result<std::string> inner = Group(i, depth + 1);
                if (!inner) return inner.GetStatus();
                blocks.back() += *inner;
            } else {
                blocks.back() += m_text[i++];
            }
        }
        // Running out of text before the '}' reports the place where the group opened.
        if (i >= m_text.size())
            return Status::Failure("大括号不配对：" + Where(m_text, open) + "的“{”没有对应的“}”");
        ++i;
        // Example: "{a|{b|c}}" named t gives t-1 with a and 【t-2】, t-2 with b and c, and the
        // template 【t-1】.
        m_grammar.elements[slot] = TextElement(name, blocks, m_grammar.notCarried);
        return Reference(name);
    }

    std::string_view m_text;
    const std::string& m_name;
    int m_groups = 0;
    ConvertedGrammar m_grammar;
};

// ---- Writing ----

// The live entries of the current library whose names the records take.
template <typename Record>
std::vector<RecordSummary> TakenEntries(LibraryStore& store, const std::vector<Record>& records) {
    std::set<std::string> names;
    for (const Record& record : records) names.insert(record.name);
    std::vector<RecordSummary> taken;
    // Lists whichever library the store has selected, so the caller must select it first; a failed
    // listing gives no taken entries.
    if (auto listed = store.ListRecords())
        for (const RecordSummary& record : *listed)
            if (!record.deleted && names.count(record.name)) taken.push_back(record);
    return taken;
}

struct PlannedWrite {
    LibraryStore* store;
    std::vector<RecordSummary> taken;
};

Result<PlannedWrite> PlanWrite(LibraryStore& store, const std::string& library,
                               const std::vector<std::string>& names, bool replace,
                               const std::vector<RecordSummary>& taken, const char* kind) {
    if (!store.SelectLibrary(library))
        return Status::Failure("无法打开" + std::string(kind) + "库“" + library + "”" +
                               store.LastErrorText());
    for (const std::string& name : names)
        if (std::string problem = store.NewRecordNameProblem(name); !problem.empty())
            return Status::Failure("“" + name + "”不能作名称：" + problem);
    // Clashes are refused before any write unless replace is set, and the message lists every
    // clashing name.
    if (!taken.empty() && !replace) {
        std::vector<std::string> shown;
        for (const RecordSummary& record : taken) shown.push_back(record.name);
        return Status::Failure(std::string(kind) + "库“" + library + "”已有同名" + kind + "：" +
                               JoinText(shown, "、"));
    }
    return PlannedWrite{&store, taken};
}

template <typename Record>
std::vector<std::string> NamesOf(const std::vector<Record>& records) {
    std::vector<std::string> names;
    for (const Record& record : records) names.push_back(record.name);
    return names;
}

bool RetireTaken(const PlannedWrite& plan, const std::string& library,
                 std::vector<std::string>& replaced) {
    if (plan.taken.empty()) return true;
    std::vector<std::int64_t> bookmarks;
    for (const RecordSummary& record : plan.taken) {
        bookmarks.push_back(record.bookmark);
        replaced.push_back(library + "/" + record.name);
    }
    // The library is selected again before the taken records are marked deleted by bookmark.
    return plan.store->SelectLibrary(library) && plan.store->MarkDeletedBookmarks(bookmarks);
}

}  // namespace

Result<ConvertedGrammar> ConvertTracery(std::string_view json) {
    Result<std::vector<TraceryRule>> rules = ReadTraceryRules(json);
    if (!rules) return rules.GetStatus();
    if (Status names = CheckRuleNames(*rules); !names) return names;
    ConvertedGrammar grammar;
    RuleGraph graph;
    std::map<std::string, std::vector<std::string>> converted;
    for (const TraceryRule& rule : *rules) {
        auto& refs = graph[rule.name];
        for (const std::string& alternative : rule.alternatives) {
            TraceryText text =
                TraceryConverter(rule.name, grammar.notCarried).Convert(ToCrLf(alternative));
            refs.insert(text.refs.begin(), text.refs.end());
            converted[rule.name].push_back(std::move(text.text));
        }
    }
    // Only rules defined in the grammar can form a cycle, since FindCycle does not follow
    // undefined references.
    if (std::vector<std::string> cycle = CycleIn(graph); !cycle.empty())
        return Status::Failure("语法有循环引用，文章会无限展开：" + JoinText(cycle, " → "));
    NoteUnknownSymbols(graph, grammar.notCarried);
    bool originUsed = false;
    // A self-reference by origin would be a cycle, which is already rejected, so this holds only
    // when another rule refers to origin.
    for (const auto& entry : graph)
        originUsed = originUsed || entry.second.count(std::string(kOriginRule));
    for (const TraceryRule& rule : *rules)
        if (rule.name != kOriginRule || originUsed)
            grammar.elements.push_back(
                TextElement(rule.name, converted[rule.name], grammar.notCarried));
    if (auto origin = converted.find(std::string(kOriginRule)); origin != converted.end())
        grammar.templates = OriginTemplates(origin->second);
    else
        grammar.notCarried.push_back("没有 origin 规则：没有建立模板");
    return grammar;
}

Result<ConvertedGrammar> ConvertSpintax(std::string_view text, const std::string& name) {
    // The template name is checked before any text is read.
    if (std::string problem = EntryNameProblem(name, false); !problem.empty())
        return Status::Failure("“" + name + "”不能作模板名：" + problem);
    const std::string lines = ToCrLf(text);  // the program's own line breaks
    return SpintaxConverter(lines, name).Convert();
}

Result<GrammarImportReport> WriteGrammar(LibraryStore& templates, LibraryStore& elements,
                                         const std::string& library,
                                         const ConvertedGrammar& grammar, bool replace) {
    // Both libraries are selected first, because TakenEntries, evaluated as an argument of
    // PlanWrite, lists whichever library is selected.
    if (!templates.SelectLibrary(library) || !elements.SelectLibrary(library))
        return Status::Failure("库“" + library + "”打不开" + elements.LastErrorText());
    Result<PlannedWrite> elementPlan =
        PlanWrite(elements, library, NamesOf(grammar.elements), replace,
                  TakenEntries(elements, grammar.elements), "元素");
    if (!elementPlan) return elementPlan.GetStatus();
    Result<PlannedWrite> templatePlan =
        PlanWrite(templates, library, NamesOf(grammar.templates), replace,
                  TakenEntries(templates, grammar.templates), "模板");
    if (!templatePlan) return templatePlan.GetStatus();
    GrammarImportReport report;
    // Both plans have passed by now, so a name problem or a refused clash leaves both libraries
    // unchanged; if the template write fails, the elements already written stay.
    if (!RetireTaken(*elementPlan, library, report.replaced) ||
        !elements.AddElementRecords(grammar.elements))
        return Status::Failure("写入元素失败！" + elements.LastErrorText());
    report.elements = static_cast<int>(grammar.elements.size());
    if (!RetireTaken(*templatePlan, library, report.replaced) ||
        !templates.AddTemplateRecords(grammar.templates))
        return Status::Failure("写入模板失败！" + templates.LastErrorText());
    report.templates = static_cast<int>(grammar.templates.size());
    return report;
}

std::string GrammarImportText(const GrammarImportReport& report, const ConvertedGrammar& grammar,
                              const std::string& library) {
    // The summary counts come first, then one line per replaced entry, then the notes indented by
    // two spaces.
    std::string text = "导入到库“" + library + "”：" + std::to_string(report.elements) +
                       " 个元素，" + std::to_string(report.templates) + " 个模板。\n";
    for (const std::string& name : report.replaced)
        text += "替换了 " + name + "（旧条目在已删除列表里，可以恢复）\n";
    if (!grammar.notCarried.empty()) {
        text += "无法保留 " + std::to_string(grammar.notCarried.size()) + " 处：\n";
        for (const std::string& line : grammar.notCarried) text += "  " + line + "\n";
    }
    return text;
}

}  // namespace proseloom
