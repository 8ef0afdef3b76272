#pragma once
// Adds the demo organisation to a store through the client's own layers: the store's
// administrator logs in through the logic-layer session, creates the home organisation and
// enters it, writes the object types through the object-type model, the persons with their
// logins through the person data object and their associates, then the objects (through
// KD_DemoObjectWriter). Everything happens inside one transaction of the administrator's
// connection, so a failure anywhere leaves the store as it was.
#include "KD_DemoPlan.h"

#include "MSK_Globals.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace kd {

// The message of the refusal on a store that already has the demo.
inline const QString kDemoAlreadyThere = QStringLiteral("The store already holds a demo organisation.");

struct DemoOptions {
    QString folder;
    QString database;
    QString adminLogin;
    QString adminPassword;
    QStringList personPasswords;  // one per person of the plan, in order
    uint32_t seed = 1;
    int64_t bulkObjects = 0;  // --objects N
    int batchSize = 500;
    QString debugFilesFolder;  // where the store connection may write its diagnostic files
    // Called after each batch of the bulk objects with the count written so far.
    std::function<void(int64_t ADone, int64_t ATotal)> progress;
};

// What was made, by key: the organisation, the types (plan order), the persons' associates,
// and the objects of each type (plan order).
struct DemoKeys {
    TskObjectKey organisation = UndefinedObjectKey;
    std::vector<TskObjectTypeKey> types;
    std::vector<std::vector<TskObjectTypePropertyKey>> properties;  // per type, plan order
    std::vector<TskObjectTypeKey> virtualTypes;
    std::vector<TskObjectKey> persons;
    std::vector<TskObjectKey> associates;
    std::vector<std::vector<TskObjectKey>> objects;
};

// Builds the demo; an empty text on success, else why it failed (the store unchanged). The
// keys of what was made go to AKeys.
QString BuildDemoOrganisation(const DemoPlan& APlan, const DemoOptions& AOptions, DemoKeys& AKeys);

}  // namespace kd
