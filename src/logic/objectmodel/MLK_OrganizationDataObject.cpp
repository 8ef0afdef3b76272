#include "MLK_OrganizationDataObject.h"

#include "MLK_DataObjectLists.h"
#include "MLK_Globals.h"
#include "MLK_LanguageDataObjects.h"
#include "MLK_Meshvault.h"

#include "MSK_MeshvaultDatasets.h"
#include "MSK_RecordMachinery.h"

#include "DateTimeUtils.h"

TlkOrganizationDataObject::TlkOrganizationDataObject(TlkMeshvault* AMeshvault, TskObject* ABasedOnObject,
                                                     const TskObjectKey& AAppKey, bool AIsHomeOrganization)
    : TlkDataObject(AMeshvault, OrganizationObjectTypeKey, ABasedOnObject, AAppKey)
{
    if (AIsHomeOrganization)
        SetValueChoice(OrganizationIsHomeOrganizationPropertyKey, 1);
}

TlkLogoDisplayPreference TlkOrganizationDataObject::LogoDisplayPreference()
{
    TskBitRange bits;
    TlkLogoDisplayPreference preference;
    if (GetValueMultiChoice(OrganizationLogoDisplayPreferencePropertyKey, bits) != 1)
        return preference;
    if (bits.Bits0 & 1)
        preference.insert(ldpMainOrganizationLogo);
    if (bits.Bits0 & 2)
        preference.insert(ldpMyOrganizationLogo);
    return preference;
}

int32_t TlkOrganizationDataObject::SetLogoDisplayPreference(const TlkLogoDisplayPreference& AValue)
{
    const int64_t bits = (AValue.contains(ldpMainOrganizationLogo) ? 1 : 0) | (AValue.contains(ldpMyOrganizationLogo) ? 2 : 0);
    return SetValueMultiChoice(OrganizationLogoDisplayPreferencePropertyKey, TskBitRange{bits});
}

int32_t TlkOrganizationDataObject::SetPredefinedDefinitionsInstalled(bool AValue)
{
    if (RecordState() != drsSync) {
        AddMessage(QStringLiteral("Organization not in sync"), QStringLiteral("SIPDI0"));
        return DataObjectNotInSync;
    }
    int32_t result = SetValueChoice(OrganizationPredefinedDefinitionsPropertyKey, AValue ? 1 : 0);
    if (result == 1)
        result = WriteOneProperty(OrganizationPredefinedDefinitionsPropertyKey, SystemUserKey);
    return result;
}

int32_t TlkOrganizationDataObject::ChangeLanguageLink(const TskObjectTypePropertyKey& AKey, int32_t ACode, bool AAdd,
                                                      const QString& ASite)
{
    std::optional<TskObjectKeys> links = Links(AKey);
    TlkLanguageDataObject* cached = FMeshvault->Languages()->_GetItemsByLanguageCode(ACode);
    if (!links || !cached) {
        AddMessage(QStringLiteral("ObjectLinks value is missing"), ASite);
        return DataObjectLinkPropertyMissing;
    }
    const TskObjectKey language = cached->Key();
    if (AAdd)
        links->append(language);
    else
        links->removeIf([&language](const TskObjectKey& AKey) { return MatchKeys(AKey, language); });
    return SetLinks(AKey, *links) ? 1 : DataObjectLinkPropertyMissing;
}

int32_t TlkOrganizationDataObject::AddLanguage(int32_t ACode)
{
    return ChangeLanguageLink(OrganizationLanguagesPropertyKey, ACode, true, QStringLiteral("AFL"));
}

int32_t TlkOrganizationDataObject::AddFallbackLanguage(int32_t ACode)
{
    return ChangeLanguageLink(OrganizationFallbackLanguagesPropertyKey, ACode, true, QStringLiteral("AFL"));
}

int32_t TlkOrganizationDataObject::DeleteLanguage(int32_t ACode)
{
    return ChangeLanguageLink(OrganizationLanguagesPropertyKey, ACode, false, QStringLiteral("DL1"));
}

