#include "MLK_FilterObjectValues.h"

int32_t TlkFilterObjectValues::Get(int32_t AProperty, QVariant& AValue) const
{
    const auto it = FValues.find(AProperty);
    if (it == FValues.end() || !it->second.isValid())
        return ObjectPropertyValueNotAvailable;
    AValue = it->second;
    return 1;
}

bool IsActiveRecordState(TdbRecordState AState)
{
    return AState == drsNew || AState == drsSync || AState == drsChanged;
}
