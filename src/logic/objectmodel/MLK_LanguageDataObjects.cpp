#include "MLK_LanguageDataObjects.h"

#include "MLK_Globals.h"
#include "MLK_Meshvault.h"

#include "MSK_MeshvaultDatasets.h"

#include <QBuffer>

namespace {

constexpr int32_t IconWithoutKey = 140;
constexpr int32_t IconSizeUnknown = 131;

int IconSizeIndex(int16_t ASize)
{
    for (size_t i = 0; i < IconSizes.size(); ++i)
        if (IconSizes[i] == ASize)
            return int(i);
    return -1;
}

// Reads the object of the first link of AKey into AOwned (freed when it cannot be read).
template <typename TObject>
int32_t ReadLinked(TlkDataObject& AOwner, const TskObjectTypePropertyKey& AKey,
                   const TskObjectPropertyValueDateTime& ADateTime, std::unique_ptr<TObject>& AOwned)
{
    const std::optional<TskObjectKeys> links = AOwner.Links(AKey);
    if (!links || links->isEmpty())
        return 1;
    AOwned = std::make_unique<TObject>(AOwner.Meshvault());
    AOwned->SetKey(links->first());
    const int32_t result = AOwned->Read(ADateTime);
    if (result != 1)
        AOwned.reset();
    return result;
}

}  // namespace

TskObjectTypePropertyKey IconSizePropertyKey(int16_t ASize)
{
    const int index = IconSizeIndex(ASize);
    return index < 0 ? UndefinedObjectTypePropertyKey : TskObjectTypePropertyKey{0, 29 + index};
}

// ---- icon

TlkIconDataObject::TlkIconDataObject(TlkMeshvault* AMeshvault)
    : TlkDataObject(AMeshvault, IconObjectTypeKey)
{
}

int32_t TlkIconDataObject::Read(const TskObjectPropertyValueDateTime& ADateTime)
{
    FImage.fill(QImage());
    int32_t result = TlkDataObject::Read(ADateTime);
    for (int16_t size : {int16_t(16), int16_t(24)})
        if (result == 1)
            result = ReadIcon(size);
    return result;
}

void TlkIconDataObject::Assign(const TlkIconDataObject& ASource)
{
    TskObject::Assign(ASource);
    FImage = ASource.FImage;
}

int32_t TlkIconDataObject::ReadIcon(int16_t ASize)
{
    if (Key().IsUndefinedKey())
        return IconWithoutKey;
    const int index = IconSizeIndex(ASize);
    if (index < 0)
        return IconSizeUnknown;
    IlkDataObjectValues* values = DataObjectValues();
    const std::optional<QByteArray> content = values ? values->FileContent(*this, IconSizePropertyKey(ASize)) : std::nullopt;
    if (content && !content->isEmpty())
        FImage[size_t(index)].loadFromData(*content);
    return 1;
}

bool TlkIconDataObject::SetIcon(int16_t ASize, const QByteArray& AContent)
{
    IlkDataObjectValues* values = DataObjectValues();
    if (IconSizeIndex(ASize) < 0 || !values)
        return false;
    return values->SetFileContent(*this, IconSizePropertyKey(ASize), AContent, QStringLiteral("Icon%1").arg(ASize));
}

bool TlkIconDataObject::SetIcon(const QImage& AImage)
{
    const int index = AImage.width() == AImage.height() ? IconSizeIndex(int16_t(AImage.width())) : -1;
    if (index < 0) {
        AddMessage(QStringLiteral("Unsupported bitmap size"), QStringLiteral("SI"));
        return false;
    }
    FImage[size_t(index)] = AImage;
    QByteArray content;
    QBuffer buffer(&content);
    buffer.open(QIODevice::WriteOnly);
    AImage.save(&buffer, "PNG");
    return SetIcon(IconSizes[size_t(index)], content);
}

QImage TlkIconDataObject::_GetImages(int16_t ASize)
{
    const int index = IconSizeIndex(ASize);
    if (index < 0)
        return QImage();
    if (FImage[size_t(index)].isNull())
        ReadIcon(ASize);
    return FImage[size_t(index)];
}

bool TlkIconDataObject::HasIcons()
{
    for (int16_t size : IconSizes)
        if (_GetImages(size).isNull())
            return false;
    return true;
}

// ---- country and language

TlkCountryDataObject::TlkCountryDataObject(TlkMeshvault* AMeshvault)
    : TlkDataObject(AMeshvault, CountryObjectTypeKey)
{
}

void TlkCountryDataObject::GetMessageList(QStringList& AList) const
{
    TlkDataObject::GetMessageList(AList);
    if (FFlag)
        FFlag->GetMessageList(AList);
}

void TlkCountryDataObject::ClearMessages()
{
    TlkDataObject::ClearMessages();
    if (FFlag)
        FFlag->ClearMessages();
}

int32_t TlkCountryDataObject::Read(const TskObjectPropertyValueDateTime& ADateTime)
{
    FFlag.reset();
    const int32_t result = TlkDataObject::Read(ADateTime);
    return result == 1 ? ReadLinked(*this, CountryFlagPropertyKey, ADateTime, FFlag) : result;
}

