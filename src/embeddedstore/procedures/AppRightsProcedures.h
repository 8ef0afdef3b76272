#pragma once
// The store's side of app rights, on the rights model of RightsProcedures:
//   RAR  app rights of a role: the role RAR_ROLEBB/ID and RAR_AR, its app-wide rights as bits
//        (bit 0 design the app, bit 1 use the explorer, bit 2 create personal views). A user
//        holds a role's app rights in every app in which an assignment (RMA) gives the user
//        that role.
//   dbo.LKMV_GASR @UBB int, @UID bigint, @ABB int, @AID bigint: AR — one row per role that the
//                 user holds in the app and that has app rights, in the order written
//   dbo.LKMV_GATD @UBB int, @UID bigint: AppKey nchar(24) — the apps (8 hexadecimal digits of
//                 the Birthbase, 16 of the Identifier) in which the user holds a role with the
//                 design right, each once, in the order of their first assignment
namespace kves {

class ProcedureRegistry;

void addAppRightsProcedures(ProcedureRegistry& registry);

}  // namespace kves
