/*
 * Opens a data folder for the command line. DataContext::Open reads the settings file, then
 * prepares the template store and the element store in that order, stopping at the first step that
 * fails. Each store's library order lives in the settings as one text key joined by CRLF. That key
 * is reconciled against the libraries actually present on every prepare and written back only on a
 * first run. Reading and writing it both switch the settings to the core panel section first,
 * because the settings object carries a current section.
 */
#include "cli/cli_context.h"

#include "cli/cli_names.h"
#include "core/settings/data_folder.h"
#include "core/textio/text_utils.h"

namespace proseloom {

namespace {

// Joins with CRLF and no trailing break; an empty list gives an empty text.
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        if (!text.empty()) text += "\r\n";
        text += line;
    }
    return text;
}

}  // namespace

const char* OrderKey(LibraryKind kind) {
    return kind == LibraryKind::Template ? "模板顺序组" : "元素顺序组";
}

LibraryStore& DataContext::Store(LibraryKind kind) {
    return kind == LibraryKind::Template ? m_templates : m_elements;
}

std::vector<std::string> DataContext::SavedOrder(LibraryKind kind) {
    m_settings.SetSection(kCorePanelSection);
    return SplitLines(m_settings.ReadTextKey(OrderKey(kind), ""));
}

bool DataContext::SaveOrder(LibraryKind kind) {
    m_settings.SetSection(kCorePanelSection);
    return m_settings.WriteTextKey(OrderKey(kind), JoinLines(Store(kind).GetOrder()));
}

Status DataContext::PrepareStore(LibraryKind kind) {
    LibraryStore& store = Store(kind);
    std::string folder = kind == LibraryKind::Template ? TemplateStoreFolder(m_folder)
                                                       : ElementStoreFolder(m_folder);
    std::string word(KindWord(kind));
    if (!store.Open(folder)) return Status::Failure("打开" + word + "库失败：" + folder);
    // Checked before the first library is ensured, so a store with no libraries counts as a first
    // run.
    bool firstRun = store.ListLibraries(false).empty();
    bool made = kind == LibraryKind::Template ? EnsureFirstTemplateLibrary(store)
                                              : EnsureFirstElementLibrary(store);
    if (!made) return Status::Failure("无法创建" + word + "库！" + store.LastErrorText());
    // The saved order is reconciled with the libraries actually listed, and the result becomes the
    // store's order.
    store.SetOrder(ReconcileOrder(SavedOrder(kind), store.ListLibraries(false)));
    // Only a first run writes the order back; later runs keep the reconciled order in memory.
    if (firstRun && !SaveOrder(kind))
        return Status::Failure("无法保存" + word + "库的顺序：" + m_settings.LastError());
    return {};
}

Status DataContext::Open(const std::string& folder) {
    m_folder = folder;
    if (!m_settings.Open(SettingsFilePath(folder))) return Status::Failure(m_settings.LastError());
    if (Status templates = PrepareStore(LibraryKind::Template); !templates) return templates;
    return PrepareStore(LibraryKind::Element);
}

LibraryTree DataContext::LoadTree(LibraryKind kind) {
    return LoadLibraryTree(Store(kind), kind, SavedOrder(kind));
}

bool DataContext::SelectExisting(LibraryKind kind, const std::string& library, std::string& error) {
    LibraryStore& store = Store(kind);
    std::string word(KindWord(kind));
    // An empty name is refused here before the store is asked about it.
    if (library.empty() || !store.LibraryExists(library)) {
        error = MissingLibraryText(kind, library);
        return false;
    }
    if (!store.SelectLibrary(library)) {
        error = "打开" + word + "库失败！" + store.LastErrorText();
        return false;
    }
    return true;
}

}  // namespace proseloom
