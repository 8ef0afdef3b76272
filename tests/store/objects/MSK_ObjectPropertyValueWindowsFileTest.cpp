// File values: stubs of local files uploaded in chunks with pause, resume and abort, rows that
// end at the BLOB row limit and chain to the next, chunked reads with pause and abort, content
// loaded into memory and written with the object, moves between file values, and the refusals.
#include "ObjectTestSupport.h"

#include "MSK_FileDumpLogger.h"
#include "MSK_ObjectPropertyValueWindowsFile.h"
#include "MSK_WindowsFileValueSource.h"

#include "FileLock.h"
#include "FileTimes.h"

#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

namespace kvtest {
namespace {

constexpr int32_t FileType = 50;
constexpr int32_t HistoryFileType = 51;
constexpr int32_t FileProperty = 501;
constexpr int32_t HistoryFileProperty = 511;
constexpr int32_t SystemFileProperty = 502;
constexpr int32_t HistoryNumberProperty = 512;

class WindowsFileTest : public ObjectTest {
protected:
    void SetUp() override
    {
        ObjectTest::SetUp();
        StoreObjectType(FileType, 0);
        StoreObjectType(HistoryFileType, 1);
        StoreProperty(FileProperty, FileType, 5, 0);
        StoreProperty(HistoryFileProperty, HistoryFileType, 5, 0);
        StoreProperty(HistoryNumberProperty, HistoryFileType, 1, 1000);
        // A system property of the type, which may be written alone.
        StoreProperty(SystemFileProperty, FileType, 5, 0);
        StoreRows(QStringLiteral("UPDATE OTP SET OTP_CLSS = 0 WHERE OTP_ID = ?"), {{SystemFileProperty}});
        FConnection = Model().MeshvaultConnection();
    }
    void TearDown() override
    {
        TskObjectPropertyValueWindowsFile::SetBLOBRowLimitForTesting(0);
        ObjectTest::TearDown();
    }

public:
    QString LocalFile(const QString& AName, const QByteArray& ABytes)
    {
        const QString path = FFiles.filePath(AName);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ABytes);
        return path;
    }

protected:
    static int32_t PropertyOf(int32_t AType) { return AType == FileType ? FileProperty : HistoryFileProperty; }

    static TskObjectPropertyValueWindowsFile* File(TskObject& AObject, int32_t AProperty)
    {
        return AObject.Properties()->ItemsByTypeKey(P(AProperty))->PropertyValue()->WindowsFile();
    }

    // A new object of AType whose file is a stub of APath, written: the stub row is stored.
    std::unique_ptr<TskObject> StoredStub(int32_t AType, const QString& APath)
    {
        auto object = NewObject(AType);
        EXPECT_EQ(File(*object, PropertyOf(AType))->SetFileStub(APath), 1);
        TestObjectWriter writer(*FModel_Connection());
        EXPECT_EQ(writer.Write({object.get()}, Earlier), 1) << object->Messages().toStdString();
        return object;
    }

    TskMeshvaultConnection* FModel_Connection() { return FConnection; }

    // Two objects with stored stubs of APath, the first one's file uploaded.
    std::pair<std::unique_ptr<TskObject>, std::unique_ptr<TskObject>> UploadedAndStub(const QString& APath)
    {
        auto uploaded = StoredStub(FileType, APath);
        EXPECT_EQ(File(*uploaded, FileProperty)->WriteFileStubBLOB(4, APath, nullptr, nullptr), 1);
        return {std::move(uploaded), StoredStub(FileType, APath)};
    }

    // A stored stub of a local file "a.bin" of ten bytes, with the file's path.
    std::pair<QString, std::unique_ptr<TskObject>> TenByteStub()
    {
        const QString path = LocalFile(QStringLiteral("a.bin"), QByteArray("0123456789"));
        return {path, StoredStub(FileType, path)};
    }

