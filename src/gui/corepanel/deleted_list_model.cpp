/*
 * A table model of deleted entries whose four columns follow the order of the Column enum and of
 * the header names. Name and library come straight from each entry. Size and preview come from a
 * summary that the Reader makes the first time a row is asked for, and that summary is kept in
 * m_summaries. That vector stays the same length and order as m_entries. SetEntries and RemoveRows
 * both reset the model, so views drop every index, and no cached summary is ever left beside the
 * wrong entry.
 */
#include "gui/corepanel/deleted_list_model.h"

namespace proseloom {

namespace {

// kColumnCount is both the column count and the number of names kHeaders must hold, so a new
// column needs a new header in the same place.
enum Column { kName, kLibrary, kSize, kPreview, kColumnCount };

}  // namespace

DeletedListModel::DeletedListModel(Reader reader, QObject* parent)
    : QAbstractTableModel(parent), m_reader(std::move(reader)) {}

void DeletedListModel::SetEntries(std::vector<DeletedEntry> entries) {
    beginResetModel();
    m_entries = std::move(entries);
    // Every cached summary is dropped, so the Reader runs again for each row the view shows next.
    m_summaries.assign(m_entries.size(), std::nullopt);
    endResetModel();
}

void DeletedListModel::RemoveRows(std::vector<int> rows) {
    if (rows.empty()) return;
    // One reset instead of one removal per row: restoring 10,000 rows must not move the rest
    // 10,000 times.
    std::vector<bool> gone(m_entries.size(), false);
    // Rows out of range are ignored, and a repeated row only sets the same flag again.
    for (int row : rows)
        if (row >= 0 && row < rowCount()) gone[row] = true;
    beginResetModel();
    std::size_t kept = 0;
    // Kept entries slide down in order and carry their cached summaries with them; e.g. removing
    // {2, 0, 2} from five rows keeps old rows 1, 3 and 4 as rows 0, 1 and 2, so kept ends at 3.
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (gone[i]) continue;
        m_entries[kept] = std::move(m_entries[i]);
        m_summaries[kept] = std::move(m_summaries[i]);
        ++kept;
    }
    m_entries.resize(kept);
    m_summaries.resize(kept);
    endResetModel();
}

int DeletedListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

int DeletedListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

const DeletedSummary& DeletedListModel::Summary(int row) const {
    // The cache is mutable so that a const data call can fill it; row must be in range, which data
    // checks before calling.
    std::optional<DeletedSummary>& summary = m_summaries[row];
    if (!summary) summary = m_reader(m_entries[row]);
    return *summary;
}

QVariant DeletedListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    // Only display and tooltip get a value, so any other role asked of any column gets an empty
    // QVariant.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    const DeletedEntry& entry = m_entries[index.row()];
    switch (index.column()) {
        case kName:
            return QString::fromStdString(entry.name);
        case kLibrary:
            return QString::fromStdString(entry.libraryName);
        case kSize:
            return Summary(index.row()).size;
        case kPreview: {
            // One line in the cell; the tooltip keeps the breaks.
            const QString preview = Summary(index.row()).preview;
            if (role == Qt::ToolTipRole) return preview;
            return QString(preview).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        }
        default:
            return {};
    }
}

QVariant DeletedListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const kHeaders[] = {"名称", "所在库", "长度", "内容预览"};
    // A section past the last column, or a negative one, gets no header instead of reading past
    // kHeaders.
    if (section < 0 || section >= kColumnCount) return {};
    return QString::fromUtf8(kHeaders[section]);
}

}  // namespace proseloom
