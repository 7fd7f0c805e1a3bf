/*
 * Opens a data folder as a workspace: first the settings file, then the template store, then the
 * element store, stopping at the first failure with a Chinese message. Preparing a store opens its
 * folder and makes the first library when needed. It then sets the display order by reconciling
 * the order saved in the core panel section with the libraries that exist. When the store started
 * empty, that order is saved at once. LoadTree and SelectExisting then work on the prepared
 * stores.
 */
#include "core/workspace/workspace.h"

#include "core/settings/data_folder.h"
#include "core/textio/text_utils.h"

namespace proseloom {

const char* OrderKey(LibraryKind kind) {
    return kind == LibraryKind::Template ? "模板顺序组" : "元素顺序组";
}

std::string MissingLibraryText(LibraryKind kind, const std::string& name) {
    return "找不到" + std::string(KindWord(kind)) + "库：" + name;
}

LibraryStore& Workspace::Store(LibraryKind kind) {
    return kind == LibraryKind::Template ? m_templates : m_elements;
}

// The saved order holds one library name per line, matching the \r\n join SaveOrder writes.
std::vector<std::string> Workspace::SavedOrder(LibraryKind kind) {
    m_settings->SetSection(kCorePanelSection);
    return SplitLines(m_settings->ReadTextKey(OrderKey(kind), ""));
}

Status Workspace::SaveOrder(LibraryKind kind) {
    m_settings->SetSection(kCorePanelSection);
    if (m_settings->WriteTextKey(OrderKey(kind), JoinText(Store(kind).GetOrder(), "\r\n")))
        return {};
    return Status::Failure(m_settings->LastError());
}

Status Workspace::PrepareStore(LibraryKind kind) {
    LibraryStore& store = Store(kind);
    std::string folder = kind == LibraryKind::Template ? TemplateStoreFolder(m_folder)
                                                       : ElementStoreFolder(m_folder);
    std::string word(KindWord(kind));
    if (!store.Open(folder)) return Status::Failure("打开" + word + "库失败：" + folder);
    // Checked before the first library is made, so firstRun is true only when the store started
    // with no libraries. Only then is the reconciled order written back.
    bool firstRun = store.ListLibraries(false).empty();
    bool made = kind == LibraryKind::Template ? EnsureFirstTemplateLibrary(store)
                                              : EnsureFirstElementLibrary(store);
    if (!made) return Status::Failure("无法创建" + word + "库！" + store.LastErrorText());
    store.SetOrder(ReconcileOrder(SavedOrder(kind), store.ListLibraries(false)));
    if (!firstRun) return {};
    if (Status saved = SaveOrder(kind); !saved)
        return Status::Failure("无法保存" + word + "库的顺序：" + saved.Message());
    return {};
}

Status Workspace::Open(const std::string& folder) {
    // Reset to the owned file because an earlier OpenWith may have pointed m_settings at another
    // object.
    m_settings = &m_ownSettings;
    if (!m_ownSettings.Open(SettingsFilePath(folder)))
        return Status::Failure(m_ownSettings.LastError());
    return OpenStores(folder);
}

Status Workspace::OpenWith(SettingsFile& settings, const std::string& folder) {
    m_settings = &settings;
    return OpenStores(folder);
}

Status Workspace::OpenStores(const std::string& folder) {
    m_folder = folder;
    // Templates are prepared first, so an element failure is returned with the template store
    // already open.
    if (Status templates = PrepareStore(LibraryKind::Template); !templates) return templates;
    return PrepareStore(LibraryKind::Element);
}

LibraryTree Workspace::LoadTree(LibraryKind kind) {
    return LoadLibraryTree(Store(kind), kind, SavedOrder(kind));
}

Status Workspace::SelectExisting(LibraryKind kind, const std::string& library) {
    LibraryStore& store = Store(kind);
    // An empty name fails with the missing-library text without asking the store.
    if (library.empty() || !store.LibraryExists(library))
        return Status::Failure(MissingLibraryText(kind, library));
    if (!store.SelectLibrary(library))
        return Status::Failure("打开" + std::string(KindWord(kind)) + "库失败！" +
                               store.LastErrorText());
    return {};
}

}  // namespace proseloom
