#pragma once
// The client's configuration: a fixed set of named parameters from the command line, the
// registry (the settings store under CurrentUser) or built-in defaults; each is kept with its value
// and its source. Defaults are written back to the registry, command-line values never are.
#include "MSK_Globals.h"
#include "Settings.h"

#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Access rights of OpenKey.
constexpr uint32_t KEY_READ = 0x20019;
constexpr uint32_t KEY_WRITE = 0x20006;

// A registry cursor whose OpenKey takes the access rights: KEY_READ opens read-only and never
// creates, any other right opens for writing (creating the key with CanCreate).
class TAdvancedReg : public kvp::Registry {
public:
    explicit TAdvancedReg(kvp::SettingsRoot ARoot = kvp::SettingsRoot::CurrentUser,
                          std::shared_ptr<kvp::SettingsStore> AStore = {})
        : kvp::Registry(ARoot, std::move(AStore)) {}
    bool OpenKey(const QString& AKey, bool ACanCreate, uint32_t ASecurity);
};

class TkApplicationParams;

enum TkApplicationParamSource : uint8_t { apsCommandLine = 0, apsRegistry = 1, apsNone = 255 };

class TkApplicationParam {
public:
    TkApplicationParam(const QString& AName, const QVariant& AValue, uint8_t ASource)
        : FName(AName), FValue(AValue), FSource(ASource) {}
    virtual ~TkApplicationParam() = default;
    // Asked before the parameter joins the list.
    virtual bool Validate(TkApplicationParams& AParams) { return true; }

    const QString& Name() const { return FName; }
    const QVariant& Value() const { return FValue; }
    void SetValue(const QVariant& AValue) { FValue = AValue; }
    uint8_t Source() const { return FSource; }

private:
    QString FName;
    QVariant FValue;
    uint8_t FSource;
};

// "DebugFilesPath": switches debugging off for the run when its folder cannot be written.
class TkDebugFilesPathApplicationParam : public TkApplicationParam {
public:
    using TkApplicationParam::TkApplicationParam;
    bool Validate(TkApplicationParams& AParams) override;
};

enum TkApplicationDebugModeOption : uint8_t { adoPrimaryThreadControlFlow, adoSecondaryThreadControlFlow };
using TkApplicationDebugMode = EnumSet<TkApplicationDebugModeOption, uint8_t>;

class TkApplicationParams {
public:
    // Keeps key and name; Load runs separately (Initialize), so that a derived class's loaders take
    // part. `AStore` (the process-wide store when empty) and `AArguments` (the program's) are for tests.
    TkApplicationParams(const QString& AApplicationRegistryKey, const QString& AApplicationName,
                        std::shared_ptr<kvp::SettingsStore> AStore = {}, std::optional<QStringList> AArguments = {});
    virtual ~TkApplicationParams();
    TkApplicationParams(const TkApplicationParams&) = delete;
    TkApplicationParams& operator=(const TkApplicationParams&) = delete;

    // Runs Load (its result is not used) and closes the registry key.
    void Initialize();

    // The loaders in order, up to the first that fails; the last loader's result.
    virtual bool Load();
    virtual bool WriteDefaultDictionaryRepositoryPath();

    bool Add(const QString& AName, const QVariant& AValue, uint8_t ASource);
    void Remove(const QString& AName);
    int32_t Delete(const QString& AName);
    QVariant Value(const QString& AName) const;  // Null when there is no such parameter
    void SetValue(const QString& AName, const QVariant& AValue);
    uint8_t Source(const QString& AName) const;  // 255 when there is no such parameter
    QString GetCommandLineParamValue(const QString& AParamName) const;
    bool IsCommandLineConnectionUsed() const;
    bool RefreshConnectionSettings();
    kvp::SettingsRoot RootRegistryKey() const { return kvp::SettingsRoot::CurrentUser; }
    QString TriggerBufferRegistryKey(const QString& AHomeOrganizationKey) const;
    TkApplicationParam* _GetParamByName(const QString& AName) const;
    const QString& ApplicationRegistryKey() const { return FApplicationRegistryKey; }
    const QString& ApplicationName() const { return FApplicationName; }

    // Typed getters.
    QString Server() const;
    QString Database() const;
    TskDebugModes Debug() const;
    int32_t DebugModeValue() const;
    TkApplicationDebugMode ApplicationDebug() const;
    QString DebugFilesPath() const;
    QString TempFolderPath() const;
    QString ViewFolderPath() const;
    QString DictionaryFolderPath() const;
    QString DictionaryRepositoryPath() const;
    QString CacheFolderPath() const;
    QString LocalAppDataPath() const;
    TskApplicationFolders GetApplicationFolders() const;
    bool Exceptions() const;
    int32_t StringComparisonMode() const;
    int32_t StringNormalizationMode() const;
    int32_t ScrollBarMode() const;
    bool AutoSelect() const;
    bool HighlightOutdatedInfo() const;
    void SetHighlightOutdatedInfo(bool AValue);
    bool AutoUpdate() const;
    void SetAutoUpdate(bool AValue);
    bool ChangeOnExit() const;
    int32_t MSOLEDBSQL() const;
    int32_t MaxDrag() const;
    QString Skin() const;
    void SetSkin(const QString& AValue);
    uint8_t GetDocumentEditor() const;
    void SetDocumentEditor(uint8_t AValue);
    QString GetFontName() const;
    int32_t GetFontSize() const;

protected:
    enum class TRegType { Text, Integer };
    // One loader: command line, then registry, then the default (none when `ADefault` is empty).
    bool LoadParam(const QString& AName, TRegType AType, const std::function<QVariant()>& ADefault);
    bool ReadCommandLineParam(const QString& AName);
    bool ReadRegistryParam(const QString& AName, TRegType AType);
    bool WriteStringValue(const QString& AName, const QString& AValue);
    bool WriteIntegerValue(const QString& AName, int32_t AValue);

private:
    bool OpenForWrite();
    void ShowRegistryError(const QString& APrefix, const QString& AError) const;
    QString TextOf(const QString& AName, const QString& AUnset) const;
    QString FolderOf(const QString& AName, const QString& ADefault) const;
    bool CheckFont(const QString& AName);

    std::vector<std::unique_ptr<TkApplicationParam>> FList;
    std::unique_ptr<TAdvancedReg> FRegistry;
    QString FApplicationRegistryKey;
    QString FApplicationName;
    QStringList FArguments;
};

// The client's parameters: "FileArea" besides, and no default repository path ever stored.
class TkcApplicationParams : public TkApplicationParams {
public:
    using TkApplicationParams::TkApplicationParams;
    bool Load() override;
    bool WriteDefaultDictionaryRepositoryPath() override { return true; }
    QString FileArea() const;
};
