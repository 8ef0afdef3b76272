#pragma once
// The shared working of the record classes: one class per store table, each holding one row
// with its record state, copying rows out of datasets, reading its row by key and writing
// itself through the table's write procedure, either at once or as a line of a script that
// the caller runs later in one transaction.
//
// Every record family builds its operations from these pieces:
//   - TdbRowReader reads the columns of the current row; a NULL always gives the field's
//     "not set" value (never the value the field held before), a key pair with a NULL half
//     gives -1 in both halves;
//   - ReadRecordRow wraps a row reader: sync and 1 on success, HandleException with the
//     reader's site code and the undefined state on an exception;
//   - ReadRecordByKey is the common Read: 12 when not logged in, the initial failure code
//     when no row comes back, the row reader's result otherwise, site "R" for exceptions;
//   - BeginRecordWrite, FirstFailedValidation and WriteRecordProcedure are the steps of the
//     common Write (state check, validations in order, procedure call or script line);
//   - TdbParameterList collects the procedure's input parameters with the NULL rules of the
//     record classes ("not set" and undefined key pairs travel as NULL);
//   - StoredProcedureToText turns a prepared procedure call into one T-SQL line.
//
// A Write never changes a record state; the caller calls WriteSucceeded once the whole unit
// of work has been accepted.

#include "MSK_BaseClasses.h"
#include "MSK_MeshvaultDatasets.h"

#include "DbDataset.h"
#include "DbTypes.h"
#include "Guid.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

// The marker line of a script line that carries an attached procedure (BLOB parameters).
inline constexpr char16_t ScriptObjectMarkerLine[] = u"   EXEC  CONTAINS OBJECT ";
// StoredProcedureToText pads "   EXEC " + procedure name + " " to this many characters.
inline constexpr int32_t ScriptProcedureColumnWidth = 32;

// The "not set" value of the record fields: key parts, identifiers, orders, sizes and codes.
inline constexpr int32_t RecordNotSet = -1;
// An 8-bit code that is not set, as its unsigned byte.
inline constexpr uint8_t RecordCodeNotSet = 255;

// True when either half of a key pair is not set.
inline bool IsUndefinedPair(int64_t ABirthbase, int64_t AIdentifier)
{
    return ABirthbase == RecordNotSet || AIdentifier == RecordNotSet;
}

// ---------------------------------------------------------------------------------------
// Procedure parameters

// The input parameters of one procedure call, in the order they are added.
class TdbParameterList {
public:
    // 32-bit integer (int).
    TdbParameterList& Integer(const QString& AName, int32_t AValue);
    // NULL when AValue is -1.
    TdbParameterList& IntegerOrNull(const QString& AName, int32_t AValue);
    // Both NULL when either half is -1.
    TdbParameterList& IntegerPair(const QString& ABBName, const QString& AIDName, int32_t ABB, int32_t AID);
    // 16-bit (smallint); 8-bit codes pass their signed value (255 as -1).
    TdbParameterList& Smallint(const QString& AName, int32_t AValue);
    TdbParameterList& SmallintOrNull(const QString& AName, int32_t AValue);
    // 8-bit signed code as tinyint.
    TdbParameterList& Shortint(const QString& AName, int8_t AValue);
    // 64-bit (bigint).
    TdbParameterList& Largeint(const QString& AName, int64_t AValue);
    TdbParameterList& LargeintOrNull(const QString& AName, int64_t AValue);
    TdbParameterList& Boolean(const QString& AName, bool AValue);
    // Double precision (float); ftFloat and ftExtended travel alike.
    TdbParameterList& Float(const QString& AName, double AValue);
    // Unicode text (nvarchar) of ASize characters. With ANullWhenEmpty an empty text is sent
    // as NULL with ANullSize characters (ASize when ANullSize is 0).
    TdbParameterList& WideString(const QString& AName, const QString& AValue, int32_t ASize,
                                 bool ANullWhenEmpty = false, int32_t ANullSize = 0);
    // Narrow text (varchar): only for texts that are never shown to a user (lists of ids).
    TdbParameterList& String(const QString& AName, const QString& AValue, int32_t ASize,
                             bool ANullWhenEmpty = false, int32_t ANullSize = 0);
    // Bytes (varbinary(max)); never NULL.
    TdbParameterList& Blob(const QString& AName, const QByteArray& AValue);
    // GUID (uniqueidentifier); NULL for the null GUID when ANullWhenNull.
    TdbParameterList& Guid(const QString& AName, const kvp::Guid& AValue, bool ANullWhenNull = false);
    // Any kind with an explicit value (an invalid QVariant is NULL).
    TdbParameterList& Add(const QString& AName, kvp::db::FieldType AType, int32_t ASize, const QVariant& AValue);

