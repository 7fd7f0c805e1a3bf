#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "core/library/library_store.h"

namespace proseloom {

// What the list shows of an entry's content besides its name and library.
struct DeletedSummary {
    QString size;     // "1.5 KB"
    QString preview;  // the first 500 characters
};

// The rows of 恢复已删除的: 名称, 所在库, 长度, 内容预览. Contents are read only for the rows the
// view asks for, so a list of 10,000 entries shows at once.
class DeletedListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using Reader = std::function<DeletedSummary(const DeletedEntry&)>;

    DeletedListModel(Reader reader, QObject* parent = nullptr);

    void SetEntries(std::vector<DeletedEntry> entries);
    const std::vector<DeletedEntry>& Entries() const { return m_entries; }
    const DeletedEntry& Entry(int row) const { return m_entries[row]; }
    // Removes the rows (any order, repeats allowed).
    void RemoveRows(std::vector<int> rows);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const DeletedSummary& Summary(int row) const;

    Reader m_reader;
    std::vector<DeletedEntry> m_entries;
    mutable std::vector<std::optional<DeletedSummary>> m_summaries;
};

}  // namespace proseloom
