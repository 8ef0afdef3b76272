#include "ClassRegistry.h"

#include "DiagramControl.h"

namespace kvw {

ClassRegistry& ClassRegistry::Global() {
    static ClassRegistry registry;
    return registry;
}

void ClassRegistry::Register(ControlClass entry) {
    for (ControlClass& known : entries_) {
        if (known.identifier == entry.identifier) {
            known = std::move(entry);
            return;
        }
    }
    entries_.push_back(std::move(entry));
}

const ControlClass* ClassRegistry::Find(const QString& identifierOrClassName) const {
    for (const ControlClass& entry : entries_)
        if (entry.identifier == identifierOrClassName) return &entry;
    for (const ControlClass& entry : entries_)
        if (entry.className == identifierOrClassName) return &entry;
    return nullptr;
}

std::unique_ptr<DiagramControl> ClassRegistry::Create(const QString& identifierOrClassName) const {
    const ControlClass* entry = Find(identifierOrClassName);
    if (entry == nullptr || !entry->create) return nullptr;
    return entry->create();
}

}  // namespace kvw
