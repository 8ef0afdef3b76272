#pragma once
// Questions about logins, users and role membership, answered from the store's principals:
//   dbo.U_I_R_M    @USERNAME, @ROLENAME varchar(128), @ISMEMEBER bit OUTPUT: the database user
//                  (or the user of the login) of that name is a member of the database role
//   dbo.U_I_S_R_M  the same for a login (or the login of the user) and a server role
//   dbo.L_I_S_R_M  @ROLENAME varchar(128), @ISMEMEBER bit OUTPUT: the session's own login is a
//                  member of the server role
//   dbo.SQLL_E     @UN varchar(1024), @Exists bit OUTPUT: the login exists
//   dbo.SQLU_E     @UN varchar(1024), @Exists bit OUTPUT: the database user exists
// Unknown names and roles answer false, never an error. Every principal is in "public"; a
// member of "sysadmin" counts as a member of every database role, as on SQL Server, where it
// is the database owner.
namespace kves {

class ProcedureRegistry;

void addLoginProcedures(ProcedureRegistry& registry);

}  // namespace kves