TlkLanguageDataObject::TlkLanguageDataObject(TlkMeshvault* AMeshvault)
    : TlkDataObject(AMeshvault, LanguageObjectTypeKey)
{
}

void TlkLanguageDataObject::GetMessageList(QStringList& AList) const
{
    TlkDataObject::GetMessageList(AList);
    if (FCountry)
        FCountry->GetMessageList(AList);
}

void TlkLanguageDataObject::ClearMessages()
{
    TlkDataObject::ClearMessages();
    if (FCountry)
        FCountry->ClearMessages();
}

int32_t TlkLanguageDataObject::Read(const TskObjectPropertyValueDateTime& ADateTime)
{
    FCountry.reset();
    const int32_t result = TlkDataObject::Read(ADateTime);
    return result == 1 ? ReadLinked(*this, LanguageCountryPropertyKey, ADateTime, FCountry) : result;
}

// ---- language cache

TlkLanguageCacheList::TlkLanguageCacheList(TlkMeshvault* AMeshvault)
    : TKernList(AMeshvault->Connection())
    , FMeshvault(AMeshvault)
{
}

void TlkLanguageCacheList::Clear()
{
    kvp::CriticalSectionLocker lock(FLock);
    TKernList::Clear();
}

TlkLanguageDataObject* TlkLanguageCacheList::_GetItemsByIndex(int32_t AIndex) const
{
    kvp::CriticalSectionLocker lock(FLock);
    return AIndex >= 0 && AIndex < Count() ? static_cast<TlkLanguageDataObject*>(Items(AIndex)) : nullptr;
}

TlkLanguageDataObject* TlkLanguageCacheList::Load(const TskObjectKey& AKey)
{
    try {
        auto language = std::make_unique<TlkLanguageDataObject>(FMeshvault);
        if (language->ReadByKey(AKey) != 1)
            return nullptr;
        TlkLanguageDataObject* added = language.release();
        Add(added);
        return added;
    } catch (const std::exception& E) {
        AddExceptionMessage(E, QStringLiteral("LD"));
        return nullptr;
    }
}

TlkLanguageDataObject* TlkLanguageCacheList::_GetItemsByLanguageCode(int32_t ACode)
{
    kvp::CriticalSectionLocker lock(FLock);
    for (int32_t i = 0; i < Count(); ++i)
        if (auto* language = static_cast<TlkLanguageDataObject*>(Items(i)); language->Code() == ACode)
            return language;
    const TskObjectKey key = FMeshvault->LanguageCodeToKey(ACode);
    return key.IsUndefinedKey() ? nullptr : Load(key);
}

TlkLanguageDataObject* TlkLanguageCacheList::_GetItemsByLanguageKey(const TskObjectKey& AKey)
{
    kvp::CriticalSectionLocker lock(FLock);
    for (int32_t i = 0; i < Count(); ++i)
        if (auto* language = static_cast<TlkLanguageDataObject*>(Items(i)); MatchKeys(language->Key(), AKey))
            return language;
    return Load(AKey);
}

// ---- icon reader

TlkIconReader::TlkIconReader(TlkMeshvault* AMeshvault)
    : TKernObject(AMeshvault->Connection())
    , FMeshvault(AMeshvault)
{
}

int32_t TlkIconReader::Read(const TskObjectKeys& AObjectKeys, const QList<int16_t>& ASizes,
                            TskMeshvaultADODataset* ADataset, bool AAsynchronous)
{
    TskMeshvaultConnection* connection = FMeshvault->Connection();
    if (!connection->LoggedIn())
        return MeshvaultNotConnected;
    if (!ADataset) {
        AddMessage(QStringLiteral("No DataSet supplied"), QStringLiteral("IRR"));
        return 1;
    }
    try {
        TskObjectTypePropertyKeys properties;
        for (int16_t size : ASizes)
            properties.append(IconSizePropertyKey(size));
        DelimitedTextList objects, sizes;
        ObjectKeysToText(AObjectKeys, objects);
        OTPKeysToText(properties, sizes);
        const QString objectText = objects.Strings.join(u';');
        const QString sizeText = sizes.Strings.join(u';');
        ADataset->Close();
        ADataset->SetConnection(connection->GetADOConnection());
        ADataset->Command().setCommandType(kvp::db::cmdStoredProc);
        ADataset->Command().setCommandText(QStringLiteral("dbo.LKMV_GICS"));
        ADataset->SetCommandTimeout(SessionReadTimeout);
        ADataset->ClearParameters();
        ADataset->CreateParameter(QStringLiteral("ICOKEYS"), kvp::db::ftWideString, kvp::db::pdInput,
                                  int32_t(objectText.size()), objectText);
        ADataset->CreateParameter(QStringLiteral("ICOSIZOTPKEYS"), kvp::db::ftWideString, kvp::db::pdInput,
                                  int32_t(sizeText.size()), sizeText);
        if (AAsynchronous)
            ADataset->Command().openAsync();
        else
            ADataset->Open();
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("IRR"));
    }
}
