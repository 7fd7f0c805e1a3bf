#pragma once
// Taking over the libraries of the older generator: same record layout, older parameter strings.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/library/library_store.h"
#include "core/records/element_records.h"
#include "core/textio/status.h"

namespace proseloom {

// The older element (type and parameter string) as a current type and parameter string.
struct ConvertedElement {
    int type = 0;
    std::string params;
};
ConvertedElement ConvertOlderElement(int olderType, std::string_view olderParams);

// Separator text with "|" after every character (CR LF one character), the last "|" dropped.
std::string SplitSeparatorCharacters(std::string_view text);

struct OlderImportReport {
    std::vector<std::string> templateLibraries;  // created, "旧名→新名" when renamed
    std::vector<std::string> elementLibraries;
    int records = 0;                    // records inserted
    std::vector<std::string> failures;  // libraries or records not taken over, with why
};

// "导入《墨枢工坊》的数据库完成，请重新启动软件！", with the failures listed after it.
std::string OlderImportDoneText(const OlderImportReport& report);

// Reads the older program folder's 程序数据/模板库 and 程序数据/元素库 read-only (nothing there is
// created, changed or purged) and inserts every record anew, deleted ones included, into new
// libraries of templates and elements under free names; overflow texts come along. Fails only
// when the older folder holds neither store.
Result<OlderImportReport> ImportOlderData(const std::string& olderProgramFolder,
                                          LibraryStore& templates, LibraryStore& elements);

}  // namespace proseloom
