#include "MSK_ErrorLog.h"

#include "MSK_GlobalRoutines.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"
#include "MSK_ReturnCodes.h"

#include "Exception.h"

#include <functional>

using namespace kvp::db;

std::atomic<TskMeshvaultErrorLog*> MeshvaultErrorLog{nullptr};

namespace {

const QString LineEnd = QStringLiteral("\r\n");

// Runs AOperation; an exception adds its message with ASiteCode to the log's and the
// connection's lists and gives false.
bool Guarded(TskMeshvaultErrorLog& ALog, const QString& ASiteCode, const std::function<void()>& AOperation)
{
    try {
        AOperation();
        return true;
    } catch (const std::exception& E) {
        ALog.AddExceptionMessage(E, ASiteCode);
    } catch (...) {
        ALog.AddExceptionMessage(kvp::Exception(QStringLiteral("Unknown exception")), ASiteCode);
    }
    return false;
}

void CreateInput(TskMeshvaultADODataset& ADataset, const QString& AName, FieldType AType, const QVariant& AValue,
                 int32_t ASize = 0)
{
    ADataset.CreateParameter(AName, AType, pdInput, ASize, AValue);
}

// The key of the type that holds AProperty; undefined when it has no parent type.
TskObjectTypeKey ParentObjectTypeKey(IskObjectTypeProperty& AProperty)
{
    IskObjectType* parent = AProperty.GetParentObjectType();
    return parent ? parent->GetKey() : UndefinedObjectTypeKey;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TskMeshvaultErrorDetail

void TskMeshvaultErrorDetail::Reset()
{
    LogId = -1;
    MeshvaultReturnCode = 1;
    ErrorMessage.clear();
    ErrorDetail.clear();
    DateTime = UndefinedObjectPropertyValueDateTime;
    UserId.clear();
    SessionId = -1;
    KovalinAppKey = UndefinedObjectKey;
    MeshvaultAppId = -1;
    ObjectTypeKey = UndefinedObjectTypeKey;
    ObjectTypePropertyKey = UndefinedObjectTypePropertyKey;
    ObjectKey = UndefinedObjectKey;
    ObjectCaption.clear();
}

// ---------------------------------------------------------------------------------------
// TskMeshvaultErrorLog

TskMeshvaultErrorLog::TskMeshvaultErrorLog(IskObjectTypeList* AObjectTypeList,
                                           TskMeshvaultConnection* AMeshvaultConnection)
    : TKernObject(AMeshvaultConnection), FObjectTypeList(AObjectTypeList)
{
}

void TskMeshvaultErrorLog::LogErrorDetails(int32_t AMeshvaultReturnCode, const QString& AText,
                                           const TskObjectTypeKey& AObjectTypeKey,
                                           const TskObjectTypePropertyKey& AObjectTypePropertyKey,
                                           const TskObjectKey& AObjectKey, const QString& AObjectCaption,
                                           const TskObjectKey& AAppKey)
{
    TskMeshvaultErrorLog* log = MeshvaultErrorLog.load();
    if (!log)
        return;
    TskMeshvaultErrorDetail detail;
    detail.MeshvaultReturnCode = AMeshvaultReturnCode;
    detail.ErrorMessage = MeshvaultReturnCodeToText(AMeshvaultReturnCode) + AText;
    detail.KovalinAppKey = AAppKey;
    detail.ObjectTypeKey = AObjectTypeKey;
    detail.ObjectTypePropertyKey = AObjectTypePropertyKey;
    detail.ObjectKey = AObjectKey;
    detail.ObjectCaption = AObjectCaption;
    log->Write(detail);
}

void TskMeshvaultErrorLog::LogErrorDetails(int32_t AMeshvaultReturnCode, IskObjectProperty& AObjectProperty)
{
    IskObject& owner = AObjectProperty.ParentObject();
    LogErrorDetails(AMeshvaultReturnCode, QString(), owner.GetObjectTypeKey(),
                    AObjectProperty.GetObjectTypePropertyKey(), owner.GetKey(), owner.GetCaption(), UndefinedObjectKey);
}

void TskMeshvaultErrorLog::LogErrorDetails(int32_t AMeshvaultReturnCode, IskObjectTypeProperty& AObjectTypeProperty)
{
    LogErrorDetails(AMeshvaultReturnCode, QString(), ParentObjectTypeKey(AObjectTypeProperty),
                    AObjectTypeProperty.GetKey(), UndefinedObjectKey, QString(), UndefinedObjectKey);
}

void TskMeshvaultErrorLog::LogErrorDetails(int32_t AMeshvaultReturnCode, IskObjectTypeProperty& AObjectTypeProperty,
                                           IskObject& AObject)
{
    LogErrorDetails(AMeshvaultReturnCode, QString(), ParentObjectTypeKey(AObjectTypeProperty),
                    AObjectTypeProperty.GetKey(), AObject.GetKey(), AObject.GetCaption(), UndefinedObjectKey);
}

void TskMeshvaultErrorLog::LogErrorDetails(int32_t AMeshvaultReturnCode, IskObject& AObject)
{
    LogErrorDetails(AMeshvaultReturnCode, QString(), AObject.GetObjectTypeKey(), UndefinedObjectTypePropertyKey,
                    AObject.GetKey(), AObject.GetCaption(), UndefinedObjectKey);
}

void TskMeshvaultErrorLog::LogErrorDetails(int32_t AMeshvaultReturnCode, IskObjectType& AObjectType)
{
    LogErrorDetails(AMeshvaultReturnCode, QString(), AObjectType.GetKey(), UndefinedObjectTypePropertyKey,
                    UndefinedObjectKey, QString(), UndefinedObjectKey);
}

void TskMeshvaultErrorLog::BuildErrorDetail(TskMeshvaultErrorDetail& ADetail)
{
    ADetail.ErrorDetail.clear();
    IskObjectType* objectType = nullptr;
    if (!MatchKeys(ADetail.ObjectTypeKey, UndefinedObjectTypeKey) && FObjectTypeList)
        objectType = FObjectTypeList->GetItemsByKey(ADetail.ObjectTypeKey);
    if (objectType)
        ADetail.ErrorDetail += QStringLiteral("Information type : ") + objectType->GetNameText() + LineEnd;
    if (objectType && !ADetail.ObjectTypePropertyKey.IsUndefinedKey()) {
        IskObjectTypePropertyList* properties = objectType->GetProperties();
        IskObjectTypeProperty* property = properties ? properties->GetItemsByKey(ADetail.ObjectTypePropertyKey) : nullptr;
        if (property)
            ADetail.ErrorDetail += QStringLiteral("Property : ") + property->GetNameText() + LineEnd;
    }
    QString caption = ADetail.ObjectCaption;
    if (caption.isEmpty() && !ADetail.ObjectKey.IsUndefinedKey())
        caption = ObjectCaption(ADetail.ObjectKey, FMeshvaultConnection->GetLanguage(),
                                FMeshvaultConnection->GetFallbackLanguage(), FMeshvaultConnection->GetADOConnection());
    if (!ADetail.ObjectCaption.isEmpty() || !ADetail.ObjectKey.IsUndefinedKey())
        ADetail.ErrorDetail += QStringLiteral("Information caption : ") + caption;
}

void TskMeshvaultErrorLog::Write(TskMeshvaultErrorDetail& ADetail)
{
    Guarded(*this, QStringLiteral("MVERRLG.W1"), [&]() {
        BuildErrorDetail(ADetail);
        TskMeshvaultADOStoredProc procedure(FMeshvaultConnection->GetADOConnection());
        procedure.SetProcedureName(QStringLiteral("dbo.LKMV_WEL"));
        procedure.ClearParameters();
        // Message and detail travel as Unicode: names and captions are in any language.
        CreateInput(procedure, QStringLiteral("MVRCOD"), ftInteger, ADetail.MeshvaultReturnCode);
        CreateInput(procedure, QStringLiteral("ERRMSG"), ftWideString, ADetail.ErrorMessage,
                    int32_t(ADetail.ErrorMessage.size()) + 1);
        CreateInput(procedure, QStringLiteral("ERRDTL"), ftWideString, ADetail.ErrorDetail,
                    int32_t(ADetail.ErrorDetail.size()) + 1);
        CreateInput(procedure, QStringLiteral("KAPPBB"), ftInteger, ADetail.KovalinAppKey.Birthbase);
        CreateInput(procedure, QStringLiteral("KAPPID"), ftLargeint, qint64(ADetail.KovalinAppKey.Identifier));
        CreateInput(procedure, QStringLiteral("MVAPPID"), ftInteger, FMeshvaultConnection->GetApplicationID());
        procedure.ExecProc();
    });
}

void TskMeshvaultErrorLog::PrepareLastErrorCall(TskMeshvaultADODataset& ADataset, int32_t AMeshvaultReturnCode,
                                                const TskObjectKey& AAppKey)
{
    ADataset.SetConnection(FMeshvaultConnection->GetADOConnection());
    ADataset.Command().setCommandType(cmdStoredProc);
    ADataset.Command().setCommandText(QStringLiteral("dbo.LKMV_GLE"));
    ADataset.ClearParameters();
    CreateInput(ADataset, QStringLiteral("MVRCOD"), ftInteger, AMeshvaultReturnCode);
    CreateInput(ADataset, QStringLiteral("KAPPBB"), ftInteger, AAppKey.Birthbase);
    CreateInput(ADataset, QStringLiteral("KAPPID"), ftLargeint, qint64(AAppKey.Identifier));
    CreateInput(ADataset, QStringLiteral("MVAPPID"), ftInteger, FMeshvaultConnection->GetApplicationID());
}

int32_t TskMeshvaultErrorLog::GetLastErrorDetails(int32_t AMeshvaultReturnCode, const TskObjectKey& AAppKey,
                                                  QString& AText)
{
    QString text;
    const bool ok = Guarded(*this, QStringLiteral("MVERRLG.GLE2"), [&]() {
        TskMeshvaultADOStoredProc procedure;
        PrepareLastErrorCall(procedure, AMeshvaultReturnCode, AAppKey);
        procedure.Open();
        Dataset& rows = procedure.Dataset();
        rows.first();
        if (rows.hasCurrentRecord()) {
            const Field detail = rows.fieldByName(QStringLiteral("ERRDTL"));
            text = detail.isNull() ? QString() : detail.asString();
        }
        procedure.Close();
    });
    if (!ok)
        return ErrorLogReadFailed;
    AText = text;
    return 1;
}

int32_t TskMeshvaultErrorLog::GetLastErrorDetails(int32_t AMeshvaultReturnCode, const TskObjectKey& AAppKey,
                                                  TskMeshvaultADODataset& ADataset)
{
    const bool ok = Guarded(*this, QStringLiteral("MVERRLG.GLE1"), [&]() {
        PrepareLastErrorCall(ADataset, AMeshvaultReturnCode, AAppKey);
        ADataset.Open();
    });
    return ok ? 1 : ErrorLogReadFailed;
}

int32_t TskMeshvaultErrorLog::GetUserErrorLog(TskMeshvaultADODataset& ADataset)
{
    const bool ok = Guarded(*this, QStringLiteral("MVERRLG.GUEL1"), [&]() {
        ADataset.SetConnection(FMeshvaultConnection->GetADOConnection());
        ADataset.Command().setCommandType(cmdStoredProc);
        ADataset.Command().setCommandText(QStringLiteral("dbo.LKMV_GUEL"));
        ADataset.ClearParameters();
        CreateInput(ADataset, QStringLiteral("MVAPPID"), ftInteger, FMeshvaultConnection->GetApplicationID());
        ADataset.Open();
    });
    return ok ? 1 : ErrorLogReadFailed;
}
