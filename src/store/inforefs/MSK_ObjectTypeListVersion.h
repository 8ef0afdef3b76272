#pragma once
// The home organization's definition time stamp as this process last read or wrote it. A model
// is current while the store's stamp still equals it; another process writing definitions
// moves the store's stamp on.

#include "MSK_BaseClasses.h"

inline constexpr int32_t ObjectTypeVersionMismatch = 178;

class TskObjectTypeListVersion : public TKernObject {
public:
    explicit TskObjectTypeListVersion(TskMeshvaultConnection* AMeshvaultConnection);

    QString GetMessageClassCode() const override { return QStringLiteral("SK_OTLV"); }

    // The store's stamps (dbo.SK_GOTWDT) become the held ones; no row: both undefined.
    int32_t Read();
    // True without a home organization; otherwise whether the store's stamps equal the held ones.
    int32_t IsCurrent(bool& AIsCurrent);
    int32_t DynamicGeneratedValueIsCurrent(bool& AIsCurrent);
    // dbo.SK_SOTWDT; the written stamp is held once WriteSucceeded confirms the write.
    int32_t Write(const TskMeshvaultDateTime& ADateTime, bool ADynamicGeneratedValuesChanged);
    void WriteSucceeded();

    const TskHomeOrganizationDefinitionTimeStamp& TimeStamp() const { return FTimeStamp; }

private:
    int32_t ReadStored(TskHomeOrganizationDefinitionTimeStamp& ATimeStamp);
    int32_t Compare(bool& AIsCurrent, bool AOnlyDynamic);

    TskHomeOrganizationDefinitionTimeStamp FTimeStamp;
    TskHomeOrganizationDefinitionTimeStamp FLastWrittenTimeStamp;
};