    int64_t StoredCount(const QString& ASql)
    {
        return OpenStoreSession()->query(ASql)->rows.at(0).at(0).toLongLong();
    }
    int64_t BlobRows() { return StoredCount(QStringLiteral("SELECT COUNT(*) FROM OPVWFBR")); }

    static QByteArray ReadAll(TskObjectPropertyValueWindowsFile& AFile, int32_t& AResult, int64_t AChunk = 4)
    {
        QBuffer target;
        target.open(QIODevice::ReadWrite);
        AResult = AFile.ReadBLOB(AChunk, &target, nullptr, nullptr);
        return target.data();
    }

    // A control procedure that answers AAnswer after chunk AAfter (counted from 1).
    static TskFileTransferControlProcedure AnswerAfter(int32_t AAfter, TskFileTransferControlState AAnswer)
    {
        auto count = std::make_shared<int32_t>(0);
        return [count, AAfter, AAnswer](TskFileTransferControlState& AState) {
            if (++*count == AAfter)
                AState = AAnswer;
        };
    }

    QTemporaryDir FFiles;
    TskMeshvaultConnection* FConnection = nullptr;
};

const QByteArray TenBytes("0123456789");

TEST_F(WindowsFileTest, PausedUploadResumesToTheEndAndReadsBackEqual)
{
    const auto [path, object] = TenByteStub();
    TskObjectPropertyValueWindowsFile& file = *File(*object, FileProperty);
    std::vector<int64_t> progress;
    EXPECT_EQ(file.WriteFileStubBLOB(4, path, AnswerAfter(1, ftcsPause), [&](int64_t APos, int64_t) { progress.push_back(APos); }),
              156);
    EXPECT_EQ(file.STAT, 5);
    EXPECT_TRUE(file.IsWriteBLOBPaused());
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT OPVWF_STAT FROM OPVWF")), 5);
    EXPECT_EQ(file.WriteFileStubBLOBResume(), 1) << file.Messages().toStdString();
    EXPECT_EQ(file.STAT, 1);
    EXPECT_EQ(progress, (std::vector<int64_t>{4, 8, 10}));
    int32_t result = 0;
    EXPECT_EQ(ReadAll(file, result), TenBytes);
    EXPECT_EQ(result, 1);

    auto again = ReadObject(FileType, object->Key(), UnsetObjectPropertyValueDateTime);
    TskObjectPropertyValueWindowsFile& stored = *File(*again, FileProperty);
    EXPECT_EQ(stored.STAT, 1);
    EXPECT_EQ(stored.FNAM, QStringLiteral("a.bin"));
    EXPECT_EQ(ReadAll(stored, result, 3), TenBytes);
    EXPECT_EQ(result, 1);
}

TEST_F(WindowsFileTest, AbortLeavesAStubWithoutContent)
{
    const auto [path, object] = TenByteStub();
    TskObjectPropertyValueWindowsFile& file = *File(*object, FileProperty);
    EXPECT_EQ(file.WriteFileStubBLOB(4, path, AnswerAfter(2, ftcsAbort), nullptr), 155);
    EXPECT_EQ(file.STAT, 3);
    EXPECT_EQ(file.FID, -1);
    EXPECT_EQ(BlobRows(), 0);
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT COUNT(*) FROM OPVWF WHERE OPVWF_STAT = 3 AND OPVWF_FID IS NULL")), 1);
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT COUNT(*) FROM OPVWFBP")), 0);
}

TEST_F(WindowsFileTest, ReleasingAPausedUploadRemovesItsContent)
{
    const auto [path, object] = TenByteStub();
    TskObjectPropertyValueWindowsFile& file = *File(*object, FileProperty);
    EXPECT_EQ(file.WriteFileStubBLOB(4, path, AnswerAfter(1, ftcsPause), nullptr), 156);
    EXPECT_EQ(BlobRows(), 1);
    file.ReleaseFile();
    EXPECT_EQ(BlobRows(), 0);
    EXPECT_EQ(file.STAT, 3);
    EXPECT_EQ(file.FID, -1);
}

TEST_F(WindowsFileTest, AChunkEndsAtTheRowLimitAndTheNextRowNamesItsPredecessor)
{
    TskObjectPropertyValueWindowsFile::SetBLOBRowLimitForTesting(6);
    const auto [path, object] = TenByteStub();
    TskObjectPropertyValueWindowsFile& file = *File(*object, FileProperty);
    EXPECT_EQ(file.WriteFileStubBLOB(4, path, nullptr, nullptr), 1) << file.Messages().toStdString();
    const auto rows = OpenStoreSession()->query(
        QStringLiteral("SELECT OPVWFBR_ID, OPVWFBR_PREVID, OPVWFBR_SIZE FROM OPVWFBR ORDER BY OPVWFBR_PREVID IS NOT NULL"));
    ASSERT_EQ(rows->rows.size(), 2u);
    EXPECT_EQ(rows->rows[0][0].toLongLong(), file.FID);
    EXPECT_FALSE(rows->rows[0][1].isValid() && !rows->rows[0][1].isNull());
    EXPECT_EQ(rows->rows[0][2].toLongLong(), 6);
    EXPECT_EQ(rows->rows[1][1].toLongLong(), file.FID);
    EXPECT_EQ(rows->rows[1][2].toLongLong(), 4);
    int32_t result = 0;
    EXPECT_EQ(ReadAll(file, result, 5), TenBytes);
    EXPECT_EQ(result, 1);
}

TEST_F(WindowsFileTest, ReadPausesResumesAndAborts)
{
    const auto [path, object] = TenByteStub();
    TskObjectPropertyValueWindowsFile& file = *File(*object, FileProperty);
    ASSERT_EQ(file.WriteFileStubBLOB(4, path, nullptr, nullptr), 1);
    QBuffer target;
    target.open(QIODevice::ReadWrite);
    EXPECT_EQ(file.ReadBLOB(4, &target, AnswerAfter(1, ftcsPause), nullptr), 158);
    EXPECT_TRUE(file.IsReadBLOBPaused());
    EXPECT_EQ(target.data(), TenBytes.left(4));
    // An upload while the read is paused is refused.
    EXPECT_EQ(file.WriteFileStubBLOB(4, path, nullptr, nullptr), 167);
    EXPECT_EQ(file.ReadBLOBResume(), 1);
    EXPECT_EQ(target.data(), TenBytes);
    EXPECT_FALSE(file.IsReadBLOBPaused());

    QBuffer second;
    second.open(QIODevice::ReadWrite);
    EXPECT_EQ(file.ReadBLOB(4, &second, AnswerAfter(2, ftcsAbort), nullptr), 157);
    EXPECT_FALSE(file.IsReadBLOBPaused());
    EXPECT_EQ(second.data(), TenBytes.left(8));
}

TEST_F(WindowsFileTest, AChainShorterThanTheSizeIsNoSuccess)
{
    TskObjectPropertyValueWindowsFile::SetBLOBRowLimitForTesting(6);
    const auto [path, object] = TenByteStub();
    TskObjectPropertyValueWindowsFile& file = *File(*object, FileProperty);
    ASSERT_EQ(file.WriteFileStubBLOB(4, path, nullptr, nullptr), 1);
    OpenStoreSession()->query(QStringLiteral("DELETE FROM OPVWFBR WHERE OPVWFBR_PREVID IS NOT NULL"));
    int32_t result = 0;
    EXPECT_EQ(ReadAll(file, result), TenBytes.left(6));
    EXPECT_EQ(result, 602);
    EXPECT_TRUE(file.Messages().contains(QStringLiteral("ends before")));
    EXPECT_FALSE(file.IsReadBLOBPaused());
}

// Refusals of stubs and uploads: what the case does to a stored stub of "a.bin", the result.
struct RefusalCase {
    const char* Name;
    std::function<int32_t(WindowsFileTest&, TskObjectPropertyValueWindowsFile&, const QString&)> Act;
    int32_t Expected;
};

TEST_F(WindowsFileTest, RefusalsGiveTheirCodes)
{
    const std::vector<RefusalCase> cases = {
        {"a name of 451 characters", [](WindowsFileTest&, TskObjectPropertyValueWindowsFile& F, const QString&) {
             return F.SetFileStub(QString(451, u'a'));
         }, 151},
        {"a file that does not exist", [](WindowsFileTest&, TskObjectPropertyValueWindowsFile& F, const QString& APath) {
             return F.SetFileStub(APath + QStringLiteral(".missing"));
         }, 150},
        {"a stub changed on disk", [](WindowsFileTest& T, TskObjectPropertyValueWindowsFile& F, const QString& APath) {
             T.LocalFile(QStringLiteral("a.bin"), QByteArray("longer than before"));
             return F.WriteFileStubBLOB(4, APath, nullptr, nullptr);
         }, 159},
        {"a stub whose file is gone", [](WindowsFileTest&, TskObjectPropertyValueWindowsFile& F, const QString& APath) {
             QFile::remove(APath);
             return F.WriteFileStubBLOB(4, APath, nullptr, nullptr);
         }, 154},
        {"a stub locked by another holder", [](WindowsFileTest&, TskObjectPropertyValueWindowsFile& F, const QString& APath) {
             const int fd = kvp::openForLocking(APath, O_RDWR);
             EXPECT_TRUE(kvp::lockFileExclusive(fd, 0, APath));
             const int32_t result = F.WriteFileStubBLOB(4, APath, nullptr, nullptr);
             ::close(fd);
             return result;
         }, 153},
        {"a resume that is not paused", [](WindowsFileTest&, TskObjectPropertyValueWindowsFile& F, const QString&) {
             return F.WriteFileStubBLOBResume();
         }, 169},
        {"a read of a stub", [](WindowsFileTest&, TskObjectPropertyValueWindowsFile& F, const QString&) {
             QBuffer target;
             target.open(QIODevice::ReadWrite);
             return F.ReadBLOB(4, &target, nullptr, nullptr);
         }, 164},
        {"an upload from no stream", [](WindowsFileTest&, TskObjectPropertyValueWindowsFile& F, const QString&) {
             return F.WriteFileFromStream(4, nullptr, QStringLiteral("x"), nullptr, nullptr);
         }, 161},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = LocalFile(QStringLiteral("a.bin"), TenBytes);
        auto object = StoredStub(FileType, path);
        EXPECT_EQ(c.Act(*this, *File(*object, FileProperty), path), c.Expected);
    }
}

// A failing chunk aborts the upload: what failed, the result, and whether the store keeps rows
// until the next removal (a lost connection cannot remove them at once).
struct ChunkFaultCase {
    const char* Name;
    kves::FaultKind Fault;
    int32_t Expected;
};

TEST_F(WindowsFileTest, AFailingChunkAbortsWithoutOrphanedContent)
{
    const ChunkFaultCase cases[] = {
        {"a deadlock on the second chunk", kves::FaultKind::Deadlock, 155},
        {"a connection lost between chunks", kves::FaultKind::ConnectionLost, 12},
    };
    for (const ChunkFaultCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = LocalFile(QStringLiteral("a.bin"), TenBytes);
        auto object = StoredStub(FileType, path);
        TskObjectPropertyValueWindowsFile& file = *File(*object, FileProperty);
        kves::FaultInjector::armFault(QStringLiteral("SKOPVWF_B_WU"), c.Fault);
        const int32_t result = file.WriteFileStubBLOB(4, path, nullptr, nullptr);
        EXPECT_EQ(result, c.Expected) << file.Messages().toStdString();
        if (result != 155) {
            QString error;
            ASSERT_EQ(FConnection->GetADOConnection()->Reconnect(error), 1) << error.toStdString();
            file.ReleaseFile();
        }
        EXPECT_EQ(BlobRows(), 0);
        EXPECT_EQ(file.STAT, 3);
        EXPECT_EQ(StoredCount(QStringLiteral("SELECT COUNT(*) FROM OPVWF WHERE OPVWF_FID IS NOT NULL")), 0);
    }
}

// A stream that claims more bytes than it gives.
class ShortStream : public QIODevice {
public:
    explicit ShortStream(qint64 AGives) : FGives(AGives) { open(QIODevice::ReadOnly); }
    qint64 size() const override { return 10; }

protected:
    qint64 readData(char* AData, qint64 AMax) override
    {
        const qint64 n = std::min(AMax, FGives - pos());
        if (n <= 0)
            return 0;
        memset(AData, 'x', size_t(n));
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 FGives;
};

TEST_F(WindowsFileTest, UploadsAndRemovalsOfRowsNotInSync)
{
    const QString path = LocalFile(QStringLiteral("a.bin"), TenBytes);
    auto [uploaded, other] = UploadedAndStub(path);
    // A stub that was never stored cannot take content.
    auto unwritten = NewObject(FileType);
    TskObjectPropertyValueWindowsFile& stub = *File(*unwritten, FileProperty);
    ASSERT_EQ(stub.SetFileStub(path), 1);
    EXPECT_EQ(stub.WriteFileStubBLOB(4, path, nullptr, nullptr), 601);
    // Its key is the first thing missing.
    EXPECT_TRUE(stub.Messages().contains(QStringLiteral("ObjectPropertyValue key is missing."))) << stub.Messages().toStdString();
    EXPECT_EQ(BlobRows(), 1);
    // A stored stub changed since: the key is there, the row is not in sync.
    other->PropertyByTypeKey(P(FileProperty))->PropertyValue()->WindowsFile()->SetRecordChanged(true);
    EXPECT_EQ(File(*other, FileProperty)->WriteFileStubBLOB(4, path, nullptr, nullptr), 601);
    EXPECT_TRUE(File(*other, FileProperty)->Messages().contains(QStringLiteral("Windows File not in Sync.")));
    // Stored content of a row changed since cannot be removed.
    TskObjectPropertyValueWindowsFile& file = *File(*uploaded, FileProperty);
    file.SetRecordChanged(true);
    EXPECT_EQ(file.WriteFileStubBLOB(4, path, nullptr, nullptr), 603);
    EXPECT_EQ(file.STAT, 1);
    EXPECT_EQ(BlobRows(), 1);
}

TEST_F(WindowsFileTest, CopyFileStubTakesTheSourcesRowWithoutItsContent)
{
    const QString path = LocalFile(QStringLiteral("a.bin"), TenBytes);
    auto [source, target] = UploadedAndStub(path);
    TskObjectPropertyValueWindowsFile& from = *File(*source, FileProperty);
    TskObjectPropertyValueWindowsFile& to = *File(*target, FileProperty);
    EXPECT_EQ(to.CopyFileStub(nullptr), 166);
    EXPECT_TRUE(to.Messages().contains(QStringLiteral("The source WindowsFile is not supplied")));
    auto fresh = NewObject(FileType);
    EXPECT_EQ(to.CopyFileStub(File(*fresh, FileProperty)), 166);
    EXPECT_TRUE(to.Messages().contains(QStringLiteral("The source WindowsFile is not in sync")));
    ASSERT_EQ(to.WriteFileStubBLOB(4, path, nullptr, nullptr), 1);
    EXPECT_EQ(BlobRows(), 2);
    EXPECT_EQ(to.CopyFileStub(&from), 1);
    // Its own content is gone; the row is a new stub with the source's name, size and times.
    EXPECT_EQ(BlobRows(), 1);
    EXPECT_EQ(to.STAT, 3);
    EXPECT_EQ(to.FID, -1);
    EXPECT_EQ(to.RecordState(), drsNew);
    EXPECT_EQ(to.FNAM, from.FNAM);
    EXPECT_EQ(to.SIZE, from.SIZE);
    EXPECT_EQ(to.LastWriteUTC(), from.LastWriteUTC());
    EXPECT_EQ(to.CreationUTC(), from.CreationUTC());
}

TEST_F(WindowsFileTest, AStreamThatEndsEarlyAbortsWithoutContent)
{
    const auto [path, object] = TenByteStub();
    TskObjectPropertyValueWindowsFile& file = *File(*object, FileProperty);
    ShortStream stream(6);
    EXPECT_EQ(file.WriteFileFromStream(4, &stream, QStringLiteral("short.bin"), nullptr, nullptr), 155);
    EXPECT_TRUE(file.Messages().contains(QStringLiteral("The stream ends before the size")));
    EXPECT_EQ(file.STAT, 3);
    EXPECT_EQ(BlobRows(), 0);
    ShortStream whole(10);
    EXPECT_EQ(file.WriteFileFromStream(4, &whole, QStringLiteral("whole.bin"), nullptr, nullptr), 1);
    int32_t result = 0;
    EXPECT_EQ(ReadAll(file, result), QByteArray(10, 'x'));
}

TEST_F(WindowsFileTest, ContentInMemoryIsWrittenWithTheObject)
{
    auto object = NewObject(FileType);
    QBuffer source;
    source.setData(TenBytes);
    source.open(QIODevice::ReadOnly);
    TskObjectPropertyValueWindowsFile& file = *File(*object, FileProperty);
    file.LoadFromStream(&source, QStringLiteral("memory.txt"));
    EXPECT_EQ(file.STAT, 3);
    EXPECT_EQ(file.SIZE, 10);
    TestObjectWriter writer(*FModel_Connection());
    ASSERT_EQ(writer.Write({object.get()}, Earlier), 1) << object->Messages().toStdString();
    EXPECT_EQ(file.STAT, 1);
    EXPECT_NE(file.FID, -1);
    EXPECT_TRUE(writer.LastScript.contains(QStringLiteral("   EXEC  CONTAINS OBJECT ")));
    auto again = ReadObject(FileType, object->Key(), UnsetObjectPropertyValueDateTime);
    int32_t result = 0;
    EXPECT_EQ(ReadAll(*File(*again, FileProperty), result), TenBytes);
    EXPECT_EQ(result, 1);
}

TEST_F(WindowsFileTest, ContentInMemoryOfAPropertyWrittenAloneGetsItsOwnIdentifier)
{
    const auto [path, object] = TenByteStub();
    QBuffer source;
    source.setData(QByteArray("alone"));
    source.open(QIODevice::ReadOnly);
    TskObjectPropertyValueWindowsFile& file = *File(*object, SystemFileProperty);
    file.LoadFromStream(&source, QStringLiteral("alone.txt"));
    ASSERT_EQ(object->PropertyByTypeKey(P(SystemFileProperty))->WriteSingleProperty(UndefinedObjectKey), 1)
        << object->Messages().toStdString();
    EXPECT_GT(file.FID, 0);
    EXPECT_NE(file.FID, File(*object, FileProperty)->FID);
    auto again = ReadObject(FileType, object->Key(), UnsetObjectPropertyValueDateTime);
    int32_t result = 0;
    EXPECT_EQ(ReadAll(*File(*again, SystemFileProperty), result), QByteArray("alone"));
    EXPECT_EQ(result, 1);
}

TEST_F(WindowsFileTest, AnEmptiedFileWithHistoryWritesAnEmptyFileRow)
{
    const QString path = LocalFile(QStringLiteral("a.bin"), TenBytes);
    auto object = StoredStub(HistoryFileType, path);
    object->PropertyByTypeKey(P(HistoryFileProperty))->SetNoValue();
    // The object keeps a value: an object without any is not written.
    ASSERT_EQ(object->SetValueNumberFloat(P(HistoryNumberProperty), 1), 1);
    TestObjectWriter writer(*FModel_Connection());
    ASSERT_EQ(writer.Write({object.get()}, Later), 1) << object->Messages().toStdString();
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT COUNT(*) FROM OPVWF WHERE OPVWF_STAT = -1 AND OPVWF_FID IS NULL"
                                         " AND OPVWF_SIZE = 0 AND OPVWF_OPVTIM = %1").arg(Later.Time)),
              1);
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT COUNT(*) FROM OPVWF WHERE OPVWF_STAT = 3")), 1);
}

