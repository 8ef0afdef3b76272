#pragma once
#include "Cell.h"

#include <QString>
#include <functional>
#include <map>
#include <unordered_map>
#include <memory>
#include <vector>

namespace kvp::formula {

class Workbook;

// A named sheet of cells, stored sparsely column by column.
class Sheet {
public:
    Sheet(Workbook& workbook, QString name);
    ~Sheet();

    Workbook& workbook() const { return *workbook_; }
    const QString& name() const { return name_; }

    // The cell at (row, column), 0-based; null when there is none.
    Cell* findCell(int row, int column) const;
    // The cell at (row, column), created when missing; null outside the sheet.
    Cell* cell(int row, int column);
    void deleteCell(int row, int column);
    // Clears the cells of a column from its last cell to its first; deletes nothing.
    void clearColumn(int column);
    // The cells of a column, first to last.
    std::vector<Cell*> columnCells(int column) const;
    // Deletes every cell.
    void deleteAllCells();

    // Calls `visit` for every existing cell inside the rectangle, column by column.
    void forEachCell(int row1, int column1, int row2, int column2, const std::function<void(Cell&)>& visit) const;

private:
    Workbook* workbook_;
    QString name_;
    static uint64_t key(int row, int column) {
        return static_cast<uint64_t>(static_cast<uint32_t>(column)) << 32 | static_cast<uint32_t>(row);
    }
    // Cells in order for walks and ranges, and hashed for the lookups every reference makes.
    std::map<int, std::map<int, std::unique_ptr<Cell>>> columns_;
    std::unordered_map<uint64_t, Cell*> index_;
};

}  // namespace kvp::formula
