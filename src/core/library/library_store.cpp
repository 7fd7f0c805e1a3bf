#include "core/library/library_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <system_error>

#include "core/library/library_file.h"
#include "core/library/library_names.h"
#include "core/library/sqlite_statement.h"

namespace proseloom {

namespace fs = std::filesystem;

namespace {

fs::path PathOf(std::string_view utf8) { return fs::path(std::string(utf8)); }

bool HasSuffix(std::string_view text, std::string_view suffix) {
    return text.size() > suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The data folder holding a store folder ("<data>/程序数据/模板库"), or the store's parent.
fs::path DataFolderOf(const fs::path& storeFolder) {
    fs::path parent = storeFolder.parent_path();
    if (parent.filename() == "程序数据") parent = parent.parent_path();
    return parent;
}

// How long a delete or rename waits for another process to finish its transaction.
constexpr int kMoveLockWaitMs = 1000;

bool IsKind(const fs::path& path, fs::file_type type) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() == type;
}

// Best-effort rename that never replaces an existing target.
void RenameIfPresent(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (fs::exists(to, ec) || fs::is_symlink(to, ec)) return;
    fs::rename(from, to, ec);
}

}  // namespace

LibraryStore::LibraryStore() = default;

LibraryStore::~LibraryStore() { CloseAll(); }

bool LibraryStore::SetError(int code, std::string message) {
    m_errorCode = code;
    m_errorMessage = std::move(message);
    return false;
}

bool LibraryStore::SetDbError(Library& lib) {
    return SetError(sqlite3_errcode(lib.db), SqliteErrorText(lib.db));
}

std::string LibraryStore::LastErrorText() const {
    return "(错误码:" + std::to_string(m_errorCode) + ") " + m_errorMessage;
}

bool LibraryStore::RefuseWrite() {
    if (!m_readOnly) return false;
    SetError(SQLITE_READONLY, "库文件夹以只读方式打开：" + m_folder);
    return true;
}

bool LibraryStore::CheckName(std::string_view name, bool newName) {
    const std::string problem = newName ? NewLibraryNameProblem(name) : LibraryPathProblem(name);
    if (!problem.empty()) return SetError(SQLITE_CANTOPEN, problem);
    if (m_folder.empty()) return SetError(SQLITE_MISUSE, "库文件夹尚未打开");
    return true;
}

std::vector<fs::path> LibraryStore::OwnSideFiles(std::string_view name) const {
    // Only what has the kind the store makes there counts: a library named like another one's
    // file ("a.EDB", "a.EDT") would otherwise take that file along.
    std::vector<fs::path> files;
    for (const fs::path& file :
         {fs::path(DataFilePath(name).string() + "-journal"), MemoFilePath(name)}) {
        if (IsKind(file, fs::file_type::regular)) files.push_back(file);
    }
    if (IsKind(LibraryFolderPath(name), fs::file_type::directory)) {
        files.push_back(LibraryFolderPath(name));
    }
    return files;
}

void LibraryStore::MakeLibraryFolder(std::string_view name) const {
    if (m_readOnly || HasReservedEnding(name)) return;
    std::error_code ignored;
    fs::create_directories(LibraryFolderPath(name), ignored);
}

bool LibraryStore::Open(const fs::path& folder) {
    CloseAll();
    m_readOnly = false;
    std::string text = folder.string();
    if (text.size() > 1 && text.back() == '/') text.pop_back();
    if (text.empty()) return SetError(SQLITE_CANTOPEN, "库文件夹路径为空");
    const fs::path path(text);
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec || !fs::is_directory(path, ec)) {
        m_folder.clear();
        return SetError(SQLITE_CANTOPEN, "无法创建文件夹：" + text);
    }
    m_folderName = path.filename().string();
    m_folder = text == "/" ? text : text + "/";
    return true;
}

bool LibraryStore::OpenReadOnly(const fs::path& folder) {
    CloseAll();
    m_readOnly = true;
    m_folder.clear();
    std::string text = folder.string();
    if (text.size() > 1 && text.back() == '/') text.pop_back();
    std::error_code ec;
    if (text.empty() || !fs::is_directory(PathOf(text), ec)) {
        return SetError(SQLITE_CANTOPEN, "文件夹不存在：" + text);
    }
    m_folderName = PathOf(text).filename().string();
    m_folder = text == "/" ? text : text + "/";
    return true;
}

bool LibraryStore::PurgeLibrary(std::string_view name, int* removed) {
    if (removed) *removed = 0;
    if (RefuseWrite()) return false;
    Library* lib = OpenLibrary(name);
    if (!lib) return false;
    const auto count = std::count(lib->deleted.begin(), lib->deleted.end(), 1);
    const bool purged = CloseAndPurge(*lib);
    CloseLibrary(name);
    if (purged && removed) *removed = static_cast<int>(count);
    return purged;
}

