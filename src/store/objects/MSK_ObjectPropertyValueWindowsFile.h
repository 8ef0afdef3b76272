#pragma once
// The file of a file value: the store row of the file (name, size, times, state and the
// identifier of its content) and the moves of the content between the store and streams.
//
// The content lies in the store as a chain of BLOB rows of at most 2,147,483,647 bytes each; a
// row names its predecessor, a read follows each row's successor. Content reaches the value
// loaded into memory (sent whole with the object's write), as a stub of a local file or stream
// uploaded in chunks after the stub row is stored, or taken over from another file value
// without sending the bytes again. Uploads and reads run chunk by chunk; after each chunk the
// progress procedure hears the position and the control procedure may pause or abort.
#include "MSK_Globals.h"
#include "MSK_ValueRecords.h"

#include <QIODevice>

#include <functional>
#include <memory>

class QBuffer;
class QFile;
class TskMeshvaultADOStoredProc;
class TskObjectProperty;
class TskObjectPropertyValue;
class TskWindowsFileValueSource;

// Called after each chunk with the position reached and the whole size.
using TskProgressProcedure = std::function<void(int64_t APosition, int64_t ATotal)>;
// Called after each chunk; may set the state to pause or abort the transfer.
using TskFileTransferControlProcedure = std::function<void(TskFileTransferControlState& AState)>;

// File states (STAT).
inline constexpr int8_t WindowsFileOutsideStore = 0;
inline constexpr int8_t WindowsFileInStore = 1;
inline constexpr int8_t WindowsFileMovedAway = 2;
inline constexpr int8_t WindowsFileStub = 3;
inline constexpr int8_t WindowsFileUploading = 4;
inline constexpr int8_t WindowsFileUploadPaused = 5;

// Result codes of file values.
inline constexpr int32_t WindowsFileNameNotFound = 150;
inline constexpr int32_t WindowsFileNameTooLong = 151;
inline constexpr int32_t WindowsFileInUse = 153;
inline constexpr int32_t WindowsFileDoesNotExist = 154;
inline constexpr int32_t WindowsFileWriteAborted = 155;
inline constexpr int32_t WindowsFileWritePaused = 156;
inline constexpr int32_t WindowsFileReadAborted = 157;
inline constexpr int32_t WindowsFileReadPaused = 158;
inline constexpr int32_t WindowsFileStubChanged = 159;
inline constexpr int32_t WindowsFileCannotOpen = 160;
inline constexpr int32_t WindowsFileNoStream = 161;
inline constexpr int32_t WindowsFileMoveRefused = 162;
inline constexpr int32_t WindowsFileMoveToRefused = 163;
inline constexpr int32_t WindowsFileNothingToRead = 164;
inline constexpr int32_t WindowsFileHistoryNoDataSet = 165;
inline constexpr int32_t WindowsFileCopyRefused = 166;
inline constexpr int32_t WindowsFileWriteWhileReadPaused = 167;
inline constexpr int32_t WindowsFileNoMemoryStream = 168;
inline constexpr int32_t WindowsFileResumeRefused = 169;
inline constexpr int32_t WindowsFileWriteRefused = 601;
inline constexpr int32_t WindowsFileReadRefused = 602;
inline constexpr int32_t WindowsFileRemoveRefused = 603;

// The longest file name a file row keeps, and the longest a directory entry gives.
inline constexpr int32_t WindowsFileNameMaxLength = 450;
inline constexpr int32_t WindowsFileEntryNameMaxLength = 260;
// The most bytes of one BLOB row (2^31 - 1).
inline constexpr int64_t WindowsFileBLOBRowLimit = 2147483647;

class TskObjectPropertyValueWindowsFile : public TdbObjectPropertyValueWindowsFile {
public:
    TskObjectPropertyValueWindowsFile(TskMeshvaultConnection* AMeshvaultConnection,
                                      TskObjectPropertyValue* AParentObjectPropertyValue);
    ~TskObjectPropertyValueWindowsFile() override;

    QString GetMessageClassCode() const override { return QStringLiteral("SK_OPVWF"); }
    void SetRecordChanged(bool Forced = false) override;
    // Nothing in calculation mode; the value source's file moves in first; content in memory
    // is sent whole; then the row under the owning value's key.
    int32_t Write(TskMeshvaultScript* AScript) override;
    void WriteSucceeded() override;
    void WriteFailed() override;

    TskObjectPropertyValue* ParentObjectPropertyValue() const { return FParentObjectPropertyValue; }
    QString Filename() const { return FNAM; }
    TskObjectPropertyValueKey Key() const;
    int64_t FileSize() const { return SIZE; }
    // FILETIME (100 ns since 1601, UTC) of the halves.
    int64_t CreationUTC() const;
    int64_t LastWriteUTC() const;
    bool IsReadBLOBPaused() const { return FReadStream != nullptr; }
    bool IsWriteBLOBPaused() const { return STAT == WindowsFileUploadPaused; }
    bool HasInternalStream() const { return FInternalStream != nullptr; }

