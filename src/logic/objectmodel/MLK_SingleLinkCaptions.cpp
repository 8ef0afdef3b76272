#include "MLK_SingleLinkCaptions.h"

#include "MLK_AppSecurity.h"
#include "MLK_DefinitionSecurity.h"
#include "MLK_InstanceSecurity.h"
#include "MLK_Meshvault.h"
#include "MLK_MeshvaultObject.h"
#include "MLK_ObjectCaption.h"

#include "MSK_MeshvaultDatasets.h"
#include "MSK_ObjectProperty.h"
#include "MSK_ObjectTypeProperty.h"
#include "MSK_PropertySettings.h"
#include "MSK_RecordMachinery.h"

namespace {

// A link property, the caption property of the type it links to and the object it links to.
struct TLinkCaptionEntry {
    TskObjectTypePropertyKey ObjectLinkProperty;
    TskObjectTypePropertyKey CaptionProperty;
    TskObjectKey ObjectKey = UndefinedObjectKey;
};

bool IsInstanceClass(int8_t AClass)
{
    return AClass == 1 || AClass == 3 || AClass == 4 || AClass == 5;
}

// At most one link, or one of the built-in properties read anyway; a failing read counts as -1.
bool IsSingleLink(TskObjectTypeProperty& AProperty, TskObjectType* AType)
{
    int64_t maximum = -1;
    if (TskObjectTypePropertySettings(AProperty).GetInteger(psMaxNumberOfLinks, maximum, AType) != 1)
        maximum = -1;
    return maximum == 1 || CanReadCaption(AProperty.Key());
}

QString Pair(int64_t ABirthbase, int64_t AIdentifier)
{
    return QString::number(ABirthbase) + u';' + QString::number(AIdentifier);
}

void AppendPart(QString& AText, const QString& APart)
{
    if (!AText.isEmpty())
        AText += u';';
    AText += APart;
}

}  // namespace

bool CanReadCaption(const TskObjectTypePropertyKey& AKey)
{
    return AKey.Birthbase == 0 &&
           (AKey.Identifier == 590 || AKey.Identifier == 592 || AKey.Identifier == 593 || AKey.Identifier == 594 ||
            AKey.Identifier == 601);
}

void TlkSingleLinkCaptions::CopyFrom(const TlkSingleLinkCaptions& ASource)
{
    FSingleLinkCaptions = ASource.FSingleLinkCaptions;
    FSingleLinkCaptionsReadDateTime = ASource.FSingleLinkCaptionsReadDateTime;
}

int32_t TlkSingleLinkCaptions::ReadOwnSingleLinkCaptions()
{
    FSingleLinkCaptions.clear();
    QList<TLinkCaptionEntry> entries;
    QString propertyKeys;
    QString objectKeys;
    TskObjectType* type = FObject.ObjectType();
    TlkObjectTypeList* types = FObject.Meshvault()->ObjectTypeList();
    TskObjectPropertyList* properties = FObject.Properties();
    for (int32_t i = 0; properties && i < properties->Count(); ++i) {
        TskObjectTypeProperty* property = properties->ItemsByIndex(i)->ObjectTypeProperty();
        const uint8_t kind = property ? property->PropertyType()->_GetType() : 0;
        if (!property || (kind != 4 && kind != 10) || !IsInstanceClass(int8_t(property->CLSS)) ||
            property->_GetState(type) != 1 || !IsSingleLink(*property, type))
            continue;
        TskObjectType* linked = types ? types->ItemsByKey(property->PropertyType()->LinkObjectTypeKey()) : nullptr;
        TskObjectTypeProperty* caption = CaptionPropertyOf(linked);
        if (!caption)
            continue;
        TLinkCaptionEntry entry{property->Key(), caption->Key()};
        AppendPart(propertyKeys, Pair(caption->Key().Birthbase, caption->Key().Identifier));
        TskObjectKeys links;
        const int32_t read = FObject.GetValueLinks(property->Key(), links);
        if (read != 1 && read != 20)
            return read;
        for (const TskObjectKey& link : links) {
            AppendPart(objectKeys, Pair(link.Birthbase, link.Identifier));
            entry.ObjectKey = link;
        }
        entries.append(entry);
    }
    if (propertyKeys.isEmpty() || objectKeys.isEmpty())
        return 1;
    TskMeshvaultConnection* connection = FObject.MeshvaultConnection();
    if (const int32_t connected = connection->IsConnected(); connected != 1)
        return connected;
    if (const int32_t now = connection->CurrentDateTimeUTC(FSingleLinkCaptionsReadDateTime); now != 1)
        return now;
    try {
        TskMeshvaultADOStoredProc proc(connection->GetADOConnection());
        proc.SetProcedureName(QStringLiteral("dbo.LKMV_GMOLC"));
        TdbParameterList()
            .Integer(QStringLiteral("BB"), FObject.Key().Birthbase)
            .Largeint(QStringLiteral("ID"), FObject.Key().Identifier)
            .String(QStringLiteral("OTPKEYS"), propertyKeys, int32_t(propertyKeys.size()))
            .String(QStringLiteral("OKEYS"), objectKeys, int32_t(objectKeys.size()))
            .Integer(QStringLiteral("LANG"), connection->Language())
            .Integer(QStringLiteral("FBLANG"), connection->FallbackLanguage())
            .ApplyTo(proc);
        proc.Open();
        kvp::db::Dataset& rows = proc.Dataset();
        for (rows.first(); !rows.eof(); rows.next()) {
            const TskObjectTypePropertyKey captionKey = TskObjectTypePropertyKey::Create(
                rows.fieldByName(QStringLiteral("OTPBB")).asInteger(), rows.fieldByName(QStringLiteral("OTPID")).asInteger());
            const TskObjectKey objectKey = TskObjectKey::Create(rows.fieldByName(QStringLiteral("BB")).asInteger(),
                                                                rows.fieldByName(QStringLiteral("ID")).asLargeInt());
            for (const TLinkCaptionEntry& entry : entries)
                if (MatchKeys(entry.CaptionProperty, captionKey) && MatchKeys(entry.ObjectKey, objectKey))
                    FSingleLinkCaptions.append({entry.ObjectLinkProperty, rows.fieldByName(QStringLiteral("TXT")).asString(),
                                                rows.fieldByName(QStringLiteral("LANG")).asInteger(), objectKey});
        }
        return 1;
    } catch (const std::exception& E) {
        return FObject.HandleException(E, QStringLiteral("GMOLC"));
    }
}

