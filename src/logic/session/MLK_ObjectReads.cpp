#include "MLK_ObjectReads.h"

#include "MLK_Meshvault.h"
#include "MLK_ObjectCaption.h"
#include "MLK_ObjectType.h"

#include "MSK_MeshvaultDatasets.h"
#include "MSK_ObjectTypeProperty.h"
#include "MSK_ObjectTypePropertyList.h"
#include "MSK_RecordMachinery.h"

#include <QSet>

QString ObjectKeysToKeyListText(const TskObjectKeys& AKeys)
{
    QStringList parts;
    for (const TskObjectKey& key : AKeys)
        parts << QString::number(key.Birthbase) << QString::number(key.Identifier);
    return parts.join(u';');
}

namespace {

bool IsUnset(const TskObjectPropertyValueDateTime& ADateTime)
{
    return ADateTime.Date == UnsetObjectPropertyValueDateTime.Date && ADateTime.Time == UnsetObjectPropertyValueDateTime.Time;
}

TdbParameterList& AddKey(TdbParameterList& AParameters, const char* ABirthbase, const char* AIdentifier,
                         const TskObjectKey& AKey)
{
    return AParameters.Integer(QString::fromLatin1(ABirthbase), AKey.Birthbase)
        .Largeint(QString::fromLatin1(AIdentifier), AKey.Identifier);
}

kvp::db::Parameter& AddFlag(TskMeshvaultADOStoredProc& AProc, const char* AName)
{
    return AProc.CreateParameter(QString::fromLatin1(AName), kvp::db::ftBoolean, kvp::db::pdInputOutput, 0, false);
}

// The caption property and the connection's languages, after the keys a caption call starts with.
void AddCaptionParameters(TdbParameterList& AParameters, const TskObjectTypeProperty& AProperty,
                          const TskMeshvaultConnection& AConnection, TskMeshvaultADOStoredProc& AProc)
{
    AParameters.Integer(QStringLiteral("OTPBB"), AProperty.Key().Birthbase)
        .Largeint(QStringLiteral("OTPID"), AProperty.Key().Identifier)
        .Integer(QStringLiteral("LANG"), AConnection.Language())
        .Integer(QStringLiteral("FBLANG"), AConnection.FallbackLanguage())
        .ApplyTo(AProc);
}

bool IsListed(uint8_t AListState)
{
    return AListState == 1 || AListState == 3;
}

bool IsLinkKind(uint8_t AKind)
{
    return AKind == 4 || AKind == 10;
}

// The indexes of the value columns of type AType and property AProperty, each once, in order.
void AddValueColumns(const TlkDataSetMetaData& AMetaData, const TskObjectTypeKey& AType,
                     const TskObjectTypePropertyKey& AProperty, QList<int>& AColumns)
{
    for (int i = 0; i < AMetaData.size(); ++i) {
        const TlkDataSetMetaDataRecord& column = AMetaData.at(i);
        if ((column.Typ == MetaDataTypValue || column.Typ == MetaDataTypTranslatedValue) && MatchKeys(column.OTKey, AType) &&
            MatchKeys(column.OTPKey, AProperty) && !AColumns.contains(i))
            AColumns.append(i);
    }
}

// The caption columns of the type's listed properties; a link's are its target type's, one level.
QList<int> CaptionColumns(TlkObjectTypeList& ATypes, TskObjectType& AType, const TlkDataSetMetaData& AMetaData,
                          bool AFollowLinks = true)
{
    QList<int> columns;
    if (!AType.Properties())
        return columns;
    for (TskObjectTypeProperty* property : AType.Properties()->SortedByOrder(&AType)) {
        if (!IsListed(property->_GetListState(&AType)))
            continue;
        if (!IsLinkKind(property->PropertyType()->_GetType())) {
            AddValueColumns(AMetaData, AType.Key(), property->Key(), columns);
            continue;
        }
        TskObjectType* linked = AFollowLinks ? ATypes.ItemsByKey(property->PropertyType()->LinkObjectTypeKey()) : nullptr;
        if (linked)
            for (int column : CaptionColumns(ATypes, *linked, AMetaData, false))
                if (!columns.contains(column))
                    columns.append(column);
    }
    return columns;
}

}  // namespace

