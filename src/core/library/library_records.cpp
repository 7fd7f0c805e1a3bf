/*
 * Reads and writes the records of the selected library. A position is a 1-based record number into
 * the in-memory bookmarks vector, and the deleted vector runs parallel to it. Field values are
 * read and written with SQL built per field from FieldTable and FieldColumn, and rows can be
 * inserted in bulk as template or element records. Each public method first resolves the library
 * through CurrentOrFail and reports failure through SetError or SetDbError. Texts that need an
 * overflow file are stored in GB18030 in a file named by the record's bookmark, and the field
 * holds only kOverflowMarker. The bookmarks and deleted vectors change only after the database
 * change has succeeded.
 */
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <system_error>

#include "core/library/library_file.h"
#include "core/library/library_names.h"
#include "core/library/library_store.h"
#include "core/library/sqlite_statement.h"
#include "core/textio/files.h"
#include "core/textio/text_files.h"
#include "core/textio/text_utils.h"

namespace proseloom {

namespace fs = std::filesystem;

namespace {

// GB18030 takes at most twice the UTF-8 bytes, so short texts need no conversion to be measured.
std::size_t Gb18030Size(std::string_view text, std::size_t limit) {
    // Below half the limit, the UTF-8 size is returned unconverted. It is not the exact GB18030
    // size, but both sizes are within limit, and callers only compare the result with limit. For
    // example, with limit 40 a 20-byte text returns 20 without conversion.
    if (text.size() <= limit / 2) return text.size();
    return Utf8ToGb18030(text).size();
}

// Why text does not fit a text field of limited width, or empty.
std::string WidthProblem(const FieldSpec& fieldDef, int field, std::string_view text) {
    // Only Text fields with a positive width are limited; Memo, DateTime, numeric fields and width
    // 0 pass.
    if (fieldDef.kind != FieldKind::Text || fieldDef.width <= 0) return {};
    const std::size_t limit = static_cast<std::size_t>(fieldDef.width);
    // Width is counted in GB18030 bytes, so a common Chinese character counts 2 bytes here rather
    // than its 3 UTF-8 bytes.
    const std::size_t size = Gb18030Size(text, limit);
    if (size <= limit) return {};
    return "字段" + std::to_string(field) + "（" + fieldDef.name + "）最多 " +
           std::to_string(limit) + " 字节，文本有 " + std::to_string(size) + " 字节";
}

// Lets the preview skip conversion: ASCII text has the same size in UTF-8 and GB18030.
bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The kinds FieldOrFail accepts when text is demanded; DateTime values are handled as text.
bool IsTextKind(FieldKind kind) {
    return kind == FieldKind::Text || kind == FieldKind::Memo || kind == FieldKind::DateTime;
}

// FieldTable picks the table that holds the field's column; bookmark is the row key in either
// table.
std::string SelectFieldSql(const std::vector<FieldSpec>& fields, int field) {
    return "SELECT " + FieldColumn(field) + " FROM " + FieldTable(fields, field) +
           " WHERE bookmark = ?";
}

std::string UpdateFieldSql(const std::vector<FieldSpec>& fields, int field) {
    return "UPDATE " + FieldTable(fields, field) + " SET " + FieldColumn(field) +
           " = ? WHERE bookmark = ?";
}

// INSERT of the given fields into table; with the bookmark first when withBookmark.
std::string InsertSql(const std::string& table, const std::vector<int>& fields, bool withBookmark) {
    // Example: InsertSql("texts", {2}, true) gives "INSERT INTO texts(bookmark, <column of 2>)
    // VALUES(?, ?)". With no fields and no bookmark, the result is a DEFAULT VALUES insert, which
    // a blank record uses.
    std::string columns = withBookmark ? "bookmark" : "";
    std::string marks = withBookmark ? "?" : "";
    for (int field : fields) {
        columns += (columns.empty() ? "" : ", ") + FieldColumn(field);
        marks += marks.empty() ? "?" : ", ?";
    }
    if (columns.empty()) return "INSERT INTO " + table + " DEFAULT VALUES";
    return "INSERT INTO " + table + "(" + columns + ") VALUES(" + marks + ")";
}

// recordNumber is 1-based and unchecked here, so callers range-check it first, through PositionAt
// or explicitly.
std::int64_t BookmarkAt(const LibraryStore::Library& lib, int recordNumber) {
    return lib.bookmarks[static_cast<std::size_t>(recordNumber - 1)];
}

// Requires lib.current to be at least 1.
std::int64_t CurrentBookmark(const LibraryStore::Library& lib) {
    return BookmarkAt(lib, lib.current);
}

// Texts kept in the overflow file: long ones, and one that reads as the marker itself, which the
// field could not tell from a pointer to the file.
bool NeedsOverflowFile(std::string_view text) {
    return text == kOverflowMarker || Gb18030Size(text, kOverflowLimit) > kOverflowLimit;
}

// Sets one field of the record with that bookmark.
template <typename Value>
bool UpdateField(const LibraryStore::Library& lib, int field, Value value, std::int64_t bookmark) {
    // A statement is prepared on each call; Value is any type SqliteStatement::Bind accepts, such
    // as string_view or int64.
    SqliteStatement update(lib.db, UpdateFieldSql(lib.fields, field));
    return update.Bind(1, value) && update.Bind(2, bookmark) && update.Run();
}

// A new overflow file whose predecessor is kept aside until the record change that points to it
// is committed (Keep); otherwise the destructor puts the old file back.
class OverflowReplacement {
public:
    // The old file is moved to "<path>.old" before the new one is written, so it can be restored.
    // If the check or the rename fails, nothing is written and Written() is false.
    OverflowReplacement(fs::path path, std::string_view text)
        : m_path(std::move(path)), m_aside(m_path.string() + ".old") {
        std::error_code error;
        m_hadOld = fs::exists(m_path, error);
        if (m_hadOld) fs::rename(m_path, m_aside, error);
        m_written = !error && WriteFileAtomically(m_path.string(), Utf8ToGb18030(text)).Ok();
    }
    // Kept: only the aside copy is dropped. Otherwise the new file is removed (only if this object
    // wrote it) before the old one is renamed back, since the rename could not land on an existing
    // file.
    ~OverflowReplacement() {
        std::error_code ignored;
        if (m_kept) {
            fs::remove(m_aside, ignored);
            return;
        }
        if (m_written) fs::remove(m_path, ignored);
        if (m_hadOld) fs::rename(m_aside, m_path, ignored);
    }
    // A copy would run the undo or cleanup a second time.
    OverflowReplacement(const OverflowReplacement&) = delete;
    OverflowReplacement& operator=(const OverflowReplacement&) = delete;