TEST_F(WindowsFileTest, StubTimesComeFromTheFile)
{
    const QString path = LocalFile(QStringLiteral("t.bin"), TenBytes);
    const int64_t written = kvp::fileTimeFromUnixMSecs(1600000000000LL);
    ASSERT_TRUE(kvp::setFileLastWriteTime(path, written));
    auto object = NewObject(FileType);
    TskObjectPropertyValueWindowsFile& file = *File(*object, FileProperty);
    ASSERT_EQ(file.SetFileStub(path), 1);
    EXPECT_EQ(file.LastWriteUTC(), written);
    EXPECT_EQ(file.LWTL, kvp::fileTimeLow(written));
    EXPECT_EQ(file.LWTH, kvp::fileTimeHigh(written));
    EXPECT_EQ(file.SIZE, 10);
    EXPECT_EQ(file.SetFileStub(QString()), 1);
    EXPECT_EQ(file.SIZE, -1);
    EXPECT_EQ(file.STAT, 3);
}

TEST_F(WindowsFileTest, MoveFileToAReceiverThatIsNoStubChangesNeither)
{
    const QString path = LocalFile(QStringLiteral("a.bin"), TenBytes);
    auto [source, receiver] = UploadedAndStub(path);
    TskObjectPropertyValueWindowsFile& from = *File(*source, FileProperty);
    TskObjectPropertyValueWindowsFile& to = *File(*receiver, FileProperty);
    ASSERT_EQ(to.WriteFileStubBLOB(4, path, nullptr, nullptr), 1);
    const int64_t fromID = from.FID, toID = to.FID;
    EXPECT_EQ(from.MoveFileTo(&to), 163);
    EXPECT_TRUE(from.Messages().contains(QStringLiteral("The receiving WindowsFile is not a stub")));
    EXPECT_EQ(from.FID, fromID);
    EXPECT_EQ(to.FID, toID);
    EXPECT_EQ(from.STAT, 1);
    EXPECT_EQ(to.STAT, 1);
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT COUNT(*) FROM OPVWF WHERE OPVWF_STAT = 1")), 2);
}

