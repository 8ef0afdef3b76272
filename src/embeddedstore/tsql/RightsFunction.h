#pragma once
// The one rights function of the store: which objects a caller may see. It answers as rows
// O_BB, O_ID (the object), N_BB, N_ID (the rights node its property rights in dbo.NPR hang
// on) and O_STAT, and stands behind #AllowedKeys, #AllowedDetailKeys, DBO.FUNC_LKMV_GKUA and
// DBO.FUNC_LKMV_GKUKS.
// The caller's context (home organisation @HOBB/@HOID, application @ABB/@AID, user @UBB/@UID,
// employer @EBB/@EID, date @DAT/@TIM) reaches it as named variables: the function asks for the
// ones it uses, so a finer rights model changes this unit alone.
// It admits the objects in the home organisation (in every one when the home organisation is
// NULL or the world one, (0, 0); the world one's objects in every one) that sit at a position
// (RMO) of a role the user holds in the app (RMA), once per such position, the position being
// N. The objects of a type of which no object has a position yet are all admitted, sharing one
// rights node, the type's key (the rights synchroniser has not placed that type). The rights
// procedures of single objects ask this same function, so the query procedures and they never
// disagree.
#include "TsqlType.h"

#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace kves {

struct RightsFunction {
    // SQL giving a context variable by its name without "@".
    using Variable = std::function<QString(const char*)>;
    // The rows for the objects of a type; `typeBb` / `typeId` are SQL expressions, such as
    // bound parameters.
    static QString sql(const QString& typeBb, const QString& typeId, const Variable& variable);
    // The rows for the objects of every type.
    static QString sqlOfAll(const Variable& variable);
    // The rows for the objects that `keys`, SQL of rows (BB, ID), names.
    static QString sqlOfKeys(const QString& keys, const Variable& variable);
    static const std::vector<std::pair<QString, TsqlType>>& columns();
};

}  // namespace kves