    bool Written() const { return m_written; }
    void Keep() { m_kept = true; }

private:
    fs::path m_path;
    fs::path m_aside;
    bool m_hadOld = false;
    bool m_written = false;
    bool m_kept = false;
};

// Where the record with that bookmark stands in the library's order, if it is there.
std::optional<std::size_t> IndexOfBookmark(const LibraryStore::Library& lib,
                                           std::int64_t bookmark) {
    // The binary search relies on bookmarks being in ascending order.
    const auto it = std::lower_bound(lib.bookmarks.begin(), lib.bookmarks.end(), bookmark);
    if (it == lib.bookmarks.end() || *it != bookmark) return std::nullopt;
    return static_cast<std::size_t>(it - lib.bookmarks.begin());
}

// Sets the mark of the record with that bookmark: 1 when set, 0 when the record is gone (another
// program purged it), -1 on a database error.
int SetDeletedMark(sqlite3* db, std::int64_t bookmark, bool deleted) {
    // The mark is soft: the row stays, and so does its record number.
    SqliteStatement update(db, "UPDATE records SET deleted = ? WHERE bookmark = ?");
    if (!update.Bind(1, std::int64_t{deleted ? 1 : 0}) || !update.Bind(2, bookmark) ||
        !update.Run()) {
        return -1;
    }
    // sqlite3_changes counts the rows the UPDATE matched, so re-marking an already marked record
    // still returns 1. Only a missing bookmark gives 0.
    return sqlite3_changes(db) > 0 ? 1 : 0;
}

std::string GoneRecordText(const LibraryStore::Library& lib, std::int64_t bookmark) {
    return "记录已不存在（可能已被另一个程序清除）：" + lib.name + "，书签 " +
           std::to_string(bookmark);
}

}  // namespace

// Looked up by name on each call; it sets no error, so the const getters below return 0 or empty
// when no library is selected.
const LibraryStore::Library* LibraryStore::Current() const {
    for (const auto& lib : m_open) {
        if (lib->name == m_current) return lib.get();
    }
    return nullptr;
}

// Unlike Current, records a misuse error when nothing is selected.
LibraryStore::Library* LibraryStore::CurrentOrFail() {
    Library* lib = m_current.empty() ? nullptr : FindOpen(m_current);
    if (!lib) SetError(SQLITE_MISUSE, "没有选中的库");
    return lib;
}

int LibraryStore::RecordCount() const {
    const Library* lib = Current();
    return lib ? static_cast<int>(lib->bookmarks.size()) : 0;
}

// Also 0 while the library has no current record.
int LibraryStore::RecordNumber() const {
    const Library* lib = Current();
    return lib ? lib->current : 0;
}

// Record number 0 means "the current record". For example, with 5 records and current 3,
// PositionAt(lib, 0) re-checks 3 and keeps it. PositionAt(lib, 6) fails with SQLITE_RANGE and
// leaves current at 3.
bool LibraryStore::PositionAt(Library& lib, int recordNumber) {
    const int number = recordNumber != 0 ? recordNumber : lib.current;
    if (number < 1 || number > static_cast<int>(lib.bookmarks.size())) {
        return SetError(SQLITE_RANGE, "记录号超出范围：" + std::to_string(number));
    }
    lib.current = number;
    return true;
}

bool LibraryStore::GoToRecord(int recordNumber) {
    Library* lib = CurrentOrFail();
    if (!lib) return false;
    // Rejected here because PositionAt would read 0 as "stay where you are".
    if (recordNumber == 0) return SetError(SQLITE_RANGE, "记录号超出范围：0");
    return PositionAt(*lib, recordNumber);
}

bool LibraryStore::GoToLastRecord() {
    Library* lib = CurrentOrFail();
    if (!lib) return false;
    // Checked first so an empty library reports not-found rather than a range error for record 0.
    if (lib->bookmarks.empty()) return SetError(SQLITE_NOTFOUND, "库中没有记录");
    return PositionAt(*lib, static_cast<int>(lib->bookmarks.size()));
}

std::int64_t LibraryStore::Bookmark() const {
    const Library* lib = Current();
    return lib && lib->current > 0 ? CurrentBookmark(*lib) : 0;
}

bool LibraryStore::GoToBookmark(std::int64_t bookmark) {
    Library* lib = CurrentOrFail();
    if (!lib) return false;
    const std::optional<std::size_t> index = IndexOfBookmark(*lib, bookmark);
    if (!index) return SetError(SQLITE_NOTFOUND, "书签不存在：" + std::to_string(bookmark));
    // Converts the 0-based index to a 1-based record number.
    lib->current = static_cast<int>(*index) + 1;
    return true;
}

int LibraryStore::FieldCount() const {
    const Library* lib = Current();
    return lib ? static_cast<int>(lib->fields.size()) : 0;
}

std::vector<FieldSpec> LibraryStore::Fields() const {
    const Library* lib = Current();
    return lib ? lib->fields : std::vector<FieldSpec>{};
}

// With fieldCount 0, no name is checked and records gets a DEFAULT VALUES row. When a texts table
// exists, that row is only the new bookmark. The new record becomes current.
bool LibraryStore::AddBlankRecord() { return InsertRecords({ElementRecord{}}, 0, false); }

// A single-row update, so no transaction is used. The memory mark is set only after the row was
// really changed.
bool LibraryStore::MarkDeleted() {
    Library* lib = CurrentOrFail();
    if (!lib || !PositionAt(*lib, 0)) return false;
    const int set = SetDeletedMark(lib->db, CurrentBookmark(*lib), true);
    if (set < 0) return SetDbError(*lib);
    if (set == 0) return SetError(SQLITE_NOTFOUND, GoneRecordText(*lib, CurrentBookmark(*lib)));
    lib->deleted[static_cast<std::size_t>(lib->current - 1)] = 1;
    return true;
}

bool LibraryStore::Undelete() {
    Library* lib = CurrentOrFail();
    if (!lib || !PositionAt(*lib, 0)) return false;
    return UndeleteBookmarks({CurrentBookmark(*lib)});
}

bool LibraryStore::UndeleteBookmarks(const std::vector<std::int64_t>& bookmarks) {
    return SetDeletedMarks(bookmarks, false);
}

bool LibraryStore::MarkDeletedBookmarks(const std::vector<std::int64_t>& bookmarks) {
    return SetDeletedMarks(bookmarks, true);
}

// All or nothing: a missing bookmark or a database error returns before Commit. An empty list
// commits nothing and returns true. After the commit, bookmarks absent from the in-memory list are
// skipped.
bool LibraryStore::SetDeletedMarks(const std::vector<std::int64_t>& bookmarks, bool deleted) {
    if (RefuseWrite()) return false;
    Library* lib = CurrentOrFail();
    if (!lib) return false;
    SqliteTransaction transaction(lib->db);
    if (!transaction.Began()) return SetDbError(*lib);
    for (const std::int64_t bookmark : bookmarks) {
        const int set = SetDeletedMark(lib->db, bookmark, deleted);
        if (set < 0) return SetDbError(*lib);
        if (set == 0) return SetError(SQLITE_NOTFOUND, GoneRecordText(*lib, bookmark));
    }
    if (!transaction.Commit()) return SetDbError(*lib);
    for (const std::int64_t bookmark : bookmarks)
        if (const std::optional<std::size_t> index = IndexOfBookmark(*lib, bookmark))
            lib->deleted[*index] = deleted ? 1 : 0;
    return true;
}

bool LibraryStore::IsDeleted() const {
    const Library* lib = Current();
    return lib && lib->current > 0 && lib->deleted[static_cast<std::size_t>(lib->current - 1)] != 0;
}

// field is 1-based. With text true, only Text, Memo or DateTime fields pass; readers pass false,
// so any kind can be read.
const FieldSpec* LibraryStore::FieldOrFail(Library& lib, int field, bool text) {
    if (field < 1 || field > static_cast<int>(lib.fields.size())) {
        SetError(SQLITE_RANGE, "字段号超出范围：" + std::to_string(field));
        return nullptr;
    }
    const FieldSpec& fieldDef = lib.fields[static_cast<std::size_t>(field - 1)];
    if (text && !IsTextKind(fieldDef.kind)) {
        SetError(SQLITE_MISMATCH, "字段" + std::to_string(field) + "不是文本字段");
        return nullptr;
    }
    return &fieldDef;
}

// True when the text fits; otherwise the problem is recorded and false is returned.
bool LibraryStore::CheckWidth(const FieldSpec& fieldDef, int field, std::string_view text) {
    const std::string problem = WidthProblem(fieldDef, field, text);
    return problem.empty() || SetError(SQLITE_TOOBIG, problem);
}

// A library with 4 or more fields is treated as an element library, so 【 and 】 are refused in
// names. The name must also fit field 1's width; a 2-field template library checks text rules and
// width only.
std::string LibraryStore::NewRecordNameProblem(std::string_view name) const {
    const Library* lib = Current();
    if (!lib || lib->fields.empty()) return "没有选中的库";
    std::string problem = EntryNameProblem(name, lib->fields.size() >= 4);
    if (problem.empty()) problem = WidthProblem(lib->fields[0], 1, name);
    return problem;
}

// Positions the library at recordNumber, so every read or write given a record number also moves
// the current record.
LibraryStore::Library* LibraryStore::PrepareField(int field, int recordNumber, bool text,
                                                  const FieldSpec** fieldDef) {
    Library* lib = CurrentOrFail();
    if (!lib || !PositionAt(*lib, recordNumber)) return nullptr;
    const FieldSpec* found = FieldOrFail(*lib, field, text);
    if (!found) return nullptr;
    if (fieldDef) *fieldDef = found;
    return lib;
}

// SQLITE_DONE means the in-memory bookmark has no row any more.
bool LibraryStore::StepFieldRow(Library& lib, SqliteStatement& select, int recordNumber) {
    if (!select.Bind(1, BookmarkAt(lib, recordNumber))) return SetDbError(lib);
    const int rc = select.Step();
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE)
        return SetError(SQLITE_NOTFOUND, "记录不存在：" + std::to_string(recordNumber));
    return SetDbError(lib);
}

