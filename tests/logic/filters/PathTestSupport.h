#pragma once
// Link steps of paths made of fixed (source, target) pairs, and a type model that knows the
// forward link of reverse-link steps.
#include "MLK_Path.h"

#include <QPair>

#include <map>
#include <vector>

namespace kvtest {

// A step over the given link pairs of birthbase 1 (source identifier, target identifier).
class TStepDouble : public IlkLink {
public:
    TStepDouble(int32_t AProperty, uint8_t ADirection, std::vector<QPair<int, int>> APairs = {})
        : Property{1, AProperty}, Dir(ADirection), Pairs(std::move(APairs))
    {
    }
    std::unique_ptr<IlkLink> Clone() const override { return std::make_unique<TStepDouble>(*this); }
    TskObjectKey Key() const override { return StepKey; }
    TdbRecordState RecordState() const override { return State; }
    TskObjectTypePropertyKey PropertyKey() const override { return Property; }
    uint8_t Direction() const override { return Dir; }
    int32_t Level() const override { return StepLevel; }
    TskObjectTypeKey ObjectTypeKey() const override { return Type; }
    bool IsBasedOnReverseLink() const override { return Reverse; }
    TskObjectTypeKey FromObjectTypeKey() const override { return From; }
    QString AliasName(int32_t AId) const override { return QStringLiteral("A%1").arg(AId); }
    QString SQL(const TskObjectKey&, const TskObjectPropertyValueDateTime&, int32_t ASequence) const override
    {
        if (NoSQL)
            return QString();
        if (Pairs.empty())
            return QStringLiteral("SQL of %1:%2 seq %3").arg(Property.Birthbase).arg(Property.Identifier).arg(ASequence);
        QStringList rows;
        for (const auto& [source, target] : Pairs)
            rows << QStringLiteral("SELECT 1 AS SRC_BB, %1 AS SRC_ID, 1 AS TGT_BB, %2 AS TGT_ID, %3 AS SEQ_ID, 0 AS TGT_DAT,"
                                   " 0 AS TGT_TIM, 0 AS TGT_ORDR")
                        .arg(source).arg(target).arg(ASequence);
        return rows.join(QStringLiteral(" UNION ALL "));
    }
    bool IsSameLink(const IlkLink& AStep) const override
    {
        return MatchKeys(AStep.PropertyKey(), Property) && AStep.Direction() == Dir;
    }
    void SetIgnoreSecurity(bool AIgnore) override { IgnoreSecurity = AIgnore; }
    int32_t HasRightToView(const TskObjectKey&) const override { return Right; }

    TskObjectTypePropertyKey Property;
    uint8_t Dir;
    std::vector<QPair<int, int>> Pairs;
    TskObjectKey StepKey = TskObjectKey::Create(-1, -1);
    TdbRecordState State = drsNew;
    int32_t StepLevel = 0;
    TskObjectTypeKey Type{0, 1, 40};
    TskObjectTypeKey From{0, 1, 41};
    bool Reverse = false;
    bool NoSQL = false;
    bool IgnoreSecurity = false;
    int32_t Right = 1;
};

class TPathContextDouble : public IlkPathContext {
public:
    bool IsKnownObjectType(const TskObjectTypeKey& AKey) override { return AKey.Identifier == 41; }
    bool ForwardLinkProperty(const TskObjectTypeKey&, const TskObjectTypePropertyKey& AReverse, TskObjectTypePropertyKey& AForward,
                             TskObjectTypeKey& AType) override
    {
        const auto it = Forward.find(AReverse.Identifier);
        if (it == Forward.end())
            return false;
        AForward = {1, it->second};
        AType = {0, 1, 42};
        return true;
    }
    std::unique_ptr<IlkLink> CreateStep(const TskObjectTypePropertyKey& AProperty, const TskObjectTypeKey& AType,
                                            uint8_t ADirection, bool AIgnoreSecurity) override
    {
        auto step = std::make_unique<TStepDouble>(AProperty.Identifier, ADirection, PairsOf[AProperty.Identifier]);
        step->Type = AType;
        step->IgnoreSecurity = AIgnoreSecurity;
        return step;
    }
    std::map<int32_t, int32_t> Forward{{50, 10}};  // reverse property 1:50 is the forward link 1:10
    std::map<int32_t, std::vector<QPair<int, int>>> PairsOf;
};

}  // namespace kvtest
