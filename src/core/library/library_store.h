#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/records/element_records.h"

namespace proseloom {

class SqliteStatement;

// Schema strings of the two library kinds.
inline constexpr std::string_view kTemplateSchema = "模板名，0，100；模板内容，5";
inline constexpr std::string_view kElementSchema =
    "元素名，0，100；元素内容，5；元素类型，1；元素参数，0，500";

inline constexpr std::string_view kDataExtension = ".EDB";
inline constexpr std::string_view kMemoExtension = ".EDT";

// Field value standing for a text kept in the record's overflow file.
inline constexpr std::string_view kOverflowMarker = "[#字节集#]";
// Texts longer than this many GB18030 bytes go to an overflow file.
inline constexpr std::size_t kOverflowLimit = 1048576;

// LibraryNameAt for an index outside the order.
inline constexpr std::string_view kNameOutOfRange = "表名超出";

// First-run libraries and the template they start with.
inline constexpr std::string_view kFirstTemplateLibrary = "模板库";
inline constexpr std::string_view kFirstElementLibrary = "元素库";
inline constexpr std::string_view kFirstTemplateName = "模板";
extern const std::string_view kFirstTemplateText;

enum class FieldKind : int {
    Text = 0,
    Int32 = 1,
    Logical = 2,
    DateTime = 3,
    Bytes = 4,
    Memo = 5,
    Byte = 6,
    Int64 = 7,
    Single = 8,
    Double = 9
};

struct FieldSpec {
    std::string name;
    FieldKind kind = FieldKind::Text;
    int width = 0;  // bytes for Text fields; 0 means no limit
};

// Fields of a schema string ("名，0，100；内容，5"); a missing width is 0, an unknown code is Text.
std::vector<FieldSpec> ParseSchema(std::string_view schema);

// One record as the trees list it: field 1, field 3 (elements, else 0) and the deleted mark.
struct RecordSummary {
    int recordNumber = 0;
    std::int64_t bookmark = 0;
    std::string name;
    int type = 0;
    bool deleted = false;
};

// An entry of the deleted lists.
struct DeletedEntry {
    std::string name;
    int recordNumber = 0;
    std::string libraryName;
    int elementType = 0;
    std::int64_t bookmark = 0;  // finds the record again whatever its number has become
};

// The start of a text field and the size of the whole text.
struct TextPreview {
    std::string text;            // at most the characters asked for
    std::uint64_t byteSize = 0;  // GB18030 bytes of the whole text
};

// Sends a file or folder to the trash; true on success.
using TrashFunction = std::function<bool(const std::filesystem::path&)>;

// A trash that moves items into trashFolder (created on demand), never overwriting.
TrashFunction MakeFolderTrash(std::filesystem::path trashFolder);

// A library held in use by a long run (import, export, restore): while any hold it, in this
// process or another, RenameLibrary and DeleteLibrary of it refuse. Released when destroyed.
class LibraryUse {
public:
    LibraryUse() = default;
    LibraryUse(LibraryUse&& other) noexcept;
    LibraryUse& operator=(LibraryUse&& other) noexcept;
    LibraryUse(const LibraryUse&) = delete;
    LibraryUse& operator=(const LibraryUse&) = delete;
    ~LibraryUse();

    bool Held() const { return m_held; }

private:
    friend class LibraryStore;
    int m_fd = -1;  // the library folder, shared-locked; -1 when the library has no folder
    bool m_held = false;
};

// A folder of libraries: one SQLite file NAME.EDB per library plus a folder NAME/ for overflow
// files. Record operations act on the current record of the current library. Every write is
// committed when it returns. Failures return false / nothing and set LastErrorText.
class LibraryStore {
public:
    LibraryStore();
    ~LibraryStore();  // CloseAll
    LibraryStore(const LibraryStore&) = delete;
    LibraryStore& operator=(const LibraryStore&) = delete;