// Reads by explicit record number without moving current; callers must range-check it.
// m_lastOverflowBytes gets the overflow file's GB18030 size, or stays 0 when no file was read.
std::optional<std::string> LibraryStore::ReadTextAt(Library& lib, int field, int recordNumber,
                                                    bool overflow) {
    m_lastOverflowBytes = 0;
    if (!FieldOrFail(lib, field, false)) return std::nullopt;
    SqliteStatement select(lib.db, SelectFieldSql(lib.fields, field));
    if (!StepFieldRow(lib, select, recordNumber)) return std::nullopt;
    std::string value = select.ColumnText(0);
    // Without overflow, the marker itself is returned as the text.
    if (!overflow || value != kOverflowMarker) return value;
    const fs::path path = OverflowPathIn(lib.name, BookmarkAt(lib, recordNumber));
    const Result<std::string> bytes = ReadWholeFile(path.string());
    if (!bytes) {
        SetError(SQLITE_IOERR, "无法读取溢出文件：" + path.string());
        return std::nullopt;
    }
    m_lastOverflowBytes = bytes->size();
    return Gb18030ToUtf8(*bytes);
}

std::optional<std::int64_t> LibraryStore::ReadNumberAt(Library& lib, int field, int recordNumber) {
    if (!FieldOrFail(lib, field, false)) return std::nullopt;
    SqliteStatement select(lib.db, SelectFieldSql(lib.fields, field));
    if (!StepFieldRow(lib, select, recordNumber)) return std::nullopt;
    return select.ColumnInt(0);
}

