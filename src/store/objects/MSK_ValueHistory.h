#pragma once
// The versions of one value, read through the store's history procedure of the value's kind
// into a data set the caller supplies and reads. Nothing of the result is interpreted here.
//
//   kinds 0, 11  dbo.LKMV_HIST_TXT (with the connection's language and fallback language)
//   kind 1       dbo.LKMV_HIST_NUM       kind 2  dbo.LKMV_HIST_DAT
//   kinds 3, 8, 9 dbo.LKMV_HIST_CHC      kind 4  dbo.LKMV_HIST_LNK
//   kind 5       dbo.LKMV_HIST_FIL_EX    kind 10 dbo.LKMV_HIST_RLNK (by the parent object)
//   kind 12      none: 1, the data set untouched; kinds 6, 7 and above 12: 33
// The value readers first refuse a property without key (33) and a lost connection; all give
// 165 without a data set. The value readers open asynchronously (the caller waits for the
// command and takes its result); the file readers open at once.
#include <cstdint>

class TskMeshvaultADOStoredProc;
class TskObjectPropertyValue;
class TskObjectPropertyValueWindowsFile;

inline constexpr int32_t ValueHistoryNotAvailable = 33;
inline constexpr int32_t ValueHistoryNoDataSet = 165;
// Seconds a history read may take.
inline constexpr int32_t ValueHistoryTimeout = 180;

int32_t ReadValueHistory(TskObjectPropertyValue& AValue, TskMeshvaultADOStoredProc* ADataSet);
// The file reader of a file value (dbo.LKMV_HIST_Fil_Ex, as the store spells it): no key or
// connection check.
int32_t ReadWindowsFileHistory(TskObjectPropertyValueWindowsFile& AFile, TskMeshvaultADOStoredProc* ADataSet);
