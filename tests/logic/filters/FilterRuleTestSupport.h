#pragma once
// A session double for filter rules: properties of one result type with their kinds,
// indexed-view names and settings, a fixed local time offset and a store clock fixed at noon
// UTC of one day.
#include "MLK_FilterRule.h"

#include "WriteQueueTestSupport.h"

#include <QDate>

#include <map>

namespace kvtest {

inline const TskObjectTypeKey RuleResultType{0, 7, 300};

inline int32_t DayOf(int AYear, int AMonth, int ADay)
{
    return int32_t(QDate(1899, 12, 30).daysTo(QDate(AYear, AMonth, ADay)));
}

class TFixedDaySource : public IlkRuleValueSource {
public:
    explicit TFixedDaySource(int32_t AToday) : FToday(AToday) {}
    double CurrentDateTimeUTC() override { return FToday + 0.5; }
    double UTCToLocal(double AUTC) override { return AUTC; }
    QString SystemText(int32_t) override { return QString(); }
    int32_t FToday;
};

class TRuleContextDouble : public IlkFilterRuleContext {
public:
    TRuleContextDouble() : Source(std::make_shared<TFixedDaySource>(DayOf(2026, 12, 18))) {}

    // A property of the result type, its view alias "OPV_IX_0_<id>_7_1".
    TlkRulePropertyInfo& AddProperty(int32_t AId, uint8_t AKind)
    {
        TlkRulePropertyInfo& info = Properties[AId];
        info.Kind = AKind;
        info.IndexedViewName = QStringLiteral("OPV_IX_0_%1_7_1").arg(AId);
        return info;
    }

    bool RuleProperty(const TskObjectTypeKey& AResultOTKey, const TskObjectTypePropertyKey& AKey,
                      TlkRulePropertyInfo& AInfo) override
    {
        const auto it = Properties.find(AKey.Identifier);
        if (AResultOTKey.Identifier != RuleResultType.Identifier || AKey.Birthbase != 0 || it == Properties.end())
            return false;
        AInfo = it->second;
        return true;
    }
    double LocalTimeOffset() override { return Offset; }
    std::shared_ptr<IlkRuleValueSource> RuleValueSource() override { return Source; }
    int32_t CanViewObjectTypeProperty(const TskObjectKey&, const TskObjectTypeKey&, const TskObjectTypePropertyKey&) override
    {
        return ViewAnswer;
    }

    std::map<int32_t, TlkRulePropertyInfo> Properties;
    double Offset = 0.125;
    std::shared_ptr<TFixedDaySource> Source;
    int32_t ViewAnswer = 1;
};

}  // namespace kvtest
