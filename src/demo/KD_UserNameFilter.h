#pragma once
// The one question the session's filters answer for the demo until the filter subsystem
// exists: which persons hold a user name (the person type's user-name property equal to a
// text, in any letter case, at its current value). Any other filter is refused with a message.
#include "MLK_SessionInterfaces.h"

class TlkMeshvault;

namespace kd {

class TkdUserNameFilter : public IlkFilterExecutor {
public:
    explicit TkdUserNameFilter(TlkMeshvault& AMeshvault) : FMeshvault(AMeshvault) {}

    int32_t Execute(const TlkInternalFilter& AFilter, TskMeshvaultADODataset& ADataset, QList<uint8_t>& AColumnKinds,
                    QStringList& AMessages) override;

private:
    TlkMeshvault& FMeshvault;
};

}  // namespace kd
