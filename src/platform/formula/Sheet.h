#pragma once
#include "Cell.h"

#include <QString>
#include <functional>
#include <map>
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
    std::map<int, std::map<int, std::unique_ptr<Cell>>> columns_;
};

}  // namespace kvp::formula