    // Forgets the streams; a synced row with an unfinished upload loses its partial content.
    void ReleaseFile();
    // The streams and transfer fields, the file name and the value source; row and memory stay.
    void Clear();
    void Assign(const TskObjectPropertyValueWindowsFile& Source);

    // Content into memory (a stub, state 3) from the whole stream; null frees the memory.
    void LoadFromStream(QIODevice* AStream, const QString& AStreamName);
    // A stub of a local file (150, 151); an empty name gives a stub without file.
    int32_t SetFileStub(const QString& AFileName);
    // A stub of another synced file value's row (166).
    int32_t CopyFileStub(TskObjectPropertyValueWindowsFile* ASource);

    void SetWindowsFileValueSource(TskObjectPropertyValueWindowsFile* ASource, const QString& AFileName);
    void ClearWindowsFileValueSource();
    QString GetSourceFileName() const;
    void ResetWindowsFileValueSource();
    TskWindowsFileValueSource* WindowsFileValueSource() const { return FWindowsFileValueSource.get(); }

    // The stored content handed to AReceiver without sending it (162); nothing is written.
    int32_t MoveBinaryFileTo(TskObjectPropertyValueWindowsFile* AReceiver);
    // The stored content moved into a receiving stub, both rows written in one transaction
    // (163); on failure both files are as before.
    int32_t MoveFileTo(TskObjectPropertyValueWindowsFile* AReceiver);

    int32_t ReadBLOB(int64_t AChunkSize, QIODevice* AStream, const TskFileTransferControlProcedure& AControlProcedure,
                     const TskProgressProcedure& AProgressProcedure);
    int32_t ReadBLOBResume();
    int32_t WriteFileFromStream(int64_t AChunkSize, QIODevice* AStream, const QString& AFileName,
                                const TskFileTransferControlProcedure& AControlProcedure,
                                const TskProgressProcedure& AProgressProcedure);
    int32_t WriteFileStubBLOB(int64_t AChunkSize, const QString& AFileName,
                              const TskFileTransferControlProcedure& AControlProcedure,
                              const TskProgressProcedure& AProgressProcedure);
    int32_t WriteFileStubBLOBResume();

    // Content in memory of a new row takes one identifier from the owner's reserved block.
    void CountNewIDs(int64_t& ACount) const;
    void SetNewIDs(int64_t& ANextID);
    void ClearNewIDs();

    // The versions of the owning value's file (dbo.LKMV_HIST_FIL_Ex) opened on ADataSet; 165
    // without a data set.
    int32_t ReadHistory(TskMeshvaultADOStoredProc* ADataSet);

    // Tests lower the bytes of a BLOB row to cross row boundaries with small files; 0 restores
    // the store's limit.
    static void SetBLOBRowLimitForTesting(int64_t ALimit);
    static int64_t BLOBRowLimit();

private:
    TskObjectProperty* OwningProperty() const;
    bool ParentInCalculationMode() const;
    void ForgetStreams();
    void IdleTransferFields();
    void SetRowUndefined();
    void SetTimes(int64_t ACreation, int64_t ALastWrite);
    int32_t Logged(int32_t AResult);
    int32_t PrepareUpload(int64_t AChunkSize, const QString& AFileName, const TskFileTransferControlProcedure& AControl,
                          const TskProgressProcedure& AProgress);
    int32_t UploadFromStub(const QString& AFileName);
    int32_t _WriteInternalStream(TskMeshvaultScript* AScript);
    int32_t _WriteBLOB();
    // One chunk of the upload loop; false when the loop must abort.
    bool WriteChunk(TskFileTransferControlState& AState, bool& AFirstStart);
    int32_t FinishUpload(TskFileTransferControlState AState);
    int32_t _ReadBLOB();
    int32_t _RemoveBLOB();
    int32_t _CheckFileName(const QString& AFileName);
    int32_t _CheckFileInUse(const QString& AFileName);
    bool _OpenFileStream(const QString& AFileName);
    bool _FileStreamMatches() const;
    int32_t _TakeSourceFile();
    void _ResetSource();
    void _ClearSource();
    // MoveFileTo's refusals in order; empty when the move may run.
    QString MoveFileToRefusal(const TskObjectPropertyValueWindowsFile* AReceiver) const;
    int32_t WriteMovedRows(TskObjectPropertyValueWindowsFile& AReceiver);
    void TakeContentOf(const TskObjectPropertyValueWindowsFile& ASource);

    TskObjectPropertyValue* FParentObjectPropertyValue = nullptr;
    QIODevice* FReadStream = nullptr;
    QIODevice* FWriteStream = nullptr;
    std::unique_ptr<QFile> FWriteFileStream;
    std::unique_ptr<QBuffer> FInternalStream;
    int64_t FStreamPosition = -1;
    int64_t FFileID = -1;
    int64_t FPrevFileID = -1;
    int32_t FBLOBOrder = -1;
    TskProgressProcedure FProgressProcedure;
    TskFileTransferControlProcedure FControlProcedure;
    int64_t FChunkSize = -1;
    QString FFileName;
    bool FFileIsWriting = false;
    std::unique_ptr<TskWindowsFileValueSource> FWindowsFileValueSource;
};
