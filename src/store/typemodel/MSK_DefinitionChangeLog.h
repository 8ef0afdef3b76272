#pragma once
// The readers of the definition change log: what model writes of the session's home
// organization changed since a date-time, for some object types and properties. Each opens a
// data set the caller owns; the columns are the store's (see its procedures).

#include "MSK_Globals.h"

#include <QString>

class TskMeshvaultADOStoredProc;
class TskObjectTypeList;

class TskDefinitionChangeLog {
public:
    explicit TskDefinitionChangeLog(TskObjectTypeList& AList) : FList(AList) {}

    // dbo.LKMV_RADTLG / dbo.LKMV_RADTLGA with the home organization, the date-time text and
    // the key lists. 1, or the code of an exception (site "RADTLG" / "RADTLGA").
    int32_t Read(const QString& ADateTime, const QString& AOTKeys, const QString& AOTOTPKeys,
                 TskMeshvaultADOStoredProc& ADataSet);
    int32_t ReadAdvanced(const QString& ADateTime, const QString& AOTKeys, const QString& AOTOTPKeys,
                         TskMeshvaultADOStoredProc& ADataSet);
    // dbo.LKMV_RADTLGDT: the write days between ABegin and AEnd (whole days) that changed the
    // type or property.
    int32_t ReadDates(double ABegin, double AEnd, const TskObjectTypeKey& AObjectTypeKey,
                      const TskObjectTypePropertyKey& AObjectTypePropertyKey, TskMeshvaultADOStoredProc& ADataSet);
    // dbo.LKMV_RADTLGOTOTP: the types and properties changed since the date-time.
    int32_t ReadStub(const QString& ADateTime, TskMeshvaultADOStoredProc& ADataSet);

private:
    int32_t ReadKeyLists(const QString& AProcedure, const QString& ADateTime, const QString& AOTKeys,
                         const QString& AOTOTPKeys, TskMeshvaultADOStoredProc& ADataSet);

    TskObjectTypeList& FList;
};
