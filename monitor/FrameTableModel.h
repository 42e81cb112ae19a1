#pragma once
// The monitor's table: the frames, oldest first, with their columns and colours.

#include <QAbstractTableModel>
#include <deque>
#include <vector>

#include "link/exchange/FrameObserver.h"

namespace hb27 {

// The frames, oldest first, as the table shows them.
class FrameTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { TimeColumn, DirectionColumn, LineColumn, BytesColumn, DecodedColumn, Columns };
    static constexpr int BlockRole = Qt::UserRole;  // index into FrameBlocks, -1 for none

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Adds records at the end, then drops the oldest beyond `limit`.
    void Append(std::vector<FrameRecord> records, int limit);
    void Trim(int limit);
    void Clear();
    const FrameRecord& Record(int row) const { return rows_[static_cast<std::size_t>(row)].record; }

private:
    struct Row {
        FrameRecord record;
        int block;
    };
    std::deque<Row> rows_;
};

}  // namespace hb27