int32_t TlkOrganizationDataObject::DeleteFallbackLanguage(int32_t ACode)
{
    return ChangeLanguageLink(OrganizationFallbackLanguagesPropertyKey, ACode, false, QStringLiteral("DFL1"));
}

int32_t TlkOrganizationDataObject::GetFallbackLanguages(TskLanguageCodes& ACodes)
{
    ACodes.clear();
    const std::optional<TskObjectKeys> links = Links(OrganizationFallbackLanguagesPropertyKey);
    if (!links) {
        AddMessage(QStringLiteral("ObjectLinks value is missing"), QStringLiteral("GFL"));
        return 1;
    }
    for (const TskObjectKey& link : *links)
        if (TlkLanguageDataObject* language = FMeshvault->Languages()->_GetItemsByLanguageKey(link))
            ACodes.append(language->Code());
    return 1;
}

int32_t TlkOrganizationDataObject::WriteLanguages(const TskObjectKey& AWriterKey)
{
    const int32_t result = WriteComplete(AWriterKey);
    if (result != 1)
        return result;
    const TskObjectKey key = Key();
    return FMeshvault->SetCurrentFallbackLanguagesFromHO(
        &key, [this](TskLanguageCodes& ACodes) { return GetFallbackLanguages(ACodes); });
}

int32_t TlkOrganizationDataObject::GetStartDate(double& AStartDate)
{
    if (!FMeshvaultConnection->LoggedIn())
        return MeshvaultNotConnected;
    if (!IsHomeOrganization())
        return OrganizationNotHomeOrganization;
    try {
        TskMeshvaultADOStoredProc proc(FMeshvaultConnection->GetADOConnection());
        proc.SetProcedureName(QStringLiteral("[dbo].[LKMV_GHOSDT]"));
        proc.CreateParameter(QStringLiteral("HOBB"), kvp::db::ftInteger, kvp::db::pdInput, 0, Key().Birthbase);
        proc.CreateParameter(QStringLiteral("HOID"), kvp::db::ftLargeint, kvp::db::pdInput, 0, qint64(Key().Identifier));
        proc.Open();
        kvp::db::Dataset& rows = proc.Dataset();
        const bool day = rows.recordCount() > 0 && (rows.first(), !rows.fieldByName(QStringLiteral("DAT")).isNull());
        if (day) {
            AStartDate = ObjectPropertyValueDateTimeToDateTime(
                TskObjectPropertyValueDateTime{rows.fieldByName(QStringLiteral("DAT")).asInteger(), 0});
            return 1;
        }
        TskObjectPropertyValueDateTime now = UnsetObjectPropertyValueDateTime;
        const int32_t result = FMeshvaultConnection->CurrentDateTimeUTC(now);
        if (result == 1)
            AStartDate = ObjectPropertyValueDateTimeToDateTime(now);
        return result;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("GHOSDT"));
    }
}

bool TlkOrganizationDataObject::GetHomeOrganizationAdmins(TlkAssociateDataObjectList& AList)
{
    if (!IsHomeOrganization())
        return false;
    try {
        TlkInternalFilter filter;
        filter.ObjectType = TskObjectTypeKey{0, 0, 6};
        filter.ResultsSortOrder = 1;
        filter.Rule = {TskObjectTypePropertyKey{0, 279}, 8, 0, QString(OKeyToMeshvaultOKey(Key())), std::nullopt};
        TskObjectKeys keys;
        if (FMeshvault->GetFilterKeys(filter, keys) != 1)
            return false;
        for (const TskObjectKey& key : keys) {
            auto associate = std::make_unique<TlkAssociateDataObject>(FMeshvault, UndefinedObjectKey, nullptr, FAppKey);
            if (associate->ReadByKey(key) != 1) {
                AddMessage(associate->Messages(), QStringLiteral("GAC"));
                return false;
            }
            AList.Add(associate.release());
        }
        return true;
    } catch (const std::exception& E) {
        HandleException(E, QStringLiteral("GAC"));
        return false;
    }
}

