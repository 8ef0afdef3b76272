#pragma once
// The layer of the logic layer's object that the typed data objects (person, organization,
// associate, language, system file, file ...) stand on: an object of a built-in type, read by
// key at the store's current date-time and written alone at once.
//
// Values of kinds the store-level object does not carry yet (text translations and object
// links) are reached through IlkDataObjectValues: the store's values (TlkStoreDataObjectValues)
// unless another is registered.
#include "MLK_MeshvaultObject.h"

#include "MSK_Globals.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class TlkMeshvault;

// The app key of objects made without an app.
inline constexpr TskObjectKey UndefinedAppKey = UndefinedObjectKey;
// The owner of data of the whole store (persons, store-wide properties).
inline constexpr TskObjectKey SystemHomeOrganizationKey{0, 0};

// Result codes of the data objects.
inline constexpr int32_t DataObjectLinkPropertyMissing = 53239;
inline constexpr int32_t DataObjectNotInSync = 53240;
// A secret cannot be sealed or opened: no deployment key, or a damaged sealed text.
inline constexpr int32_t SecretSealingNotAvailable = 53291;

class IlkDataObjectValues {
public:
    virtual ~IlkDataObjectValues() = default;
    // The source-language text of the property; nullopt when the object has no such property.
    virtual std::optional<QString> SourceText(const TskObject& AObject, const TskObjectTypePropertyKey& AKey) = 0;
    // False when the object has no such property.
    virtual bool SetSourceText(TskObject& AObject, const TskObjectTypePropertyKey& AKey, const QString& AText) = 0;
    // The current links (written ones merged with unwritten changes), in order; nullopt when the
    // object has no such property.
    virtual std::optional<TskObjectKeys> Links(const TskObject& AObject, const TskObjectTypePropertyKey& AKey) = 0;
    // Replaces the links; false when the object has no such property.
    virtual bool SetLinks(TskObject& AObject, const TskObjectTypePropertyKey& AKey, const TskObjectKeys& AKeys) = 0;
    // The content of a file value; nullopt without the property or without a value.
    virtual std::optional<QByteArray> FileContent(const TskObject& AObject, const TskObjectTypePropertyKey& AKey) = 0;
    // Makes the content (with the file name) the property's new value; false without the property.
    virtual bool SetFileContent(TskObject& AObject, const TskObjectTypePropertyKey& AKey, const QByteArray& AContent,
                                const QString& AFileName) = 0;
    // Writes the one property's value at once for AWriterKey; 1, or 131 without the property.
    virtual int32_t WriteSingleProperty(TskObject& AObject, const TskObjectTypePropertyKey& AKey,
                                        const TskObjectKey& AWriterKey) = 0;
};

// Registered in place of the store's values (tests: their double); none: the store's values
// (TlkStoreDataObjectValues).
void RegisterDataObjectValues(IlkDataObjectValues* AValues);
IlkDataObjectValues* DataObjectValues();

class TlkDataObject : public TlkMeshvaultObject {
public:
    // Raises when the session's object-type list has no type of AObjectTypeKey.
    TlkDataObject(TlkMeshvault* AMeshvault, const TskObjectTypeKey& AObjectTypeKey,
                  TskObject* ABasedOnObject = nullptr, const TskObjectKey& AAppKey = UndefinedAppKey);

    // Reads the object of AKey at the store's current date-time.
    int32_t ReadByKey(const TskObjectKey& AKey);

    // ---- values through IlkDataObjectValues
    std::optional<QString> SourceText(const TskObjectTypePropertyKey& AKey) const;
    bool SetSourceText(const TskObjectTypePropertyKey& AKey, const QString& AText);
    std::optional<TskObjectKeys> Links(const TskObjectTypePropertyKey& AKey) const;
    bool SetLinks(const TskObjectTypePropertyKey& AKey, const TskObjectKeys& AKeys);
    // The only linked key when there is exactly one link, else the undefined key.
    TskObjectKey SingleLink(const TskObjectTypePropertyKey& AKey) const;
    // Writes one property at once: a property the store-level object carries through its own
    // single-property write, any other through the value classes; 131 without the property.
    int32_t WriteOneProperty(const TskObjectTypePropertyKey& AKey, const TskObjectKey& AWriterKey);
    // A choice of the store-level object, AEmpty without a value.
    int32_t ChoiceOr(const TskObjectTypePropertyKey& AKey, int32_t AEmpty);
    // Secrets kept sealed in a text property (kvp::SealedSecrets): the plain text of the stored
    // one (a text stored before sealing began as it is; empty without the property); the plain
    // text sealed into the property (a blank text stores empty). 53291 with the message why
    // when no deployment key is configured or the stored text cannot be opened; ASite names the
    // caller's step.
    int32_t GetSealedText(const TskObjectTypePropertyKey& AKey, QString& APlain, const QString& ASite);
    int32_t SetSealedText(const TskObjectTypePropertyKey& AKey, const QString& APlain, const QString& ASite);
    int32_t IntegerOr(const TskObjectTypePropertyKey& AKey, int32_t AEmpty);
};

// Objects of types made in a store (Birthbase above 999999).
class TlkCustomDataObject : public TlkDataObject {
public:
    // Raises "Supplied ObjectType is not a Custom/Predefined class" for any other type.
    TlkCustomDataObject(TlkMeshvault* AMeshvault, const TskObjectTypeKey& AObjectTypeKey,
                        TskObject* ABasedOnObject, const TskObjectKey& AAppKey);
    QString GetMessageClassCode() const override { return QStringLiteral("LK_CDO"); }
};

// Objects of types of an application maker (Birthbase 1 to 999999).
class TlkApplicationDataObject : public TlkDataObject {
public:
    // Raises "Supplied ObjectType is not a Manufacturer class" for any other type.
    TlkApplicationDataObject(TlkMeshvault* AMeshvault, const TskObjectTypeKey& AObjectTypeKey);
    QString GetMessageClassCode() const override { return QStringLiteral("LK_ADO"); }
};

// The object type's origin by its Birthbase.
bool IsCustomObjectTypeKey(const TskObjectTypeKey& AKey);
bool IsManufacturerObjectTypeKey(const TskObjectTypeKey& AKey);
