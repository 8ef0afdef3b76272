#include "MSK_ObjectPropertyValueWindowsFile.h"

#include "MSK_ErrorLog.h"
#include "MSK_FileDumpLogger.h"
#include "MSK_GlobalRoutines.h"
#include "MSK_MeshvaultADOConnection.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"
#include "MSK_Object.h"
#include "MSK_ObjectProperty.h"
#include "MSK_PropertyValue.h"
#include "MSK_RecordMachinery.h"
#include "MSK_ValueHistory.h"
#include "MSK_WindowsFileValueSource.h"

#include "FileTimes.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>

namespace {

std::atomic<int64_t> GBLOBRowLimit{WindowsFileBLOBRowLimit};

bool ValueKeyIncomplete(const TdbObjectPropertyValueWindowsFileFields& AFields)
{
    return AFields.OPVOPBB == -1 || AFields.OPVOPID == -1 || AFields.OPVDAT == -1 || AFields.OPVTIM == -1;
}

// The message of a file state that cannot be read, with its site.
std::pair<QString, QString> UnreadableStateMessage(int8_t AState)
{
    switch (AState) {
    case WindowsFileOutsideStore:
        return {QStringLiteral("BLOB unavailable: The BLOB is outside the Meshvault"), QStringLiteral("RB6")};
    case WindowsFileMovedAway: return {QStringLiteral("BLOB unavailable: The BLOB is deleted"), QStringLiteral("RB5")};
    case WindowsFileStub:
        return {QStringLiteral("BLOB unavailable: The Windows File is a stub "), QStringLiteral("RB4")};
    case WindowsFileUploading:
    case WindowsFileUploadPaused:
        return {QStringLiteral("BLOB unavailable: The BLOB is still written to the Meshvault"), QStringLiteral("RB3")};
    default: return {QStringLiteral("BLOB unavailable"), QStringLiteral("RB2")};
    }
}

// A transaction of a step: begun only when none is open, and then ended by the step. Begin and
// Commit raise what the store raises; Rollback never does.
class TStepTransaction {
public:
    explicit TStepTransaction(TskMeshvaultADOConnection* AConnection) : FConnection(AConnection) {}
    void Begin()
    {
        if (FConnection->inTransaction())
            return;
        FConnection->beginTrans();
        FOwn = true;
    }
    void Commit()
    {
        if (FOwn && FConnection->inTransaction())
            FConnection->commitTrans();
        FOwn = false;
    }
    void Rollback()
    {
        if (FOwn)
            FConnection->RollbackTrans();
        FOwn = false;
    }

private:
    TskMeshvaultADOConnection* FConnection;
    bool FOwn = false;
};

}  // namespace

void TskObjectPropertyValueWindowsFile::SetBLOBRowLimitForTesting(int64_t ALimit)
{
    GBLOBRowLimit = ALimit > 0 ? ALimit : WindowsFileBLOBRowLimit;
}

int64_t TskObjectPropertyValueWindowsFile::BLOBRowLimit()
{
    return GBLOBRowLimit.load();
}

TskObjectPropertyValueWindowsFile::TskObjectPropertyValueWindowsFile(TskMeshvaultConnection* AMeshvaultConnection,
                                                                     TskObjectPropertyValue* AParentObjectPropertyValue)
    : TdbObjectPropertyValueWindowsFile(AMeshvaultConnection),
      FParentObjectPropertyValue(AParentObjectPropertyValue),
      FWindowsFileValueSource(std::make_unique<TskWindowsFileValueSource>(AMeshvaultConnection))
{
    ReleaseFile();
}

TskObjectPropertyValueWindowsFile::~TskObjectPropertyValueWindowsFile()
{
    FWindowsFileValueSource.reset();
    FInternalStream.reset();
    ReleaseFile();
}

// ---- housekeeping -----------------------------------------------------------------------

TskObjectProperty* TskObjectPropertyValueWindowsFile::OwningProperty() const
{
    return FParentObjectPropertyValue ? FParentObjectPropertyValue->ParentObjectProperty() : nullptr;
}

bool TskObjectPropertyValueWindowsFile::ParentInCalculationMode() const
{
    const TskObjectProperty* property = OwningProperty();
    return property && property->Parent() && property->Parent()->IsInCalculationMode();
}

TskObjectPropertyValueKey TskObjectPropertyValueWindowsFile::Key() const
{
    return TskObjectPropertyValueKey{TskObjectPropertyKey{OPVOPBB, OPVOPID}, TskObjectPropertyValueDateTime{OPVDAT, OPVTIM}};
}

