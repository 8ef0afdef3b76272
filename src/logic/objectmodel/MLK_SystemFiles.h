#pragma once
// Small typed objects of built-in types: the system file (a file kept in the store for the
// system's own use; kinds 8 and 9 belong to the whole store), the Windows file path (a folder
// path with the user name and the sealed password it is reached with), and the reader of the
// object that holds the current associate's personal settings of a view or view filter.
#include "MLK_DataObject.h"
#include "MLK_DataObjectTexts.h"

#include "MSK_BaseClasses.h"

inline constexpr TskObjectTypeKey SystemFileObjectTypeKey{0, 0, 57};
inline constexpr TskObjectTypePropertyKey SystemFileSourcePropertyKey{0, 382};
inline constexpr TskObjectTypePropertyKey SystemFileNamePropertyKey{0, 383};
inline constexpr TskObjectTypePropertyKey SystemFileTypePropertyKey{0, 384};
inline constexpr TskObjectTypePropertyKey SystemFileVersionPropertyKey{0, 675};
inline constexpr TskObjectTypePropertyKey SystemFileLanguagePropertyKey{0, 677};

inline constexpr TskObjectTypeKey WindowsFilePathObjectTypeKey{0, 0, 77};
inline constexpr TskObjectTypePropertyKey WindowsFilePathPathPropertyKey{0, 499};
inline constexpr TskObjectTypePropertyKey WindowsFilePathUserNamePropertyKey{0, 500};
inline constexpr TskObjectTypePropertyKey WindowsFilePathPasswordPropertyKey{0, 501};

class TlkSystemFile : public TlkDataObject {
public:
    explicit TlkSystemFile(TlkMeshvault* AMeshvault);

    QString GetMessageClassCode() const override { return QStringLiteral("LK_SF"); }
    // Files of the kinds 8 and 9 belong to the whole store: their owner keys go back to the
    // system home organization first.
    int32_t WriteWithScript(const TskObjectPropertyValueDateTime& ADateTime, const TskObjectKey& AWriterKey,
                            TskMeshvaultScript* AScript, int32_t AMode) override;

    // 255 without a value.
    uint8_t GetSystemFileType();
    int32_t SetSystemFileType(uint8_t AType) { return SetValueChoice(SystemFileTypePropertyKey, AType); }
    int32_t GetVersion() { return IntegerOr(SystemFileVersionPropertyKey, -1); }
    int32_t SetVersion(int32_t AVersion) { return SetValueNumberInteger(SystemFileVersionPropertyKey, AVersion); }
    int32_t GetLanguage() { return IntegerOr(SystemFileLanguagePropertyKey, -1); }
    int32_t SetLanguage(int32_t ALanguage) { return SetValueNumberInteger(SystemFileLanguagePropertyKey, ALanguage); }
    std::optional<QString> GetName() const { return SourceText(SystemFileNamePropertyKey); }
    // The name in every language; nullptr without the property.
    TlkObjectPropertyValueTextTranslationList* NameTranslations() const { return TextTranslationsOf(*this, SystemFileNamePropertyKey); }
};

class TlkWindowsFilePath : public TlkDataObject {
public:
    explicit TlkWindowsFilePath(TlkMeshvault* AMeshvault);

    std::optional<QString> Path() const { return SourceText(WindowsFilePathPathPropertyKey); }
    std::optional<QString> UserName() const { return SourceText(WindowsFilePathUserNamePropertyKey); }
    // The translation lists; nullptr without the property. The password's holds the sealed
    // text: GetPassword gives it plain.
    TlkObjectPropertyValueTextTranslationList* PathTranslations() const { return TextTranslationsOf(*this, WindowsFilePathPathPropertyKey); }
    TlkObjectPropertyValueTextTranslationList* UserNameTranslations() const
    {
        return TextTranslationsOf(*this, WindowsFilePathUserNamePropertyKey);
    }
    TlkObjectPropertyValueTextTranslationList* PasswordTranslations() const
    {
        return TextTranslationsOf(*this, WindowsFilePathPasswordPropertyKey);
    }
    // The password, plain; kept sealed (53291 without a deployment key).
    int32_t GetPassword(QString& APassword);
    int32_t SetPassword(const QString& APassword);
    // Connects the network share of the path with its user name and password: 0 on success and
    // for a path that is not a network path, else the platform's error code. A password that
    // cannot be opened gives its code (53291).
    int32_t Connect();
    int32_t Disconnect();
};

class TlkAssociatePersonalSettingsReader : public TKernObject {
public:
    explicit TlkAssociatePersonalSettingsReader(TlkMeshvault* AMeshvault);

    QString GetMessageClassCode() const override { return QStringLiteral("LK_APSR"); }
    // 1 with the key; 20 when the current associate has none; 12; an exception's code (site "VFPSR").
    int32_t GetViewFilterPersonalSettingsKey(const TskObjectKey& AViewFilterKey, TskObjectKey& AKey);
    int32_t GetViewPersonalSettingsKey(const TskObjectKey& AViewKey, TskObjectKey& AKey);

private:
    int32_t Read(const QString& AProcedure, const QString& APrefix, const TskObjectKey& AObjectKey, TskObjectKey& AKey);

    TlkMeshvault* FMeshvault;
};
