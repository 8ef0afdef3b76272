#include "FormulaBuiltins.h"

#include "Cell.h"
#include "DateTimeUtils.h"
#include "FormulaEvaluator.h"
#include "FormulaFunctions.h"

#include <QDate>
#include <algorithm>
#include <cmath>
#include <optional>

namespace kvp::formula {

namespace {

using Ctx = FunctionContext;
using P = ParamKind;

// ---- parameter helpers: each sets the function's error and gives none when the parameter fails

bool arity(Ctx& c, int min, int max) {
    if (c.paramCount() >= min && (max < 0 || c.paramCount() <= max)) return true;
    c.setError(ErrorCode::Value);
    return false;
}

// The value when it is no error; otherwise none, with the error set as the function's result.
std::optional<Value> checked(Ctx& c, const Value& v) {
    if (!v.isError()) return v;
    c.setValue(v);
    return std::nullopt;
}

std::optional<double> number(Ctx& c, int i, std::optional<double> missing = std::nullopt) {
    if (missing && c.isMissing(i)) return missing;
    const auto v = checked(c, c.toNumber(c.value(i)));
    return v ? std::optional<double>(v->asNumber()) : std::nullopt;
}

std::optional<QString> text(Ctx& c, int i) {
    const auto v = checked(c, c.toText(c.value(i)));
    return v ? std::optional<QString>(v->asText()) : std::nullopt;
}

std::optional<bool> boolean(Ctx& c, int i) {
    const auto v = checked(c, c.toBoolean(c.value(i)));
    return v ? std::optional<bool>(v->asBoolean()) : std::nullopt;
}

void setNumber(Ctx& c, double v) { c.setValue(std::isfinite(v) ? Value::number(v) : Value::error(ErrorCode::Num)); }

// A number as a position or count, kept within int so that any size converts safely.
int toIndex(double v) { return static_cast<int>(std::clamp(std::trunc(v), -1e9, 1e9)); }

bool isMulti(const Value& v) { return v.kind() == Value::Kind::Range || v.kind() == Value::Kind::Array; }

// The first value of a parameter, for the tests that look at one value (errors, blanks).
Value probe(Ctx& c, int i) {
    const Value raw = c.array(i);
    if (raw.kind() == Value::Kind::Range && (raw.asRange().rows() > 1 || raw.asRange().columns() > 1))
        return c.at(raw, 0, 0);
    return c.evaluator().scalar(raw);
}

double roundHalfAway(double v) { return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); }

// Rounds on the 15-digit decimal form, so that 2.675 rounds as written.
double roundTo(double v, double digits, int mode) {
    const double scale = std::pow(10.0, std::trunc(digits));
    const double scaled = QString::number(v * scale, 'g', 15).toDouble();
    double r = mode == 0 ? roundHalfAway(scaled) : mode > 0 ? (scaled < 0 ? -std::ceil(-scaled) : std::ceil(scaled))
                                                            : std::trunc(scaled);
    return r / scale;
}

// ---- registration

class Builder {
public:
    explicit Builder(FunctionRegistry& r) : r_(r) {}
    void add(const char* name, std::vector<ParamKind> params, FunctionBody body, ResultKind result = ResultKind::Value) {
        r_.registerFunction({QString::fromLatin1(name), ++token_, result, std::move(params), std::move(body)});
    }
    // A function of one number.
    void math(const char* name, double (*f)(double), bool (*valid)(double) = nullptr) {
        add(name, {P::Value}, [f, valid](Ctx& c) {
            if (!arity(c, 1, 1)) return;
            if (auto x = number(c, 0)) {
                if (valid && !valid(*x)) return c.setError(ErrorCode::Num);
                setNumber(c, f(*x));
            }
        });
    }
    // A test of one value.
    void is(const char* name, bool (*test)(const Value&)) {
        add(name, {P::Value}, [test](Ctx& c) {
            if (arity(c, 1, 1)) c.setValue(Value::boolean(test(probe(c, 0))));
        });
    }
    // A function of one text giving a text.
    void text1(const char* name, QString (*f)(const QString&)) {
        add(name, {P::Value}, [f](Ctx& c) {
            if (!arity(c, 1, 1)) return;
            if (auto t = text(c, 0)) c.setValue(Value::text(f(*t)));
        });
    }
    // A part of a date-time.
    void datePart(const char* name, int (*part)(const DateTimeParts&)) {
        add(name, {P::Value}, [part](Ctx& c) {
            if (!arity(c, 1, 1)) return;
            if (auto x = number(c, 0)) {
                DateTimeParts parts;
                if (*x < 0 || !TryDecodeDateTime(*x, parts)) return c.setError(ErrorCode::Num);
                c.setValue(Value::number(part(parts)));
            }
        });
    }

private:
    FunctionRegistry& r_;
    int token_ = 0;
};

// Walks every parameter: values of ranges and arrays, and values written directly (which are
// converted); stops at the first error, which becomes the result.
struct Aggregate {
    double sum = 0, product = 1, min = INFINITY, max = -INFINITY;
    int64_t count = 0;
    bool failed = false;
};

Aggregate aggregate(Ctx& c, bool directTextCounts = true) {
    Aggregate a;
    auto take = [&](double v) {
        a.sum += v;
        a.product *= v;
        a.min = std::min(a.min, v);
        a.max = std::max(a.max, v);
        ++a.count;
    };
    for (int i = 0; i < c.paramCount() && !a.failed; ++i) {
        const Value raw = c.array(i);
        if (isMulti(raw)) {
            c.forEach(raw, [&](const Value& v) {
                if (v.isError()) {
                    c.setValue(v);
                    a.failed = true;
                    return false;
                }
                if (v.isNumeric()) take(v.asNumber());
                return true;
            });
            continue;
        }
        const Value v = c.evaluator().scalar(raw);
        if (v.isEmpty() && c.isMissing(i)) continue;
        const Value n = c.toNumber(v);
        if (v.isError() || (n.isError() && directTextCounts)) {
            c.setValue(v.isError() ? v : n);
            a.failed = true;
        } else if (!n.isError()) {
            take(n.asNumber());
        }
    }
    return a;
}

void registerLogical(Builder& b) {
    b.add("IF", {P::Value, P::OptionalValue, P::OptionalValue}, [](Ctx& c) {
        if (!arity(c, 1, 3)) return;
        const auto condition = boolean(c, 0);
        if (!condition) return;
        const int branch = *condition ? 1 : 2;
        if (branch >= c.paramCount()) return c.setValue(Value::boolean(false));
        c.setValue(c.isMissing(branch) ? Value::number(0) : c.array(branch));
    });
    auto logical = [](int mode) {
        return [mode](Ctx& c) {
            if (!arity(c, 1, -1)) return;
            int seen = 0, trues = 0;
            for (int i = 0; i < c.paramCount(); ++i) {
                const Value raw = c.array(i);
                Value failure;
                c.forEach(isMulti(raw) ? raw : c.evaluator().scalar(raw), [&](const Value& v) {
                    if (v.isError()) {
                        failure = v;
                        return false;
                    }
                    if (v.isEmpty() || (isMulti(raw) && v.kind() == Value::Kind::Text)) return true;
                    const Value t = c.toBoolean(v);
                    if (t.isError()) {
                        failure = t;
                        return false;
                    }
                    ++seen;
                    trues += t.asBoolean() ? 1 : 0;
                    return true;
                });
                if (failure.isError()) return c.setValue(failure);
            }
            if (seen == 0) return c.setError(ErrorCode::Value);
            const bool result = mode == 0 ? trues == seen : mode == 1 ? trues > 0 : trues % 2 == 1;
            c.setValue(Value::boolean(result));
        };
    };
    b.add("AND", {P::Unlimited}, logical(0));
    b.add("OR", {P::Unlimited}, logical(1));
    b.add("XOR", {P::Unlimited}, logical(2));
    b.add("NOT", {P::Value}, [](Ctx& c) {
        if (!arity(c, 1, 1)) return;
        if (auto v = boolean(c, 0)) c.setValue(Value::boolean(!*v));
    });
    b.add("TRUE", {}, [](Ctx& c) { c.setValue(Value::boolean(true)); });
    b.add("FALSE", {}, [](Ctx& c) { c.setValue(Value::boolean(false)); });
    auto fallback = [](bool onlyNA) {
        return [onlyNA](Ctx& c) {
            if (!arity(c, 2, 2)) return;
            const ErrorCode e = probe(c, 0).errorCode();
            const bool replace = onlyNA ? e == ErrorCode::NA : e != ErrorCode::None;
            c.setValue(c.array(replace ? 1 : 0));
        };
    };
    b.add("IFERROR", {P::Value, P::Value}, fallback(false));
    b.add("IFNA", {P::Value, P::Value}, fallback(true));
}

void registerInformation(Builder& b) {
    b.is("ISNA", [](const Value& v) { return v.errorCode() == ErrorCode::NA; });
    b.is("ISERROR", [](const Value& v) { return v.isError(); });
    b.is("ISERR", [](const Value& v) { return v.isError() && v.errorCode() != ErrorCode::NA; });
    b.is("ISBLANK", [](const Value& v) { return v.isEmpty(); });
    b.is("ISNUMBER", [](const Value& v) { return v.isNumeric(); });
    b.is("ISTEXT", [](const Value& v) { return v.kind() == Value::Kind::Text; });
    b.is("ISNONTEXT", [](const Value& v) { return v.kind() != Value::Kind::Text; });
    b.is("ISLOGICAL", [](const Value& v) { return v.kind() == Value::Kind::Boolean; });
    auto parity = [](int rest) {
        return [rest](Ctx& c) {
            if (!arity(c, 1, 1)) return;
            if (auto x = number(c, 0)) c.setValue(Value::boolean(std::abs(std::fmod(std::trunc(*x), 2.0)) == rest));
        };
    };
    b.add("ISEVEN", {P::Value}, parity(0));
    b.add("ISODD", {P::Value}, parity(1));
    b.add("NA", {}, [](Ctx& c) { c.setError(ErrorCode::NA); });
    b.add("ERROR.TYPE", {P::Value}, [](Ctx& c) {
        if (!arity(c, 1, 1)) return;
        const ErrorCode e = probe(c, 0).errorCode();
        c.setValue(e == ErrorCode::None ? Value::error(ErrorCode::NA) : Value::number(static_cast<int>(e)));
    });
    b.add("N", {P::Value}, [](Ctx& c) {
        if (!arity(c, 1, 1)) return;
        const Value v = c.value(0);
        c.setValue(v.isError() ? v : v.isNumeric() ? Value::number(v.asNumber())
                                    : v.kind() == Value::Kind::Boolean ? Value::number(v.asBoolean()) : Value::number(0));
    });
    b.add("T", {P::Value}, [](Ctx& c) {
        if (!arity(c, 1, 1)) return;
        const Value v = c.value(0);
        c.setValue(v.isError() || v.kind() == Value::Kind::Text ? v : Value::text(QString()));
    });
}

void registerText(Builder& b) {
    b.add("CONCATENATE", {P::Unlimited}, [](Ctx& c) {
        QString result;
        for (int i = 0; i < c.paramCount(); ++i) {
            const auto t = text(c, i);
            if (!t) return;
            result += *t;
        }
        c.setValue(Value::text(result));
    });
    b.add("LEN", {P::Value}, [](Ctx& c) {
        if (!arity(c, 1, 1)) return;
        if (auto t = text(c, 0)) c.setValue(Value::number(static_cast<double>(t->size())));
    });
    auto side = [](bool left) {
        return [left](Ctx& c) {
            if (!arity(c, 1, 2)) return;
            const auto t = text(c, 0);
            const auto n = t ? number(c, 1, 1.0) : std::nullopt;
            if (!n) return;
            if (*n < 0) return c.setError(ErrorCode::Value);
            const qsizetype k = static_cast<qsizetype>(std::min<double>(*n, static_cast<double>(t->size())));
            c.setValue(Value::text(left ? t->left(k) : t->right(k)));
        };
    };
    b.add("LEFT", {P::Value, P::OptionalValue}, side(true));
    b.add("RIGHT", {P::Value, P::OptionalValue}, side(false));
    b.add("MID", {P::Value, P::Value, P::Value}, [](Ctx& c) {
        if (!arity(c, 3, 3)) return;
        const auto t = text(c, 0);
        const auto start = t ? number(c, 1) : std::nullopt;
        const auto n = start ? number(c, 2) : std::nullopt;
        if (!n) return;
        if (*start < 1 || *n < 0) return c.setError(ErrorCode::Value);
        if (*start > static_cast<double>(t->size())) return c.setValue(Value::text(QString()));
        c.setValue(Value::text(t->mid(static_cast<qsizetype>(*start) - 1,
                                      static_cast<qsizetype>(std::min<double>(*n, static_cast<double>(t->size()))))));
    });
    b.text1("UPPER", [](const QString& t) { return t.toUpper(); });
    b.text1("LOWER", [](const QString& t) { return t.toLower(); });
    b.text1("PROPER", [](const QString& t) {
        QString r = t.toLower();
        for (qsizetype i = 0; i < r.size(); ++i)
            if (r[i].isLetter() && (i == 0 || !r[i - 1].isLetter())) r[i] = r[i].toUpper();
        return r;
    });
    b.text1("TRIM", [](const QString& t) {
        QString r;
        for (QChar ch : t.trimmed())
            if (ch != u' ' || !r.endsWith(u' ')) r += ch;
        return r;
    });
    b.text1("CLEAN", [](const QString& t) {
        QString r;
        for (QChar ch : t)
            if (ch.unicode() >= 32) r += ch;
        return r;
    });
    b.add("SUBSTITUTE", {P::Value, P::Value, P::Value, P::OptionalValue}, [](Ctx& c) {
        if (!arity(c, 3, 4)) return;
        const auto t = text(c, 0);
        const auto from = t ? text(c, 1) : std::nullopt;
        const auto to = from ? text(c, 2) : std::nullopt;
        const auto instance = to ? number(c, 3, 0.0) : std::nullopt;
        if (!instance) return;
        if (from->isEmpty()) return c.setValue(Value::text(*t));
        if (*instance == 0) return c.setValue(Value::text(QString(*t).replace(*from, *to)));
        if (*instance < 1) return c.setError(ErrorCode::Value);
        qsizetype at = -1;
        for (int k = 0; k < *instance; ++k) {
            at = t->indexOf(*from, at + 1);
            if (at < 0) return c.setValue(Value::text(*t));
        }
        c.setValue(Value::text(QString(*t).replace(at, from->size(), *to)));
    });
    b.add("REPLACE", {P::Value, P::Value, P::Value, P::Value}, [](Ctx& c) {
        if (!arity(c, 4, 4)) return;
        const auto t = text(c, 0);
        const auto start = t ? number(c, 1) : std::nullopt;
        const auto n = start ? number(c, 2) : std::nullopt;
        const auto with = n ? text(c, 3) : std::nullopt;
        if (!with) return;
        if (*start < 1 || *n < 0) return c.setError(ErrorCode::Value);
        const qsizetype from = static_cast<qsizetype>(std::min<double>(*start - 1, static_cast<double>(t->size())));
        const qsizetype count = static_cast<qsizetype>(std::min<double>(*n, static_cast<double>(t->size())));
        c.setValue(Value::text(QString(*t).replace(from, count, *with)));
    });
    auto finder = [](Qt::CaseSensitivity cs) {
        return [cs](Ctx& c) {
            if (!arity(c, 2, 3)) return;
            const auto what = text(c, 0);
            const auto within = what ? text(c, 1) : std::nullopt;
            const auto start = within ? number(c, 2, 1.0) : std::nullopt;
            if (!start) return;
            if (*start < 1 || *start > static_cast<double>(within->size()) + 1) return c.setError(ErrorCode::Value);
            const qsizetype at = within->indexOf(*what, static_cast<qsizetype>(*start) - 1, cs);
            c.setValue(at < 0 ? Value::error(ErrorCode::Value) : Value::number(static_cast<double>(at + 1)));
        };
    };
    b.add("FIND", {P::Value, P::Value, P::OptionalValue}, finder(Qt::CaseSensitive));
    b.add("SEARCH", {P::Value, P::Value, P::OptionalValue}, finder(Qt::CaseInsensitive));
    b.add("REPT", {P::Value, P::Value}, [](Ctx& c) {
        if (!arity(c, 2, 2)) return;
        const auto t = text(c, 0);
        const auto n = t ? number(c, 1) : std::nullopt;
        if (!n) return;
        if (*n < 0 || *n * static_cast<double>(t->size()) > 32767) return c.setError(ErrorCode::Value);
        c.setValue(Value::text(t->repeated(static_cast<qsizetype>(*n))));
    });
    b.add("EXACT", {P::Value, P::Value}, [](Ctx& c) {
        if (!arity(c, 2, 2)) return;
        const auto a = text(c, 0);
        const auto z = a ? text(c, 1) : std::nullopt;
        if (z) c.setValue(Value::boolean(*a == *z));
    });
    b.add("VALUE", {P::Value}, [](Ctx& c) {
        if (!arity(c, 1, 1)) return;
        const Value v = c.value(0);
        c.setValue(v.kind() == Value::Kind::Boolean ? Value::error(ErrorCode::Value) : c.toNumber(v));
    });
    b.add("CHAR", {P::Value}, [](Ctx& c) {
        if (!arity(c, 1, 1)) return;
        if (auto n = number(c, 0)) {
            if (*n < 1 || *n > 65535) return c.setError(ErrorCode::Value);
            c.setValue(Value::text(QString(QChar(static_cast<char16_t>(*n)))));
        }
    });
    b.add("CODE", {P::Value}, [](Ctx& c) {
        if (!arity(c, 1, 1)) return;
        if (auto t = text(c, 0)) c.setValue(t->isEmpty() ? Value::error(ErrorCode::Value) : Value::number(t->at(0).unicode()));
    });
}

void registerMath(Builder& b) {
    b.math("ABS", [](double x) { return std::abs(x); });
    b.math("SIGN", [](double x) { return x > 0 ? 1.0 : x < 0 ? -1.0 : 0.0; });
    b.math("SQRT", [](double x) { return std::sqrt(x); }, [](double x) { return x >= 0; });
    b.math("INT", [](double x) { return std::floor(x); });
    b.math("EXP", [](double x) { return std::exp(x); });
    b.math("LN", [](double x) { return std::log(x); }, [](double x) { return x > 0; });
    b.math("LOG10", [](double x) { return std::log10(x); }, [](double x) { return x > 0; });
    b.add("PI", {}, [](Ctx& c) { c.setValue(Value::number(M_PI)); });
    b.add("LOG", {P::Value, P::OptionalValue}, [](Ctx& c) {
        if (!arity(c, 1, 2)) return;
        const auto x = number(c, 0);
        const auto base = x ? number(c, 1, 10.0) : std::nullopt;
        if (!base) return;
        if (*x <= 0 || *base <= 0) return c.setError(ErrorCode::Num);
        if (*base == 1) return c.setError(ErrorCode::DivByZero);
        setNumber(c, std::log(*x) / std::log(*base));
    });
    auto two = [](double (*f)(double, double, ErrorCode&), double defaultSecond, bool optional) {
        return [=](Ctx& c) {
            if (!arity(c, optional ? 1 : 2, 2)) return;
            const auto x = number(c, 0);
            const auto y = x ? number(c, 1, optional ? std::optional<double>(defaultSecond) : std::nullopt) : std::nullopt;
            if (!y) return;
            ErrorCode e = ErrorCode::None;
            const double r = f(*x, *y, e);
            if (e != ErrorCode::None) return c.setError(e);
            setNumber(c, r);
        };
    };
    b.add("POWER", {P::Value, P::Value}, two([](double x, double y, ErrorCode& e) {
              if (x == 0 && y <= 0) e = y == 0 ? ErrorCode::Num : ErrorCode::DivByZero;
              return std::pow(x, y);
          }, 0, false));
    b.add("MOD", {P::Value, P::Value}, two([](double x, double y, ErrorCode& e) {
              if (y == 0) e = ErrorCode::DivByZero;
              return x - y * std::floor(x / y);
          }, 0, false));
    b.add("ROUND", {P::Value, P::Value}, two([](double x, double d, ErrorCode&) { return roundTo(x, d, 0); }, 0, false));
    b.add("ROUNDUP", {P::Value, P::Value}, two([](double x, double d, ErrorCode&) { return roundTo(x, d, 1); }, 0, false));
    b.add("ROUNDDOWN", {P::Value, P::Value}, two([](double x, double d, ErrorCode&) { return roundTo(x, d, -1); }, 0, false));
    b.add("TRUNC", {P::Value, P::OptionalValue}, two([](double x, double d, ErrorCode&) { return roundTo(x, d, -1); }, 0, true));
    b.add("CEILING", {P::Value, P::Value}, two([](double x, double s, ErrorCode& e) {
              if (s == 0) return 0.0;
              if (x > 0 && s < 0) e = ErrorCode::Num;
              return std::ceil(x / s) * s;
          }, 1, false));
    b.add("FLOOR", {P::Value, P::Value}, two([](double x, double s, ErrorCode& e) {
              if (s == 0) e = ErrorCode::DivByZero;
              if (x > 0 && s < 0) e = ErrorCode::Num;
              return std::floor(x / s) * s;
          }, 1, false));
    auto fold = [](double (*pick)(const Aggregate&), bool needsValues) {
        return [=](Ctx& c) {
            const Aggregate a = aggregate(c);
            if (a.failed) return;
            if (needsValues && a.count == 0) return c.setError(ErrorCode::DivByZero);
            setNumber(c, pick(a));
        };
    };
    b.add("SUM", {P::Unlimited}, fold([](const Aggregate& a) { return a.sum; }, false));
    b.add("PRODUCT", {P::Unlimited}, fold([](const Aggregate& a) { return a.count ? a.product : 0; }, false));
    b.add("AVERAGE", {P::Unlimited}, fold([](const Aggregate& a) { return a.sum / a.count; }, true));
    b.add("MIN", {P::Unlimited}, fold([](const Aggregate& a) { return a.count ? a.min : 0; }, false));
    b.add("MAX", {P::Unlimited}, fold([](const Aggregate& a) { return a.count ? a.max : 0; }, false));
    b.add("COUNT", {P::Unlimited}, [](Ctx& c) {
        int count = 0;
        for (int i = 0; i < c.paramCount(); ++i) {
            const Value raw = c.array(i);
            c.forEach(isMulti(raw) ? raw : c.evaluator().scalar(raw), [&](const Value& v) {
                if (v.isNumeric() || (!isMulti(raw) && !v.isEmpty() && !c.toNumber(v).isError())) ++count;
                return true;
            });
        }
        c.setValue(Value::number(count));
    });
    b.add("COUNTA", {P::Unlimited}, [](Ctx& c) {
        int count = 0;
        for (int i = 0; i < c.paramCount(); ++i) {
            const Value raw = c.array(i);
            c.forEach(isMulti(raw) ? raw : c.evaluator().scalar(raw), [&](const Value& v) {
                count += v.isEmpty() ? 0 : 1;
                return true;
            });
        }
        c.setValue(Value::number(count));
    });
    b.add("COUNTBLANK", {P::Array}, [](Ctx& c) {
        if (!arity(c, 1, 1)) return;
        const Value raw = c.array(0);
        double filled = 0;
        c.forEach(raw, [&](const Value& v) {
            filled += v.isEmpty() || (v.kind() == Value::Kind::Text && v.asText().isEmpty()) ? 0 : 1;
            return true;
        });
        c.setValue(Value::number(static_cast<double>(c.rows(raw)) * c.columns(raw) - filled));
    });
}

void registerLookup(Builder& b) {
    b.add("INDIRECT", {P::Value, P::OptionalValue}, [](Ctx& c) {
        if (!arity(c, 1, 2)) return;
        const auto t = text(c, 0);
        if (!t) return;
        const auto range = c.evaluator().readReference(t->trimmed());
        c.setValue(range ? Value::range(*range) : Value::error(ErrorCode::Ref));
    });
    b.add("INDEX", {P::Array, P::Value, P::OptionalValue}, [](Ctx& c) {
        if (!arity(c, 2, 3)) return;
        const Value source = c.array(0);
        if (source.isError()) return c.setValue(source);
        auto row = number(c, 1);
        auto column = row ? number(c, 2, 1.0) : std::nullopt;
        if (!column) return;
        if (c.paramCount() == 2 && c.rows(source) == 1) std::swap(*row, *column);
        const int r = toIndex(*row) - 1, k = toIndex(*column) - 1;
        if (r < 0 || k < 0 || r >= c.rows(source) || k >= c.columns(source)) return c.setError(ErrorCode::Ref);
        if (source.kind() == Value::Kind::Range) {
            RangeRef one = source.asRange();
            one.row1 = one.row2 = one.row1 + r;
            one.column1 = one.column2 = one.column1 + k;
            return c.setValue(Value::range(one));
        }
        c.setValue(c.at(source, r, k));
    });
    b.add("MATCH", {P::Value, P::Array, P::OptionalValue}, [](Ctx& c) {
        if (!arity(c, 2, 3)) return;
        const Value wanted = c.value(0);
        if (wanted.isError()) return c.setValue(wanted);
        const Value list = c.array(1);
        const auto type = number(c, 2, 1.0);
        if (!type) return;
        const bool vertical = c.columns(list) == 1;
        if (!vertical && c.rows(list) != 1) return c.setError(ErrorCode::NA);
        const int n = vertical ? c.rows(list) : c.columns(list);
        int found = -1;
        for (int i = 0; i < n; ++i) {
            const Value v = vertical ? c.at(list, i, 0) : c.at(list, 0, i);
            if (v.isEmpty()) continue;
            const int cmp = c.evaluator().compare(v, wanted);
            if (*type == 0) {
                if (cmp == 0 && !v.isError()) { found = i; break; }
            } else if ((*type > 0 && cmp > 0) || (*type < 0 && cmp < 0)) {
                break;
            } else {
                found = i;
            }
        }
        c.setValue(found < 0 ? Value::error(ErrorCode::NA) : Value::number(found + 1));
    });
    b.add("VLOOKUP", {P::Value, P::Array, P::Value, P::OptionalValue}, [](Ctx& c) {
        if (!arity(c, 3, 4)) return;
        const Value wanted = c.value(0);
        if (wanted.isError()) return c.setValue(wanted);
        const Value table = c.array(1);
        const auto column = number(c, 2);
        if (!column) return;
        bool approximate = true;
        if (!c.isMissing(3)) {
            const auto a = boolean(c, 3);
            if (!a) return;
            approximate = *a;
        }
        if (*column < 1) return c.setError(ErrorCode::Value);
        if (*column > c.columns(table)) return c.setError(ErrorCode::Ref);
        int found = -1;
        for (int i = 0; i < c.rows(table); ++i) {
            const Value v = c.at(table, i, 0);
            if (v.isEmpty()) continue;
            const int cmp = c.evaluator().compare(v, wanted);
            if (!approximate) {
                if (cmp == 0) { found = i; break; }
            } else if (cmp > 0) {
                break;
            } else {
                found = i;
            }
        }
        c.setValue(found < 0 ? Value::error(ErrorCode::NA) : c.at(table, found, toIndex(*column) - 1));
    });
    auto dimension = [](bool rows) {
        return [rows](Ctx& c) {
            if (!arity(c, 1, 1)) return;
            const Value v = c.array(0);
            if (v.isError()) return c.setValue(v);
            c.setValue(Value::number(rows ? c.rows(v) : c.columns(v)));
        };
    };
    b.add("ROWS", {P::Array}, dimension(true));
    b.add("COLUMNS", {P::Array}, dimension(false));
    auto position = [](bool row) {
        return [row](Ctx& c) {
            if (!arity(c, 0, 1)) return;
            if (c.paramCount() == 0 || c.isMissing(0))
                return c.setValue(Value::number((row ? c.cell().row() : c.cell().column()) + 1));
            const Value v = c.array(0);
            if (v.kind() != Value::Kind::Range) return c.setError(v.isError() ? v.errorCode() : ErrorCode::Value);
            c.setValue(Value::number((row ? v.asRange().row1 : v.asRange().column1) + 1));
        };
    };
    b.add("ROW", {P::OptionalValue}, position(true));
    b.add("COLUMN", {P::OptionalValue}, position(false));
    b.add("CHOOSE", {P::Value, P::Unlimited}, [](Ctx& c) {
        if (!arity(c, 2, -1)) return;
        if (auto i = number(c, 0)) {
            const int k = toIndex(*i);
            if (k < 1 || k >= c.paramCount()) return c.setError(ErrorCode::Value);
            c.setValue(c.array(k));
        }
    });
}

void registerDateTime(Builder& b) {
    b.add("DATE", {P::Value, P::Value, P::Value}, [](Ctx& c) {
        if (!arity(c, 3, 3)) return;
        const auto y = number(c, 0);
        const auto m = y ? number(c, 1) : std::nullopt;
        const auto d = m ? number(c, 2) : std::nullopt;
        if (!d) return;
        const double year = std::trunc(*y) < 1900 ? std::trunc(*y) + 1900 : std::trunc(*y);
        if (year < 1900 || year > 9999 || std::abs(*m) > 120000 || std::abs(*d) > 3e6) return c.setError(ErrorCode::Num);
        const QDate date = QDate(static_cast<int>(year), 1, 1)
                               .addMonths(static_cast<int>(std::trunc(*m)) - 1)
                               .addDays(static_cast<qint64>(std::trunc(*d)) - 1);
        if (!date.isValid()) return c.setError(ErrorCode::Num);
        c.setValue(Value::number(static_cast<double>(QDate(1899, 12, 30).daysTo(date))));
    });
    b.add("TIME", {P::Value, P::Value, P::Value}, [](Ctx& c) {
        if (!arity(c, 3, 3)) return;
        const auto h = number(c, 0);
        const auto m = h ? number(c, 1) : std::nullopt;
        const auto s = m ? number(c, 2) : std::nullopt;
        if (!s) return;
        const double seconds = std::trunc(*h) * 3600 + std::trunc(*m) * 60 + std::trunc(*s);
        if (seconds < 0) return c.setError(ErrorCode::Num);
        setNumber(c, std::fmod(seconds, 86400.0) / 86400.0);
    });
    b.datePart("YEAR", [](const DateTimeParts& p) { return p.year; });
    b.datePart("MONTH", [](const DateTimeParts& p) { return p.month; });
    b.datePart("DAY", [](const DateTimeParts& p) { return p.day; });
    b.datePart("HOUR", [](const DateTimeParts& p) { return p.hour; });
    b.datePart("MINUTE", [](const DateTimeParts& p) { return p.minute; });
    b.datePart("SECOND", [](const DateTimeParts& p) { return p.second; });
    b.add("NOW", {}, [](Ctx& c) { c.setValue(Value::number(Now())); });
    b.add("TODAY", {}, [](Ctx& c) { c.setValue(Value::number(std::floor(Now()))); });
    b.add("WEEKDAY", {P::Value, P::OptionalValue}, [](Ctx& c) {
        if (!arity(c, 1, 2)) return;
        const auto x = number(c, 0);
        const auto type = x ? number(c, 1, 1.0) : std::nullopt;
        if (!type) return;
        if (*x < 0) return c.setError(ErrorCode::Num);
        const int sunday0 = static_cast<int>(std::fmod(std::floor(*x) + 6, 7.0));  // day 0 was a Saturday
        const int t = toIndex(*type);
        if (t == 1) return c.setValue(Value::number(sunday0 + 1));
        if (t == 2) return c.setValue(Value::number((sunday0 + 6) % 7 + 1));
        if (t == 3) return c.setValue(Value::number((sunday0 + 6) % 7));
        c.setError(ErrorCode::Num);
    });
    b.add("DATEVALUE", {P::Value}, [](Ctx& c) {
        if (!arity(c, 1, 1)) return;
        if (auto t = text(c, 0)) {
            const auto d = c.locale().readDate(*t);
            c.setValue(d ? Value::number(std::floor(*d)) : Value::error(ErrorCode::Value));
        }
    });
}

}  // namespace

void registerBuiltinFunctions(FunctionRegistry& registry) {
    Builder b(registry);
    registerLogical(b);
    registerInformation(b);
    registerText(b);
    registerMath(b);
    registerLookup(b);
    registerDateTime(b);
}

}  // namespace kvp::formula