int64_t TskObjectPropertyValueWindowsFile::CreationUTC() const
{
    return kvp::fileTimeFromHalves(CTL, CTH);
}

int64_t TskObjectPropertyValueWindowsFile::LastWriteUTC() const
{
    return kvp::fileTimeFromHalves(LWTL, LWTH);
}

void TskObjectPropertyValueWindowsFile::SetTimes(int64_t ACreation, int64_t ALastWrite)
{
    CTL = kvp::fileTimeLow(ACreation);
    CTH = kvp::fileTimeHigh(ACreation);
    LWTL = kvp::fileTimeLow(ALastWrite);
    LWTH = kvp::fileTimeHigh(ALastWrite);
}

void TskObjectPropertyValueWindowsFile::ForgetStreams()
{
    FReadStream = nullptr;
    FWriteStream = nullptr;
    FWriteFileStream.reset();
}

void TskObjectPropertyValueWindowsFile::IdleTransferFields()
{
    FStreamPosition = -1;
    FFileID = -1;
    FPrevFileID = -1;
    FBLOBOrder = -1;
    FProgressProcedure = nullptr;
    FControlProcedure = nullptr;
    FChunkSize = -1;
}

void TskObjectPropertyValueWindowsFile::ReleaseFile()
{
    ForgetStreams();
    // A paused or broken upload of a stored row leaves no partial content behind.
    if (FRecordState == drsSync && FFileIsWriting)
        _RemoveBLOB();
    IdleTransferFields();
    FFileIsWriting = false;
}

void TskObjectPropertyValueWindowsFile::Clear()
{
    ForgetStreams();
    IdleTransferFields();
    FFileName.clear();
    FWindowsFileValueSource->Clear();
}

void TskObjectPropertyValueWindowsFile::Assign(const TskObjectPropertyValueWindowsFile& Source)
{
    ReleaseFile();
    const_cast<TskObjectPropertyValueWindowsFile&>(Source).ReleaseFile();
    if (Source.FInternalStream) {
        FInternalStream = std::make_unique<QBuffer>();
        FInternalStream->setData(Source.FInternalStream->data());
        FInternalStream->open(QIODevice::ReadWrite);
    } else {
        FInternalStream.reset();
    }
    FWindowsFileValueSource->Assign(Source.FWindowsFileValueSource.get());
    TdbObjectPropertyValueWindowsFile::Assign(Source);
}

void TskObjectPropertyValueWindowsFile::SetRecordChanged(bool Forced)
{
    const TskObjectProperty* property = OwningProperty();
    if (!Forced && FRecordState == drsSync && property && property->Key().IsUndefinedKey()) {
        FRecordState = drsNew;
        return;
    }
    TdbObjectPropertyValueWindowsFile::SetRecordChanged(Forced);
}

void TskObjectPropertyValueWindowsFile::SetRowUndefined()
{
    STAT = -1;
    SIZE = -1;
    SetTimes(0, 0);
    FNAM.clear();
    FRecordState = drsUndefined;
}

int32_t TskObjectPropertyValueWindowsFile::Logged(int32_t AResult)
{
    if (AResult != 1)
        if (TskObjectProperty* property = OwningProperty())
            TskMeshvaultErrorLog::LogErrorDetails(AResult, *property);
    return AResult;
}

// ---- setting the content ----------------------------------------------------------------

void TskObjectPropertyValueWindowsFile::LoadFromStream(QIODevice* AStream, const QString& AStreamName)
{
    Reset();
    if (!AStream) {
        FInternalStream.reset();
        return;
    }
    FInternalStream = std::make_unique<QBuffer>();
    AStream->seek(0);
    FInternalStream->setData(AStream->readAll());
    FInternalStream->open(QIODevice::ReadWrite);
    SetRecordNew();
    STAT = WindowsFileStub;
    FNAM = AStreamName;
    SIZE = FInternalStream->size();
    kvp::FileTimes times;
    const auto* file = qobject_cast<QFile*>(AStream);
    if (file && kvp::readFileTimes(file->fileName(), times)) {
        SetTimes(times.Creation, times.LastWrite);
    } else {
        const int64_t now = kvp::currentFileTime();
        SetTimes(now, now);
    }
    FParentObjectPropertyValue->RecordChange();
    FParentObjectPropertyValue->_SetState(1);
}

