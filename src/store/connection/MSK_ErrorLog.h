#pragma once
// The store's error log: failure records that the client writes through dbo.LKMV_WEL and reads
// back through dbo.LKMV_GLE (the detail of the user's last error of a code) and dbo.LKMV_GUEL
// (the user's whole log). Code that meets a definition or an object in a state it cannot
// handle records the failure with LogErrorDetails, naming the result code and the object
// type, property or object concerned; the log turns that into a record whose message is the
// code's English text and whose detail names the type, the property and the object's caption.
//
// One process-wide instance, MeshvaultErrorLog, is created and freed by the store session; all
// writing goes through it, and nothing is logged while there is none. Each call uses the
// calling thread's own store session, so threads log independently; the log has no lock.
//
// The log's calls never convert exceptions into result codes: a failing call adds the
// exception's message (class code "SK_BO") to the log's and the connection's lists, a failing
// read answers 3, a failing write tells nobody.

#include "MSK_BaseClasses.h"
#include "MSK_ModelInterfaces.h"

#include <QString>
#include <atomic>
#include <cstdint>

class TskMeshvaultADODataset;

// What the log's reads answer when their call fails.
inline constexpr int32_t ErrorLogReadFailed = 3;

// One failure record.
class TskMeshvaultErrorDetail {
public:
    TskMeshvaultErrorDetail() { Reset(); }
    void Reset();

    // Columns of a log row that the store fills itself (LID, DAT, KUSRID, SID, MVAPPID).
    int64_t LogId;
    int32_t MeshvaultReturnCode;
    QString ErrorMessage;
    QString ErrorDetail;
    TskObjectPropertyValueDateTime DateTime;
    QString UserId;
    int32_t SessionId;
    TskObjectKey KovalinAppKey;  // the app the failure concerns
    int32_t MeshvaultAppId;
    // What the detail text names.
    TskObjectTypeKey ObjectTypeKey;
    TskObjectTypePropertyKey ObjectTypePropertyKey;
    TskObjectKey ObjectKey;
    QString ObjectCaption;  // as the caller knows it; empty: read from the store
};

class TskMeshvaultErrorLog : public TKernObject {
public:
    // The log names types and properties through AObjectTypeList, which it does not own
    // (nullptr: no type or property lines).
    TskMeshvaultErrorLog(IskObjectTypeList* AObjectTypeList, TskMeshvaultConnection* AMeshvaultConnection);

    // Records a failure through MeshvaultErrorLog (nothing while there is none). The message
    // is the code's text followed directly by AText.
    static void LogErrorDetails(int32_t AMeshvaultReturnCode, const QString& AText,
                                const TskObjectTypeKey& AObjectTypeKey,
                                const TskObjectTypePropertyKey& AObjectTypePropertyKey, const TskObjectKey& AObjectKey,
                                const QString& AObjectCaption, const TskObjectKey& AAppKey);
    // The property's object type (of its owning object), the property and the owning object.
    static void LogErrorDetails(int32_t AMeshvaultReturnCode, IskObjectProperty& AObjectProperty);
    // The property's parent type (undefined when it has none) and the property.
    static void LogErrorDetails(int32_t AMeshvaultReturnCode, IskObjectTypeProperty& AObjectTypeProperty);
    // As above, with the object.
    static void LogErrorDetails(int32_t AMeshvaultReturnCode, IskObjectTypeProperty& AObjectTypeProperty,
                                IskObject& AObject);
    // The object's type and the object.
    static void LogErrorDetails(int32_t AMeshvaultReturnCode, IskObject& AObject);
    // The object type alone.
    static void LogErrorDetails(int32_t AMeshvaultReturnCode, IskObjectType& AObjectType);

    // Composes ADetail's ErrorDetail and writes the record with dbo.LKMV_WEL. A failure adds
    // the message (site "MVERRLG.W1") and nothing is written.
    void Write(TskMeshvaultErrorDetail& ADetail);
    // The detail of the user's last error of the code and app: 1, or 3 (site "MVERRLG.GLE2")
    // with AText unchanged. No such error gives the empty text.
    int32_t GetLastErrorDetails(int32_t AMeshvaultReturnCode, const TskObjectKey& AAppKey, QString& AText);
    // The same rows, ADataset opened on them: 1, or 3 (site "MVERRLG.GLE1").
    int32_t GetLastErrorDetails(int32_t AMeshvaultReturnCode, const TskObjectKey& AAppKey,
                                TskMeshvaultADODataset& ADataset);
    // ADataset opened on the rows of the user's log (the session's login): 1, or 3 (site
    // "MVERRLG.GUEL1").
    int32_t GetUserErrorLog(TskMeshvaultADODataset& ADataset);

private:
    // "Information type : " + name + CR LF, "Property : " + name + CR LF and
    // "Information caption : " + caption, each when known.
    void BuildErrorDetail(TskMeshvaultErrorDetail& ADetail);
    // Prepares ADataset as a call of dbo.LKMV_GLE on the calling thread's session.
    void PrepareLastErrorCall(TskMeshvaultADODataset& ADataset, int32_t AMeshvaultReturnCode,
                              const TskObjectKey& AAppKey);

    IskObjectTypeList* FObjectTypeList;
};

// The one instance of the process; set and cleared by the store session.
extern std::atomic<TskMeshvaultErrorLog*> MeshvaultErrorLog;