std::optional<std::string> LibraryStore::ReadTextField(int field, int recordNumber, bool overflow) {
    m_lastOverflowBytes = 0;
    Library* lib = PrepareField(field, recordNumber, false, nullptr);
    if (!lib) return std::nullopt;
    return ReadTextAt(*lib, field, lib->current, overflow);
}

// byteSize is the GB18030 size of the whole value, not of the preview. For ASCII text taken in
// full, that equals the UTF-8 size and conversion is skipped. Truncated or non-ASCII text is
// converted once to measure it.
std::optional<TextPreview> LibraryStore::ReadTextPreview(int field, int recordNumber, int maxChars,
                                                         bool overflow) {
    Library* lib = PrepareField(field, recordNumber, false, nullptr);
    if (!lib) return std::nullopt;
    SqliteStatement select(lib->db, SelectFieldSql(lib->fields, field));
    if (!StepFieldRow(*lib, select, lib->current)) return std::nullopt;
    const std::string_view value = select.ColumnTextView(0);
    TextPreview preview;
    if (!overflow || value != kOverflowMarker) {
        preview.text = CharLeft(value, maxChars);
        preview.byteSize = preview.text.size() == value.size() && IsAscii(value)
                               ? value.size()
                               : Utf8ToGb18030(value).size();
        return preview;
    }
    const fs::path path = OverflowPathIn(lib->name, CurrentBookmark(*lib));
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    Result<UniqueStream> stream = OpenStream(path.string(), "rb");
    if (ec || !stream) {
        SetError(SQLITE_IOERR, "无法读取溢出文件：" + path.string());
        return std::nullopt;
    }
    // A character takes at most four GB18030 bytes; two more keep a final CR LF whole.
    std::string head(static_cast<std::size_t>(maxChars) * 4 + 2, '\0');
    // fread returns fewer bytes at end of file; the resize drops the unread zero padding. For
    // maxChars 100, up to 402 bytes are read.
    head.resize(std::fread(head.data(), 1, head.size(), stream->get()));
    // The size reported is the whole file's, not of the bytes read.
    preview.text = CharLeft(Gb18030ToUtf8(head), maxChars);
    preview.byteSize = size;
    return preview;
}