int32_t TskObjectPropertyValueWindowsFile::_CheckFileName(const QString& AFileName)
{
    if (AFileName.size() > WindowsFileNameMaxLength)
        return Logged(WindowsFileNameTooLong);
    if (!QFileInfo::exists(AFileName))
        return Logged(WindowsFileNameNotFound);
    return 1;
}

int32_t TskObjectPropertyValueWindowsFile::SetFileStub(const QString& AFileName)
{
    FReadStream = nullptr;
    try {
        if (AFileName.isEmpty()) {
            SetRecordNew();
            FID = -1;
            STAT = WindowsFileStub;
            SIZE = -1;
            SetTimes(0, 0);
            FNAM.clear();
            FParentObjectPropertyValue->_SetState(1);
            return 1;
        }
        if (const int32_t checked = _CheckFileName(AFileName); checked != 1)
            return checked;
        const QFileInfo entry(AFileName);
        kvp::FileTimes times;
        if (!entry.exists() || !kvp::readFileTimes(AFileName, times))
            return 1;
        SetRecordNew();
        FID = -1;
        STAT = WindowsFileStub;
        SIZE = entry.size();
        FNAM = entry.fileName().left(WindowsFileEntryNameMaxLength);
        SetTimes(times.Creation, times.LastWrite);
        FParentObjectPropertyValue->_SetState(1);
        return 1;
    } catch (const std::exception& E) {
        SetRowUndefined();
        return HandleException(E, QStringLiteral("SFS"));
    }
}

int32_t TskObjectPropertyValueWindowsFile::CopyFileStub(TskObjectPropertyValueWindowsFile* ASource)
{
    ForgetStreams();
    if (!ASource) {
        AddMessage(QStringLiteral("The source WindowsFile is not supplied"), QStringLiteral("CFS1"));
        return WindowsFileCopyRefused;
    }
    if (ASource->RecordState() != drsSync) {
        AddMessage(QStringLiteral("The source WindowsFile is not in sync"), QStringLiteral("CFS2"));
        return WindowsFileCopyRefused;
    }
    try {
        const int32_t removed = _RemoveBLOB();
        if (removed != 1)
            return removed;
        SetRecordNew();
        STAT = WindowsFileStub;
        SIZE = ASource->SIZE;
        FNAM = ASource->FNAM;
        CTL = ASource->CTL;
        CTH = ASource->CTH;
        LWTL = ASource->LWTL;
        LWTH = ASource->LWTH;
        FParentObjectPropertyValue->_SetState(1);
        return 1;
    } catch (const std::exception& E) {
        SetRowUndefined();
        return HandleException(E, QStringLiteral("SFS"));
    }
}

// ---- value source -----------------------------------------------------------------------

void TskObjectPropertyValueWindowsFile::SetWindowsFileValueSource(TskObjectPropertyValueWindowsFile* ASource,
                                                                  const QString& AFileName)
{
    FWindowsFileValueSource->Clear();
    FWindowsFileValueSource->SetSource(ASource);
    FWindowsFileValueSource->SetFileName(AFileName);
    FParentObjectPropertyValue->_SetState(1);
    SetRecordChanged(false);
}

void TskObjectPropertyValueWindowsFile::ClearWindowsFileValueSource()
{
    FWindowsFileValueSource->Clear();
}

QString TskObjectPropertyValueWindowsFile::GetSourceFileName() const
{
    return FWindowsFileValueSource->IsAvailable() ? FWindowsFileValueSource->FileName() : QString();
}

void TskObjectPropertyValueWindowsFile::ResetWindowsFileValueSource()
{
    FParentObjectPropertyValue->Reset();
}

int32_t TskObjectPropertyValueWindowsFile::_TakeSourceFile()
{
    if (ParentInCalculationMode() || !FWindowsFileValueSource->IsAvailable())
        return 1;
    return FWindowsFileValueSource->MoveBinaryFileTo(this);
}

void TskObjectPropertyValueWindowsFile::_ResetSource()
{
    if (!ParentInCalculationMode() && FWindowsFileValueSource->IsAvailable())
        FWindowsFileValueSource->ResetSource();
}

void TskObjectPropertyValueWindowsFile::_ClearSource()
{
    if (!ParentInCalculationMode() && FWindowsFileValueSource->IsAvailable())
        FWindowsFileValueSource->Clear();
}

// ---- moves ------------------------------------------------------------------------------