    // Closes all, then uses folder (created with its parents when missing) as the store folder.
    bool Open(const std::filesystem::path& folder);
    // Opens folder without creating anything: libraries open read-only, get no folder, refuse
    // every write and are never purged. False when the folder does not exist.
    bool OpenReadOnly(const std::filesystem::path& folder);
    bool ReadOnly() const { return m_readOnly; }
    // Closes every open library, purging marked records first unless purging on close is off.
    // Clears order and current library.
    void CloseAll();
    // Whether closing purges marked records (on by default). A second program on the same data
    // folder (the command line) turns it off so it never removes what the other may restore.
    void SetPurgeOnClose(bool purge) { m_purgeOnClose = purge; }
    bool PurgeOnClose() const { return m_purgeOnClose; }
    // Purges the marked records of one library now (it is closed afterwards); the number removed
    // goes to removed. What is marked is decided inside the purging transaction, so a record
    // another process restores meanwhile stays. False on failure or for a read-only store.
    bool PurgeLibrary(std::string_view name, int* removed = nullptr);

    // Store folder (ends in '/'), its last component, and the current library name.
    const std::string& Folder() const { return m_folder; }
    const std::string& FolderName() const { return m_folderName; }
    const std::string& CurrentLibrary() const { return m_current; }
    // Names of the libraries opened in this run, in opening order.
    std::vector<std::string> OpenLibraries() const;

    // Replaces the trash used by DeleteLibrary (default: a folder "回收站" of the data folder).
    void SetTrash(TrashFunction trash);

    // Library names: the cached order when useCache and not empty, else the .EDB files by name.
    // An entry of such a name that is no file (a folder, a link loop) is not listed, but it
    // exists for LibraryExists, so it is neither created over nor taken for a missing library:
    // opening it fails alone as "不是库文件".
    std::vector<std::string> ListLibraries(bool useCache = true);
    int LibraryCount();
    // Name at index from 1; "表名超出" outside the order.
    std::string LibraryNameAt(int index);
    std::vector<std::string> GetOrder() const { return m_order; }
    void SetOrder(std::vector<std::string> order) { m_order = std::move(order); }

    bool LibraryExists(std::string_view name) const;
    // Creates NAME.EDB from a schema string and appends the name to the order; does not select.
    // The name must pass NewLibraryNameProblem (library_names.h); refused while leftover journals
    // of the name exist (SQLite would play them into the new file).
    bool CreateLibrary(std::string_view name, std::string_view schema);
    // Holds the library in use for a run (see LibraryUse); waits briefly for a rename or delete
    // in progress. Not held (with the error set) when that does not end.
    LibraryUse UseLibrary(std::string_view name);
    // Opens (once per run) and makes current; creates the library folder. On failure no library
    // is current. The first open in a run removes what killed writers left in the library folder
    // (temporary files of ended processes, overflow files no record points to) once the file
    // passes its integrity check.
    bool SelectLibrary(std::string_view name);
    // Closes the current library, or the named one.
    void CloseLibrary();
    void CloseLibrary(std::string_view name);
    // Renames .EDB (must succeed), then .EDT and the folder (best effort); updates the order.
    // newName must pass NewLibraryNameProblem; refused while leftover journals of newName exist.
    // Waits briefly for, or refuses, a library another process is writing or holds in use. An
    // overflow folder that is a link is carried as the link.
    bool RenameLibrary(std::string_view oldName, std::string_view newName);
    // Sends .EDB to the trash (must succeed), then .EDT and the folder; drops it from the order.
    // Waits briefly for, or refuses, a library another process is writing or holds in use.
    bool DeleteLibrary(std::string_view name);

    std::filesystem::path DataFilePath(std::string_view name) const;
    std::filesystem::path MemoFilePath(std::string_view name) const;
    std::filesystem::path LibraryFolderPath(std::string_view name) const;
    // Overflow file of a record of the current library.
    std::filesystem::path OverflowFilePath(std::int64_t bookmark) const;

    // Record navigation in the current library; record numbers from 1, deleted ones included.
    int RecordCount() const;
    int RecordNumber() const;  // 0 when there is no current record
    bool GoToRecord(int recordNumber);
    bool GoToLastRecord();
    std::int64_t Bookmark() const;  // 0 when there is no current record
    bool GoToBookmark(std::int64_t bookmark);
    int FieldCount() const;
    std::vector<FieldSpec> Fields() const;

