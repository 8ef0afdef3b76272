#pragma once
// What the framework's services need of the store facade of the data-model interface, which a
// later layer builds: its connection's state and language, the user, the store's interface texts
// and the details of the user's last error. The facade implements this when it comes.
#include <QList>
#include <QString>

#include <cstdint>

class IkmkMeshvault {
public:
    virtual ~IkmkMeshvault() = default;
    virtual bool HasConnection() const = 0;
    virtual bool IsLoggedIn() const = 0;
    // The connection's current language.
    virtual int32_t CurrentLanguage() const = 0;
    virtual QString UserName() const = 0;
    // The store's text of an id; "<!>" for an id that has not been read.
    virtual QString GetInterfaceTexts(int32_t ATextID) const = 0;
    // Reads the texts of the ids in one call; the result code.
    virtual int32_t ReadInterfaceTexts(const QList<int32_t>& ATextIDs) = 0;
    // The texts of column "ERRDTL" of the rows the store gives for the user's last error of the code
    // (undefined app), concatenated; raises when the read fails.
    virtual QString GetLastErrorDetails(int32_t ACode) = 0;
};
