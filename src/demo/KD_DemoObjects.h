#pragma once
// The store-level object of a planned demo object: made for its type, in the demo's language,
// with each planned value set (texts with their translations, numbers, date-times, choices and
// links to objects written before); nothing is written here.
#include "KD_DemoPlan.h"

#include "MSK_Globals.h"

#include <QString>

#include <memory>
#include <vector>

class TskMeshvaultConnection;
class TskObject;
class TskObjectType;

namespace kd {

// Where the written demo stands: per type of the plan its type and its properties' keys (plan
// order), and the objects written so far (links name them by index).
struct DemoObjectTargets {
    std::vector<TskObjectType*> types;
    std::vector<std::vector<TskObjectTypePropertyKey>> properties;
    const std::vector<std::vector<TskObjectKey>>* objects = nullptr;
};

// The object, or nullptr with the reason in AError.
std::unique_ptr<TskObject> NewDemoObject(TskMeshvaultConnection* AConnection, const DemoPlan& APlan,
                                         const DemoObjectTargets& ATargets, const DemoObject& AObject, QString& AError);

}  // namespace kd
