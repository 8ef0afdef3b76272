#include "MLK_Links.h"

void TlkLinks::Assign(const TlkLinks& ASource)
{
    if (&ASource == this)
        return;
    FItems.clear();
    for (const auto& link : ASource.FItems)
        FItems.push_back(link->Clone());
}

TdbRecordState TlkLinks::RecordState() const
{
    for (const auto& link : FItems)
        if (link->RecordState() != drsSync)
            return drsChanged;
    return drsSync;
}
