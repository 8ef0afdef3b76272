#include "SystemProcedures.h"

#include "ProcedureRegistry.h"

namespace kves {

namespace {

using RoleMethod = void (SessionContext::*)(const QString&, const QString&);

// Two sysname parameters, handed to one session method in declaration order.
ProcedureDef twoNameProcedure(const QString& name, const QString& first, const QString& second, RoleMethod method) {
    auto sysname = [](const QString& param) { return ProcedureParam{param, kvp::db::ftWideString, false, false, {}, 128}; };
    ProcedureDef def{name, {sysname(first), sysname(second)}, {}};
    def.handler = [method](ProcedureCall& call) {
        (call.session.*method)(call.arg(0).toString(), call.arg(1).toString());
        call.returnValue = 0;
    };
    return def;
}

}  // namespace

void addSystemProcedures(ProcedureRegistry& registry) {
    const QString role = QStringLiteral("rolename");
    const QString member = QStringLiteral("membername");
    const QString login = QStringLiteral("loginame");
    registry.add(twoNameProcedure(QStringLiteral("dbo.sp_addrolemember"), role, member, &SessionContext::addRoleMember));
    registry.add(twoNameProcedure(QStringLiteral("dbo.sp_droprolemember"), role, member, &SessionContext::dropRoleMember));
    registry.add(
        twoNameProcedure(QStringLiteral("dbo.sp_addsrvrolemember"), login, role, &SessionContext::addServerRoleMember));
    registry.add(
        twoNameProcedure(QStringLiteral("dbo.sp_dropsrvrolemember"), login, role, &SessionContext::dropServerRoleMember));
}

}  // namespace kves
