#pragma once
// The synchronisation details the store keeps per home organization. What "SYN", "DRINV" and
// "UINV" mean is the store's and its tools' business; the client passes them through unchanged.
#include "MSK_BaseClasses.h"
#include "MSK_Globals.h"

class TlkMeshvault;

// An organization without synchronisation details.
inline constexpr int32_t SecuritySyncDetailsNotAvailable = 140;

struct TlkHomeOrganizationSyncDetails {
    TskObjectKey HomeOrganizationKey = UndefinedObjectKey;
    bool SYN = false;
    int64_t DRINV = 0;
    int64_t UINV = 0;
};

class TlkSecuritySynchronization : public TKernObject {
public:
    explicit TlkSecuritySynchronization(TlkMeshvault* AMeshvault);

    QString GetMessageClassCode() const override { return QStringLiteral("SK_BO"); }

    // 1 with the details of the organization's first row; 140 without a row, 12 when logged
    // out, an exception's code: then the details are left as they were.
    int32_t GetHomeOrganizationSyncDetails(const TskObjectKey& AHomeOrganizationKey,
                                           TlkHomeOrganizationSyncDetails& ADetails);
    int32_t SetHomeOrganizationSyncDetails(const TlkHomeOrganizationSyncDetails& ADetails);

private:
    TlkMeshvault* FMeshvault;
};