// The field is switched to the marker only after the file write succeeded.
bool LibraryStore::StoreOverflowText(Library& lib, int field, std::string_view text) {
    if (RefuseWrite()) return false;
    const std::int64_t bookmark = CurrentBookmark(lib);
    const fs::path path = OverflowFilePath(bookmark);
    MakeLibraryFolder(lib.name);
    // The file is complete on disk before the field points to it.
    if (!WriteFileAtomically(path.string(), Utf8ToGb18030(text))) {
        return SetError(SQLITE_IOERR, "无法写入溢出文件：" + path.string());
    }
    if (!UpdateField(lib, field, kOverflowMarker, bookmark)) return SetDbError(lib);
    return true;
}

// Writes need a text-kind field and must fit its width, whether the text goes to a file or not.
// Without overflow, long texts are stored in the field itself.
bool LibraryStore::WriteTextField(int field, std::string_view text, int recordNumber,
                                  bool overflow) {
    const FieldSpec* fieldDef = nullptr;
    Library* lib = PrepareField(field, recordNumber, true, &fieldDef);
    if (!lib || !CheckWidth(*fieldDef, field, text)) return false;
    if (overflow && NeedsOverflowFile(text)) {
        return StoreOverflowText(*lib, field, text);
    }
    if (!UpdateField(*lib, field, text, CurrentBookmark(*lib))) return SetDbError(*lib);
    std::error_code ignored;
    // A short value replaces any earlier long one, so its file is removed; a failed removal is
    // ignored.
    if (overflow) fs::remove(OverflowFilePath(CurrentBookmark(*lib)), ignored);
    return true;
}

// The content field is checked only when content is being written; type may be any kind, params
// must be text and fit its width.
bool LibraryStore::CheckElementFields(Library& lib, bool withContent, std::string_view params) {
    if (withContent && !FieldOrFail(lib, kElementContentField, true)) return false;
    if (!FieldOrFail(lib, kElementTypeField, false)) return false;
    const FieldSpec* paramsDef = FieldOrFail(lib, kElementParamsField, true);
    return paramsDef && CheckWidth(*paramsDef, kElementParamsField, params);
}

// First the database updates run inside the transaction, then the overflow file is replaced, then
// the commit happens and the new file is kept. If content is absent, both the content field and
// the overflow file are left untouched.
bool LibraryStore::WriteElementFields(int recordNumber, std::optional<std::string_view> content,
                                      int type, std::string_view params) {
    if (RefuseWrite()) return false;
    Library* lib = CurrentOrFail();
    if (!lib || !PositionAt(*lib, recordNumber)) return false;
    if (!CheckElementFields(*lib, content.has_value(), params)) return false;
    const std::int64_t bookmark = CurrentBookmark(*lib);
    const bool big = content && NeedsOverflowFile(*content);
    SqliteTransaction transaction(lib->db);
    if (!transaction.Began() ||
        !UpdateField(*lib, kElementTypeField, std::int64_t{type}, bookmark) ||
        !UpdateField(*lib, kElementParamsField, params, bookmark) ||
        (content &&
         !UpdateField(*lib, kElementContentField, big ? kOverflowMarker : *content, bookmark))) {
        return SetDbError(*lib);
    }
    // Declared after transaction, so on an early return it is destroyed first and puts the old
    // file back.
    std::optional<OverflowReplacement> file;
    if (big) {
        MakeLibraryFolder(lib->name);
        file.emplace(OverflowFilePath(bookmark), *content);
        if (!file->Written()) {
            return SetError(SQLITE_IOERR,
                            "无法写入溢出文件：" + OverflowFilePath(bookmark).string());
        }
    }
    if (!transaction.Commit()) return SetDbError(*lib);
    std::error_code ignored;
    if (file) {
        // Only after the commit succeeds is the replaced file dropped.
        file->Keep();
    } else if (content) {
        // The new content went into the field, so a file from an earlier long value is removed.
        fs::remove(OverflowFilePath(bookmark), ignored);
    }
    return true;
}

