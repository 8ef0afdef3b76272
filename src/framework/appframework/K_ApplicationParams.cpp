#include "K_ApplicationParams.h"

#include "Folders.h"
#include "K_MessageBox.h"
#include "K_Utils.h"
#include "MLK_Utilities.h"
#include "MSK_MeshvaultConnection.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>

#include <algorithm>

namespace {

const QString kCaption = QStringLiteral("Kovalin");
const QString kDefaultSkin = QStringLiteral("KvLightGray");
const QString kDefaultFontName = QStringLiteral("Tahoma");
constexpr int32_t kDefaultFontSize = 8;

bool IsOne(const QString& AText) {
    bool ok = false;
    return AText.trimmed().toInt(&ok) == 1 && ok;
}

int32_t IntOf(const QVariant& AValue, int32_t AUnset) {
    if (AValue.isNull()) return AUnset;
    bool ok = false;
    const int32_t value = AValue.toString().trimmed().toInt(&ok);
    return ok ? value : 0;
}

}  // namespace

bool TAdvancedReg::OpenKey(const QString& AKey, bool ACanCreate, uint32_t ASecurity) {
    if (ASecurity == KEY_READ) return openKeyReadOnly(AKey);
    return openKey(AKey, ACanCreate && !AKey.isEmpty());
}

bool TkDebugFilesPathApplicationParam::Validate(TkApplicationParams& AParams) {
    const QVariant debugMode = AParams.Value(QStringLiteral("DebugMode"));
    if (debugMode.isNull() || IntOf(debugMode, 0) == 0) return true;
    const QString folder = Value().toString();
    const bool usable = !folder.isEmpty() && kvp::forceFolders(folder) && IsDirectoryWriteable(folder);
    if (!usable) {
        QString quoted = folder;
        quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
        TkMessageBox::MessageBox(
            QStringLiteral("The user does not have the required permission to create debug files in the %1 directory.  "
                           "Debugging information is not logged.  Please contact your administrator.")
                .arg(QLatin1Char('\'') + quoted + QLatin1Char('\'')),
            kvp::executableBaseName(), MB_ICONWARNING | MB_TOPMOST);
        if (TkApplicationParam* param = AParams._GetParamByName(QStringLiteral("DebugMode"))) param->SetValue(0);
    }
    return true;
}

TkApplicationParams::TkApplicationParams(const QString& AApplicationRegistryKey, const QString& AApplicationName,
                                         std::shared_ptr<kvp::SettingsStore> AStore, std::optional<QStringList> AArguments)
    : FRegistry(std::make_unique<TAdvancedReg>(kvp::SettingsRoot::CurrentUser, std::move(AStore))),
      FApplicationRegistryKey(AApplicationRegistryKey),
      FApplicationName(AApplicationName),
      FArguments(AArguments ? *AArguments : QCoreApplication::arguments()) {}

TkApplicationParams::~TkApplicationParams() = default;

void TkApplicationParams::Initialize() {
    Load();
    FRegistry->closeKey();
}

bool TkApplicationParams::Load() {
    using T = TRegType;
    const QString app = FApplicationName;
    auto text = [](const QString& AValue) { return [AValue] { return QVariant(AValue); }; };
    auto integer = [](int32_t AValue) { return [AValue] { return QVariant(AValue); }; };
    const std::function<QVariant()> none;
    struct Loader {
        const char* name;
        T type;
        std::function<QVariant()> byDefault;
    };
    const Loader loaders[] = {
        {"Server", T::Text, none},
        {"Database", T::Text, none},
        {"DebugMode", T::Text, text(QStringLiteral("3"))},
        {"ApplicationDebug", T::Text, text(QStringLiteral("0"))},
        {"DebugFilesPath", T::Text, text(GetDefaultDebugFilesPath(app))},
        {"TempFolderPath", T::Text, text(GetDefaultTempFolderPath(app))},
        {"ViewFolderPath", T::Text, text(GetDefaultViewFolderPath(app))},
        {"DictionaryFolderPath", T::Text, text(GetDefaultDictionaryFolderPath(app))},
        {"DictionaryRepositoryPath", T::Text, none},  // through WriteDefaultDictionaryRepositoryPath
        {"CacheFolderPath", T::Text, text(GetDefaultCacheFolderPath(QStringLiteral("Common")))},
        {"Exceptions", T::Text, text(QStringLiteral("0"))},
        {"StringComparisonMode", T::Integer, integer(0)},
        {"StringNormalizationMode", T::Integer, integer(0)},
        {"ScrollBarMode", T::Integer, integer(0)},
        {"AutoSelect", T::Text, text(QStringLiteral("1"))},
        {"OutdatedInfo", T::Text, text(QStringLiteral("0"))},
        {"AutoUpdate", T::Text, text(QStringLiteral("0"))},
        {"ChangeOnExit", T::Text, text(QStringLiteral("0"))},
        {"MSOLEDBSQL", T::Integer, integer(1)},
        {"MaxDrag", T::Integer, integer(10)},
        {"Skin", T::Text, text(kDefaultSkin)},
        {"DocumentEditor", T::Text, text(QStringLiteral("0"))},
        {"FontName", T::Text, text(kDefaultFontName)},
        {"FontSize", T::Integer, integer(kDefaultFontSize)},
    };
    bool result = true;
    for (const Loader& loader : loaders) {
        const QString name = QString::fromLatin1(loader.name);
        if (name == QStringLiteral("DictionaryRepositoryPath"))
            result = ReadCommandLineParam(name) || ReadRegistryParam(name, T::Text) || WriteDefaultDictionaryRepositoryPath();
        else
            result = LoadParam(name, loader.type, loader.byDefault);
        if (result && (name == QStringLiteral("FontName") || name == QStringLiteral("FontSize"))) result = CheckFont(name);
        if (!result) break;
    }
    return result;
}