void TskObjectPropertyValueWindowsFile::TakeContentOf(const TskObjectPropertyValueWindowsFile& ASource)
{
    SIZE = ASource.SIZE;
    FNAM = ASource.FNAM;
    CTL = ASource.CTL;
    CTH = ASource.CTH;
    LWTL = ASource.LWTL;
    LWTH = ASource.LWTH;
    FID = ASource.FID;
}

int32_t TskObjectPropertyValueWindowsFile::MoveBinaryFileTo(TskObjectPropertyValueWindowsFile* AReceiver)
{
    ForgetStreams();
    if (!AReceiver) {
        AddMessage(QStringLiteral("The receiving WindowsFile is not supplied"), QStringLiteral("MBF1"));
        return WindowsFileMoveRefused;
    }
    if (RecordState() != drsSync) {
        AddMessage(QStringLiteral("The source WindowsFile is not in sync"), QStringLiteral("MBF2"));
        return WindowsFileMoveRefused;
    }
    // With history the receiver's old content stays with its older version.
    const bool keepsHistory = AReceiver->FParentObjectPropertyValue->GetHistoryState() == 1;
    if (!keepsHistory)
        if (const int32_t removed = AReceiver->_RemoveBLOB(); removed != 1)
            return removed;
    AReceiver->SetRecordNew();
    AReceiver->TakeContentOf(*this);
    AReceiver->STAT = WindowsFileInStore;
    AReceiver->FParentObjectPropertyValue->_SetState(1);
    FID = -1;
    STAT = WindowsFileMovedAway;
    FParentObjectPropertyValue->_SetState(0);
    SetRecordChanged(false);
    return 1;
}

QString TskObjectPropertyValueWindowsFile::MoveFileToRefusal(const TskObjectPropertyValueWindowsFile* AReceiver) const
{
    if (RecordState() != drsSync)
        return QStringLiteral("The WindowsFile is not in sync");
    if (STAT != WindowsFileInStore)
        return QStringLiteral("The WindowsFile has no BLOB");
    if (!AReceiver)
        return QStringLiteral("The receiving WindowsFile is not supplied");
    if (AReceiver->RecordState() != drsSync)
        return QStringLiteral("The receiving WindowsFile is not in sync");
    if (AReceiver->STAT != WindowsFileStub)
        return QStringLiteral("The receiving WindowsFile is not a stub");
    return QString();
}

int32_t TskObjectPropertyValueWindowsFile::MoveFileTo(TskObjectPropertyValueWindowsFile* AReceiver)
{
    if (!FMeshvaultConnection->LoggedIn())
        return MeshvaultNotConnected;
    ClearMessages();
    int32_t result = WindowsFileMoveToRefused;
    ReleaseFile();
    if (AReceiver)
        AReceiver->ReleaseFile();
    if (const QString refusal = MoveFileToRefusal(AReceiver); !refusal.isEmpty()) {
        AddMessage(refusal, QString());
        return result;
    }
    TskObjectPropertyValueWindowsFile backup(AReceiver->FMeshvaultConnection, AReceiver->FParentObjectPropertyValue);
    backup.Assign(*AReceiver);
    AReceiver->TakeContentOf(*this);
    AReceiver->STAT = WindowsFileInStore;
    AReceiver->SetRecordChanged(false);
    FID = -1;
    STAT = WindowsFileStub;
    SetRecordChanged(false);
    result = WriteMovedRows(*AReceiver);
    if (result != 1) {
        FID = AReceiver->FID;
        STAT = WindowsFileInStore;
        AReceiver->Assign(backup);
    }
    return result;
}

int32_t TskObjectPropertyValueWindowsFile::WriteMovedRows(TskObjectPropertyValueWindowsFile& AReceiver)
{
    TskMeshvaultScript script;
    int32_t result = Write(&script);
    if (result == 1)
        result = AReceiver.Write(&script);
    if (result != 1 || script.isEmpty())
        return result;
    if (FileDumpLogger)
        FileDumpLogger->DumpData(QStringLiteral("MoveFileTo.txt"), static_cast<const TWideStringList&>(script));
    TskMeshvaultADOConnection* ado = FMeshvaultConnection->GetADOConnection();
    TStepTransaction transaction(ado);
    try {
        transaction.Begin();
        result = ExecuteMeshvaultScript(FMeshvaultConnection, script, 300);
        if (result != 1) {
            transaction.Rollback();
            return result;
        }
        transaction.Commit();
        WriteSucceeded();
        AReceiver.WriteSucceeded();
        return 1;
    } catch (const std::exception& E) {
        result = HandleException(E, QStringLiteral("MFT"));
        if (result != MeshvaultNotConnected)
            transaction.Rollback();
        return result;
    }
}