int32_t TlkSingleLinkCaptions::ReadLinkCaption(const TskObjectKey& AObjectKey, const TskObjectTypeKey& AObjectTypeKey)
{
    TskMeshvaultConnection* connection = FObject.MeshvaultConnection();
    if (const int32_t connected = connection->IsConnected(); connected != 1)
        return connected;
    TlkObjectTypeList* types = FObject.Meshvault()->ObjectTypeList();
    TskObjectTypeProperty* caption = CaptionPropertyOf(types ? types->ItemsByKey(AObjectTypeKey) : nullptr);
    if (!caption)
        return 1;
    try {
        TskMeshvaultADOStoredProc proc(connection->GetADOConnection());
        proc.SetProcedureName(QStringLiteral("dbo.LKMV_GOC"));
        TdbParameterList()
            .Integer(QStringLiteral("BB"), AObjectKey.Birthbase)
            .Largeint(QStringLiteral("ID"), AObjectKey.Identifier)
            .Integer(QStringLiteral("OTPBB"), caption->Key().Birthbase)
            .Integer(QStringLiteral("OTPID"), caption->Key().Identifier)
            .Integer(QStringLiteral("LANG"), connection->Language())
            .Integer(QStringLiteral("FBLANG"), connection->FallbackLanguage())
            .ApplyTo(proc);
        proc.Open();
        kvp::db::Dataset& rows = proc.Dataset();
        rows.first();
        if (!rows.eof())
            FSingleLinkCaptions.append({caption->Key(), rows.fieldByName(QStringLiteral("TXT")).asString(),
                                        rows.fieldByName(QStringLiteral("LANG")).asInteger(), AObjectKey});
        return 1;
    } catch (const std::exception& E) {
        return FObject.HandleException(E, QStringLiteral("GOLC"));
    }
}

QString TlkSingleLinkCaptions::Cached(const TskObjectKey& AObjectKey, const TskObjectTypeKey& AObjectTypeKey) const
{
    for (const TlkObjectLinkCaption& caption : FSingleLinkCaptions) {
        if (!MatchKeys(caption.ObjectKey, AObjectKey))
            continue;
        TlkAppSecurity* security = FObject.AppSecurity();
        auto* useMode = security ? dynamic_cast<TlkUseModeDefinitionSecurity*>(&security->ActiveMode().Definitions())
                                 : nullptr;
        if (useMode && useMode->IsAvailableElseWhere(AObjectTypeKey))
            return security->ActiveMode().Instances().CanViewObject(AObjectKey, AObjectTypeKey) == 1 ? caption.Caption
                                                                                                       : QString();
        return caption.Caption;
    }
    return QString();
}

QString TlkSingleLinkCaptions::GetLinkCaption(const TskObjectKey& AObjectKey, const TskObjectTypeKey& AObjectTypeKey,
                                              bool ARead)
{
    const QString caption = Cached(AObjectKey, AObjectTypeKey);
    if (caption.isEmpty() && ARead && ReadLinkCaption(AObjectKey, AObjectTypeKey) == 1)
        return GetLinkCaption(AObjectKey, AObjectTypeKey, false);
    return caption;
}