bool TkApplicationParams::WriteDefaultDictionaryRepositoryPath() {
    return WriteStringValue(QStringLiteral("DictionaryRepositoryPath"), GetDefaultDictionaryRepositoryPath(FApplicationName));
}

bool TkApplicationParams::LoadParam(const QString& AName, TRegType AType, const std::function<QVariant()>& ADefault) {
    // A failed registry read has shown its message; the default takes its place.
    if (ReadCommandLineParam(AName) || ReadRegistryParam(AName, AType)) return true;
    if (!ADefault) return true;
    const QVariant value = ADefault();
    if (value.typeId() == QMetaType::Int) return WriteIntegerValue(AName, value.toInt());
    return WriteStringValue(AName, value.toString());
}

bool TkApplicationParams::ReadCommandLineParam(const QString& AName) {
    const QString value = GetCommandLineParamValue(AName);
    return !value.isEmpty() && Add(AName, value, apsCommandLine);
}

QString TkApplicationParams::GetCommandLineParamValue(const QString& AParamName) const {
    // Arguments after the program path, by an exact "Name=" prefix; the first that names it decides.
    const QString prefix = AParamName + QLatin1Char('=');
    for (qsizetype i = 1; i < FArguments.size(); ++i)
        if (FArguments[i].startsWith(prefix, Qt::CaseInsensitive)) return FArguments[i].mid(prefix.size()).trimmed();
    return {};
}

bool TkApplicationParams::ReadRegistryParam(const QString& AName, TRegType AType) {
    if (FRegistry->currentPath().isEmpty() && !FRegistry->OpenKey(FApplicationRegistryKey, false, KEY_READ)) return false;
    if (!FRegistry->valueExists(AName)) return false;
    QString text;
    try {
        text = AType == TRegType::Integer ? QString::number(FRegistry->readInteger(AName)) : FRegistry->readString(AName);
    } catch (const kvp::Exception& error) {
        ShowRegistryError(QStringLiteral("Unable to read from registry. "), error.message());
        return false;
    }
    if (text.isEmpty()) return false;
    return Add(AName, text, apsRegistry);
}

bool TkApplicationParams::OpenForWrite() {
    FRegistry->closeKey();
    return FRegistry->OpenKey(FApplicationRegistryKey, true, KEY_WRITE);
}

bool TkApplicationParams::WriteStringValue(const QString& AName, const QString& AValue) {
    if (!OpenForWrite()) return false;
    try {
        FRegistry->writeString(AName, AValue);
    } catch (const kvp::Exception& error) {
        FRegistry->closeKey();
        ShowRegistryError(QStringLiteral("Unable to write to registry. "), error.message());
        return false;
    }
    FRegistry->closeKey();
    Add(AName, AValue, apsRegistry);
    return true;
}

bool TkApplicationParams::WriteIntegerValue(const QString& AName, int32_t AValue) {
    if (!OpenForWrite()) return false;
    try {
        FRegistry->writeInteger(AName, AValue);
    } catch (const kvp::Exception& error) {
        FRegistry->closeKey();
        ShowRegistryError(QStringLiteral("Unable to write to registry. "), error.message());
        return false;
    }
    FRegistry->closeKey();
    Remove(AName);
    Add(AName, AValue, apsRegistry);
    return true;
}

void TkApplicationParams::ShowRegistryError(const QString& APrefix, const QString& AError) const {
    TkMessageBox::MessageBox(APrefix + AError, kCaption, MB_ICONWARNING);
}