// ---- writing the row --------------------------------------------------------------------

int32_t TskObjectPropertyValueWindowsFile::_WriteInternalStream(TskMeshvaultScript* AScript)
{
    if (!FMeshvaultConnection->LoggedIn())
        return MeshvaultNotConnected;
    if (!FInternalStream) {
        AddMessage(QStringLiteral("No internal memory stream available"), QStringLiteral("WBS1"));
        return WindowsFileNoMemoryStream;
    }
    try {
        TdbParameterList p;
        p.LargeintOrNull(QStringLiteral("ID"), FID).LargeintOrNull(QStringLiteral("PrevID"), -1).Blob(QStringLiteral("AddChunk"),
                                                                                                    FInternalStream->data());
        RunOrAppendProcedure(FMeshvaultConnection, QStringLiteral("dbo.SKOPVWF_B_WN"), p, AScript,
                             TdbScriptForm::AttachedObject);
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("WBS2"));
    }
}

int32_t TskObjectPropertyValueWindowsFile::Write(TskMeshvaultScript* AScript)
{
    if (ParentInCalculationMode())
        return 1;
    if (const int32_t taken = _TakeSourceFile(); taken != 1)
        return taken;
    if (FInternalStream) {
        const int32_t sent = _WriteInternalStream(AScript);
        STAT = WindowsFileInStore;
        if (sent != 1)
            return sent;
    }
    OPVOPBB = FParentObjectPropertyValue->OPBB;
    OPVOPID = FParentObjectPropertyValue->OPID;
    OPVDAT = FParentObjectPropertyValue->DAT;
    OPVTIM = FParentObjectPropertyValue->TIM;
    return TdbObjectPropertyValueWindowsFile::Write(AScript);
}

void TskObjectPropertyValueWindowsFile::WriteSucceeded()
{
    TdbObjectPropertyValueWindowsFile::WriteSucceeded();
    if (STAT != WindowsFileUploading && STAT != WindowsFileUploadPaused)
        FWriteFileStream.reset();
    _ClearSource();
}

void TskObjectPropertyValueWindowsFile::WriteFailed()
{
    TdbObjectPropertyValueWindowsFile::WriteFailed();
    OPVOPBB = FParentObjectPropertyValue->OPBB;
    OPVOPID = FParentObjectPropertyValue->OPID;
    OPVDAT = FParentObjectPropertyValue->DAT;
    OPVTIM = FParentObjectPropertyValue->TIM;
    _ResetSource();
}

void TskObjectPropertyValueWindowsFile::CountNewIDs(int64_t& ACount) const
{
    if (FRecordState == drsNew && FInternalStream)
        ++ACount;
}

void TskObjectPropertyValueWindowsFile::SetNewIDs(int64_t& ANextID)
{
    if (FRecordState == drsNew && FInternalStream)
        FID = ANextID++;
}

void TskObjectPropertyValueWindowsFile::ClearNewIDs()
{
    if (FRecordState == drsNew && FInternalStream)
        FID = -1;
}

// ---- upload -----------------------------------------------------------------------------

int32_t TskObjectPropertyValueWindowsFile::PrepareUpload(int64_t AChunkSize, const QString& AFileName,
                                                         const TskFileTransferControlProcedure& AControl,
                                                         const TskProgressProcedure& AProgress)
{
    if (IsReadBLOBPaused()) {
        AddMessage(QStringLiteral("Unable to write BLOB because BLOB is being read"), QStringLiteral("WB"));
        return WindowsFileWriteWhileReadPaused;
    }
    FStreamPosition = 0;
    FWriteStream = nullptr;
    FFileID = -1;
    FPrevFileID = -1;
    FBLOBOrder = 0;
    FControlProcedure = AControl;
    FProgressProcedure = AProgress;
    FChunkSize = AChunkSize;
    FFileName = AFileName;
    return _RemoveBLOB();
}

