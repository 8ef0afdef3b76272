#pragma once
// The stored values of a filter part (field, ordered resource) by system property identifier,
// with the store's answers: 1 and the value, or 20 ("Object Property Value Not Available.")
// when the property holds none. The parts read and write them here until they stand on the
// stored object of the object model.
#include "MSK_BaseClasses.h"
#include "MSK_Globals.h"
#include "MSK_ObjectPropertyList.h"

#include <QVariant>

#include <map>

class TlkFilterObjectValues {
public:
    // 1 with the value, 20 when the property holds none (AValue unchanged).
    int32_t Get(int32_t AProperty, QVariant& AValue) const;
    void Set(int32_t AProperty, const QVariant& AValue) { FValues[AProperty] = AValue; }
    void Remove(int32_t AProperty) { FValues.erase(AProperty); }
    const std::map<int32_t, QVariant>& Values() const { return FValues; }

    TskObjectKey Key = TskObjectKey::Create(-1, -1);
    TdbRecordState State = drsNew;

private:
    std::map<int32_t, QVariant> FValues;
};

// New, in sync or changed.
bool IsActiveRecordState(TdbRecordState AState);
