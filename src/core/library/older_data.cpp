/*
 * Takes over the template and element stores of an older program folder into the current stores.
 * ImportOlderData opens each older store read-only and hands every library to TakeOverLibrary.
 * That reads all records (ReadOlderRecords), creates a freely named library in the target, drops
 * what the target would refuse (DropRefused) and adds the rest in one call. Element records pass
 * through ConvertOlderElement, which splits the older parameter string into numbered fields
 * (OlderFields), maps them by older type onto a current parameter struct and formats it again. A
 * library or record that does not arrive becomes a line in the report's failures rather than
 * stopping the import.
 */
#include "core/library/older_data.h"

#include <algorithm>

#include "core/library/tree_order.h"
#include "core/textio/text_files.h"
#include "core/textio/text_utils.h"
#include "core/textio/utf8.h"

namespace proseloom {

namespace {

// The fields of an older parameter string, numbered from 1; missing ones are empty.
class OlderFields {
public:
    // Fields are split on kParamSeparator, and field n is kept at m_fields[n - 1].
    explicit OlderFields(std::string_view params) : m_fields(SplitText(params, kParamSeparator)) {}
    const std::string& Text(std::size_t n) const {
        static const std::string empty;
        // Any n outside 1..size, 0 included, yields the shared empty string, so fields missing
        // from a short older string read as empty text and as false.
        return n >= 1 && n <= m_fields.size() ? m_fields[n - 1] : empty;
    }
    // True only on an exact match with kTrueText; any other text, a missing field included, is
    // false.
    bool Logical(std::size_t n) const { return Text(n) == kTrueText; }
    int Number(std::size_t n) const { return ReadIntegerText(Text(n)); }

private:
    std::vector<std::string> m_fields;
};

// Older text elements always become symbol-split TextParams. Field 3 decides where the separators
// come from: with the path list on, the separators come from field 4 and the split-per-character
// flag from field 7; otherwise they come from fields 1 and 6.
TextParams ConvertText(const OlderFields& old) {
    TextParams params;
    params.splitMode = static_cast<int>(SplitMode::SymbolSplit);
    params.distinctPerUse = old.Logical(2);
    params.pathList = old.Logical(3);
    params.separators = params.pathList ? old.Text(4) : old.Text(1);
    if (params.pathList ? old.Logical(7) : old.Logical(6))
        params.separators = SplitSeparatorCharacters(params.separators);
    params.cycleMode = old.Number(5);
    params.repeat = old.Logical(8);
    params.repeatMin = old.Number(9);
    params.repeatMax = old.Number(10);
    params.repeatSeparator = old.Text(11);
    params.sleepWhenDone = old.Logical(12);
    return params;
}

RandomParams ConvertChineseCharacters(const OlderFields& old) {
    RandomParams params;
    params.lengthMin = old.Number(1);
    params.lengthMax = old.Number(4);
    params.toTraditional = old.Logical(3);
    params.chinese = true;
    // Field 2 picks the character set: 0 most common, 1 common, 2 less common, 3 both common and
    // less common, 4 surnames. Any other value sets none of them.
    const int k = old.Number(2);
    params.mostCommon = k == 0;
    params.common = k == 1 || k == 3;
    params.lessCommon = k == 2 || k == 3;
    params.surnames = k == 4;
    return params;
}

// The length range is taken from fields 1 and 6.
RandomParams ConvertDigitsAndLetters(const OlderFields& old) {
    RandomParams params;
    params.lengthMin = old.Number(1);
    params.lengthMax = old.Number(6);
    params.toFullWidth = old.Logical(2);
    // Fields 3 to 5 are inverted: a true older flag turns digits, lower or upper letters off, so a
    // missing field leaves them on.
    params.digits = !old.Logical(3);
    params.lowerLetters = !old.Logical(4);
    params.upperLetters = !old.Logical(5);
    return params;
}

NumberParams ConvertNumber(const OlderFields& old) {
    NumberParams params;
    params.minimum = old.Number(1);
    params.maximum = old.Number(2);
    params.toChinese = old.Logical(3);
    params.formalNumerals = old.Logical(4);
    params.amountForm = old.Logical(5);
    return params;
}

// Only the templates, the source and the year range come from the older string; month, day and
// time bounds are fixed here.
TimeParams ConvertTime(const OlderFields& old) {
    TimeParams params;
    params.templates = old.Text(1);
    params.source = old.Number(2);
    params.yearMin = old.Number(3);
    params.yearMax = old.Number(4);
    params.monthMin = 1;
    params.monthMax = 12;
    params.dayMin = 1;
    params.dayMax = 28;
    params.hourMax = 23;
    params.minuteMax = 59;
    params.secondMax = 59;
    return params;
}

ElementParams ConvertParams(int olderType, const OlderFields& old) {
    // Older types 1 to 4 pick their converters; every other type, 0 and unknown values included,
    // is read as text.
    switch (olderType) {
        case 1:
            return ConvertChineseCharacters(old);
        case 2:
            return ConvertDigitsAndLetters(old);
        case 3:
            return ConvertNumber(old);
        case 4:
            return ConvertTime(old);
        default:
            return ConvertText(old);
    }
}

std::string OlderStorePath(const std::string& programFolder, std::string_view storeName) {
    std::string path = programFolder;
    // A slash is added only when the folder lacks one, so "a" and "a/" both give "a/程序数据/<store>".
    // An empty store name yields the data folder itself, which ImportOlderData shows when neither
    // store opens.
    if (path.empty() || path.back() != '/') path += '/';
    return path + "程序数据/" + std::string(storeName);
}

// Every record of the current library of an older store; failures listed and left out.
std::vector<ElementRecord> ReadOlderRecords(LibraryStore& older, LibraryKind kind,
                                            const std::string& library,
                                            std::vector<std::string>& failures) {
    std::vector<ElementRecord> records;
    // Record numbers run from 1 to RecordCount. A record that cannot be read does not end the
    // loop; it adds "<library> 第n条：<reason>" to failures and is left out.
    for (int number = 1; number <= older.RecordCount(); ++number) {
        if (kind == LibraryKind::Element) {
            if (auto record = older.ReadElementRecord(number)) {
                // Conversion replaces only type and params; the record's other fields pass through
                // as read.
                ConvertedElement converted = ConvertOlderElement(record->type, record->params);
                record->type = converted.type;
                record->params = std::move(converted.params);
                records.push_back(std::move(*record));
                continue;
            }
        } else {
            // Templates carry only name and content. The content is read only when the name was
            // read, so a failure at either one falls through to the failure line.
            auto name = older.ReadTextField(kTemplateNameField, number);
            // Read through the overflow rule so a text kept in a file arrives whole.
            auto content =
                name ? older.ReadTextField(kTemplateContentField, number, true) : std::nullopt;
            if (content) {
                // Templates travel in an ElementRecord with type 0 and empty params until
                // TakeOverLibrary repacks them.
                records.push_back({std::move(*name), std::move(*content), 0, {}});
                continue;
            }
        }
        failures.push_back(library + " 第" + std::to_string(number) + "条：" +
                           older.LastErrorText());
    }
    return records;
}

// Records the new library would refuse, listed and taken out.
void DropRefused(const LibraryStore& store, const std::string& library,
                 std::vector<ElementRecord>& records, std::vector<std::string>& failures) {
    const std::vector<FieldSpec> fields = store.Fields();
    // The limit is the fourth field's declared width; a store with fewer fields or no positive
    // width sets no length limit.
    const std::size_t paramsWidth =
        fields.size() >= 4 && fields[3].width > 0 ? static_cast<std::size_t>(fields[3].width) : 0;
    std::erase_if(records, [&](const ElementRecord& record) {
        // A name problem is reported in place of a length problem; the length is checked only for
        // acceptable names.
        std::string problem = store.NewRecordNameProblem(record.name);
        // Length counts GB18030 bytes, not UTF-8 bytes: ASCII takes one byte each and most Chinese
        // characters two, so a width of 10 admits five such characters.
        if (problem.empty() && paramsWidth > 0 && Utf8ToGb18030(record.params).size() > paramsWidth)
            problem = "参数过长";
        if (problem.empty()) return false;
        failures.push_back(library + "/" + record.name + "：" + problem);
        return true;
    });
}

// One older library into a new library of target; its name is added to created.
void TakeOverLibrary(LibraryStore& older, LibraryStore& target, LibraryKind kind,
                     const std::string& library, std::vector<std::string>& created,
                     OlderImportReport& report) {
    // A library that cannot be selected in the older store is skipped with a single failure line.
    if (!older.SelectLibrary(library)) {
        report.failures.push_back(library + "：" + older.LastErrorText());
        return;
    }
    std::vector<ElementRecord> records = ReadOlderRecords(older, kind, library, report.failures);
    // All records are read before the older library is closed; nothing is written to the older
    // store.
    older.CloseLibrary(library);
    // UniqueLibraryName gives a name free in target, so records never land in an existing library.
    // A rename is listed as "old→new".
    const std::string name = UniqueLibraryName(target, library);
    const auto schema = kind == LibraryKind::Template ? kTemplateSchema : kElementSchema;
    if (!target.CreateLibrary(name, schema) || !target.SelectLibrary(name)) {
        report.failures.push_back(library + "：" + target.LastErrorText());
        return;
    }
    // The library is listed as created once it exists in target, even if adding its records fails
    // below.
    created.push_back(name == library ? name : library + "→" + name);
    // Refused records are taken out before the add, each with its own failure line.
    DropRefused(target, library, records, report.failures);
    bool added = true;
    if (kind == LibraryKind::Element) {
        added = target.AddElementRecords(records);
    } else {
        std::vector<TemplateRecord> templates;
        for (ElementRecord& record : records)
            templates.push_back({std::move(record.name), std::move(record.content)});
        added = target.AddTemplateRecords(templates);
    }
    if (!added) {
        report.failures.push_back(library + "：" + target.LastErrorText());
        return;
    }
    // Only libraries whose add succeeded count their records; after a failed add none of that
    // library's records count.
    report.records += static_cast<int>(records.size());
}

}  // namespace

// Walks the text one UTF-8 sequence at a time, with CR LF taken as one character. A byte that is
// not a strict sequence advances by one (max with 1), so the loop always moves on. Example:
// "a中\r\n" becomes "a|中|\r\n".
std::string SplitSeparatorCharacters(std::string_view text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t next = i + 1;
        if (text[i] == '\r' && next < text.size() && text[next] == '\n') {
            ++next;
        } else {
            const std::size_t length =
                Utf8SequenceLength(reinterpret_cast<const unsigned char*>(text.data()) + i,
                                   text.size() - i, Utf8Check::Strict);
            next = i + std::max<std::size_t>(1, length);
        }
        out.append(text.substr(i, next - i));
        out += '|';
        i = next;
    }
    // Empty text stays empty; otherwise the trailing "|" is removed.
    if (!out.empty()) out.pop_back();
    return out;
}