int32_t TskObjectPropertyValueWindowsFile::WriteFileFromStream(int64_t AChunkSize, QIODevice* AStream,
                                                               const QString& AFileName,
                                                               const TskFileTransferControlProcedure& AControlProcedure,
                                                               const TskProgressProcedure& AProgressProcedure)
{
    int32_t result = PrepareUpload(AChunkSize, AFileName, AControlProcedure, AProgressProcedure);
    if (result == 1 && !AStream)
        result = WindowsFileNoStream;
    if (result == 1) {
        STAT = WindowsFileStub;
        FNAM = AFileName;
        SIZE = AStream->size();
        const int64_t now = kvp::currentFileTime();
        SetTimes(now, now);
        FParentObjectPropertyValue->_SetState(1);
        FWriteStream = AStream;
        result = _WriteBLOB();
    }
    return Logged(result);
}

int32_t TskObjectPropertyValueWindowsFile::WriteFileStubBLOB(int64_t AChunkSize, const QString& AFileName,
                                                             const TskFileTransferControlProcedure& AControlProcedure,
                                                             const TskProgressProcedure& AProgressProcedure)
{
    int32_t result = PrepareUpload(AChunkSize, AFileName, AControlProcedure, AProgressProcedure);
    if (result == 1)
        result = UploadFromStub(AFileName);
    return Logged(result);
}

int32_t TskObjectPropertyValueWindowsFile::UploadFromStub(const QString& AFileName)
{
    if (!QFileInfo::exists(AFileName))
        return WindowsFileDoesNotExist;
    if (_CheckFileInUse(AFileName) != 1)
        return WindowsFileInUse;
    if (!_OpenFileStream(AFileName))
        return WindowsFileCannotOpen;
    if (!_FileStreamMatches())
        return WindowsFileStubChanged;
    FWriteStream = FWriteFileStream.get();
    return _WriteBLOB();
}

int32_t TskObjectPropertyValueWindowsFile::WriteFileStubBLOBResume()
{
    if (!IsWriteBLOBPaused()) {
        AddMessage(QStringLiteral("Unable to resume write BLOB because BLOB is being written"), QStringLiteral("WBR"));
        return WindowsFileResumeRefused;
    }
    return _WriteBLOB();
}

int32_t TskObjectPropertyValueWindowsFile::_CheckFileInUse(const QString& AFileName)
{
    return IsFileInUse(AFileName) ? WindowsFileInUse : 1;
}

bool TskObjectPropertyValueWindowsFile::_OpenFileStream(const QString& AFileName)
{
    FWriteFileStream = std::make_unique<QFile>(AFileName);
    if (FWriteFileStream->open(QIODevice::ReadOnly))
        return true;
    FWriteFileStream.reset();
    return false;
}

bool TskObjectPropertyValueWindowsFile::_FileStreamMatches() const
{
    if (!FWriteFileStream || !FWriteFileStream->isOpen())
        return false;
    kvp::FileTimes times;
    if (!kvp::readFileTimes(FWriteFileStream->fileName(), times))
        return false;
    return QFileInfo(FWriteFileStream->fileName()).fileName() == FNAM && FWriteFileStream->size() == SIZE &&
           times.Creation == CreationUTC() && times.LastWrite == LastWriteUTC();
}

int32_t TskObjectPropertyValueWindowsFile::_WriteBLOB()
{
    if (!FMeshvaultConnection->LoggedIn())
        return MeshvaultNotConnected;
    FInternalStream.reset();
    if (FirstFailedValidation(*this, {{ValueKeyIncomplete(*this), u"WB1",
                                       u"ObjectPropertyValue key is missing."},
                                      {RecordState() != drsSync, u"WB2", u"Windows File not in Sync."},
                                      {FWriteStream == nullptr, u"WB3", u"No stream present."}}))
        return WindowsFileWriteRefused;
    SetRecordChanged(false);
    STAT = WindowsFileUploading;
    FFileIsWriting = true;
    FWriteStream->seek(FStreamPosition);
    TskFileTransferControlState state = ftcsContinue;
    bool firstStart = FBLOBOrder == 0 && FFileID == -1;
    // The row's size, which the stream had when the upload began, is what is sent.
    while (FStreamPosition < SIZE && state == ftcsContinue)
        if (!WriteChunk(state, firstStart))
            state = ftcsAbort;
    return FinishUpload(state);
}