std::optional<std::int64_t> LibraryStore::ReadNumberField(int field, int recordNumber) {
    Library* lib = PrepareField(field, recordNumber, false, nullptr);
    if (!lib) return std::nullopt;
    return ReadNumberAt(*lib, field, lib->current);
}

bool LibraryStore::WriteIntegerField(int field, std::int64_t value, int recordNumber) {
    const FieldSpec* fieldDef = nullptr;
    Library* lib = PrepareField(field, recordNumber, false, &fieldDef);
    if (!lib) return false;
    // Int32 fields refuse values outside 32 bits, for example 3000000000; other kinds take any
    // int64.
    if (fieldDef->kind == FieldKind::Int32 && (value < INT32_MIN || value > INT32_MAX)) {
        return SetError(SQLITE_RANGE, "数值超出32位整数范围：" + std::to_string(value));
    }
    if (!UpdateField(*lib, field, value, CurrentBookmark(*lib))) return SetDbError(*lib);
    return true;
}

// Any nonzero stored value reads as true; writes store 1 or 0.
std::optional<bool> LibraryStore::ReadLogicalField(int field, int recordNumber) {
    const auto value = ReadNumberField(field, recordNumber);
    if (!value) return std::nullopt;
    return *value != 0;
}

bool LibraryStore::WriteLogicalField(int field, bool value, int recordNumber) {
    return WriteIntegerField(field, value ? 1 : 0, recordNumber);
}

std::optional<std::string> LibraryStore::ReadBytesField(int field, int recordNumber) {
    Library* lib = PrepareField(field, recordNumber, false, nullptr);
    if (!lib) return std::nullopt;
    SqliteStatement select(lib->db, SelectFieldSql(lib->fields, field));
    if (!StepFieldRow(*lib, select, lib->current)) return std::nullopt;
    return select.ColumnBlob(0);
}

bool LibraryStore::WriteBytesField(int field, std::string_view bytes, int recordNumber) {
    Library* lib = PrepareField(field, recordNumber, false, nullptr);
    if (!lib) return false;
    SqliteStatement update(lib->db, UpdateFieldSql(lib->fields, field));
    if (!update.BindBlob(1, bytes) || !update.Bind(2, CurrentBookmark(*lib)) || !update.Run()) {
        return SetDbError(*lib);
    }
    return true;
}

// Checks field 1's column in the records table. Passing 1 for includeDeleted makes the OR true, so
// deleted rows match too. A database error also returns false.
bool LibraryStore::NameExists(std::string_view name, bool includeDeleted) {
    Library* lib = CurrentOrFail();
    if (!lib) return false;
    SqliteStatement select(lib->db, "SELECT 1 FROM records WHERE " + FieldColumn(1) +
                                        " = ? AND (? OR deleted = 0) LIMIT 1");
    if (!select.Bind(1, name) || !select.Bind(2, std::int64_t{includeDeleted ? 1 : 0})) {
        return SetDbError(*lib);
    }
    const int rc = select.Step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return SetDbError(*lib);
    return rc == SQLITE_ROW;
}

// Both reads position at recordNumber, so the second read names the same record the first moved
// to. The content is read without overflow resolution unless ReadTextField's default says
// otherwise.
std::optional<TemplateRecord> LibraryStore::ReadTemplateRecord(int recordNumber) {
    auto name = ReadTextField(kTemplateNameField, recordNumber);
    auto content = name ? ReadTextField(kTemplateContentField, recordNumber) : std::nullopt;
    if (!content) return std::nullopt;
    return TemplateRecord{std::move(*name), std::move(*content)};
}