bool LibraryStore::CloseAndPurge(Library& lib) {
    std::vector<std::int64_t> purged;
    for (std::size_t i = 0; i < lib.bookmarks.size(); ++i) {
        if (lib.deleted[i]) purged.push_back(lib.bookmarks[i]);
    }
    if (purged.empty()) return true;
    SqliteTransaction transaction(lib.db);
    const bool purgedTexts =
        !HasTextsTable(lib.fields) || ExecSql(lib.db,
                                              "DELETE FROM texts WHERE bookmark IN "
                                              "(SELECT bookmark FROM records WHERE deleted <> 0)");
    if (!purgedTexts || !ExecSql(lib.db, "DELETE FROM records WHERE deleted <> 0") ||
        !transaction.Commit()) {
        return SetDbError(lib);
    }
    std::error_code ignored;
    for (std::int64_t bookmark : purged) {
        fs::remove(OverflowPathIn(lib.name, bookmark), ignored);
    }
    return true;
}

void LibraryStore::CloseAll() {
    if (m_purgeOnClose && !m_readOnly) {
        for (auto& lib : m_open) CloseAndPurge(*lib);
    }
    m_open.clear();
    m_order.clear();
    m_current.clear();
}

std::vector<std::string> LibraryStore::OpenLibraries() const {
    std::vector<std::string> names;
    for (const auto& lib : m_open) names.push_back(lib->name);
    return names;
}

void LibraryStore::SetTrash(TrashFunction trash) { m_trash = std::move(trash); }

std::vector<std::string> LibraryStore::ListLibraries(bool useCache) {
    if (useCache && !m_order.empty()) return m_order;
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(PathOf(m_folder), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        if (HasSuffix(file, kDataExtension) && it->is_regular_file(ec)) {
            names.push_back(file.substr(0, file.size() - kDataExtension.size()));
        }
    }
    if (ec) SetError(SQLITE_IOERR, "无法列出文件夹：" + m_folder);
    std::sort(names.begin(), names.end());
    m_order = names;
    return names;
}

int LibraryStore::LibraryCount() { return static_cast<int>(ListLibraries(true).size()); }

std::string LibraryStore::LibraryNameAt(int index) {
    const auto names = ListLibraries(true);
    if (index < 1 || index > static_cast<int>(names.size())) return std::string(kNameOutOfRange);
    return names[index - 1];
}

fs::path LibraryStore::DataFilePath(std::string_view name) const {
    return PathOf(m_folder + std::string(name) + std::string(kDataExtension));
}

fs::path LibraryStore::MemoFilePath(std::string_view name) const {
    return PathOf(m_folder + std::string(name) + std::string(kMemoExtension));
}

fs::path LibraryStore::LibraryFolderPath(std::string_view name) const {
    return PathOf(m_folder + std::string(name));
}

fs::path LibraryStore::OverflowFilePath(std::int64_t bookmark) const {
    return OverflowPathIn(m_current, bookmark);
}

fs::path LibraryStore::OverflowPathIn(std::string_view library, std::int64_t bookmark) const {
    return LibraryFolderPath(library) / (std::to_string(bookmark) + ".txt");
}

bool LibraryStore::LibraryExists(std::string_view name) const {
    std::error_code ec;
    return LibraryPathProblem(name).empty() && !m_folder.empty() &&
           fs::is_regular_file(DataFilePath(name), ec);
}

bool LibraryStore::CreateLibrary(std::string_view name, std::string_view schema) {
    if (RefuseWrite() || !CheckName(name, true)) return false;
    const std::vector<FieldSpec> fields = ParseSchema(schema);
    if (fields.empty()) return SetError(SQLITE_MISUSE, "库结构为空：" + std::string(schema));
    std::error_code ec;
    if (fs::exists(DataFilePath(name), ec)) {
        return SetError(SQLITE_CANTOPEN, "库已存在：" + std::string(name));
    }
    const LibraryFileStatus status = CreateLibraryFile(DataFilePath(name), fields);
    if (!status.ok) return SetError(status.code, status.message);
    // An order never listed yet is listed now, so the other libraries are not lost from it.
    if (m_order.empty()) {
        ListLibraries(false);
    } else if (std::find(m_order.begin(), m_order.end(), name) == m_order.end()) {
        m_order.emplace_back(name);
    }
    return true;
}

LibraryStore::Library* LibraryStore::FindOpen(std::string_view name) {
    for (auto& lib : m_open) {
        if (lib->name == name) return lib.get();
    }
    return nullptr;
}