bool TskObjectPropertyValueWindowsFile::WriteChunk(TskFileTransferControlState& AState, bool& AFirstStart)
{
    TskMeshvaultADOConnection* ado = FMeshvaultConnection->GetADOConnection();
    int64_t reserved = -1;
    if (FFileID == -1) {
        TStepTransaction reservation(ado);
        bool reservedOne = false;
        try {
            reservation.Begin();
            reservedOne = FMeshvaultConnection->ReserveOPVWFBID(1, reserved) == 1;
            if (reservedOne)
                reservation.Commit();
        } catch (const std::exception&) {
            reservedOne = false;
        }
        if (!reservedOne) {
            reservation.Rollback();
            AddMessage(QStringLiteral("Reserve Windows File ID error"), QStringLiteral("WB4"));
            return false;
        }
    }
    TStepTransaction transaction(ado);
    try {
        transaction.Begin();
        const int64_t rowLimit = BLOBRowLimit();
        int64_t length = std::min<int64_t>(int32_t(FChunkSize), SIZE - FStreamPosition);
        const int64_t rowEnd = (int64_t(FBLOBOrder) + 1) * rowLimit;
        const bool rowFull = FStreamPosition + length >= rowEnd;
        if (rowFull)
            length = rowEnd - FStreamPosition;
        const QByteArray chunk = FWriteStream->read(length);
        // A stream that ends before its size would leave a file shorter than its row says.
        if (chunk.size() != length) {
            AddMessage(QStringLiteral("The stream ends before the size of the Windows File"), QStringLiteral("WB6"));
            transaction.Rollback();
            return false;
        }
        FStreamPosition = FWriteStream->pos();
        TdbParameterList p;
        if (FFileID == -1) {
            FFileID = reserved;
            p.Largeint(QStringLiteral("ID"), FFileID).LargeintOrNull(QStringLiteral("PrevID"), FPrevFileID);
            RunOrAppendProcedure(FMeshvaultConnection, QStringLiteral("dbo.SKOPVWF_B_WN"), p.Blob(QStringLiteral("AddChunk"), chunk),
                                 nullptr);
        } else {
            p.Largeint(QStringLiteral("ID"), FFileID).Blob(QStringLiteral("AddChunk"), chunk);
            RunOrAppendProcedure(FMeshvaultConnection, QStringLiteral("dbo.SKOPVWF_B_WU"), p, nullptr);
        }
        if (AFirstStart) {
            FID = FFileID;
            if (Write(nullptr) != 1)
                AState = ftcsAbort;
            else
                AFirstStart = false;
        }
        transaction.Commit();
        if (rowFull) {
            ++FBLOBOrder;
            FPrevFileID = FFileID;
            FFileID = -1;
        }
        if (FProgressProcedure)
            FProgressProcedure(FStreamPosition, FWriteStream->size());
        if (FControlProcedure)
            FControlProcedure(AState);
        return true;
    } catch (const std::exception& E) {
        if (HandleException(E, QStringLiteral("WB5")) != MeshvaultNotConnected)
            transaction.Rollback();
        return false;
    }
}

int32_t TskObjectPropertyValueWindowsFile::FinishUpload(TskFileTransferControlState AState)
{
    if (AState == ftcsContinue) {
        IdleTransferFields();
        STAT = WindowsFileInStore;
        const int32_t result = Write(nullptr);
        if (result == 1) {
            FFileIsWriting = false;
            WriteSucceeded();
        }
        return result;
    }
    if (AState == ftcsPause) {
        STAT = WindowsFileUploadPaused;
        const int32_t result = Write(nullptr);
        if (result != 1)
            return result;
        WriteSucceeded();
        return WindowsFileWritePaused;
    }
    WriteSucceeded();
    const int32_t removed = _RemoveBLOB();
    if (removed != 1)
        return removed;
    FFileIsWriting = false;
    return WindowsFileWriteAborted;
}

int32_t TskObjectPropertyValueWindowsFile::_RemoveBLOB()
{
    if (!FMeshvaultConnection->LoggedIn())
        return MeshvaultNotConnected;
    if (STAT != WindowsFileInStore && STAT != WindowsFileUploading && STAT != WindowsFileUploadPaused)
        return 1;
    if (RecordState() != drsSync) {
        AddMessage(QStringLiteral("Windows File is not in sync"), QStringLiteral("RMVB1"));
        return WindowsFileRemoveRefused;
    }
    TStepTransaction transaction(FMeshvaultConnection->GetADOConnection());
    try {
        transaction.Begin();
        STAT = WindowsFileStub;
        FID = -1;
        SetRecordChanged(false);
        const int32_t result = Write(nullptr);
        if (result != 1) {
            transaction.Rollback();
            return result;
        }
        RunOrAppendProcedure(FMeshvaultConnection, QStringLiteral("dbo.SKOPVWFB_D"), TdbParameterList(), nullptr);
        transaction.Commit();
        WriteSucceeded();
        return 1;
    } catch (const std::exception& E) {
        const int32_t result = HandleException(E, QStringLiteral("RMVB2"));
        if (result != MeshvaultNotConnected)
            transaction.Rollback();
        return result;
    }
}