    const std::vector<kvp::db::Parameter>& Items() const { return FItems; }
    // Clears the procedure's parameters and creates these, as input parameters, in order.
    void ApplyTo(TskMeshvaultADOStoredProc& AProcedure) const;

private:
    std::vector<kvp::db::Parameter> FItems;
};

// The call of a prepared procedure as one T-SQL line: "   EXEC " + name + " ", padded with
// blanks to 32 characters, then "@NAME=value" per parameter joined by ", ". Values: NULL;
// N'...' for Unicode texts and '...' for narrow ones (quotes doubled); integers in decimal;
// True / False; numbers with "." and no grouping, exact to the last bit; 0x + upper-case hex
// digits for bytes; '{...}' for GUIDs; 'yyyy-mm-ddThh:nn:ss.zzz' for date-times.
QString StoredProcedureToText(const TskMeshvaultADOStoredProc& AStoredProc);
// One parameter's value as it appears after "@NAME=" (exposed for the script writers of the
// store layer that build lines of their own).
QString ParameterValueToText(const kvp::db::Parameter& AParameter);

// ---------------------------------------------------------------------------------------
// Row readers

// Reads columns of the dataset's current row by name. A missing column raises
// kvp::db::DatabaseError ("Field 'X' not found"); a NULL gives the "not set" value given.
class TdbRowReader {
public:
    explicit TdbRowReader(const kvp::db::Dataset& ADataset) : FDataset(ADataset) {}

    bool IsNull(const QString& AColumn) const;
    int32_t Integer(const QString& AColumn, int32_t ANotSet = RecordNotSet) const;
    int16_t Smallint(const QString& AColumn, int16_t ANotSet = RecordNotSet) const;
    // An 8-bit code; the stored value may be -1 or 255 for "not set".
    int8_t Code(const QString& AColumn, int8_t ANotSet = int8_t(RecordNotSet)) const;
    // Through the variant, never through a 32-bit integer.
    int64_t Largeint(const QString& AColumn, int64_t ANotSet = RecordNotSet) const;
    bool Boolean(const QString& AColumn, bool ANotSet) const;
    double Float(const QString& AColumn, double ANotSet) const;
    QString Text(const QString& AColumn) const;  // NULL gives the empty text
    QByteArray Bytes(const QString& AColumn) const;  // NULL gives no bytes
    kvp::Guid Guid(const QString& AColumn) const;  // NULL gives the null GUID
    // A key pair: a NULL in either column gives -1 in both fields.
    void Pair(const QString& ABBColumn, const QString& AIDColumn, int32_t& ABB, int32_t& AID) const;

    const kvp::db::Dataset& Dataset() const { return FDataset; }

private:
    kvp::db::Field Column(const QString& AColumn) const { return FDataset.fieldByName(AColumn); }

    const kvp::db::Dataset& FDataset;
};

// The frame of every row reader: runs AReadColumns on ADataset's current row; on success the record becomes sync and
// the result is 1; on an exception HandleException with ASiteCode (no logout), the record
// becomes undefined (fields read so far keep their values) and the result is the handler's.
int32_t ReadRecordRow(TdbBaseObject& ARecord, const kvp::db::Dataset& ADataset, const QString& ASiteCode,
                      const std::function<void(const TdbRowReader&)>& AReadColumns);

