#pragma once
// The one road by which generated queries reach the store. A handler never sends its SQL as a
// command of its own: it calls dbo.LKMV_EQ (results, record count, scalar) or dbo.LKMV_ECQU
// (checksum) with the texts as parameters, and the store runs them in the context of the home
// organization, the application and the user. One handler serves one execution on the
// creating thread, whose own store session runs the call.

#include "MSK_BaseClasses.h"
#include "MSK_Globals.h"

#include <QString>
#include <cstdint>

class TskMeshvaultADODataset;

enum TlkQueryHint : uint8_t { qhForceOrder, qhKeepPlan };
using TlkQueryHints = EnumSet<TlkQueryHint, uint8_t>;

// Result codes of the handler.
inline constexpr int32_t QueryHandlerNoDataSetOrCommand = 53216;
inline constexpr int32_t QueryHandlerNoScalarCommand = 53298;
// The command time-out (seconds) of every execution.
inline constexpr int32_t QueryHandlerCommandTimeout = 180;

class TlkQueryHandler : public TKernObject {
public:
    explicit TlkQueryHandler(TskMeshvaultConnection* AMeshvaultConnection);

    // The clause the hints add to a command text: " OPTION  (" + hints + ")", empty without
    // hints.
    static QString HintClause(TlkQueryHints AHints);

    QString CommandText() const { return FCommandText; }
    // Stores the text followed by the clause of the hints set now: set the hints first.
    void SetCommandText(const QString& AText);
    TlkQueryHints Hints;
    // The user to execute for; the undefined key executes for the current associate.
    TskObjectKey ImpersonateAsUserKey{-1, -1};
    QString FilterQuery;
    QString FilterQueryWithSecurity;
    QString DetailPaths;
    QString FilterPaths;

    // The impersonated user, else the current associate, else the system user (-2, -2).
    TskObjectKey GetUserKey() const;
    // The user key differs from the current associate.
    bool IsExecutedByOther() const;

    // Opens ADataset on dbo.LKMV_EQ (asynchronously on request: the call returns before the
    // rows; the caller waits for them). 12 logged out; 53216 without a dataset or command
    // text; the as-of date-time's failure (13); an exception's code (site "ExecuteResults").
    int32_t ExecuteResults(TskMeshvaultADODataset* ADataset, bool AAsynchronous, bool AInternal,
                           TskObjectPropertyValueDateTime ADateTimeUTC, const TskObjectKey& AAppKey);
    // The number of rows of the results query. ACount is 0 on any failure.
    int32_t ExecuteRecordCount(int32_t& ACount, bool AInternal, TskObjectPropertyValueDateTime ADateTimeUTC,
                               const TskObjectKey& AAppKey);
    // The first column of the first row: 0 for NULL, -1.0 without a row or column. 53298 for
    // a blank command text.
    int32_t ExecuteScalar(double& AValue, bool AInternal, TskObjectPropertyValueDateTime ADateTimeUTC,
                          const TskObjectKey& AAppKey);
    // Opens ADataset on dbo.LKMV_ECQU; the caller reads the checksum from it.
    int32_t ExecuteChecksum(TskMeshvaultADODataset* ADataset, bool AAsynchronous,
                            TskObjectPropertyValueDateTime ADateTimeUTC, const TskObjectKey& AAppKey);

private:
    enum class TQuery { Results, Checksum };

    // The unset date-time (-2, -2) becomes the store's current one; 1 or its failure code.
    int32_t ResolveDateTime(TskObjectPropertyValueDateTime& ADateTimeUTC) const;
    // Clears the dataset's parameters and sets it up for the procedure with every parameter.
    void Prepare(TskMeshvaultADODataset& ADataset, TQuery AQuery, bool AInternal,
                 const TskObjectPropertyValueDateTime& ADateTimeUTC, const TskObjectKey& AAppKey) const;
    // An internal run: the caller's flag, or always in the administration and service
    // applications.
    bool InternalForCounts(bool AInternal) const;
    // The exception's code; the failing texts are dumped as "Error" + tick count + ".sql".
    int32_t Fail(const std::exception& E, const QString& ASiteCode, TQuery AQuery);
    int32_t OpenOn(TskMeshvaultADODataset& ADataset, bool AAsynchronous, TQuery AQuery, bool AInternal,
                   TskObjectPropertyValueDateTime ADateTimeUTC, const TskObjectKey& AAppKey,
                   const QString& ASiteCode);

    QString FCommandText;
};