TEST_F(WindowsFileTest, MoveFileToAStubMovesTheContentInOneStep)
{
    ASSERT_NE(FileDumpLogger, nullptr);
    FileDumpLogger->SetActive(true);
    const QString path = LocalFile(QStringLiteral("a.bin"), TenBytes);
    auto [source, receiver] = UploadedAndStub(path);
    TskObjectPropertyValueWindowsFile& from = *File(*source, FileProperty);
    TskObjectPropertyValueWindowsFile& to = *File(*receiver, FileProperty);
    const int64_t content = from.FID;
    EXPECT_EQ(from.MoveFileTo(&to), 1) << from.Messages().toStdString();
    EXPECT_EQ(to.FID, content);
    EXPECT_EQ(to.STAT, 1);
    EXPECT_EQ(from.STAT, 3);
    EXPECT_EQ(from.FID, -1);
    int32_t result = 0;
    EXPECT_EQ(ReadAll(to, result), TenBytes);
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT COUNT(*) FROM OPVWF WHERE OPVWF_FID = %1").arg(content)), 1);
    // The two row writes of the move are dumped as the script that ran.
    QDirIterator dumps(debug.path(), {QStringLiteral("MoveFileTo.txt")}, QDir::Files, QDirIterator::Subdirectories);
    ASSERT_TRUE(dumps.hasNext());
    QFile dump(dumps.next());
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    EXPECT_EQ(dump.readAll().count("dbo.OPVWF_WU"), 2);
}

