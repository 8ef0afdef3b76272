#pragma once
// The client's writer of the security data of objects: at which positions (role, domain, right
// node) of the security structure a user finds an object, and its place at the root positions
// of its type. The client only works out which positions apply; each step is one procedure of
// the store, run on the calling thread's connection, and so inside the transaction that is open
// there: the object writer calls Add and Remove for the objects of a batch inside the batch's
// transaction, then SynchronizeStagedLinks once for the batch.
#include "MLK_MeshvaultObjectSecurity.h"

#include "MSK_BaseClasses.h"

class TskMeshvaultADOStoredProc;

class TlkSecurityData : public TKernObject, public IlkSecurityData {
public:
    explicit TlkSecurityData(TlkMeshvault* AMeshvault);
    QString GetMessageClassCode() const override { return QStringLiteral("SK_BO"); }

    // At every position that applies (the object's creation domain keys, else the store's
    // positions for the user in the app), then at the root positions; stops at the first failure.
    int32_t Add(TlkMeshvaultObject& AObject, const TskObjectKey& AUserKey, const TskObjectKey& AAppKey);
    int32_t Remove(const TskObjectKey& AObjectKey, const TskObjectTypeKey& AObjectTypeKey, const TskObjectKey& AUserKey);
    // At one position; with AAddRootPositions and success, also at the root positions. The app
    // key is not sent.
    int32_t AddAt(const TskObjectKey& AObjectKey, const TskObjectTypeKey& AObjectTypeKey, const TskObjectKey& AUserKey,
                  const TlkRoleDomainKey& ADomainRoleKey, const TskObjectKey& APositionKey, const TskObjectKey& AAppKey,
                  bool AAddRootPositions) override;
    int32_t AddAtRootPositions(const TskObjectKey& AObjectKey, const TskObjectTypeKey& AObjectTypeKey);
    int32_t SynchronizeStagedLinks();
    // "bb;id;…" of the types (the Typ is not part of it) to the two resynchronising procedures,
    // the second only when the first gave 1.
    int32_t RequestInstancesSync(const TskObjectTypeKeys& AObjectTypeKeys);
    static QString ObjectTypeKeysText(const TskObjectTypeKeys& AObjectTypeKeys);

protected:
    int32_t GetRoleDomainPositionKeys(TlkMeshvaultObject& AObject, const TskObjectKey& AUserKey,
                                      const TskObjectKey& AAppKey, TlkRoleDomainPositionKeys& AKeys);
    int32_t AddAtPosition(const TskObjectKey& AObjectKey, const TskObjectTypeKey& AObjectTypeKey,
                          const TskObjectKey& AUserKey, const TlkRoleDomainKey& ADomainRoleKey,
                          const TskObjectKey& APositionKey);
    // One procedure: 12 and nothing sent when not logged in; a store error becomes its code
    // and a message under ASite.
    virtual int32_t Called(const QString& AProcedure, const QString& ASite,
                           const std::function<void(TskMeshvaultADOStoredProc&)>& AParameters,
                           const std::function<void(TskMeshvaultADOStoredProc&)>& ARead = {}, int32_t ATimeout = 0);

private:
    TlkMeshvault* FMeshvault;
};