    // Appends an empty record and makes it current.
    bool AddBlankRecord();
    bool MarkDeleted();
    bool Undelete();
    // Clears the deleted mark of the selected library's records with these bookmarks in one
    // transaction (one sync for all); nothing changes when a write fails or a record is gone
    // (purged by another program meanwhile).
    bool UndeleteBookmarks(const std::vector<std::int64_t>& bookmarks);
    // Sets or clears the deleted mark of those records in one transaction; nothing changes when
    // a write fails.
    bool SetDeletedMarks(const std::vector<std::int64_t>& bookmarks, bool deleted);
    // Marks the selected library's records with these bookmarks deleted in one transaction;
    // nothing changes when a write fails.
    bool MarkDeletedBookmarks(const std::vector<std::int64_t>& bookmarks);
    bool IsDeleted() const;

    // Field access on the current record, or on recordNumber when it is not 0 (it becomes current).
    // With overflow, texts over kOverflowLimit GB18030 bytes live in the overflow file.
    std::optional<std::string> ReadTextField(int field, int recordNumber = 0,
                                             bool overflow = false);
    // The first maxChars characters (CR LF one character) of a text field of recordNumber and the
    // whole text's size; an overflow file is measured, and read only as far as the preview needs.
    std::optional<TextPreview> ReadTextPreview(int field, int recordNumber, int maxChars,
                                               bool overflow = false);
    bool WriteTextField(int field, std::string_view text, int recordNumber = 0,
                        bool overflow = false);
    // GB18030 bytes of the text the last ReadTextField took from an overflow file; 0 when the last
    // read did not use one.
    std::size_t LastOverflowByteCount() const { return m_lastOverflowBytes; }
    // Saves an element's fields 2 to 4 (content with overflow, type, params) of recordNumber
    // (0: the current record) in one transaction, after checking every field: a refused value
    // changes nothing. Without content, field 2 stays as it is.
    bool WriteElementFields(int recordNumber, std::optional<std::string_view> content, int type,
                            std::string_view params);
    std::optional<std::int64_t> ReadNumberField(int field, int recordNumber = 0);
    bool WriteIntegerField(int field, std::int64_t value, int recordNumber = 0);
    std::optional<bool> ReadLogicalField(int field, int recordNumber = 0);
    bool WriteLogicalField(int field, bool value, int recordNumber = 0);
    std::optional<std::string> ReadBytesField(int field, int recordNumber = 0);
    bool WriteBytesField(int field, std::string_view bytes, int recordNumber = 0);

    // Why the current library would refuse name as field 1 of a new record (the name rules of
    // library_names.h and the field's width), or empty.
    std::string NewRecordNameProblem(std::string_view name) const;
    // True when a record's field 1 equals name and (includeDeleted or it is not marked deleted).
    bool NameExists(std::string_view name, bool includeDeleted);

    // Whole records of the current library (element content read with overflow).
    std::optional<TemplateRecord> ReadTemplateRecord(int recordNumber);
    std::optional<ElementRecord> ReadElementRecord(int recordNumber);
    // An element record of any library, opened when needed; neither the current library nor any
    // library's current record moves, so a run can read while the trees keep their place.
    std::optional<ElementRecord> ReadElementRecordIn(std::string_view library, int recordNumber);
    // Appends whole records in one transaction each call; the last one becomes current.
    bool AddTemplateRecords(const std::vector<TemplateRecord>& records);
    bool AddElementRecords(const std::vector<ElementRecord>& records);
    bool AddTemplateRecord(const TemplateRecord& record);
    // Sets field 2 (no overflow) of several records of the current library in one transaction:
    // all or none.
    bool WriteTemplateContents(const std::vector<std::pair<int, std::string>>& contents);
    bool AddElementRecord(const ElementRecord& record);

    // Every record of the current library in record order, in one query (for loading trees).
    std::optional<std::vector<RecordSummary>> ListRecords();