bool TlkMeshvault::ObjectIsHomeOrganization(const TskObjectKey& AObjectKey)
{
    if (!FConnection->LoggedIn() || AObjectKey.IsUndefinedKey())
        return false;
    bool exists = false;
    CallProcedure(QStringLiteral("LKMV_IHO"), QStringLiteral("dbo.LKMV_IHO"), [&](TskMeshvaultADOStoredProc& AProc) {
        TdbParameterList parameters;
        AddKey(parameters, "HOBB", "HOID", AObjectKey).ApplyTo(AProc);
        AddFlag(AProc, "Exists");
        AProc.ExecProc();
        exists = AProc.ParamByName(QStringLiteral("Exists")).value.toBool();
        return 1;
    });
    return exists;
}

int32_t TlkMeshvault::GetObjectCaption(const TlkObjectTypePropertyKeyValues& AValues,
                                       const TlkFormatSettings* AFormatSettings, QString& ACaption)
{
    ACaption = TlkDisplayTextFormatter().FormatValue(AValues, AFormatSettings, QString());
    return 1;
}

int32_t TlkMeshvault::GetObjectCaption(const TskObjectKey& AObjectKey, const TskObjectPropertyValueDateTime& ADateTime,
                                       const TskObjectTypeKey& AObjectTypeKey, const TskObjectKey& AAppKey,
                                       const TlkFormatSettings* AFormatSettings, QString& ACaption,
                                       bool AIgnoreSecurity, bool AIgnoreObjectState)
{
    TskObjectType* type = FObjectTypeList ? FObjectTypeList->ItemsByKey(AObjectTypeKey) : nullptr;
    TskObjectTypeProperty* captionProperty = CaptionPropertyOf(type);
    if (!captionProperty) {
        QStringList lines;
        const int32_t result = ComposeCaptions({AObjectKey}, ADateTime, AObjectTypeKey, AAppKey, AFormatSettings,
                                               lines, AIgnoreSecurity, AIgnoreObjectState);
        if (result == 1 && !lines.isEmpty())
            ACaption = lines.first().section(u'=', 1);
        return result;
    }
    const int32_t connected = FConnection->IsConnected();
    if (connected != 1)
        return connected;
    return CallProcedure(QStringLiteral("CEAO"), QStringLiteral("dbo.LKMV_GOC"), [&](TskMeshvaultADOStoredProc& AProc) {
        TdbParameterList parameters;
        AddCaptionParameters(AddKey(parameters, "BB", "ID", AObjectKey), *captionProperty, *FConnection, AProc);
        AProc.Open();
        kvp::db::Dataset& rows = AProc.Dataset();
        rows.first();
        if (!rows.eof())
            ACaption = rows.fieldByName(QStringLiteral("TXT")).asString();
        return 1;
    });
}

