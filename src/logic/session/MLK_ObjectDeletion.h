#pragma once
// Deleting single objects for the session, and its administrator checks.
//
// A deletion is one transaction on the calling thread's connection: the generated values that
// depended on the object are marked outdated and the store deletes the object (dbo.LKMV_O_D);
// after the commit the home organization's instances time stamp advances (dbo.LKMV_SOWDT), so
// clients refresh. A failing stamp does not undo or fail the deletion. A store refusal rolls
// everything back (site "DO").
#include "MSK_BaseClasses.h"
#include "MSK_Globals.h"

class TlkMeshvault;

class TlkObjectDeletion : public TKernObject {
public:
    explicit TlkObjectDeletion(TlkMeshvault* AMeshvault);
    QString GetMessageClassCode() const override { return QStringLiteral("LK_MV"); }

    // AOutdatedKeys: the objects whose generated values the deletion outdated.
    int32_t DeleteObject(const TskObjectKey& AObjectKey, const TskObjectTypeKey& AObjectTypeKey,
                         const TskObjectKey& AAssociateKey, TskObjectKeys& AOutdatedKeys, bool ACheckSubObjects);
    // The object's state becomes 2 (dbo.SKO_STAT_U); no transaction, outdating or stamp.
    int32_t MarkObjectAsDeleted(const TskObjectKey& AObjectKey);
    // The administrative login, or the current associate an administrator of the current home
    // organization: 1; 210 when not.
    int32_t CurrentUserIsAdmin();
    int32_t CurrentUserHasMeshvaultAdminCredentials();

private:
    int32_t DeleteInTransaction(const TskObjectKey& AObjectKey, const TskObjectTypeKey& AObjectTypeKey,
                                const TskObjectKey& AAssociateKey, TskObjectKeys& AOutdatedKeys, bool ACheckSubObjects,
                                const TskObjectPropertyValueDateTime& AAt);
    bool IsAdministrativeLogin() const;

    TlkMeshvault* FMeshvault;
};
