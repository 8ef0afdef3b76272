#include "MLK_DataObject.h"

#include "MLK_Meshvault.h"
#include "MLK_StoreDataObjectValues.h"

#include "MSK_ObjectProperty.h"

#include "Exception.h"
#include "SealedSecrets.h"

#include <atomic>

namespace {

std::atomic<IlkDataObjectValues*> RegisteredValues{nullptr};

// Checked before the object is made: a refused key makes no object.
const TskObjectTypeKey& Guarded(const TskObjectTypeKey& AKey, bool AAccepted, const char* AMessage)
{
    if (!AAccepted)
        throw kvp::Exception(QString::fromLatin1(AMessage));
    return AKey;
}

}  // namespace

void RegisterDataObjectValues(IlkDataObjectValues* AValues)
{
    RegisteredValues = AValues;
}

IlkDataObjectValues* DataObjectValues()
{
    IlkDataObjectValues* registered = RegisteredValues.load();
    return registered ? registered : &TlkStoreDataObjectValues::Shared();
}

bool IsCustomObjectTypeKey(const TskObjectTypeKey& AKey)
{
    return AKey.Birthbase > 999999;
}

bool IsManufacturerObjectTypeKey(const TskObjectTypeKey& AKey)
{
    return AKey.Birthbase >= 1 && AKey.Birthbase <= 999999;
}

TlkDataObject::TlkDataObject(TlkMeshvault* AMeshvault, const TskObjectTypeKey& AObjectTypeKey,
                             TskObject* ABasedOnObject, const TskObjectKey& AAppKey)
    : TlkMeshvaultObject(AMeshvault, AObjectTypeKey, ABasedOnObject, AAppKey)
{
}

int32_t TlkDataObject::ReadByKey(const TskObjectKey& AKey)
{
    SetKey(AKey);
    return Read(UnsetObjectPropertyValueDateTime);
}

std::optional<QString> TlkDataObject::SourceText(const TskObjectTypePropertyKey& AKey) const
{
    IlkDataObjectValues* values = DataObjectValues();
    return values ? values->SourceText(*this, AKey) : std::nullopt;
}

bool TlkDataObject::SetSourceText(const TskObjectTypePropertyKey& AKey, const QString& AText)
{
    IlkDataObjectValues* values = DataObjectValues();
    return values && values->SetSourceText(*this, AKey, AText);
}

std::optional<TskObjectKeys> TlkDataObject::Links(const TskObjectTypePropertyKey& AKey) const
{
    IlkDataObjectValues* values = DataObjectValues();
    return values ? values->Links(*this, AKey) : std::nullopt;
}

bool TlkDataObject::SetLinks(const TskObjectTypePropertyKey& AKey, const TskObjectKeys& AKeys)
{
    IlkDataObjectValues* values = DataObjectValues();
    return values && values->SetLinks(*this, AKey, AKeys);
}

TskObjectKey TlkDataObject::SingleLink(const TskObjectTypePropertyKey& AKey) const
{
    const std::optional<TskObjectKeys> links = Links(AKey);
    return links && links->size() == 1 ? links->first() : UndefinedObjectKey;
}

int32_t TlkDataObject::WriteOneProperty(const TskObjectTypePropertyKey& AKey, const TskObjectKey& AWriterKey)
{
    if (TskObjectProperty* property = PropertyByTypeKey(AKey))
        return property->WriteSingleProperty(AWriterKey);
    IlkDataObjectValues* values = DataObjectValues();
    return values ? values->WriteSingleProperty(*this, AKey, AWriterKey) : 131;
}

int32_t TlkDataObject::ChoiceOr(const TskObjectTypePropertyKey& AKey, int32_t AEmpty)
{
    int32_t value = AEmpty;
    return GetValueChoice(AKey, value) == 1 ? value : AEmpty;
}

int32_t TlkDataObject::GetSealedText(const TskObjectTypePropertyKey& AKey, QString& APlain, const QString& ASite)
{
    APlain.clear();
    const QString stored = SourceText(AKey).value_or(QString());
    if (!kvp::SealedSecrets::isSealed(stored)) {
        APlain = stored;
        return 1;
    }
    const std::optional<QByteArray> key = kvp::SealedSecrets::configuredKey();
    if (!key) {
        AddMessage(kvp::SealedSecrets::kNoKeyMessage, ASite);
        return SecretSealingNotAvailable;
    }
    const std::optional<QString> plain = kvp::SealedSecrets::open(stored, *key);
    if (!plain) {
        AddMessage(QStringLiteral("The stored secret cannot be opened with this installation's sealing key"), ASite);
        return SecretSealingNotAvailable;
    }
    APlain = *plain;
    return 1;
}

int32_t TlkDataObject::SetSealedText(const TskObjectTypePropertyKey& AKey, const QString& APlain, const QString& ASite)
{
    if (!SourceText(AKey))
        return 131;
    if (APlain.isEmpty()) {
        SetSourceText(AKey, QString());
        return 1;
    }
    const std::optional<QByteArray> key = kvp::SealedSecrets::configuredKey();
    if (!key) {
        AddMessage(kvp::SealedSecrets::kNoKeyMessage, ASite);
        return SecretSealingNotAvailable;
    }
    SetSourceText(AKey, kvp::SealedSecrets::seal(APlain, *key));
    return 1;
}

int32_t TlkDataObject::IntegerOr(const TskObjectTypePropertyKey& AKey, int32_t AEmpty)
{
    int32_t value = AEmpty;
    return GetValueNumberInteger(AKey, value) == 1 ? value : AEmpty;
}

TlkCustomDataObject::TlkCustomDataObject(TlkMeshvault* AMeshvault, const TskObjectTypeKey& AObjectTypeKey,
                                         TskObject* ABasedOnObject, const TskObjectKey& AAppKey)
    : TlkDataObject(AMeshvault,
                    Guarded(AObjectTypeKey, IsCustomObjectTypeKey(AObjectTypeKey),
                            "Supplied ObjectType is not a Custom/Predefined class"),
                    ABasedOnObject, AAppKey)
{
}

TlkApplicationDataObject::TlkApplicationDataObject(TlkMeshvault* AMeshvault, const TskObjectTypeKey& AObjectTypeKey)
    : TlkDataObject(AMeshvault,
                    Guarded(AObjectTypeKey, IsManufacturerObjectTypeKey(AObjectTypeKey),
                            "Supplied ObjectType is not a Manufacturer class"))
{
}
