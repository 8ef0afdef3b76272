#include "MLK_StoreDataObjectValues.h"

#include "MSK_ObjectProperty.h"
#include "MSK_ObjectPropertyValueObjectLinks.h"
#include "MSK_ObjectPropertyValueTextTranslationList.h"
#include "MSK_ObjectPropertyValueWindowsFile.h"
#include "MSK_PropertyValue.h"

#include <QBuffer>

namespace {

// Links are kept in the language-neutral slot and take the value's date-time at the write.
constexpr int32_t NeutralLinkLanguage = 0;
constexpr TskObjectPropertyValueDateTime LinkDateTimeOfWrite{-1, -1};
// Stored content is read back in chunks of this many bytes.
constexpr int64_t FileReadChunk = 1 << 20;

TskObjectPropertyValue* ValueOf(const TskObject& AObject, const TskObjectTypePropertyKey& AKey)
{
    TskObjectProperty* property = AObject.PropertyByTypeKey(AKey);
    return property ? property->PropertyValue() : nullptr;
}

TskObjectPropertyValueTextTranslationList* TextsOf(const TskObject& AObject, const TskObjectTypePropertyKey& AKey)
{
    TskObjectPropertyValue* value = ValueOf(AObject, AKey);
    return value ? value->TextTranslations() : nullptr;
}

TskObjectPropertyValueObjectLinks* LinksOf(const TskObject& AObject, const TskObjectTypePropertyKey& AKey)
{
    TskObjectPropertyValue* value = ValueOf(AObject, AKey);
    return value ? value->ObjectLinks() : nullptr;
}

TskObjectPropertyValueWindowsFile* FileOf(const TskObject& AObject, const TskObjectTypePropertyKey& AKey)
{
    TskObjectPropertyValue* value = ValueOf(AObject, AKey);
    return value ? value->WindowsFile() : nullptr;
}

}  // namespace

std::optional<QString> TlkStoreDataObjectValues::SourceText(const TskObject& AObject, const TskObjectTypePropertyKey& AKey)
{
    TskObjectPropertyValueTextTranslationList* texts = TextsOf(AObject, AKey);
    if (!texts)
        return std::nullopt;
    return texts->GetSourceText();
}

bool TlkStoreDataObjectValues::SetSourceText(TskObject& AObject, const TskObjectTypePropertyKey& AKey, const QString& AText)
{
    TskObjectPropertyValueTextTranslationList* texts = TextsOf(AObject, AKey);
    if (!texts)
        return false;
    texts->SetSourceText(AText);
    return true;
}

std::optional<TskObjectKeys> TlkStoreDataObjectValues::Links(const TskObject& AObject, const TskObjectTypePropertyKey& AKey)
{
    TskObjectPropertyValueObjectLinks* links = LinksOf(AObject, AKey);
    if (!links)
        return std::nullopt;
    TskObjectPropertyValueObjectLinkList current(links->MeshvaultConnection(), links->ParentObjectPropertyValue());
    if (links->GetList(current) != 1)
        return std::nullopt;
    current.SortByLinkOrder();
    TskObjectKeys keys;
    for (int32_t i = 0; i < current.Count(); ++i)
        keys.append(current.ItemsByIndex(i)->GetLinkedObjectKey());
    return keys;
}

bool TlkStoreDataObjectValues::SetLinks(TskObject& AObject, const TskObjectTypePropertyKey& AKey, const TskObjectKeys& AKeys)
{
    TskObjectPropertyValueObjectLinks* links = LinksOf(AObject, AKey);
    if (!links || links->ParentObjectPropertyValue()->DeleteAllLinks() != 1)
        return false;
    for (const TskObjectKey& key : AKeys)
        if (links->AddLink(key, NeutralLinkLanguage, LinkDateTimeOfWrite) != 1)
            return false;
    return true;
}

std::optional<QByteArray> TlkStoreDataObjectValues::FileContent(const TskObject& AObject, const TskObjectTypePropertyKey& AKey)
{
    TskObjectPropertyValueWindowsFile* file = FileOf(AObject, AKey);
    if (!file || file->ParentObjectPropertyValue()->IsNoValue())
        return std::nullopt;
    QBuffer content;
    content.open(QIODevice::ReadWrite);
    if (file->ReadBLOB(FileReadChunk, &content, nullptr, nullptr) != 1)
        return std::nullopt;
    return content.data();
}

bool TlkStoreDataObjectValues::SetFileContent(TskObject& AObject, const TskObjectTypePropertyKey& AKey,
                                              const QByteArray& AContent, const QString& AFileName)
{
    TskObjectPropertyValueWindowsFile* file = FileOf(AObject, AKey);
    if (!file)
        return false;
    QBuffer source;
    source.setData(AContent);
    source.open(QIODevice::ReadOnly);
    file->LoadFromStream(&source, AFileName);
    return true;
}

int32_t TlkStoreDataObjectValues::WriteSingleProperty(TskObject& AObject, const TskObjectTypePropertyKey& AKey,
                                                      const TskObjectKey& AWriterKey)
{
    TskObjectProperty* property = AObject.PropertyByTypeKey(AKey);
    return property ? property->WriteSingleProperty(AWriterKey) : 131;
}

TlkStoreDataObjectValues& TlkStoreDataObjectValues::Shared()
{
    static TlkStoreDataObjectValues values;
    return values;
}
