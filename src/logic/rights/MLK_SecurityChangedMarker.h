#pragma once
// The facts the store keeps per home organization about its security: whether it changed, four
// rebuild flags (the security objects, the indexed views, the information-reference procedures
// and their filter procedures) and the date and time of the organization's security. Tools read
// them to know what must be generated again; the client only reads them and sets them.
//
// A marker is short-lived: made, asked once or twice and freed; it keeps nothing of the store's.
// The readers turn a store failure into a result code and leave the flag as it was. The writers
// catch nothing, so a failed write reaches the caller as an exception, and given a script they
// only add the call to it as one line: the caller runs the script within its own unit of work.
#include "MSK_BaseClasses.h"
#include "MSK_Globals.h"

#include <QStringList>

#include <functional>

class TlkMeshvault;
class TskMeshvaultADOStoredProc;

// The organization as the two parameters "HOBB" (32-bit) and "HOID" (64-bit).
void HomeOrganizationKeyParameters(TskMeshvaultADOStoredProc& AProcedure, const TskObjectKey& AKey);

class TlkSecurityChangedMarker : public TKernObject {
public:
    explicit TlkSecurityChangedMarker(TlkMeshvault* AMeshvault);

    QString GetMessageClassCode() const override { return QStringLiteral("SK_BO"); }

    // 1 with the flag read; 12 when logged out; an exception's code; the flag is left as it was
    // unless 1.
    int32_t IsMarked(const TskObjectKey& AHomeOrganizationKey, bool& AMarked);
    int32_t IsMarkedForRebuild(const TskObjectKey& AHomeOrganizationKey, bool& AMarked);
    int32_t IsMarkedForIndexedViewsRebuild(const TskObjectKey& AHomeOrganizationKey, bool& AMarked);
    int32_t IsMarkedForIRStoredProceduresRebuild(const TskObjectKey& AHomeOrganizationKey, bool& AMarked);
    int32_t IsMarkedForIRFilterStoredProceduresRebuild(const TskObjectKey& AHomeOrganizationKey, bool& AMarked);

    // With a script the call becomes one line of it and nothing runs; without one it runs. 1, or
    // 12 when logged out; a store failure is thrown.
    int32_t Mark(QStringList* AScript, const TskObjectKey& AHomeOrganizationKey, bool AValue);
    // The session's current home organization.
    int32_t Mark(QStringList* AScript, bool AValue);
    int32_t MarkRebuild(QStringList* AScript, const TskObjectKey& AHomeOrganizationKey, bool AValue);
    int32_t MarkIndexedViewsRebuild(QStringList* AScript, const TskObjectKey& AHomeOrganizationKey, bool AValue);
    int32_t MarkIRStoredProcsRebuild(QStringList* AScript, const TskObjectKey& AHomeOrganizationKey, bool AValue);
    int32_t MarkIRFilterProcsRebuild(QStringList* AScript, const TskObjectKey& AHomeOrganizationKey, bool AValue);
    // The store's date-time: whole days in the low 32 bits, the fraction of the day in the high.
    int32_t WriteHOSecurityDateTime(QStringList* AScript, const TskObjectKey& AHomeOrganizationKey,
                                    uint64_t ADateTime);

private:
    int32_t Read(const char* AProcedure, const char* AFlag, const char* ASite, const TskObjectKey& AHomeOrganizationKey,
                 bool& AMarked);
    int32_t Write(QStringList* AScript, const char* AProcedure, const TskObjectKey& AHomeOrganizationKey,
                  const std::function<void(TskMeshvaultADOStoredProc&)>& AValues);
    int32_t WriteFlag(QStringList* AScript, const char* AProcedure, const char* AFlag,
                      const TskObjectKey& AHomeOrganizationKey, bool AValue);

    TlkMeshvault* FMeshvault;
};
