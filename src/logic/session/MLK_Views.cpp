#include "MLK_Views.h"

#include "MLK_Meshvault.h"
#include "MSK_MeshvaultDatasets.h"

namespace {

constexpr int32_t BulkReadTimeout = 180;
constexpr int32_t DeleteTimeout = 120;

bool IsUnset(const TskObjectPropertyValueDateTime& ADateTime)
{
    return ADateTime.Date == -2 && ADateTime.Time == -2;
}

void AddInteger(TskMeshvaultADODataset& ADataset, const char* AName, int32_t AValue)
{
    ADataset.CreateParameter(QString::fromLatin1(AName), kvp::db::ftInteger, kvp::db::pdInput, 0, AValue);
}

void AddLarge(TskMeshvaultADODataset& ADataset, const char* AName, int64_t AValue)
{
    ADataset.CreateParameter(QString::fromLatin1(AName), kvp::db::ftLargeint, kvp::db::pdInput, 0, qint64(AValue));
}

}  // namespace

int32_t TlkViews::ViewsFiltersBulkRead(const TskObjectKey& AKey, const TlkFullQualifiedPropertySetKey& ASetKey,
                                       TskObjectPropertyValueDateTime ADateTime, TskMeshvaultADODataset* ADataset,
                                       bool ANoDefaultViewFilters)
{
    const QString site = QStringLiteral("VIEWS_FILTERS_BR");
    TskMeshvaultConnection* connection = FSession.Connection();
    if (IsUnset(ADateTime))
        if (const int32_t result = connection->CurrentDateTimeUTC(ADateTime); result != 1)
            return result;
    if (!ADataset) {
        FSession.AddMessage(QStringLiteral("No DataSet supplied"), site);
        return 1;
    }
    try {
        ADataset->Close();
        ADataset->SetConnection(connection->GetADOConnection());
        ADataset->Command().setCommandType(kvp::db::cmdStoredProc);
        ADataset->Command().setCommandText(QStringLiteral("dbo.LKMV_VIEWS_FILTERS_BR"));
        ADataset->SetCommandTimeout(BulkReadTimeout);
        ADataset->ClearParameters();
        AddInteger(*ADataset, "OBB", AKey.Birthbase);
        AddLarge(*ADataset, "OID", AKey.Identifier);
        AddInteger(*ADataset, "UOBB", connection->CurrentAssociateKey.Birthbase);
        AddLarge(*ADataset, "UOID", connection->CurrentAssociateKey.Identifier);
        AddInteger(*ADataset, "FQOTPSSBB", ASetKey.Birthbase);
        AddInteger(*ADataset, "FQOTPSSID", ASetKey.Identifier);
        AddInteger(*ADataset, "DAT", ADateTime.Date);
        AddInteger(*ADataset, "TIM", ADateTime.Time);
        AddInteger(*ADataset, "LANG", connection->GetLanguage());
        AddInteger(*ADataset, "FBLANG", connection->GetFallbackLanguage());
        ADataset->CreateParameter(QStringLiteral("NO_DVF"), kvp::db::ftBoolean, kvp::db::pdInput, 0, ANoDefaultViewFilters);
        ADataset->Open();
        return 1;
    } catch (const std::exception& E) {
        ADataset->Close();
        return FSession.HandleException(E, site);
    }
}

int32_t TlkViews::GetViewPublishOption(const TskObjectKey& AViewKey, uint8_t& AOption)
{
    AOption = ViewPublishOptionUndetermined;
    if (AViewKey.IsUndefinedKey())
        return 1;
    try {
        QString text;
        bool found = false;
        if (const int32_t result = FSearches.ReadPublishOptionText(AViewKey, text, found); result != 1)
            return result;
        if (!found || text.isEmpty())
            return 1;
        if (text == FSearches.PublishChoiceText(0))
            AOption = 0;
        else if (text == FSearches.PublishChoiceText(1))
            AOption = 1;
        return 1;
    } catch (const std::exception& E) {
        return FSession.HandleException(E, QStringLiteral("GVPO"));
    }
}

int32_t TlkViews::IsUsedInPersonalDefaultView(const TskObjectKey& AViewKey)
{
    if (AViewKey.IsUndefinedKey())
        return ViewNotInUse;
    try {
        bool exists = false;
        if (const int32_t result = FSearches.PersonalDefaultViewLinksTo(AViewKey, exists); result != 1)
            return result;
        return exists ? ViewUsedInPersonalDefaultView : ViewNotInUse;
    } catch (const std::exception& E) {
        return FSession.HandleException(E, QStringLiteral("IUIPDV1"));
    }
}

int32_t TlkViews::ViewIsInUse(const TskObjectKey& AViewKey)
{
    uint8_t option = ViewPublishOptionUndetermined;
    if (const int32_t result = GetViewPublishOption(AViewKey, option); result != 1) {
        FSession.AddMessage(QStringLiteral("Getting ViewPublishOption failed"), QStringLiteral("VIIU"));
        return result;
    }
    return option == 0 ? ViewIsPublished : IsUsedInPersonalDefaultView(AViewKey);
}

int32_t TlkViews::DeleteView(const TskObjectKey& AViewKey)
{
    TskMeshvaultConnection* connection = FSession.Connection();
    if (const int32_t result = connection->IsConnected(); result != 1)
        return result;
    if (const int32_t result = ViewIsInUse(AViewKey); result != ViewNotInUse)
        return result;
    TskObjectPropertyValueDateTime now;
    if (const int32_t result = connection->CurrentDateTimeUTC(now); result != 1)
        return result;
    TskMeshvaultADOConnection* ado = connection->GetADOConnection();
    const bool own = !ado->inTransaction();
    try {
        if (own)
            ado->beginTrans();
        TskMeshvaultADOStoredProc proc(ado);
        proc.SetProcedureName(QStringLiteral("dbo.SKO_D_SO_FQOTPS"));
        proc.SetCommandTimeout(DeleteTimeout);
        AddInteger(proc, "OBB", AViewKey.Birthbase);
        AddLarge(proc, "OID", AViewKey.Identifier);
        AddInteger(proc, "DAT", now.Date);
        AddInteger(proc, "TIM", now.Time);
        proc.ExecProc();
        if (own)
            ado->commitTrans();
        return 1;
    } catch (const std::exception& E) {
        if (own && ado->inTransaction())
            ado->rollbackTrans();
        return FSession.HandleException(E, QStringLiteral("SKO_D_SO_FQOTPS"));
    }
}
