#pragma once
// The framework's view of the store facade over a store connection, until the data-model
// interface's facade takes its place: the connection's state, language and user, the session's
// interface texts and the details of the user's last error (dbo.LKMV_GLE through the store's error
// log).
#include "K_MeshvaultFacade.h"
#include "MSK_InterfaceTextTranslations.h"

class TskMeshvaultConnection;

class TkStoreMeshvault : public IkmkMeshvault {
public:
    explicit TkStoreMeshvault(TskMeshvaultConnection* AConnection);

    bool HasConnection() const override { return FConnection != nullptr; }
    bool IsLoggedIn() const override;
    int32_t CurrentLanguage() const override;
    QString UserName() const override;
    QString GetInterfaceTexts(int32_t ATextID) const override { return FTexts.TextOf(ATextID); }
    int32_t ReadInterfaceTexts(const QList<int32_t>& ATextIDs) override { return FTexts.Read(ATextIDs); }
    QString GetLastErrorDetails(int32_t ACode) override;

private:
    TskMeshvaultConnection* FConnection;
    TskInterfaceTextTranslationList FTexts;
};
