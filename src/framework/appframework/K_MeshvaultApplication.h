#pragma once
// The process-wide application object: who the program is for the store, its parameters, the
// display format settings, the event that long writes use to hold back refreshes and the flag that
// suppresses data-change refreshes.
#include "Event.h"
#include "FormatSettings.h"
#include "K_ApplicationParams.h"

#include <memory>

// The display format settings of the logic layer.
using TlkFormatSettings = kvp::FormatSettings;

class TkMeshvaultApplication {
public:
    // Creates and loads the parameters of the class GetApplicationParamsClass names. `AStore` and
    // `AArguments` are for tests (the process-wide settings store and the program's arguments).
    TkMeshvaultApplication(const QString& AName, int32_t AID, int32_t AManufacturerID, const QString& ARegistryKey,
                           std::shared_ptr<kvp::SettingsStore> AStore = {}, std::optional<QStringList> AArguments = {});
    virtual ~TkMeshvaultApplication();
    TkMeshvaultApplication(const TkMeshvaultApplication&) = delete;
    TkMeshvaultApplication& operator=(const TkMeshvaultApplication&) = delete;

    // Builds the parameters; called once right after construction (see Create).
    void Initialize();
    template <class T, class... Args>
    static std::unique_ptr<T> Create(Args&&... AArgs) {
        auto application = std::make_unique<T>(std::forward<Args>(AArgs)...);
        application->Initialize();
        return application;
    }

    virtual std::unique_ptr<TkApplicationParams> GetApplicationParamsClass(const QString& ARegistryKey, const QString& AName,
                                                                           std::shared_ptr<kvp::SettingsStore> AStore,
                                                                           std::optional<QStringList> AArguments);
    virtual bool SynchronizeSecurityOnLogin() { return false; }

    const QString& Name() const { return FName; }
    int32_t ID() const { return FID; }
    int32_t ManufacturerID() const { return FManufacturerID; }
    TkApplicationParams* Params() const { return FParams.get(); }
    bool IsKovalin() const { return FID == 1; }
    bool IsMeshvaultAdmin() const { return FID == 2; }
    bool IsMainOrganizationAdmin() const { return FID == 3; }
    void ResetConnectionSettings();
    TlkFormatSettings& GetFormatSettings();
    kvp::Event& GetWriteEvent();
    bool StopRefresh() const { return FStopRefresh; }
    void SetStopRefresh(bool AValue) { FStopRefresh = AValue; }

private:
    QString FName;
    int32_t FID;
    int32_t FManufacturerID;
    std::unique_ptr<TlkFormatSettings> FFormatSettings;
    std::unique_ptr<kvp::Event> FWriteEvent;
    bool FStopRefresh = false;
    std::unique_ptr<TkApplicationParams> FParams;
    QString FRegistryKey;
    std::shared_ptr<kvp::SettingsStore> FStore;
    std::optional<QStringList> FArguments;
};

class TkcMeshvaultApplication : public TkMeshvaultApplication {
public:
    using TkMeshvaultApplication::TkMeshvaultApplication;
    std::unique_ptr<TkApplicationParams> GetApplicationParamsClass(const QString& ARegistryKey, const QString& AName,
                                                                   std::shared_ptr<kvp::SettingsStore> AStore,
                                                                   std::optional<QStringList> AArguments) override;
};

// The process-wide application object, nullptr before the program entry set it.
TkMeshvaultApplication* Application();
void SetApplication(TkMeshvaultApplication* AApplication);

// The client's name and key.
extern const QString kKovalinApplicationName;  // "Kovalin®"
extern const QString kKovalinRegistryKey;      // "\Software\Kovalin Technologies\Kovalin"
