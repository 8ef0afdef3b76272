#pragma once
// Languages, countries and icons: a language names its Windows language code and links to its
// country, whose flag is an icon; an icon holds one picture per size. The session keeps the
// languages it needed in a cache shared by every thread (guarded by its own lock), emptied when
// the session leaves a home organization; the icon reader fetches the pictures of many objects
// in one call.
#include "MLK_DataObject.h"
#include "MLK_DataObjectTexts.h"

#include "MSK_BaseClasses.h"

#include "CriticalSection.h"

#include <QImage>

#include <array>
#include <memory>

class TskMeshvaultADODataset;

inline constexpr TskObjectTypeKey LanguageObjectTypeKey{0, 0, 12};
inline constexpr TskObjectTypeKey CountryObjectTypeKey{0, 0, 13};
inline constexpr TskObjectTypeKey IconObjectTypeKey{0, 0, 14};
inline constexpr TskObjectTypePropertyKey LanguageCodePropertyKey{0, 23};
inline constexpr TskObjectTypePropertyKey LanguageNamePropertyKey{0, 24};
inline constexpr TskObjectTypePropertyKey LanguageCountryPropertyKey{0, 25};
inline constexpr TskObjectTypePropertyKey CountryFlagPropertyKey{0, 28};
inline constexpr TskObjectTypePropertyKey IconNamePropertyKey{0, 24};

// The icon sizes, their file properties (29 to 35) and the file names given on storing.
inline constexpr std::array<int16_t, 7> IconSizes{16, 24, 32, 48, 64, 128, 256};
TskObjectTypePropertyKey IconSizePropertyKey(int16_t ASize);  // the undefined key for other sizes

class TlkIconDataObject : public TlkDataObject {
public:
    explicit TlkIconDataObject(TlkMeshvault* AMeshvault);

    QString GetMessageClassCode() const override { return QStringLiteral("LK_IDO"); }
    // The inherited read, then the 16 and the 24 picture; the others load on demand.
    int32_t Read(const TskObjectPropertyValueDateTime& ADateTime) override;
    void Assign(const TlkIconDataObject& ASource);

    // 140 for an icon without key, 131 for a size that is not one of the seven.
    int32_t ReadIcon(int16_t ASize);
    bool SetIcon(int16_t ASize, const QByteArray& AContent);
    // The picture's size from its square side; "Unsupported bitmap size" otherwise.
    bool SetIcon(const QImage& AImage);
    bool HasIcons();
    QImage _GetImages(int16_t ASize);
    // The name in every language; nullptr without the property.
    TlkObjectPropertyValueTextTranslationList* NameTranslations() const { return TextTranslationsOf(*this, IconNamePropertyKey); }

private:
    std::array<QImage, IconSizes.size()> FImage;
};

class TlkCountryDataObject : public TlkDataObject {
public:
    explicit TlkCountryDataObject(TlkMeshvault* AMeshvault);

    QString GetMessageClassCode() const override { return QStringLiteral("LK_CDO"); }
    void GetMessageList(QStringList& AList) const override;
    void ClearMessages() override;
    // The inherited read, then the flag when the country links one.
    int32_t Read(const TskObjectPropertyValueDateTime& ADateTime) override;
    TlkIconDataObject* Flag() const { return FFlag.get(); }

private:
    std::unique_ptr<TlkIconDataObject> FFlag;
};

class TlkLanguageDataObject : public TlkDataObject {
public:
    explicit TlkLanguageDataObject(TlkMeshvault* AMeshvault);

    QString GetMessageClassCode() const override { return QStringLiteral("LK_LDO"); }
    void GetMessageList(QStringList& AList) const override;
    void ClearMessages() override;
    int32_t Read(const TskObjectPropertyValueDateTime& ADateTime) override;

    // -1 without a value.
    int32_t Code() { return IntegerOr(LanguageCodePropertyKey, -1); }
    std::optional<QString> Name() const { return SourceText(LanguageNamePropertyKey); }
    // The name in every language; nullptr without the property.
    TlkObjectPropertyValueTextTranslationList* NameTranslations() const { return TextTranslationsOf(*this, LanguageNamePropertyKey); }
    TlkCountryDataObject* Country() const { return FCountry.get(); }

private:
    std::unique_ptr<TlkCountryDataObject> FCountry;
};

// The languages the session needed, loaded on the first request for a code or key. Lookups and
// loads run under the cache's lock; a language handed out stays valid until the cache is
// cleared, which only leaving a home organization does.
class TlkLanguageCacheList : public TKernList {
public:
    explicit TlkLanguageCacheList(TlkMeshvault* AMeshvault);

    QString GetMessageClassCode() const override { return QStringLiteral("LK_LCL"); }
    void Clear() override;
    TlkLanguageDataObject* _GetItemsByIndex(int32_t AIndex) const;
    // The cached or loaded language; nullptr when the store has none (not remembered).
    TlkLanguageDataObject* _GetItemsByLanguageCode(int32_t ACode);
    TlkLanguageDataObject* _GetItemsByLanguageKey(const TskObjectKey& AKey);

private:
    TlkLanguageDataObject* Load(const TskObjectKey& AKey);

    TlkMeshvault* FMeshvault;
    mutable kvp::CriticalSection FLock;
};

class TlkIconReader : public TKernObject {
public:
    explicit TlkIconReader(TlkMeshvault* AMeshvault);

    QString GetMessageClassCode() const override { return QStringLiteral("LK_IR"); }
    // Opens ADataset on dbo.LKMV_GICS for the objects and sizes: 1; 12; an exception's code.
    int32_t Read(const TskObjectKeys& AObjectKeys, const QList<int16_t>& ASizes, TskMeshvaultADODataset* ADataset,
                 bool AAsynchronous);

private:
    TlkMeshvault* FMeshvault;
};