// The common Read: not logged in 12; otherwise AProcedure is opened on the calling thread's
// session with AKey; a first row goes to ARowReader (its result is the result), no row gives
// AInitialFailureCode without a message and without touching the record. An exception goes
// to HandleException with the site "R" (no logout).
int32_t ReadRecordByKey(TdbBaseObject& ARecord, const QString& AProcedure, const TdbParameterList& AKey,
                        int32_t AInitialFailureCode,
                        const std::function<int32_t(const kvp::db::Dataset&)>& ARowReader);

// ---------------------------------------------------------------------------------------
// Writes

// Which record states write.
enum class TdbWriteStates : uint8_t {
    NewOrChanged,  // new and changed write; sync answers 1; others the failure code
    NewOnly,       // only new writes; sync answers 1; others the failure code
};

// Steps 1 to 3 of a write: 12 when the connection is not logged in, 1 for a record in sync,
// AInitialFailureCode (no message) for a state that does not write; nullopt when the write
// goes on.
std::optional<int32_t> BeginRecordWrite(const TdbBaseObject& ARecord, int32_t AInitialFailureCode,
                                        TdbWriteStates AStates = TdbWriteStates::NewOrChanged);

// One validation of a write: it fails when Failed is true.
struct TdbValidation {
    bool Failed;
    const char16_t* SiteCode;
    const char16_t* Message;
};

// The first failing validation adds its message with its site code (record's and
// connection's lists) and gives true; false when all pass.
bool FirstFailedValidation(TdbBaseObject& ARecord, std::initializer_list<TdbValidation> AValidations);

// How a write given a script list hands over its call.
enum class TdbScriptForm : uint8_t {
    TextLine,        // StoredProcedureToText appended as a line
    AttachedObject,  // the marker line with the prepared procedure attached
    ExecuteAlways,   // the script is ignored: the procedure runs at once
};

// Steps 6 to 9 of a write: prepares AProcedure with AParameters on the calling thread's
// session; with a script appends the call in AForm, without one executes it. 1 on success;
// an exception goes to HandleException with AExceptionSite (no logout). ACommandTimeout
// (seconds) is the prepared procedure's time-out; -1 keeps the session's default.
int32_t WriteRecordProcedure(TdbBaseObject& ARecord, const QString& AProcedure, const TdbParameterList& AParameters,
                             TskMeshvaultScript* AScript, const QString& AExceptionSite,
                             TdbScriptForm AForm = TdbScriptForm::TextLine, int32_t ACommandTimeout = -1);

// A name made fit for a comment line of a script: no line break, and no comment mark that
// could end the comment and let the rest of a user's name run as a statement.
QString ScriptCommentText(const QString& AText);
// The procedure step of a write for models and lists that are not records themselves: the
// same preparation, script line or call as WriteRecordProcedure, but exceptions pass on to
// the caller.
void RunOrAppendProcedure(TskMeshvaultConnection* AMeshvaultConnection, const QString& AProcedure,
                          const TdbParameterList& AParameters, TskMeshvaultScript* AScript,
                          TdbScriptForm AForm = TdbScriptForm::TextLine, int32_t ACommandTimeout = -1);
// AProcedure prepared with AParameters on the calling thread's session, not yet opened.
std::unique_ptr<TskMeshvaultADOStoredProc> PreparedProcedure(TskMeshvaultConnection* AMeshvaultConnection,
                                                             const QString& AProcedure, const TdbParameterList& AParameters);

// The connection's home-organization key as a record's HOBB / HOID.
void CopyHomeOrganizationKey(const TdbBaseObject& ARecord, int32_t& AHOBB, int64_t& AHOID);
// True when AHOBB / AHOID equal the connection's home-organization key.
bool IsConnectionHomeOrganization(const TdbBaseObject& ARecord, int32_t AHOBB, int64_t AHOID);
