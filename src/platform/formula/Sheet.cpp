#include "Sheet.h"

namespace kvp::formula {

Sheet::Sheet(Workbook& workbook, QString name) : workbook_(&workbook), name_(std::move(name)) {}

Sheet::~Sheet() = default;

Cell* Sheet::findCell(int row, int column) const {
    const auto found = index_.find(key(row, column));
    return found == index_.end() ? nullptr : found->second;
}

Cell* Sheet::cell(int row, int column) {
    if (row < 0 || column < 0 || row >= kMaxRows || column >= kMaxColumns) return nullptr;
    if (Cell* existing = findCell(row, column)) return existing;
    auto& slot = columns_[column][row];
    slot = std::make_unique<Cell>(*this, row, column);
    index_.emplace(key(row, column), slot.get());
    return slot.get();
}

void Sheet::deleteCell(int row, int column) {
    const auto c = columns_.find(column);
    if (c == columns_.end()) return;
    index_.erase(key(row, column));
    c->second.erase(row);
    if (c->second.empty()) columns_.erase(c);
}

void Sheet::clearColumn(int column) {
    const auto c = columns_.find(column);
    if (c == columns_.end()) return;
    for (auto r = c->second.rbegin(); r != c->second.rend(); ++r) r->second->clear();
}

std::vector<Cell*> Sheet::columnCells(int column) const {
    std::vector<Cell*> result;
    const auto c = columns_.find(column);
    if (c != columns_.end())
        for (const auto& [row, cell] : c->second) result.push_back(cell.get());
    return result;
}

void Sheet::deleteAllCells() {
    index_.clear();
    columns_.clear();
}

void Sheet::forEachCell(int row1, int column1, int row2, int column2, const std::function<void(Cell&)>& visit) const {
    for (auto c = columns_.lower_bound(column1); c != columns_.end() && c->first <= column2; ++c)
        for (auto r = c->second.lower_bound(row1); r != c->second.end() && r->first <= row2; ++r) visit(*r->second);
}

}  // namespace kvp::formula
