// Fuzz target: the syntax string of a date rule's value, as read from the store, and the same
// text as a rule's literal. The first line is the syntax string; a second line, when given, is
// today's day number. Any text either raises the conversion error or gives a value whose
// syntax string reads back to itself and whose dates are computed without a hang; its literal
// never holds a raw line break.
#include "MLK_RuleValue.h"

#include "MSK_SqlLiteral.h"

#include "Exception.h"

#include <cstdint>
#include <cstdlib>

namespace {

class TFixedSource : public IlkRuleValueSource {
public:
    explicit TFixedSource(double AToday) : FToday(AToday) {}
    double CurrentDateTimeUTC() override { return FToday; }
    double UTCToLocal(double AUTC) override { return AUTC; }
    QString SystemText(int32_t) override { return QStringLiteral("a,b,\"c d\""); }
    QString ShortDateFormat() override { return QStringLiteral("yyyy-mm-dd"); }

private:
    double FToday;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString literal = SqlTextLiteral(input);
    if (literal.contains(QLatin1Char('\r')) || literal.contains(QLatin1Char('\n')))
        std::abort();
    const QStringList lines = input.split(QLatin1Char('\n'));
    bool dayGiven = false;
    const int today = lines.size() > 1 ? lines[1].trimmed().toInt(&dayGiven) : 0;
    // Days the calendar can show (year 100 to 9999), as the store holds them.
    const double day = dayGiven && today > -657434 && today < 2958465 ? today : 46000;
    TlkRuleValue value(std::make_shared<TFixedSource>(day + 0.5));
    try {
        value.SetSyntaxString(lines.front());
    } catch (const kvp::FormatError&) {
        return 0;
    }
    const QString syntax = value.SyntaxString();
    if (value.DateOperator != RuleValueUnset) {
        TlkRuleValue again(std::make_shared<TFixedSource>(day + 0.5));
        again.SetSyntaxString(syntax);
        if (again.SyntaxString() != syntax)
            std::abort();
    }
    for (int op = 0; op < 23; ++op)
        (void)value.GetDateTime(uint8_t(op));
    (void)value.GetBeginDateTime();
    (void)value.GetEndDateTime();
    (void)value.DisplayString();
    return 0;
}