LibraryStore::Library* LibraryStore::OpenLibrary(std::string_view name) {
    if (Library* found = FindOpen(name)) return found;
    if (!CheckName(name, false)) return nullptr;
    std::error_code ec;
    if (!fs::is_regular_file(DataFilePath(name), ec)) {
        SetError(SQLITE_CANTOPEN, "库文件不存在：" + DataFilePath(name).string());
        return nullptr;
    }
    auto lib = std::make_unique<Library>();
    lib->name = name;
    const LibraryFileStatus status = OpenLibraryFile(DataFilePath(name), *lib, m_readOnly);
    if (!status.ok) {
        SetError(status.code, status.message);
        return nullptr;
    }
    MakeLibraryFolder(name);
    m_open.push_back(std::move(lib));
    return m_open.back().get();
}

bool LibraryStore::SelectLibrary(std::string_view name) {
    const Library* lib = OpenLibrary(name);
    if (!lib) {
        m_current.clear();
        return false;
    }
    m_current = lib->name;
    return true;
}

void LibraryStore::CloseLibrary() { CloseLibrary(std::string(m_current)); }

void LibraryStore::CloseLibrary(std::string_view name) {
    const auto it = std::find_if(m_open.begin(), m_open.end(),
                                 [&](const auto& lib) { return lib->name == name; });
    if (it != m_open.end()) m_open.erase(it);
    if (m_current == name) m_current.clear();
}

bool LibraryStore::RenameLibrary(std::string_view oldName, std::string_view newName) {
    if (RefuseWrite() || !CheckName(oldName, false) || !CheckName(newName, true)) return false;
    CloseLibrary(oldName);
    const fs::path from = DataFilePath(oldName);
    const fs::path to = DataFilePath(newName);
    std::error_code ec;
    // rename(2) would silently replace an existing library; that must fail instead.
    if (fs::exists(to, ec)) return SetError(SQLITE_CANTOPEN, "库已存在：" + std::string(newName));
    if (!fs::is_regular_file(from, ec)) {
        return SetError(SQLITE_CANTOPEN, "库文件不存在：" + from.string());
    }
    // The overflow files must follow their library: a leftover folder of the new name is only
    // taken over when it is empty.
    const fs::path oldFolder = LibraryFolderPath(oldName);
    const fs::path newFolder = LibraryFolderPath(newName);
    const std::vector<fs::path> sideFiles = OwnSideFiles(oldName);
    const bool carryFolder =
        std::find(sideFiles.begin(), sideFiles.end(), oldFolder) != sideFiles.end() &&
        !fs::is_empty(oldFolder, ec);
    if (carryFolder && fs::exists(newFolder, ec)) {
        if (!fs::is_directory(newFolder, ec) || !fs::is_empty(newFolder, ec) ||
            !fs::remove(newFolder, ec)) {
            return SetError(SQLITE_CANTOPEN, "文件夹已存在：" + newFolder.string());
        }
    }
    const LibraryFileLock lock(from, kMoveLockWaitMs);
    if (!lock.Status().ok) return SetError(lock.Status().code, lock.Status().message);
    fs::rename(from, to, ec);
    if (ec) return SetError(SQLITE_CANTOPEN, "无法重命名库文件：" + ec.message());
    for (const fs::path& file : sideFiles) {
        const std::string rest = file.string().substr(oldFolder.string().size());
        RenameIfPresent(file, fs::path(newFolder.string() + rest));
    }
    if (m_order.empty()) ListLibraries(false);
    const auto it = std::find(m_order.begin(), m_order.end(), oldName);
    if (it != m_order.end()) {
        *it = newName;
    } else if (std::find(m_order.begin(), m_order.end(), newName) == m_order.end()) {
        m_order.emplace_back(newName);
    }
    return true;
}

bool LibraryStore::DeleteLibrary(std::string_view name) {
    if (RefuseWrite() || !CheckName(name, false)) return false;
    CloseLibrary(name);
    const TrashFunction trash =
        m_trash ? m_trash
                : MakeFolderTrash(DataFolderOf(PathOf(m_folder).parent_path()) / "回收站");
    std::error_code ec;
    if (!fs::is_regular_file(DataFilePath(name), ec)) {
        return SetError(SQLITE_CANTOPEN, "库文件不存在：" + DataFilePath(name).string());
    }
    const LibraryFileLock lock(DataFilePath(name), kMoveLockWaitMs);
    if (!lock.Status().ok) return SetError(lock.Status().code, lock.Status().message);
    // Taken under the lock: a crashed writer's journal has been played back by then.
    const std::vector<fs::path> sideFiles = OwnSideFiles(name);
    if (!trash(DataFilePath(name))) {
        return SetError(SQLITE_IOERR, "无法把库文件移到回收站：" + DataFilePath(name).string());
    }
    // A leftover rollback journal goes too: SQLite would otherwise replay it into a new library
    // created under the same name.
    for (const fs::path& file : sideFiles) trash(file);
    const auto it = std::find(m_order.begin(), m_order.end(), name);
    if (it != m_order.end()) m_order.erase(it);
    return true;
}

}  // namespace proseloom