// Each read runs only if the one before it succeeded. Only content resolves an overflow file.
std::optional<ElementRecord> LibraryStore::ReadElementAt(Library& lib, int recordNumber) {
    auto name = ReadTextAt(lib, kElementNameField, recordNumber, false);
    auto content = name ? ReadTextAt(lib, kElementContentField, recordNumber, true) : std::nullopt;
    auto type = content ? ReadNumberAt(lib, kElementTypeField, recordNumber) : std::nullopt;
    auto params = type ? ReadTextAt(lib, kElementParamsField, recordNumber, false) : std::nullopt;
    if (!params) return std::nullopt;
    return ElementRecord{std::move(*name), std::move(*content), static_cast<int>(*type),
                         std::move(*params)};
}

std::optional<ElementRecord> LibraryStore::ReadElementRecord(int recordNumber) {
    Library* lib = CurrentOrFail();
    if (!lib || !PositionAt(*lib, recordNumber)) return std::nullopt;
    return ReadElementAt(*lib, lib->current);
}

// Opens the named library and reads without changing the selection or that library's current
// record. Because PositionAt is not used, 0 is refused here instead of meaning "current".
std::optional<ElementRecord> LibraryStore::ReadElementRecordIn(std::string_view library,
                                                               int recordNumber) {
    Library* lib = OpenLibrary(library);
    if (!lib) return std::nullopt;
    if (recordNumber < 1 || recordNumber > static_cast<int>(lib->bookmarks.size())) {
        SetError(SQLITE_RANGE, "记录号超出范围：" + std::to_string(recordNumber));
        return std::nullopt;
    }
    return ReadElementAt(*lib, recordNumber);
}

// fieldCount is how many leading fields are filled: 0 for a blank record, 2 for templates, 4 for
// elements. Every row is validated before anything is written. Each row becomes one records
// insert, whose rowid is its bookmark, and a matching texts insert when that table exists.
bool LibraryStore::InsertRecords(const std::vector<ElementRecord>& rows, int fieldCount,
                                 bool overflow) {
    if (RefuseWrite()) return false;
    Library* lib = CurrentOrFail();
    if (!lib) return false;
    if (static_cast<int>(lib->fields.size()) < fieldCount) {
        return SetError(SQLITE_MISMATCH, "库的字段数不符：" + lib->name);
    }
    for (const ElementRecord& row : rows) {
        if (fieldCount >= 1) {
            const std::string problem = EntryNameProblem(row.name, fieldCount >= 4);
            if (!problem.empty()) return SetError(SQLITE_CONSTRAINT, problem);
        }
        if (fieldCount >= 1 && !CheckWidth(lib->fields[0], 1, row.name)) return false;
        if (fieldCount >= 4 && !CheckWidth(lib->fields[3], 4, row.params)) return false;
    }
    std::vector<int> shortFields;
    std::vector<int> longFields;
    // Fields split by IsLongField, for example shortFields {1, 3, 4} and longFields {2} when only
    // element content is long.
    for (int field = 1; field <= fieldCount; ++field) {
        (IsLongField(lib->fields[static_cast<std::size_t>(field - 1)]) ? longFields : shortFields)
            .push_back(field);
    }
    std::vector<std::int64_t> added;
    std::vector<fs::path> written;
    // Removes the overflow files written for earlier rows, since their records are not committed.
    auto fail = [&](bool dbError) {
        if (dbError) SetDbError(*lib);
        std::error_code ignored;
        for (const fs::path& path : written) fs::remove(path, ignored);
        return false;
    };
    SqliteTransaction transaction(lib->db);
    if (!transaction.Began()) return fail(true);
    SqliteStatement insertShort(lib->db, InsertSql("records", shortFields, false));
    const bool texts = HasTextsTable(lib->fields);
    // "SELECT 1" only keeps insertLong constructible; it is never run when there is no texts
    // table.
    SqliteStatement insertLong(lib->db, texts ? InsertSql("texts", longFields, true) : "SELECT 1");
    for (const ElementRecord& row : rows) {
        // Decided per row before binding, so field 2 receives the marker instead of the text.
        const bool big = overflow && NeedsOverflowFile(row.content);
        // Values by field number, as the element layout numbers them (templates use 1 and 2).
        auto bind = [&](SqliteStatement& statement, int index, int field) {
            switch (field) {
                case 1:
                    return statement.Bind(index, row.name);
                case 2:
                    return statement.Bind(index,
                                          big ? kOverflowMarker : std::string_view(row.content));
                case 3:
                    return statement.Bind(index, std::int64_t{row.type});
                // Field 4, the element parameters.
                default:
                    return statement.Bind(index, row.params);
            }
        };
        insertShort.Reset();
        bool ok = true;
        for (std::size_t i = 0; i < shortFields.size(); ++i) {
            ok = ok && bind(insertShort, static_cast<int>(i + 1), shortFields[i]);
        }
        if (!ok || !insertShort.Run()) return fail(true);
        // This rowid is the bookmark: the key of the texts row and the name of the overflow file.
        added.push_back(sqlite3_last_insert_rowid(lib->db));
        if (texts) {
            insertLong.Reset();
            ok = insertLong.Bind(1, added.back());
            for (std::size_t i = 0; i < longFields.size(); ++i) {
                ok = ok && bind(insertLong, static_cast<int>(i + 2), longFields[i]);
            }
            if (!ok || !insertLong.Run()) return fail(true);
        }
        if (!big) continue;
        const fs::path path = OverflowFilePath(added.back());
        MakeLibraryFolder(lib->name);
        if (!WriteFileAtomically(path.string(), Utf8ToGb18030(row.content))) {
            SetError(SQLITE_IOERR, "无法写入溢出文件：" + path.string());
            return fail(false);
        }
        written.push_back(path);
    }
    if (!transaction.Commit()) return fail(true);
    // New records go to the end of the order and the last one becomes current; an empty row list
    // leaves current as it was.
    lib->bookmarks.insert(lib->bookmarks.end(), added.begin(), added.end());
    lib->deleted.resize(lib->bookmarks.size(), 0);
    if (!added.empty()) lib->current = static_cast<int>(lib->bookmarks.size());
    return true;
}