int32_t TskObjectPropertyValueWindowsFile::ReadHistory(TskMeshvaultADOStoredProc* ADataSet)
{
    return ReadWindowsFileHistory(*this, ADataSet);
}

// ---- read -------------------------------------------------------------------------------

int32_t TskObjectPropertyValueWindowsFile::ReadBLOB(int64_t AChunkSize, QIODevice* AStream,
                                                    const TskFileTransferControlProcedure& AControlProcedure,
                                                    const TskProgressProcedure& AProgressProcedure)
{
    if (STAT == WindowsFileInStore) {
        FStreamPosition = 1;
        FReadStream = AStream;
        if (FReadStream)
            FReadStream->seek(0);
        FFileID = FID;
        FBLOBOrder = 0;
        FControlProcedure = AControlProcedure;
        FProgressProcedure = AProgressProcedure;
        FChunkSize = AChunkSize;
        return _ReadBLOB();
    }
    if (FInternalStream && AStream) {
        AStream->write(FInternalStream->data());
        return 1;
    }
    AddMessage(QStringLiteral("Unable to read BLOB because BLOB is not in the Meshvault"), QStringLiteral("RB"));
    return WindowsFileNothingToRead;
}

int32_t TskObjectPropertyValueWindowsFile::ReadBLOBResume()
{
    return _ReadBLOB();
}

int32_t TskObjectPropertyValueWindowsFile::_ReadBLOB()
{
    if (!FMeshvaultConnection->LoggedIn())
        return MeshvaultNotConnected;
    FInternalStream.reset();
    const auto refuse = [this](const QString& AMessage, const QString& ASite) {
        AddMessage(AMessage, ASite);
        FReadStream = nullptr;
        return WindowsFileReadRefused;
    };
    if (RecordState() != drsSync)
        return refuse(QStringLiteral("Windows File is not in sync"), QStringLiteral("RB1"));
    if (STAT != WindowsFileInStore) {
        const auto [message, site] = UnreadableStateMessage(STAT);
        return refuse(message, site);
    }
    if (!FReadStream)
        return refuse(QStringLiteral("No stream present."), QStringLiteral("RB7"));
    TskFileTransferControlState state = ftcsContinue;
    try {
        while (FReadStream->pos() < SIZE && state == ftcsContinue && FFileID != -1) {
            const int64_t length = std::min<int64_t>(FChunkSize, SIZE - FReadStream->pos());
            TdbParameterList p;
            p.Largeint(QStringLiteral("ID"), FFileID).Largeint(QStringLiteral("Start"), FStreamPosition).Largeint(
                QStringLiteral("Length"), length);
            const std::unique_ptr<TskMeshvaultADOStoredProc> procedure =
                PreparedProcedure(FMeshvaultConnection, QStringLiteral("dbo.SKOPVWF_B_R"), p);
            procedure->Open();
            procedure->Dataset().first();
            const QByteArray chunk = procedure->Dataset().field(0).asBytes();
            FReadStream->write(chunk);
            if (chunk.size() < length) {
                FStreamPosition = 1;
                FFileID = TdbRowReader(procedure->Dataset()).Largeint(QStringLiteral("NID"));
            } else {
                FStreamPosition += length;
            }
            procedure->Close();
            if (FProgressProcedure)
                FProgressProcedure(FStreamPosition, SIZE);
            if (FControlProcedure)
                FControlProcedure(state);
        }
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("RB8"));
    }
    if (state == ftcsPause)
        return WindowsFileReadPaused;
    if (state == ftcsAbort) {
        FReadStream = nullptr;
        return WindowsFileReadAborted;
    }
    // A chain that ends before the file's size gave a truncated file: that is no success.
    if (FReadStream->pos() < SIZE) {
        IdleTransferFields();
        return refuse(QStringLiteral("The BLOB ends before the size of the Windows File"), QStringLiteral("RB9"));
    }
    IdleTransferFields();
    FReadStream = nullptr;
    return 1;
}