int32_t TlkOrganizationDataObject::OpenDictionaryInfo(TskMeshvaultADODataset* ADataset, const QString& AProcedure,
                                                      const QString& ASite, bool AOfThisOrganization)
{
    if (AOfThisOrganization && !IsHomeOrganization())
        return OrganizationNotHomeOrganization;
    if (!ADataset)
        return 1;
    try {
        ADataset->Close();
        ADataset->SetConnection(FMeshvaultConnection->GetADOConnection());
        ADataset->Command().setCommandType(kvp::db::cmdStoredProc);
        ADataset->Command().setCommandText(AProcedure);
        ADataset->ClearParameters();
        if (AOfThisOrganization) {
            ADataset->CreateParameter(QStringLiteral("HOBB"), kvp::db::ftInteger, kvp::db::pdInput, 0, Key().Birthbase);
            ADataset->CreateParameter(QStringLiteral("HOID"), kvp::db::ftLargeint, kvp::db::pdInput, 0,
                                      qint64(Key().Identifier));
        }
        ADataset->Open();
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, ASite);
    }
}

int32_t TlkOrganizationDataObject::GetHOLanguageDictionaryInfo(TskMeshvaultADODataset* ADataset)
{
    return OpenDictionaryInfo(ADataset, QStringLiteral("dbo.LKMV_GHOLDFV"), QStringLiteral("GHOLDFV"), true);
}

int32_t TlkOrganizationDataObject::GetLanguageDictionaryInfo(TskMeshvaultADODataset* ADataset)
{
    return OpenDictionaryInfo(ADataset, QStringLiteral("dbo.LKMV_GLDFV"), QStringLiteral("GLDFV"), false);
}

int32_t TlkOrganizationDataObject::GetUnusedLanguageDictionaryInfo(TskMeshvaultADODataset* ADataset)
{
    return OpenDictionaryInfo(ADataset, QStringLiteral("dbo.LKMV_GULDFV"), QStringLiteral("GULDFV"), false);
}

int32_t TlkOrganizationDataObject::GetSMTPPassword(QString& APassword)
{
    return GetSealedText(OrganizationSMTPPasswordPropertyKey, APassword, QStringLiteral("GSMTPP"));
}

int32_t TlkOrganizationDataObject::SetSMTPPassword(const QString& APassword)
{
    return SetSealedText(OrganizationSMTPPasswordPropertyKey, APassword, QStringLiteral("SSMTPP"));
}

int32_t TlkOrganizationDataObject::WriteWithScript(const TskObjectPropertyValueDateTime& ADateTime,
                                                   const TskObjectKey& AWriterKey, TskMeshvaultScript* AScript,
                                                   int32_t AMode)
{
    if (!FMeshvaultConnection->LoggedIn())
        return MeshvaultNotConnected;
    const bool home = IsHomeOrganization();
    if (home)
        ResetAllOwnerKeys(Key());
    int32_t result = TlkDataObject::WriteWithScript(ADateTime, AWriterKey, AScript, AMode);
    if (result != 1 || !home || AMode == ObjectWritePropertiesOnly)
        return result;
    try {
        auto proc = std::make_unique<TskMeshvaultADOStoredProc>(FMeshvaultConnection->GetADOConnection());
        proc->SetProcedureName(QStringLiteral("dbo.LKODO_UHO"));
        proc->CreateParameter(QStringLiteral("HOBB"), kvp::db::ftInteger, kvp::db::pdInput, 0, Key().Birthbase);
        proc->CreateParameter(QStringLiteral("HOID"), kvp::db::ftLargeint, kvp::db::pdInput, 0, qint64(Key().Identifier));
        proc->CreateParameter(QStringLiteral("ENBL"), kvp::db::ftBoolean, kvp::db::pdInput, 0, true);
        if (AScript)
            AScript->append(StoredProcedureToText(*proc));
        else
            proc->ExecProc();
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("W"));
    }
}
