#pragma once
#include "FormulaLocale.h"
#include "Sheet.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <list>
#include <memory>
#include <vector>

namespace kvp::formula {

// A workbook: named sheets, the locale it parses and formats with, and the calculation of its
// formulas. Automatic calculation is off at creation; `calculate` recomputes every formula.
// One thread uses a workbook at a time.
class Workbook {
public:
    // The locale of a Windows locale id; an unknown id (-1) takes the calling thread's locale.
    explicit Workbook(int localeId = -1);
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // ---- locale
    int localeId() const { return locale_.localeId; }
    void setLocaleId(int localeId);
    const FormulaLocale& locale() const { return locale_; }
    // Any characters, such as U+001D and U+001E for a locale-independent form; set them back
    // with the locale's own to restore.
    void setDecimalSeparator(QChar separator) { locale_.format.DecimalSeparator = separator; }
    void setListSeparator(QChar separator) { locale_.format.ListSeparator = separator; }

    // ---- sheets, found by name in any letter case
    Sheet& addSheet(const QString& name);
    Sheet* sheet(const QString& name) const;
    int sheetCount() const { return static_cast<int>(sheets_.size()); }
    Sheet& sheetAt(int index) const { return *sheets_.at(static_cast<size_t>(index)); }
    void removeSheet(const QString& name);
    // Removes every sheet and defined name.
    void clear();

    // ---- defined names
    void addDefinedName(const QString& name, const QString& reference);
    const QMap<QString, QString>& definedNames() const { return definedNames_; }
    void clearDefinedNames() { definedNames_.clear(); }

    // ---- formulas and values
    // The cells holding formulas, in the order the formulas were written.
    std::vector<Cell*> formulaCells() const { return {formulas_.begin(), formulas_.end()}; }
    // Parses "=..." with this workbook's separators and judges it (#NAME? for an unknown
    // function or name, #REF! for an unknown sheet); throws ParseError.
    ParsedFormula parseFormula(const QString& text) const;
    // A text read as a value: number, short date, TRUE/FALSE, error literal, else text.
    Value parseValue(const QString& text) const;
    // Numbers in general form with the locale's separator, booleans as TRUE and FALSE.
    QString generalText(const Value& value) const;

    // ---- calculation
    bool automaticCalculation() const { return automatic_; }
    void setAutomaticCalculation(bool on) { automatic_ = on; }
    // Inside nested begin/end update, automatic calculation waits for the last end.
    void beginUpdate() { ++updates_; }
    void endUpdate();
    // Recomputes every formula, the formula cells a formula reads first. Throws
    // CircularReferenceError when a cell is met again while it is being evaluated.
    void calculate();
    // With automatic calculation on and outside updates: calculates when anything changed.
    void ensureCalculated();

    // Sheet lookup by upper-case name (as references keep it).
    Sheet* sheetByKey(const QString& key) const { return sheetsByKey_.value(key); }
    uint64_t generation() const { return generation_; }

private:
    friend class Cell;
    void changed() { dirty_ = true; }
    void addFormula(Cell& cell);
    void removeFormula(Cell& cell);
    void calculateFrom(Cell& start);

    FormulaLocale locale_;
    std::vector<std::unique_ptr<Sheet>> sheets_;
    QHash<QString, Sheet*> sheetsByKey_;
    QMap<QString, QString> definedNames_;
    std::list<Cell*> formulas_;
    bool automatic_ = false;
    bool dirty_ = false;
    bool calculating_ = false;
    int updates_ = 0;
    uint64_t generation_ = 1;
};

}  // namespace kvp::formula