int32_t TlkMeshvault::GetObjectsCaption(const TskObjectKeys& AObjectKeys, const TskObjectPropertyValueDateTime& ADateTime,
                                        const TskObjectTypeKey& AObjectTypeKey, const TskObjectKey& AAppKey,
                                        const TlkFormatSettings* AFormatSettings, QStringList* AList,
                                        bool AIgnoreSecurity, bool AIgnoreObjectState)
{
    TskObjectType* type = FObjectTypeList ? FObjectTypeList->ItemsByKey(AObjectTypeKey) : nullptr;
    TskObjectTypeProperty* captionProperty = CaptionPropertyOf(type);
    if (!captionProperty) {
        if (AObjectKeys.isEmpty() || !AList)
            return MeshvaultMissingInput;
        return ComposeCaptions(AObjectKeys, ADateTime, AObjectTypeKey, AAppKey, AFormatSettings, *AList,
                               AIgnoreSecurity, AIgnoreObjectState);
    }
    const int32_t connected = FConnection->IsConnected();
    if (connected != 1)
        return connected;
    return CallProcedure(QStringLiteral("CEAO"), QStringLiteral("dbo.LKMV_GMOC"), [&](TskMeshvaultADOStoredProc& AProc) {
        const QString keys = ObjectKeysToKeyListText(AObjectKeys);
        TdbParameterList parameters;
        AddCaptionParameters(parameters.WideString(QStringLiteral("OKEYS"), keys, int32_t(keys.size())),
                             *captionProperty, *FConnection, AProc);
        AProc.Open();
        kvp::db::Dataset& rows = AProc.Dataset();
        for (rows.first(); AList && !rows.eof(); rows.next())
            AList->append(rows.fieldByName(QStringLiteral("KEY")).asString() + u'=' +
                          rows.fieldByName(QStringLiteral("TXT")).asString());
        return 1;
    });
}

int32_t TlkMeshvault::ComposeCaptions(const TskObjectKeys& AObjectKeys, const TskObjectPropertyValueDateTime& ADateTime,
                                      const TskObjectTypeKey& AObjectTypeKey, const TskObjectKey& AAppKey,
                                      const TlkFormatSettings* AFormatSettings, QStringList& AList,
                                      bool AIgnoreSecurity, bool AIgnoreObjectState)
{
    TlkObjectType* type = FObjectTypeList ? FObjectTypeList->ItemsByKey(AObjectTypeKey) : nullptr;
    if (AObjectKeys.isEmpty() || AObjectTypeKey.IsUndefinedKey() || !type || !FCaptionFilterExecutor)
        return MeshvaultMissingInput;
    try {
        TskMeshvaultADODataset dataset;
        TlkDataSetMetaData metaData;
        QStringList messages;
        const TlkCaptionFilter filter{AObjectTypeKey, AAppKey, AObjectKeys, ADateTime, AIgnoreSecurity, AIgnoreObjectState};
        const int32_t result = FCaptionFilterExecutor->Execute(filter, dataset, metaData, messages);
        FInternalMessageList.append(messages);
        if (result != 1)
            return result;
        const QList<int> columns = CaptionColumns(*FObjectTypeList, *type, metaData);
        TskObjectTypePropertyKeys captionKeys;
        if (type->Properties())
            type->Properties()->GetCaptionOTPKeysByOrder(captionKeys);
        kvp::db::Dataset& rows = dataset.Dataset();
        if (!rows.active() || rows.isEmpty())
            return 1;
        if (captionKeys.isEmpty())
            return MeshvaultMissingInput;
        for (rows.first(); !rows.eof(); rows.next()) {
            TlkObjectTypePropertyKeyValues values;
            for (const TskObjectTypePropertyKey& key : captionKeys) {
                TlkObjectTypePropertyKeyValue value;
                for (int column : columns) {
                    if (!MatchKeys(metaData.at(column).OTPKey, key))
                        continue;
                    value.Value = rows.field(column).asString();
                    TlkObjectType* valueType = FObjectTypeList->ItemsByKey(metaData.at(column).OTKey);
                    value.ObjectType = valueType;
                    value.ObjectTypeProperty =
                        valueType && valueType->Properties() ? valueType->Properties()->ItemsByKey(key) : nullptr;
                    break;
                }
                values.append(value);
            }
            QString caption;
            GetObjectCaption(values, AFormatSettings, caption);
            AList.append(CutToMeshvaultObjectKey(rows.fieldByName(QStringLiteral("KEY")).asString()) + u'=' + caption);
        }
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("CEAO"));
    }
}