TEST_F(WindowsFileTest, MoveBinaryFileToAReceiverWithHistoryKeepsItsOldContent)
{
    const QString path = LocalFile(QStringLiteral("a.bin"), TenBytes);
    auto source = StoredStub(FileType, path);
    auto receiver = StoredStub(HistoryFileType, path);
    TskObjectPropertyValueWindowsFile& from = *File(*source, FileProperty);
    TskObjectPropertyValueWindowsFile& to = *File(*receiver, HistoryFileProperty);
    ASSERT_EQ(from.WriteFileStubBLOB(4, path, nullptr, nullptr), 1);
    ASSERT_EQ(LocalFile(QStringLiteral("b.bin"), QByteArray("old")), FFiles.filePath(QStringLiteral("b.bin")));
    ASSERT_EQ(to.SetFileStub(FFiles.filePath(QStringLiteral("b.bin"))), 1);
    TestObjectWriter writer(*FModel_Connection());
    ASSERT_EQ(writer.Write({receiver.get()}, Earlier), 1);
    ASSERT_EQ(to.WriteFileStubBLOB(4, FFiles.filePath(QStringLiteral("b.bin")), nullptr, nullptr), 1);
    const int64_t oldContent = to.FID;
    const int64_t moved = from.FID;
    // The receiver takes the source's file at its write; the source object goes.
    to.SetWindowsFileValueSource(&from, QStringLiteral("a.bin"));
    EXPECT_EQ(to.GetSourceFileName(), QStringLiteral("a.bin"));
    ASSERT_EQ(writer.Write({receiver.get(), source.get()}, Later), 1) << receiver->Messages().toStdString() << source->Messages().toStdString();
    EXPECT_EQ(to.FID, moved);
    EXPECT_EQ(to.STAT, 1);
    EXPECT_FALSE(to.WindowsFileValueSource()->IsAvailable());
    EXPECT_EQ(from.STAT, 2);
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT COUNT(*) FROM O WHERE O_ID = %1").arg(source->ID)), 0);
    // The receiver's older version still names its old content, which stays readable.
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT COUNT(*) FROM OPVWF WHERE OPVWF_FID = %1").arg(oldContent)), 1);
    auto older = ReadObject(HistoryFileType, receiver->Key(), TskObjectPropertyValueDateTime{45000, 300});
    int32_t result = 0;
    EXPECT_EQ(ReadAll(*File(*older, HistoryFileProperty), result), QByteArray("old"));
    EXPECT_EQ(result, 1);
    auto now = ReadObject(HistoryFileType, receiver->Key(), UnsetObjectPropertyValueDateTime);
    EXPECT_EQ(ReadAll(*File(*now, HistoryFileProperty), result), TenBytes);
    EXPECT_EQ(result, 1);
}

TEST_F(WindowsFileTest, MoveBinaryFileToWithoutHistoryRemovesTheReceiversContent)
{
    const QString path = LocalFile(QStringLiteral("a.bin"), TenBytes);
    auto [source, receiver] = UploadedAndStub(path);
    TskObjectPropertyValueWindowsFile& from = *File(*source, FileProperty);
    TskObjectPropertyValueWindowsFile& to = *File(*receiver, FileProperty);
    ASSERT_EQ(to.WriteFileStubBLOB(4, path, nullptr, nullptr), 1);
    const int64_t oldContent = to.FID;
    EXPECT_EQ(from.MoveBinaryFileTo(nullptr), 162);
    EXPECT_EQ(from.MoveBinaryFileTo(&to), 1);
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT COUNT(*) FROM OPVWFBR WHERE OPVWFBR_ID = %1").arg(oldContent)), 0);
    EXPECT_EQ(to.RecordState(), drsNew);
    EXPECT_EQ(from.STAT, 2);
    EXPECT_EQ(from.FID, -1);
    // A moved-away file is no longer in sync: a second move is refused.
    EXPECT_EQ(from.MoveBinaryFileTo(&to), 162);
}

}  // namespace
}  // namespace kvtest
