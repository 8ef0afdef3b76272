#pragma once
// The one rights function of the store: which objects of a type a caller may see. It answers as
// rows O_BB, O_ID (the object), N_BB, N_ID (the rights node its property rights hang on) and
// O_STAT, and stands behind #AllowedKeys and #AllowedDetailKeys in the query procedures.
// The caller's context (home organisation @HOBB/@HOID, application @ABB/@AID, user @UBB/@UID,
// employer @EBB/@EID, date @DAT/@TIM) reaches it as named variables: the function asks for the
// ones it uses, so a finer rights model changes this unit alone.
// For now it admits every object of the type in the home organisation (in every one when the
// home organisation is NULL); each object is its own rights node.
#include "TsqlType.h"

#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace kves {

struct RightsFunction {
    // SQL of the rows; `typeBb` / `typeId` and what `variable` gives (for a context variable's
    // name without "@") are SQL expressions, such as bound parameters.
    static QString sql(const QString& typeBb, const QString& typeId, const std::function<QString(const char*)>& variable);
    static const std::vector<std::pair<QString, TsqlType>>& columns();
};

}  // namespace kves
