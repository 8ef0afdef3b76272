#include "K_MeshvaultApplication.h"

#include "K_Utils.h"

#include <atomic>

const QString kKovalinApplicationName = QStringLiteral("Kovalin\u00AE");
const QString kKovalinRegistryKey = QStringLiteral("\\Software\\Kovalin Technologies\\Kovalin");

namespace {
std::atomic<TkMeshvaultApplication*> application{nullptr};
}

TkMeshvaultApplication* Application() { return application; }
void SetApplication(TkMeshvaultApplication* AApplication) { application = AApplication; }

TkMeshvaultApplication::TkMeshvaultApplication(const QString& AName, int32_t AID, int32_t AManufacturerID,
                                               const QString& ARegistryKey, std::shared_ptr<kvp::SettingsStore> AStore,
                                               std::optional<QStringList> AArguments)
    : FName(AName), FID(AID), FManufacturerID(AManufacturerID), FRegistryKey(ARegistryKey), FStore(std::move(AStore)),
      FArguments(std::move(AArguments)) {}

TkMeshvaultApplication::~TkMeshvaultApplication() = default;

void TkMeshvaultApplication::Initialize() {
    FParams = GetApplicationParamsClass(FRegistryKey, FName, FStore, FArguments);
    FParams->Initialize();
}

std::unique_ptr<TkApplicationParams> TkMeshvaultApplication::GetApplicationParamsClass(
    const QString& ARegistryKey, const QString& AName, std::shared_ptr<kvp::SettingsStore> AStore,
    std::optional<QStringList> AArguments) {
    return std::make_unique<TkApplicationParams>(ARegistryKey, AName, std::move(AStore), std::move(AArguments));
}

std::unique_ptr<TkApplicationParams> TkcMeshvaultApplication::GetApplicationParamsClass(
    const QString& ARegistryKey, const QString& AName, std::shared_ptr<kvp::SettingsStore> AStore,
    std::optional<QStringList> AArguments) {
    return std::make_unique<TkcApplicationParams>(ARegistryKey, AName, std::move(AStore), std::move(AArguments));
}

void TkMeshvaultApplication::ResetConnectionSettings() {
    if (FParams) FParams->RefreshConnectionSettings();
}

TlkFormatSettings& TkMeshvaultApplication::GetFormatSettings() {
    if (!FFormatSettings) {
        FFormatSettings = std::make_unique<TlkFormatSettings>();
        GetLocaleSettings(FFormatSettings.get());
    }
    return *FFormatSettings;
}

kvp::Event& TkMeshvaultApplication::GetWriteEvent() {
    if (!FWriteEvent) FWriteEvent = std::make_unique<kvp::Event>(kvp::Event::Mode::ManualReset, true);
    return *FWriteEvent;
}
