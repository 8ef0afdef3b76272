#include "StoreFunctions.h"

#include "TextCompare.h"

namespace kves {

namespace {

const TsqlType kInt{TsqlType::Int};
const TsqlType kBigInt{TsqlType::BigInt};
const TsqlType kText{TsqlType::NVarChar, -1};

// A key list ("bb;id;bb;id...", any delimiter) as rows BB, ID; a key without its identifier is
// left out, a part that is no number fails as a conversion does.
QString keyRows(const QString& text, const QString& delimiter) {
    return QStringLiteral("SELECT tsql_cast(\"bb\", %3, 0, 0, 0, %5) AS \"BB\", tsql_cast(\"id\", %4, 0, 0, 0, %5) AS \"ID\" "
                          "FROM kv_key_array(%1, %2)")
        .arg(text, delimiter)
        .arg(int(TsqlType::Int))
        .arg(int(TsqlType::BigInt))
        .arg(int(TsqlType::NVarChar));
}

// The rights function asked by a caller that names the application and the user itself; the
// rest of its context comes from the caller's variables.
RightsFunction::Variable withCaller(const QStringList& args, const RightsFunction::Variable& variable) {
    return [args, variable](const char* name) {
        const char* const own[] = {"ABB", "AID", "UBB", "UID"};
        for (int i = 0; i < 4; ++i)
            if (qstrcmp(name, own[i]) == 0) return args[i];
        return variable(name);
    };
}

// A key as 24 hexadecimal digits: 8 of the birthbase, 16 of the identifier (two's complement).
QString hexKey(const QString& bb, const QString& id) {
    return QStringLiteral("(CASE WHEN %1 IS NULL OR %2 IS NULL THEN NULL ELSE printf('%08X%016X', (%1) & 4294967295, %2) END)")
        .arg(bb, id);
}

const std::vector<std::pair<QString, TsqlType>>& keyColumns() {
    static const std::vector<std::pair<QString, TsqlType>> list{{QStringLiteral("BB"), kInt}, {QStringLiteral("ID"), kBigInt}};
    return list;
}

const std::vector<StoreFunction>& functions() {
    static const std::vector<StoreFunction> list{
        {QStringLiteral("KEY_ARRAY_TO_TABLE"), true, {kText, {TsqlType::NVarChar, 10}}, keyColumns(),
         [](const QStringList& a, const RightsFunction::Variable&) { return keyRows(a[0], a[1]); }},
        {QStringLiteral("FUNC_LKMV_GKUA"), true, {kInt, kBigInt, kInt, kBigInt, kInt, kInt}, RightsFunction::columns(),
         [](const QStringList& a, const RightsFunction::Variable& v) { return RightsFunction::sql(a[4], a[5], withCaller(a, v)); }},
        {QStringLiteral("FUNC_LKMV_GKUKS"), true, {kInt, kBigInt, kInt, kBigInt, kText}, RightsFunction::columns(),
         [](const QStringList& a, const RightsFunction::Variable& v) {
             return RightsFunction::sqlOfKeys(QStringLiteral("SELECT \"BB\", \"ID\" FROM (%1)").arg(keyRows(a[4], QStringLiteral("';'"))),
                                              withCaller(a, v));
         }},
        {QStringLiteral("LKMV_GUKCI"), false, {}, {{QStringLiteral("USER_KEY"), {TsqlType::NChar, 24}}},
         [](const QStringList&, const RightsFunction::Variable& v) { return hexKey(v("UBB"), v("UID")); }},
        {QStringLiteral("LKMV_GEKCI"), false, {}, {{QStringLiteral("EMPLOYER_KEY"), {TsqlType::NChar, 24}}},
         [](const QStringList&, const RightsFunction::Variable& v) { return hexKey(v("EBB"), v("EID")); }},
        {QStringLiteral("FUNC_FUZZY_MATCH_STR"), false, {kText, kText}, {{QStringLiteral("MATCH"), kInt}},
         [](const QStringList& a, const RightsFunction::Variable&) { return QStringLiteral("kv_fuzzy_match(%1, %2)").arg(a[0], a[1]); }},
    };
    return list;
}

}  // namespace

const StoreFunction* findStoreFunction(const QString& name, bool table) {
    QStringView bare(name);
    for (QStringView schema : {QStringView(u"DBO."), QStringView(u"[DBO]."), QStringView(u".")})
        if (bare.startsWith(schema, Qt::CaseInsensitive)) bare = bare.mid(schema.size());
    for (const StoreFunction& f : functions())
        if (f.table == table && sameTextIgnoringCase(f.name, bare)) return &f;
    return nullptr;
}

}  // namespace kves