int32_t TlkMeshvault::InstanceExists(const QString& ASite, const QString& AProcedure, const QString& AMissing,
                                     const TskObjectKey& AObjectKey, const TskObjectPropertyValueDateTime& ADateTime,
                                     const TskObjectTypePropertyKey& APropertyKey, bool& AExists)
{
    const int32_t connected = FConnection->IsConnected();
    if (connected != 1)
        return connected;
    if (AObjectKey.IsUndefinedKey() || APropertyKey.IsUndefinedKey()) {
        AddMessage(AMissing, ASite);
        return MeshvaultRequiredKeyUndefined;
    }
    TskObjectPropertyValueDateTime at = ADateTime;
    if (IsUnset(at)) {
        const int32_t now = FConnection->CurrentDateTimeUTC(at);
        if (now != 1)
            return now;
    }
    return CallProcedure(ASite, AProcedure, [&](TskMeshvaultADOStoredProc& AProc) {
        TdbParameterList parameters;
        AddKey(parameters, "BB", "ID", AObjectKey)
            .Integer(QStringLiteral("DAT"), at.Date)
            .Largeint(QStringLiteral("TIM"), at.Time)
            .Integer(QStringLiteral("OTPBB"), APropertyKey.Birthbase)
            .Largeint(QStringLiteral("OTPID"), APropertyKey.Identifier);
        AddKey(parameters, "HOBB", "HOID", CurrentHomeOrganizationKey()).ApplyTo(AProc);
        AddFlag(AProc, "EXISTS");
        AProc.ExecProc();
        AExists = AProc.ParamByName(QStringLiteral("EXISTS")).value.toBool();
        return 1;
    });
}

int32_t TlkMeshvault::InstanceExistsTo(const TskObjectKey& AObjectKey, const TskObjectPropertyValueDateTime& ADateTime,
                                       const TskObjectTypePropertyKey& APropertyKey, bool& AExists)
{
    return InstanceExists(QStringLiteral("IET"), QStringLiteral("dbo.LKMV_TO_O"),
                          QStringLiteral("Object Key or property key is missing"), AObjectKey, ADateTime, APropertyKey,
                          AExists);
}

int32_t TlkMeshvault::InstanceExistsFrom(const TskObjectKey& AObjectKey, const TskObjectPropertyValueDateTime& ADateTime,
                                         const TskObjectTypePropertyKey& ALinkPropertyKey, bool& AExists)
{
    return InstanceExists(QStringLiteral("IEF"), QStringLiteral("dbo.LKMV_FROM_O"),
                          QStringLiteral("Object Key or Link OTP Key is missing"), AObjectKey, ADateTime,
                          ALinkPropertyKey, AExists);
}

int32_t TlkMeshvault::GetInstancesCurrentTimeStamp(TskObjectPropertyValueDateTime& ATimeStamp)
{
    const int32_t connected = FConnection->IsConnected();
    if (connected != 1)
        return connected;
    return CallProcedure(QStringLiteral("LKMV_GOWDT"), QStringLiteral("dbo.LKMV_GOWDT"),
                         [&](TskMeshvaultADOStoredProc& AProc) {
                             TdbParameterList parameters;
                             AddKey(parameters, "HOBB", "HOID", CurrentHomeOrganizationKey()).ApplyTo(AProc);
                             AProc.Open();
                             kvp::db::Dataset& rows = AProc.Dataset();
                             rows.first();
                             ATimeStamp.Date = int32_t(rows.fieldByName(QStringLiteral("DAT")).asLargeInt());
                             ATimeStamp.Time = int32_t(rows.fieldByName(QStringLiteral("TIM")).asLargeInt());
                             return 1;
                         });
}

