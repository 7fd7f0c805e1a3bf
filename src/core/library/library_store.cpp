#include "core/library/library_store.h"

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <system_error>
#include <thread>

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
// How long it waits for a run holding the library in use: runs take long, so only one that is
// just ending is waited for.
constexpr int kInUseWaitMs = 200;

bool IsKind(const fs::path& path, fs::file_type type) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() == type;
}

// flock on the library folder (shared for a run, exclusive for a move), retried for waitMs; the
// locked descriptor, or -1 with busy telling a lock held elsewhere from a folder that is not
// there. The folder, not the library file: closing any descriptor of the file would drop
// SQLite's own locks on it.
int LockFolder(const fs::path& folder, int operation, int waitMs, bool& busy) {
    busy = false;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (::flock(fd, operation | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) ||
            std::chrono::steady_clock::now() >= deadline) {
            busy = errno == EWOULDBLOCK;
            ::close(fd);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return fd;
}

// A process id that no longer runs (a temporary file it left can go).
bool ProcessEnded(long pid) {
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// The number made of all the digits of text, if it is only digits.
std::optional<long long> DigitsValue(std::string_view text) {
    if (text.empty() || text.size() > 18) return std::nullopt;
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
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

LibraryUse::LibraryUse(LibraryUse&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_held(std::exchange(other.m_held, false)) {}

LibraryUse& LibraryUse::operator=(LibraryUse&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_held = std::exchange(other.m_held, false);
    }
    return *this;
}

LibraryUse::~LibraryUse() {
    if (m_fd >= 0) ::close(m_fd);
}

LibraryUse LibraryStore::UseLibrary(std::string_view name) {
    LibraryUse use;
    if (!CheckName(name, false)) return use;
    // A name that is no library gets no folder; opening it fails for the run afterwards.
    if (LibraryExists(name)) MakeLibraryFolder(name);
    bool busy = false;
    use.m_fd = LockFolder(LibraryFolderPath(name), LOCK_SH, kMoveLockWaitMs, busy);
    // A library without a folder (read-only store, older names) cannot be held; nothing of this
    // program moves it meanwhile either.
    use.m_held = !busy;
    if (busy) SetError(SQLITE_BUSY, "库正在被改名或删除，请稍后再试：" + std::string(name));
    return use;
}

LibraryUse LibraryStore::HoldForMove(std::string_view name) {
    LibraryUse use;
    bool busy = false;
    use.m_fd = LockFolder(LibraryFolderPath(name), LOCK_EX, kInUseWaitMs, busy);
    use.m_held = !busy;
    if (busy) {
        SetError(SQLITE_BUSY,
                 "库正在使用中（导入、导出或恢复），不能改名或删除：" + std::string(name));
    }
    return use;
}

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

bool LibraryStore::RefuseLeftoverJournals(std::string_view name) {
    const std::vector<fs::path> leftovers = LeftoverJournals(name);
    if (leftovers.empty()) return true;
    std::string list;
    for (const fs::path& file : leftovers) list += (list.empty() ? "" : "、") + file.string();
    return SetError(SQLITE_CANTOPEN, "库名处有遗留的日志文件，请先移走或删除：" + list);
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
    std::error_code ec;
    for (const fs::path& file :
         {fs::path(DataFilePath(name).string() + "-journal"), MemoFilePath(name)}) {
        if (IsKind(file, fs::file_type::regular)) files.push_back(file);
    }
    // A folder that is a link (moved to another disk) goes as the link, so its texts follow.
    if (IsKind(LibraryFolderPath(name), fs::file_type::directory) ||
        (IsKind(LibraryFolderPath(name), fs::file_type::symlink) &&
         fs::is_directory(LibraryFolderPath(name), ec))) {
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
    const bool purged = CloseAndPurge(*lib, removed);
    CloseLibrary(name);
    return purged;
}

bool LibraryStore::CloseAndPurge(Library& lib, int* removed) {
    if (removed) *removed = 0;
    // What is marked is read inside the write transaction: another program may have restored
    // (or marked) records since this one loaded the library.
    SqliteTransaction transaction(lib.db);
    if (!transaction.Began()) return SetDbError(lib);
    std::vector<std::int64_t> purged;
    SqliteStatement marked(lib.db, "SELECT bookmark FROM records WHERE deleted <> 0");
    int rc = SQLITE_ROW;
    while (marked.Ok() && (rc = marked.Step()) == SQLITE_ROW) purged.push_back(marked.ColumnInt(0));
    if (!marked.Ok() || rc != SQLITE_DONE) return SetDbError(lib);
    if (purged.empty()) return true;
    const bool purgedTexts =
        !HasTextsTable(lib.fields) || ExecSql(lib.db,
                                              "DELETE FROM texts WHERE bookmark IN "
                                              "(SELECT bookmark FROM records WHERE deleted <> 0)");
    if (!purgedTexts || !ExecSql(lib.db, "DELETE FROM records WHERE deleted <> 0") ||
        !transaction.Commit()) {
        return SetDbError(lib);
    }
    if (removed) *removed = static_cast<int>(purged.size());
    // Only files of records removed here, and never through a folder that is a link: another
    // library's texts may stand behind it.
    if (!IsKind(LibraryFolderPath(lib.name), fs::file_type::directory)) return true;
    std::error_code ignored;
    for (std::int64_t bookmark : purged) {
        fs::remove(OverflowPathIn(lib.name, bookmark), ignored);
    }
    return true;
}

std::vector<fs::path> LibraryStore::LeftoverJournals(std::string_view name) const {
    std::vector<fs::path> found;
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const fs::path file(DataFilePath(name).string() + suffix);
        std::error_code ec;
        if (fs::symlink_status(file, ec).type() != fs::file_type::not_found && !ec)
            found.push_back(file);
    }
    return found;
}

void LibraryStore::RemoveLeftovers(Library& lib) {
    const fs::path folder = LibraryFolderPath(lib.name);
    if (!IsKind(folder, fs::file_type::directory)) return;  // never through a link
    std::vector<fs::path> temps;
    std::vector<std::pair<std::int64_t, fs::path>> overflows;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        const std::size_t dot = file.find(".txt");
        const auto bookmark = DigitsValue(std::string_view(file).substr(0, dot));
        if (dot == std::string::npos || !bookmark) continue;
        const std::string_view rest = std::string_view(file).substr(dot + 4);
        std::error_code kind;
        if (!it->is_regular_file(kind) || it->is_symlink(kind)) continue;
        if (rest.empty()) {
            if (!std::binary_search(lib.bookmarks.begin(), lib.bookmarks.end(), *bookmark))
                overflows.emplace_back(*bookmark, it->path());
        } else if (rest.substr(0, 4) == ".tmp") {
            const auto pid = DigitsValue(rest.substr(4));
            if (pid && ProcessEnded(static_cast<long>(*pid))) temps.push_back(it->path());
        }
    }
    if (temps.empty() && overflows.empty()) return;
    // Inside a write transaction no other program is between writing a new record's overflow
    // file and committing the record.
    SqliteTransaction transaction(lib.db);
    SqliteStatement check(lib.db, "PRAGMA integrity_check");
    if (!transaction.Began() || !check.Ok() || check.Step() != SQLITE_ROW ||
        check.ColumnText(0) != "ok") {
        return;
    }
    SqliteStatement exists(lib.db, "SELECT 1 FROM records WHERE bookmark = ?");
    std::error_code ignored;
    for (const auto& [bookmark, path] : overflows) {
        exists.Reset();
        if (!exists.Bind(1, bookmark)) return;
        if (exists.Step() == SQLITE_DONE) fs::remove(path, ignored);
    }
    for (const fs::path& path : temps) fs::remove(path, ignored);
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
        // An entry that cannot be examined (a link loop) is left out; the listing goes on.
        std::error_code kind;
        if (HasSuffix(file, kDataExtension) && it->is_regular_file(kind)) {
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
           fs::symlink_status(DataFilePath(name), ec).type() != fs::file_type::not_found && !ec;
}

bool LibraryStore::CreateLibrary(std::string_view name, std::string_view schema) {
    if (RefuseWrite() || !CheckName(name, true)) return false;
    const std::vector<FieldSpec> fields = ParseSchema(schema);
    if (fields.empty()) return SetError(SQLITE_MISUSE, "库结构为空：" + std::string(schema));
    if (LibraryExists(name)) return SetError(SQLITE_CANTOPEN, "库已存在：" + std::string(name));
    if (!RefuseLeftoverJournals(name)) return false;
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
        SetError(SQLITE_CANTOPEN, (LibraryExists(name) ? "不是库文件：" : "库文件不存在：") +
                                      DataFilePath(name).string());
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
    if (!m_readOnly) RemoveLeftovers(*lib);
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
    if (LibraryExists(newName)) {
        return SetError(SQLITE_CANTOPEN, "库已存在：" + std::string(newName));
    }
    if (!fs::is_regular_file(from, ec)) {
        return SetError(SQLITE_CANTOPEN, "库文件不存在：" + from.string());
    }
    if (!RefuseLeftoverJournals(newName)) return false;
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
    const LibraryUse hold = HoldForMove(oldName);
    if (!hold.Held()) return false;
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
    const LibraryUse hold = HoldForMove(name);
    if (!hold.Held()) return false;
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