ConvertedElement ConvertOlderElement(int olderType, std::string_view olderParams) {
    const OlderFields old(olderParams);
    const ElementParams params = ConvertParams(olderType, old);
    // The current type is derived from the converted params rather than from the older type
    // number.
    const ElementType type = ElementTypeOf(params);
    return {static_cast<int>(type), FormatElementParams(params, type)};
}

std::string OlderImportDoneText(const OlderImportReport& report) {
    std::string text = "导入《墨枢工坊》的数据库完成，请重新启动软件！";
    // The count line and one line per failure appear only when something was left out.
    if (!report.failures.empty())
        text += "\n有 " + std::to_string(report.failures.size()) + " 项没有导入：";
    for (const std::string& failure : report.failures) text += "\n" + failure;
    return text;
}

Result<OlderImportReport> ImportOlderData(const std::string& olderProgramFolder,
                                          LibraryStore& templates, LibraryStore& elements) {
    LibraryStore olderTemplates;
    LibraryStore olderElements;
    // Each store is tried on its own; a missing one is not a failure as long as the other opens.
    const bool haveTemplates =
        olderTemplates.OpenReadOnly(OlderStorePath(olderProgramFolder, "模板库"));
    const bool haveElements =
        olderElements.OpenReadOnly(OlderStorePath(olderProgramFolder, "元素库"));
    if (!haveTemplates && !haveElements)
        return Status::Failure("找不到《墨枢工坊》的程序数据：" +
                               OlderStorePath(olderProgramFolder, ""));
    OlderImportReport report;
    // Templates are taken over before elements, library by library, in ListLibraries(false) order.
    if (haveTemplates) {
        for (const std::string& library : olderTemplates.ListLibraries(false))
            TakeOverLibrary(olderTemplates, templates, LibraryKind::Template, library,
                            report.templateLibraries, report);
    }
    if (haveElements) {
        for (const std::string& library : olderElements.ListLibraries(false))
            TakeOverLibrary(olderElements, elements, LibraryKind::Element, library,
                            report.elementLibraries, report);
    }
    return report;
}

}  // namespace proseloom
