/*
 * Keeps the recorded frames in a queue and serves them to a Qt view as text, colours and a block
 * index. Append adds new records at the end and Trim then drops the oldest, so the queue stays
 * within the caller's limit. Only the record and its block index are stored; the texts and the
 * decoding are worked out whenever the view asks for a cell. Every change to the queue is wrapped
 * in the model's begin and end calls, which attached views need to stay in step.
 */
#include "monitor/FrameTableModel.h"

#include "lang/Language.h"

#include <QColor>
#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <algorithm>
#include <iterator>

#include "link/exchange/FrameDecode.h"

namespace hb27 {
namespace {
// This file's words, for the translations.
struct FrameTableModelWords {
    Q_DECLARE_TR_FUNCTIONS(FrameTableModelWords)
};
}  // namespace
namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// The frames' words in the language of the run.
const FrameWords& RunWords() {
    // Fetched on first use and kept until the program ends, so a later change of language does not
    // reach these words.
    static const FrameWords words = InstalledFrameWords();
    return words;
}

int BlockIndex(const FrameRecord& record) {
    // Matched by name against FrameBlocks; a frame whose name is not in the list gets -1.
    const std::string name = FrameBlockName(record);
    for (std::size_t i = 0; i < std::size(FrameBlocks); ++i) {
        if (name == FrameBlocks[i].name) return static_cast<int>(i);
    }
    return -1;
}

// A frame that went wrong: no reply, a bad or short one, an exception, bytes nobody asked for.
bool Failed(const FrameRecord& record, const DecodedFrame& d) {
    // Any one of these is enough. An incomplete record counts only when it is a reply.
    return record.direction == FrameDirection::Missing ||
           record.direction == FrameDirection::PortFailed ||
           record.direction == FrameDirection::LineLost ||
           record.direction == FrameDirection::Stray || d.crc == CrcState::Bad || d.isShort ||
           d.exception != 0 || d.extraBytes > 0 || d.otherAddress ||
           (record.direction == FrameDirection::Reply && !record.complete);
}

}  // namespace

int FrameTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int FrameTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Columns;
}

QVariant FrameTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    const FrameRecord& r = row.record;
    switch (role) {
        case BlockRole:
            return row.block;
        case Qt::DisplayRole:
        // The tooltip repeats the cell's text, so a long frame can be read even where the column
        // cuts it.
        case Qt::ToolTipRole:
            switch (index.column()) {
                case TimeColumn:
                    return Q(FrameTimeText(r));
                case DirectionColumn:
                    return Q(FrameDirectionText(r, RunWords()));
                case LineColumn:
                    return Q(FrameLineText(r));
                case BytesColumn:
                    return Q(FrameHexText(r));
                case DecodedColumn:
                    return Q(DecodeFrame(r, RunWords()).text);
            }
            return {};
        case Qt::ForegroundRole:
            if (index.column() == DirectionColumn || index.column() == DecodedColumn) {
                // Decoded without the run's words, as only the flags matter here. Failure is
                // tested first, so a request with a bad CRC is red and not blue.
                if (Failed(r, DecodeFrame(r))) return QColor(0xB0, 0x00, 0x20);
                if (r.direction == FrameDirection::Request) return QColor(0x00, 0x40, 0x90);
            }
            return {};
        default:
            return {};
    }
}

QVariant FrameTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case TimeColumn:
            return FrameTableModelWords::tr("Hora");
        case DirectionColumn:
            return FrameTableModelWords::tr("Sentido");
        case LineColumn:
            return FrameTableModelWords::tr("Línea");
        case BytesColumn:
            return FrameTableModelWords::tr("Bytes");
        case DecodedColumn:
            return FrameTableModelWords::tr("Contenido");
    }
    return {};
}

void FrameTableModel::Append(std::vector<FrameRecord> records, int limit) {
    // An empty batch would announce a range that ends before it starts. It also leaves without
    // trimming.
    if (records.empty()) return;
    const int first = rowCount();
    // Both ends are inclusive: 3 records after 100 rows are announced as 100 to 102.
    beginInsertRows({}, first, first + static_cast<int>(records.size()) - 1);
    for (FrameRecord& r : records) {
        // Worked out before the record is moved from in the next line.
        const int block = BlockIndex(r);
        rows_.push_back(Row{std::move(r), block});
    }
    endInsertRows();
    // After endInsertRows, because the removal is a change of its own; the table may exceed the
    // limit for a moment.
    Trim(limit);
}

void FrameTableModel::Trim(int limit) {
    // A limit of 0 or less counts as 1, so the newest frame stays. With 103 rows and a limit of
    // 100, rows 0 to 2 go.
    const int over = rowCount() - std::max(limit, 1);
    if (over <= 0) return;
    beginRemoveRows({}, 0, over - 1);
    rows_.erase(rows_.begin(), rows_.begin() + over);
    endRemoveRows();
}

void FrameTableModel::Clear() {
    beginResetModel();
    rows_.clear();
    endResetModel();
}

}  // namespace hb27