bool TkApplicationParams::CheckFont(const QString& AName) {
    TkApplicationParam* param = _GetParamByName(AName);
    if (!param) return true;
    bool replace = false;
    if (AName == QStringLiteral("FontSize")) {
        const int32_t size = IntOf(param->Value(), kDefaultFontSize);
        replace = size < 7 || size > 11;
        if (replace) return WriteIntegerValue(AName, kDefaultFontSize);
        return true;
    }
    // The screen's fonts are known only to a GUI application.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return true;
    replace = !QFontDatabase::families().contains(param->Value().toString(), Qt::CaseInsensitive);
    if (!replace) return true;
    const uint8_t source = param->Source();
    if (!WriteStringValue(AName, kDefaultFontName)) return false;
    if (source == apsCommandLine) {  // the command line's value gives way for this run too
        Remove(AName);
        Add(AName, kDefaultFontName, apsRegistry);
    } else {
        _GetParamByName(AName)->SetValue(kDefaultFontName);
    }
    return true;
}

bool TkApplicationParams::Add(const QString& AName, const QVariant& AValue, uint8_t ASource) {
    if (_GetParamByName(AName)) return false;
    std::unique_ptr<TkApplicationParam> param;
    if (AName == QStringLiteral("DebugFilesPath"))
        param = std::make_unique<TkDebugFilesPathApplicationParam>(AName, AValue, ASource);
    else
        param = std::make_unique<TkApplicationParam>(AName, AValue, ASource);
    if (!param->Validate(*this)) return false;
    FList.push_back(std::move(param));
    return true;
}

void TkApplicationParams::Remove(const QString& AName) {
    FList.erase(std::remove_if(FList.begin(), FList.end(), [&](const auto& p) { return p->Name() == AName; }), FList.end());
}

int32_t TkApplicationParams::Delete(const QString& AName) {
    Remove(AName);
    return 1;
}

TkApplicationParam* TkApplicationParams::_GetParamByName(const QString& AName) const {
    for (const auto& param : FList)
        if (param->Name() == AName) return param.get();
    return nullptr;
}

QVariant TkApplicationParams::Value(const QString& AName) const {
    const TkApplicationParam* param = _GetParamByName(AName);
    return param ? param->Value() : QVariant();
}

void TkApplicationParams::SetValue(const QString& AName, const QVariant& AValue) {
    if (OpenForWrite()) {
        try {
            FRegistry->writeString(AName, AValue.toString());
            if (!_GetParamByName(AName)) Add(AName, AValue, apsRegistry);
        } catch (const kvp::Exception& error) {
            ShowRegistryError(QStringLiteral("Unable to write to registry. "), error.message());
        }
        FRegistry->closeKey();
    }
    if (TkApplicationParam* param = _GetParamByName(AName)) param->SetValue(AValue);
}

uint8_t TkApplicationParams::Source(const QString& AName) const {
    const TkApplicationParam* param = _GetParamByName(AName);
    return param ? param->Source() : uint8_t(apsNone);
}

bool TkApplicationParams::IsCommandLineConnectionUsed() const {
    return Source(QStringLiteral("Server")) == apsCommandLine && Source(QStringLiteral("Database")) == apsCommandLine;
}

bool TkApplicationParams::RefreshConnectionSettings() {
    Delete(QStringLiteral("Database"));
    Delete(QStringLiteral("Server"));
    const std::function<QVariant()> none;
    bool result = LoadParam(QStringLiteral("Server"), TRegType::Text, none);
    result = LoadParam(QStringLiteral("Database"), TRegType::Text, none) && result;
    FRegistry->closeKey();
    return result;
}

QString TkApplicationParams::TriggerBufferRegistryKey(const QString& AHomeOrganizationKey) const {
    return kvp::includeTrailingPathDelimiter(FApplicationRegistryKey).replace(QLatin1Char('/'), QLatin1Char('\\')) +
           AHomeOrganizationKey + QStringLiteral("\\Trigger Buffer");
}

QString TkApplicationParams::TextOf(const QString& AName, const QString& AUnset) const {
    const QVariant value = Value(AName);
    return value.isNull() ? AUnset : value.toString();
}

QString TkApplicationParams::FolderOf(const QString& AName, const QString& ADefault) const {
    const QString value = TextOf(AName, QString());
    return kvp::includeTrailingPathDelimiter(value.isEmpty() ? ADefault : value);
}

QString TkApplicationParams::Server() const { return TextOf(QStringLiteral("Server"), QString()); }
QString TkApplicationParams::Database() const { return TextOf(QStringLiteral("Database"), QString()); }
int32_t TkApplicationParams::DebugModeValue() const { return IntOf(Value(QStringLiteral("DebugMode")), 3); }
TskDebugModes TkApplicationParams::Debug() const { return DebugModesFromParameter(DebugModeValue()); }

TkApplicationDebugMode TkApplicationParams::ApplicationDebug() const {
    return TkApplicationDebugMode::FromBits(uint8_t(IntOf(Value(QStringLiteral("ApplicationDebug")), 0) & 3));
}