bool LibraryStore::AddTemplateRecords(const std::vector<TemplateRecord>& records) {
    std::vector<ElementRecord> rows;
    rows.reserve(records.size());
    for (const TemplateRecord& record : records)
        rows.push_back({record.name, record.content, 0, {}});
    return InsertRecords(rows, 2, false);
}

bool LibraryStore::AddElementRecords(const std::vector<ElementRecord>& records) {
    return InsertRecords(records, 4, true);
}

// All or nothing; the record numbers are checked inside the transaction and current does not move.
// Content gets no width check and no overflow file. An empty list returns true without opening a
// transaction.
bool LibraryStore::WriteTemplateContents(const std::vector<std::pair<int, std::string>>& contents) {
    if (RefuseWrite()) return false;
    Library* lib = CurrentOrFail();
    if (!lib || !FieldOrFail(*lib, kTemplateContentField, true)) return false;
    if (contents.empty()) return true;
    SqliteTransaction transaction(lib->db);
    if (!transaction.Began()) return SetDbError(*lib);
    SqliteStatement update(lib->db, UpdateFieldSql(lib->fields, kTemplateContentField));
    for (const auto& [record, text] : contents) {
        if (record < 1 || record > static_cast<int>(lib->bookmarks.size())) {
            return SetError(SQLITE_RANGE, "记录号超出范围：" + std::to_string(record));
        }
        update.Reset();
        if (!update.Bind(1, std::string_view(text)) || !update.Bind(2, BookmarkAt(*lib, record)) ||
            !update.Run()) {
            return SetDbError(*lib);
        }
    }
    if (!transaction.Commit()) return SetDbError(*lib);
    return true;
}

bool LibraryStore::AddTemplateRecord(const TemplateRecord& record) {
    return AddTemplateRecords({record});
}

bool LibraryStore::AddElementRecord(const ElementRecord& record) {
    return AddElementRecords({record});
}

// Lists every record, including deleted ones, in bookmark order. The name is left empty when field
// 1 lives in the texts table. The type is read only when field 3 is a numeric field in records.
std::optional<std::vector<RecordSummary>> LibraryStore::ListRecords() {
    Library* lib = CurrentOrFail();
    if (!lib) return std::nullopt;
    const bool withType =
        lib->fields.size() >= 3 && !IsTextKind(lib->fields[2].kind) && !IsLongField(lib->fields[2]);
    const bool nameShort = !IsLongField(lib->fields[0]);
    SqliteStatement select(lib->db, "SELECT bookmark, deleted, " +
                                        (nameShort ? FieldColumn(1) : std::string("''")) +
                                        (withType ? ", " + FieldColumn(3) : std::string()) +
                                        " FROM records ORDER BY bookmark");
    if (!select.Ok()) {
        SetDbError(*lib);
        return std::nullopt;
    }
    std::vector<RecordSummary> records;
    records.reserve(lib->bookmarks.size());
    int rc = 0;
    while ((rc = select.Step()) == SQLITE_ROW) {
        RecordSummary& record = records.emplace_back();
        // Numbered 1, 2, … in row order, which matches the positions in the ascending bookmarks
        // vector.
        record.recordNumber = static_cast<int>(records.size());
        record.bookmark = select.ColumnInt(0);
        record.deleted = select.ColumnInt(1) != 0;
        record.name = select.ColumnTextView(2);
        record.type = withType ? static_cast<int>(select.ColumnInt(3)) : 0;
    }
    if (rc != SQLITE_DONE) {
        SetDbError(*lib);
        return std::nullopt;
    }
    return records;
}

}  // namespace proseloom
