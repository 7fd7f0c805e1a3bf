#pragma once

#include <QAbstractListModel>
#include <deque>
#include <vector>

#include "core/viewer/file_list.h"

namespace proseloom {

// The listed files as a model, so a million of them show without a widget item each. Each keeps
// its name's raw bytes: a GBK name from an archive must still rename and delete.
class FileListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Empties the list; a large list is freed off the window's thread.
    void Clear();
    // Adds a batch at the end (the listing hands them over in order).
    void Append(std::vector<ListedFile>&& batch);
    const ListedFile& At(int row) const { return m_files[static_cast<size_t>(row)]; }
    // The row of the raw name, or -1.
    int RowOf(const std::string& name) const;
    void RemoveRow(int row);
    void Rename(int row, const std::string& name);
    // Drops every row whose flag is set, in one reset.
    void RemoveRows(const std::vector<bool>& removed);

private:
    std::deque<ListedFile> m_files;  // grows without moving what it holds
};

}  // namespace proseloom
