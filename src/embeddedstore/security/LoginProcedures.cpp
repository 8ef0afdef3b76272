#include "LoginProcedures.h"

#include "Principals.h"
#include "ProcedureHelpers.h"
#include "ProcedureRegistry.h"

namespace kves {

using namespace kvp::db;

namespace {

const QString kSysadmin = QStringLiteral("sysadmin");

// The login of a name: the login itself, else the login of the database user of that name.
std::optional<LoginRecord> loginNamed(const Principals& principals, const QString& name) {
    if (auto login = principals.findLogin(name)) return login;
    const auto user = principals.findUser(name);
    return user && user->loginId != 0 ? principals.loginById(user->loginId) : std::nullopt;
}

// The database user of a name: the user itself, else the user of the login of that name.
std::optional<UserRecord> userNamed(const Principals& principals, const QString& name) {
    if (auto user = principals.findUser(name)) return user;
    const auto login = principals.findLogin(name);
    return login ? principals.userOfLogin(login->id) : std::nullopt;
}

bool userIsRoleMember(const Principals& principals, const QString& userName, const QString& role) {
    if (!principals.findRole(role)) return false;
    const auto user = userNamed(principals, userName);
    if (!user) return false;
    if (Principals::nameKey(role) == Principals::nameKey(QStringLiteral("public"))) return true;
    if (user->loginId != 0 && principals.isServerRoleMember(user->loginId, kSysadmin)) return true;
    return principals.isRoleMember(user->id, role);
}

bool loginIsServerRoleMember(const Principals& principals, const QString& loginName, const QString& role) {
    const auto login = loginNamed(principals, loginName);
    return login && principals.isServerRoleMember(login->id, role);
}

using Question = bool (*)(ProcedureCall& call, const Principals& principals);

// A procedure of name parameters (varchar of `size`) and one bit answer parameter, the last.
ProcedureDef question(const QString& name, const QStringList& names, int32_t size, const QString& answer,
                      Question ask) {
    ProcedureDef def{name, {}, {}};
    for (const QString& param : names) def.params.push_back(inParam(param, ftString, size));
    def.params.push_back(outParam(answer, ftBoolean));
    def.handler = [ask, answerIndex = names.size()](ProcedureCall& call) {
        const Principals principals(call.session.db(), call.session.spid());
        call.setOutput(size_t(answerIndex), ask(call, principals));
        call.returnValue = 0;
    };
    return def;
}

}  // namespace

void addLoginProcedures(ProcedureRegistry& registry) {
    const QString user = QStringLiteral("USERNAME");
    const QString role = QStringLiteral("ROLENAME");
    const QString member = QStringLiteral("ISMEMEBER");
    const QString name = QStringLiteral("UN");
    const QString exists = QStringLiteral("Exists");
    registry.add(question(QStringLiteral("dbo.U_I_R_M"), {user, role}, 128, member,
                          [](ProcedureCall& call, const Principals& principals) {
                              return userIsRoleMember(principals, call.arg(0).toString(), call.arg(1).toString());
                          }));
    registry.add(question(QStringLiteral("dbo.U_I_S_R_M"), {user, role}, 128, member,
                          [](ProcedureCall& call, const Principals& principals) {
                              return loginIsServerRoleMember(principals, call.arg(0).toString(), call.arg(1).toString());
                          }));
    registry.add(question(QStringLiteral("dbo.L_I_S_R_M"), {role}, 128, member,
                          [](ProcedureCall& call, const Principals& principals) {
                              return loginIsServerRoleMember(principals, call.session.loginName(), call.arg(0).toString());
                          }));
    registry.add(question(QStringLiteral("dbo.SQLL_E"), {name}, 1024, exists,
                          [](ProcedureCall& call, const Principals& principals) {
                              return principals.findLogin(call.arg(0).toString()).has_value();
                          }));
    registry.add(question(QStringLiteral("dbo.SQLU_E"), {name}, 1024, exists,
                          [](ProcedureCall& call, const Principals& principals) {
                              return principals.findUser(call.arg(0).toString()).has_value();
                          }));
}

}  // namespace kves