QString TkApplicationParams::DebugFilesPath() const {
    return FolderOf(QStringLiteral("DebugFilesPath"), GetDefaultDebugFilesPath(FApplicationName));
}
QString TkApplicationParams::TempFolderPath() const {
    return FolderOf(QStringLiteral("TempFolderPath"), GetDefaultTempFolderPath(FApplicationName));
}
QString TkApplicationParams::ViewFolderPath() const {
    return FolderOf(QStringLiteral("ViewFolderPath"), GetDefaultViewFolderPath(FApplicationName));
}
QString TkApplicationParams::DictionaryFolderPath() const {
    return FolderOf(QStringLiteral("DictionaryFolderPath"), GetDefaultDictionaryFolderPath(FApplicationName));
}
QString TkApplicationParams::DictionaryRepositoryPath() const {
    return FolderOf(QStringLiteral("DictionaryRepositoryPath"), GetDefaultDictionaryRepositoryPath(FApplicationName));
}
QString TkApplicationParams::CacheFolderPath() const {
    return FolderOf(QStringLiteral("CacheFolderPath"), GetDefaultCacheFolderPath(QStringLiteral("Common")));
}
QString TkApplicationParams::LocalAppDataPath() const {
    return kvp::includeTrailingPathDelimiter(GetLocalAppDataPath(FApplicationName));
}

TskApplicationFolders TkApplicationParams::GetApplicationFolders() const {
    return {DebugFilesPath(), TempFolderPath(), ViewFolderPath(), DictionaryFolderPath(), CacheFolderPath()};
}

bool TkApplicationParams::Exceptions() const { return IsOne(TextOf(QStringLiteral("Exceptions"), QStringLiteral("0"))); }

int32_t TkApplicationParams::StringComparisonMode() const {
    const int32_t mode = IntOf(Value(QStringLiteral("StringComparisonMode")), 0);
    return mode == 1 || mode == 2 ? mode : 0;
}
int32_t TkApplicationParams::StringNormalizationMode() const {
    return IntOf(Value(QStringLiteral("StringNormalizationMode")), 0) == 1 ? 1 : 0;
}
int32_t TkApplicationParams::ScrollBarMode() const {
    const int32_t mode = IntOf(Value(QStringLiteral("ScrollBarMode")), 0);
    return mode >= 1 && mode <= 3 ? mode : 0;
}
bool TkApplicationParams::AutoSelect() const { return IsOne(TextOf(QStringLiteral("AutoSelect"), QStringLiteral("1"))); }
bool TkApplicationParams::HighlightOutdatedInfo() const {
    return IsOne(TextOf(QStringLiteral("OutdatedInfo"), QStringLiteral("0")));
}
void TkApplicationParams::SetHighlightOutdatedInfo(bool AValue) {
    SetValue(QStringLiteral("OutdatedInfo"), AValue ? QStringLiteral("1") : QStringLiteral("0"));
}
bool TkApplicationParams::AutoUpdate() const { return IsOne(TextOf(QStringLiteral("AutoUpdate"), QStringLiteral("0"))); }
void TkApplicationParams::SetAutoUpdate(bool AValue) {
    SetValue(QStringLiteral("AutoUpdate"), AValue ? QStringLiteral("1") : QStringLiteral("0"));
}
bool TkApplicationParams::ChangeOnExit() const { return TextOf(QStringLiteral("ChangeOnExit"), QString()) == QStringLiteral("1"); }
int32_t TkApplicationParams::MSOLEDBSQL() const { return IntOf(Value(QStringLiteral("MSOLEDBSQL")), 1); }
int32_t TkApplicationParams::MaxDrag() const { return IntOf(Value(QStringLiteral("MaxDrag")), 10); }
QString TkApplicationParams::Skin() const { return TextOf(QStringLiteral("Skin"), kDefaultSkin); }
void TkApplicationParams::SetSkin(const QString& AValue) { SetValue(QStringLiteral("Skin"), AValue); }
uint8_t TkApplicationParams::GetDocumentEditor() const {
    return uint8_t(IntOf(Value(QStringLiteral("DocumentEditor")), 0));
}
void TkApplicationParams::SetDocumentEditor(uint8_t AValue) { SetValue(QStringLiteral("DocumentEditor"), int32_t(AValue)); }
QString TkApplicationParams::GetFontName() const { return TextOf(QStringLiteral("FontName"), kDefaultFontName); }
int32_t TkApplicationParams::GetFontSize() const { return IntOf(Value(QStringLiteral("FontSize")), kDefaultFontSize); }

bool TkcApplicationParams::Load() {
    return TkApplicationParams::Load() && LoadParam(QStringLiteral("FileArea"), TRegType::Text, [] { return QVariant(QString()); });
}

QString TkcApplicationParams::FileArea() const { return Value(QStringLiteral("FileArea")).toString(); }
