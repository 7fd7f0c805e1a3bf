/*
 * Holds the listed files in a deque and presents them to Qt views as a flat list. Rows are
 * appended in batches, found by raw name, renamed, or removed one at a time or all in one reset.
 * Each change is wrapped in the matching begin/end calls or dataChanged, so attached views stay in
 * step. Views only ever see the display text; the raw name stays for file work.
 */
#include "gui/viewer/file_list_model.h"

#include <QThreadPool>
#include <algorithm>
#include <memory>

namespace proseloom {

int FileListModel::rowCount(const QModelIndex& parent) const {
    // A list model has no children, so any valid parent has zero rows.
    return parent.isValid() ? 0 : static_cast<int>(m_files.size());
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
    // Rejects stale or out-of-range indexes before At, which indexes the deque without a check.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return QString::fromStdString(At(index.row()).display);
    return {};
}

void FileListModel::Clear() {
    beginResetModel();
    // The old rows move into a shared owner and m_files is emptied before endResetModel, so views
    // see zero rows. Above 10000 rows the last owner is handed to the thread pool; smaller lists
    // are freed when `old` leaves scope.
    auto old = std::make_shared<std::deque<ListedFile>>(std::move(m_files));
    m_files = {};
    endResetModel();
    // Freeing a million names takes longer than the window may wait.
    if (old->size() > 10000) QThreadPool::globalInstance()->start([old]() mutable { old.reset(); });
}

void FileListModel::Append(std::vector<ListedFile>&& batch) {
    // An empty batch would announce the inverted range (first, first - 1), so it returns before
    // any signal.
    if (batch.empty()) return;
    const int first = rowCount();
    // Example: with 5 rows and a batch of 3, rows 5 to 7 are announced.
    beginInsertRows({}, first, first + static_cast<int>(batch.size()) - 1);
    m_files.insert(m_files.end(), std::make_move_iterator(batch.begin()),
                   std::make_move_iterator(batch.end()));
    endInsertRows();
}

int FileListModel::RowOf(const std::string& name) const {
    // Linear scan on the raw bytes, not the display text; when names repeat, the first match wins.
    const auto found = std::find_if(m_files.begin(), m_files.end(),
                                    [&name](const ListedFile& file) { return file.name == name; });
    return found == m_files.end() ? -1 : static_cast<int>(found - m_files.begin());
}

void FileListModel::RemoveRow(int row) {
    beginRemoveRows({}, row, row);
    m_files.erase(m_files.begin() + row);
    endRemoveRows();
}

void FileListModel::Rename(int row, const std::string& name) {
    ListedFile& file = m_files[static_cast<size_t>(row)];
    file.name = name;
    // The display text is recomputed from the new raw name so the two never disagree.
    file.display = DisplayNameOf(name);
    emit dataChanged(index(row), index(row));
}

void FileListModel::RemoveRows(const std::vector<bool>& removed) {
    beginResetModel();
    size_t kept = 0;
    for (size_t i = 0; i < m_files.size(); ++i)
        if (i >= removed.size() || !removed[i]) m_files[kept++] = std::move(m_files[i]);
    m_files.resize(kept);
    endResetModel();
}

}  // namespace proseloom
