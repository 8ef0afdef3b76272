#pragma once
// The id filter that the captions of a type without caption property are composed from: the
// filter subsystem builds it (internal, filter type 2, no show-all without ids, one field of the
// type for the app key, the keys as its ids) and runs it into a dataset with its column
// metadata. Until that subsystem registers its executor, the session asks this interface.

#include "MSK_Globals.h"
#include "MSK_MeshvaultDatasets.h"

#include <QList>
#include <QStringList>
#include <cstdint>

// One result column's metadata, in column order.
struct TlkDataSetMetaDataRecord {
    TskObjectTypePropertyKey OTPKey;
    TskObjectTypeKey OTKey;
    uint8_t Typ = 0;
    bool Visible = false;
    int32_t UniqueID = 0;
    TskObjectTypePropertyKey SourceOTPKey;
};
using TlkDataSetMetaData = QList<TlkDataSetMetaDataRecord>;

// Column kinds that carry values.
inline constexpr uint8_t MetaDataTypValue = 2;
inline constexpr uint8_t MetaDataTypTranslatedValue = 5;

struct TlkCaptionFilter {
    TskObjectTypeKey ObjectType;
    TskObjectKey AppKey;
    TskObjectKeys Ids;
    TskObjectPropertyValueDateTime DateTime;
    bool IgnoreSecurity = false;
    bool IgnoreObjectState = false;
};

class IlkCaptionFilterExecutor {
public:
    virtual ~IlkCaptionFilterExecutor() = default;
    // Runs the filter into ADataset (a "KEY" column of the 24-character object keys among its
    // columns) with one metadata record per column; the filter's result code, its messages
    // in AMessages.
    virtual int32_t Execute(const TlkCaptionFilter& AFilter, TskMeshvaultADODataset& ADataset,
                            TlkDataSetMetaData& AMetaData, QStringList& AMessages) = 0;
};
