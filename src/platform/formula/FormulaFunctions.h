#pragma once
#include "FormulaLocale.h"
#include "FormulaValue.h"

#include <QHash>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <shared_mutex>
#include <vector>

namespace kvp::formula {

class Cell;
class Evaluator;
class Workbook;
struct Node;

enum class ParamKind : uint8_t { Value, Array, Unlimited, OptionalValue };
enum class ResultKind : uint8_t { Value, Array };

// What a function sees of its call: its workbook, its parameters, evaluated only when read
// (errors come back as error values), and the result it sets.
class FunctionContext {
public:
    FunctionContext(Evaluator& evaluator, const Node& call);

    Workbook& workbook() const;
    const FormulaLocale& locale() const;
    int paramCount() const;
    // True when the parameter is left out (an empty place between separators, or past the end).
    bool isMissing(int index) const;
    // The parameter as one value: a range gives the cell in the formula's row or column (else
    // #VALUE!), an array its first element.
    Value value(int index);
    // The parameter as written: a range, an array or a single value.
    Value array(int index);

    // Dimensions and elements of a range, an array or a single value (one row, one column).
    int rows(const Value& v) const;
    int columns(const Value& v) const;
    Value at(const Value& v, int row, int column);
    // Every value of a range (its existing cells), an array or a single value; `visit` returns
    // false to stop.
    void forEach(const Value& v, const std::function<bool(const Value&)>& visit);

    // Conversions by the spreadsheet rules; an error stays an error.
    Value toNumber(const Value& v) const;
    Value toText(const Value& v) const;
    Value toBoolean(const Value& v) const;

    void setValue(Value v) { result_ = std::move(v); }
    // A vertical array; no values give one empty row.
    void setArray(std::vector<Value> rows) { result_ = Value::verticalArray(std::move(rows)); }
    void setError(ErrorCode code) { result_ = Value::error(code); }
    const Value& result() const { return result_; }

    Evaluator& evaluator() const { return *evaluator_; }
    // The cell whose formula calls the function.
    const Cell& cell() const;

private:
    Evaluator* evaluator_;
    const Node* call_;
    Value result_;
};

using FunctionBody = std::function<void(FunctionContext&)>;

struct FunctionDef {
    QString name;  // as formulas write it, upper case
    int tokenId = 0;
    ResultKind result = ResultKind::Value;
    std::vector<ParamKind> params;
    FunctionBody body;
};

// The process-wide function registry. Lookups may run on many threads at once; registering a
// name again replaces its entry, built-in ones included.
class FunctionRegistry {
public:
    static FunctionRegistry& instance();

    void registerFunction(FunctionDef def);
    std::shared_ptr<const FunctionDef> find(const QString& name) const;
    // Grows with every registration, so that parsed calls know when to look again.
    uint64_t generation() const { return generation_.load(std::memory_order_acquire); }
    std::vector<QString> names() const;

private:
    FunctionRegistry();
    mutable std::shared_mutex mutex_;
    QHash<QString, std::shared_ptr<const FunctionDef>> functions_;
    std::atomic<uint64_t> generation_{1};
};

}  // namespace kvp::formula