int32_t TlkMeshvault::GetLinkedObjectKeys(const TskObjectKey& AObjectKey, const TskObjectTypePropertyKey& ALinkPropertyKey,
                                          TskObjectKeys& AKeys)
{
    const int32_t connected = FConnection->IsConnected();
    if (connected != 1)
        return connected;
    return CallProcedure(QStringLiteral("GLO"), QStringLiteral("dbo.LKMV_GCLO"), [&](TskMeshvaultADOStoredProc& AProc) {
        TdbParameterList parameters;
        AddKey(parameters, "OBB", "OID", AObjectKey)
            .Integer(QStringLiteral("OTPBB"), ALinkPropertyKey.Birthbase)
            .Integer(QStringLiteral("OTPID"), ALinkPropertyKey.Identifier)
            .ApplyTo(AProc);
        AProc.Open();
        kvp::db::Dataset& rows = AProc.Dataset();
        for (rows.first(); !rows.eof(); rows.next())
            AKeys.append(TskObjectKey::Create(rows.fieldByName(QStringLiteral("BB")).asInteger(),
                                              rows.fieldByName(QStringLiteral("ID")).asLargeInt()));
        return 1;
    });
}

int32_t TlkMeshvault::BulkObjectRead(const TskObjectKey& AObjectKey, const TskFullQualifiedObjectTypePropertySetKey& AFQOTPSSetKey,
                                     const TskObjectPropertyValueDateTime& ADateTime, TskMeshvaultADODataset* ADataset)
{
    if (!ADataset) {
        AddMessage(QStringLiteral("No DataSet supplied"), QStringLiteral("BOR"));
        return 1;
    }
    try {
        PrepareProcedure(*ADataset, QStringLiteral("dbo.LKMV_BOR"));
        TskObjectPropertyValueDateTime at = ADateTime;
        if (IsUnset(at)) {
            const int32_t now = FConnection->CurrentDateTimeUTC(at);
            if (now != 1)
                return now;
        }
        TdbParameterList parameters;
        AddKey(parameters, "OBB", "OID", AObjectKey)
                 .Integer(QStringLiteral("FQOTPSSBB"), AFQOTPSSetKey.SBB)
                 .Integer(QStringLiteral("FQOTPSSID"), AFQOTPSSetKey.SID)
                 .Integer(QStringLiteral("DAT"), at.Date)
                 .Integer(QStringLiteral("TIM"), at.Time)
                 .Integer(QStringLiteral("LANG"), FConnection->Language())
                 .Integer(QStringLiteral("FBLANG"), FConnection->FallbackLanguage());
        for (const kvp::db::Parameter& parameter : parameters.Items())
            ADataset->CreateParameter(parameter.name, parameter.type, kvp::db::pdInput, parameter.size, parameter.value);
        ADataset->Open();
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("BOR"));
    }
}

int32_t TlkMeshvault::GetObjectLinkInstancesObjectTypes(const TskObjectKey& AObjectKey,
                                                        const TskObjectPropertyValueDateTime&,
                                                        TlkMeshvaultObjectTypeKeys& AKeys)
{
    AKeys.clear();
    const int32_t connected = FConnection->IsConnected();
    if (connected != 1)
        return connected;
    if (AObjectKey.IsUndefinedKey()) {
        AddMessage(QStringLiteral("Object key is undefined"), QStringLiteral("GOLIOT1"));
        return 1;
    }
    return CallProcedure(QStringLiteral("GOLIOT2"), QStringLiteral("dbo.LKMV_OLI_OT"),
                         [&](TskMeshvaultADOStoredProc& AProc) {
                             TdbParameterList parameters;
                             AddKey(parameters, "OBB", "OID", AObjectKey).ApplyTo(AProc);
                             AProc.Open();
                             kvp::db::Dataset& rows = AProc.Dataset();
                             for (rows.first(); !rows.eof(); rows.next())
                                 AKeys.append(OTKeyToMeshvaultOTKey(
                                     TskObjectTypeKey::Create(0, rows.fieldByName(QStringLiteral("BB")).asInteger(),
                                                              rows.fieldByName(QStringLiteral("ID")).asInteger())));
                             return 1;
                         });
}