    // "(错误码:" + code + ") " + message of the last failure.
    std::string LastErrorText() const;
    int LastErrorCode() const { return m_errorCode; }

    struct Library;  // an open library (internal)

private:
    Library* CurrentOrFail();
    const Library* Current() const;
    Library* FindOpen(std::string_view name);
    // The open library of that name, opened first when needed; the current library stays.
    Library* OpenLibrary(std::string_view name);
    bool SetError(int code, std::string message);
    // True (with the error set) when the store is read-only.
    bool RefuseWrite();
    bool SetDbError(Library& lib);
    // newName: the stricter rule for names being given; else only a usable file name.
    bool CheckName(std::string_view name, bool newName);
    // The journal, memo file and folder of a library that exist and are of the kind the store
    // makes, so a delete or rename moves nothing of another library.
    std::vector<std::filesystem::path> OwnSideFiles(std::string_view name) const;
    // Creates the library's folder, except for names made under older rules whose folder would
    // stand where another library keeps a file.
    void MakeLibraryFolder(std::string_view name) const;
    std::filesystem::path OverflowPathIn(std::string_view library, std::int64_t bookmark) const;
    bool PositionAt(Library& lib, int recordNumber);
    bool CloseAndPurge(Library& lib, int* removed = nullptr);
    // False (with the error naming them) when leftover journals of name exist.
    bool RefuseLeftoverJournals(std::string_view name);
    // Leftover rollback or write-ahead files of a library name, which SQLite would replay.
    std::vector<std::filesystem::path> LeftoverJournals(std::string_view name) const;
    // Removes the leftovers of killed writers from the library folder (see SelectLibrary).
    void RemoveLeftovers(Library& lib);
    // The exclusive hold a rename or delete takes on a library; not held (with the error set)
    // while a run holds the library in use.
    LibraryUse HoldForMove(std::string_view name);
    const FieldSpec* FieldOrFail(Library& lib, int field, bool text);
    bool CheckWidth(const FieldSpec& fieldDef, int field, std::string_view text);
    // The element fields 2 (when withContent) to 4 exist with their kinds and params fits.
    bool CheckElementFields(Library& lib, bool withContent, std::string_view params);
    Library* PrepareField(int field, int recordNumber, bool text, const FieldSpec** fieldDef);
    bool StoreOverflowText(Library& lib, int field, std::string_view text);
    bool StepFieldRow(Library& lib, SqliteStatement& select, int recordNumber);
    // Field reads of a record whose number lies in range; the current record stays.
    std::optional<std::string> ReadTextAt(Library& lib, int field, int recordNumber, bool overflow);
    std::optional<std::int64_t> ReadNumberAt(Library& lib, int field, int recordNumber);
    std::optional<ElementRecord> ReadElementAt(Library& lib, int recordNumber);
    bool InsertRecords(const std::vector<ElementRecord>& rows, int fieldCount, bool overflow);

    std::string m_folder;
    std::string m_folderName;
    std::string m_current;
    std::vector<std::string> m_order;
    std::vector<std::unique_ptr<Library>> m_open;
    TrashFunction m_trash;
    std::size_t m_lastOverflowBytes = 0;
    bool m_readOnly = false;
    bool m_purgeOnClose = true;
    int m_errorCode = 0;
    std::string m_errorMessage;
};

// A library name of the form word + "库" + n, n from 1, that does not exist yet (word 模板 or
// 元素).
std::string NewLibraryName(const LibraryStore& store, std::string_view kindWord);
// base, then base + "1", base + "2", ... the first that does not exist as a library.
std::string UniqueLibraryName(const LibraryStore& store, std::string_view base);

// When the store holds no library: creates "模板库" with the template "模板" and the default text
// (unless something that is no library file already stands at that name).
// True when nothing was needed or the library was made.
bool EnsureFirstTemplateLibrary(LibraryStore& store);
// When the store holds no library: creates the empty library "元素库" (unless something that is
// no library file already stands at that name).
bool EnsureFirstElementLibrary(LibraryStore& store);

}  // namespace proseloom
