#include "HomeOrganizationProcedures.h"

#include "ProcedureHelpers.h"
#include "ProcedureRegistry.h"
#include "Sqlite.h"

namespace kves {

using namespace kvp::db;

namespace {

constexpr int kOrganizationLanguages = 36;
constexpr int kOrganizationFallbackLanguages = 37;
constexpr int kAssociateLanguage = 12;
constexpr int kAssociateFallbackLanguage = 9;
constexpr int kAssociateEmployer = 279;
constexpr int kLanguageCode = 23;
constexpr int kHomeOrganizationChoice = 213;
constexpr int kLanguageTypeId = 12;
constexpr int kAssociateTypeId = 6;

// The current value row of property (0, ?3) of object (?1, ?2): its newest version.
const QString kCurrentValue = QStringLiteral(
    "SELECT v.OPV_OPBB AS OPBB, v.OPV_OPID AS OPID, v.OPV_DAT AS DAT, v.OPV_TIM AS TIM, v.OPV_STAT AS STAT,"
    " v.OPV_VFLT AS VFLT FROM OPV v JOIN OP p ON p.OP_BB = v.OPV_OPBB AND p.OP_ID = v.OPV_OPID"
    " WHERE p.OP_OBB = ?1 AND p.OP_OID = ?2 AND v.OPV_OTPBB = 0 AND v.OPV_OTPID = ?3"
    " ORDER BY v.OPV_DAT DESC, v.OPV_TIM DESC LIMIT 1");

// The linked objects of that value, in link order, with the code of each when it is a language.
QString currentLinks() {
    return QStringLiteral(
               "SELECT l.OPVOL_OBB, l.OPVOL_OID, ("
               "  SELECT CAST(c.OPV_VFLT AS INTEGER) FROM OPV c JOIN OP cp ON cp.OP_BB = c.OPV_OPBB AND cp.OP_ID = c.OPV_OPID"
               "  WHERE cp.OP_OBB = l.OPVOL_OBB AND cp.OP_OID = l.OPVOL_OID"
               "  AND c.OPV_OTPBB = 0 AND c.OPV_OTPID = %1 ORDER BY c.OPV_DAT DESC, c.OPV_TIM DESC LIMIT 1)"
               " FROM (%2) cur JOIN OPVOL l ON l.OPVOL_OPVOPBB = cur.OPBB AND l.OPVOL_OPVOPID = cur.OPID"
               " AND l.OPVOL_OPVDAT = cur.DAT AND l.OPVOL_OPVTIM = cur.TIM WHERE cur.STAT = 1"
               " ORDER BY l.OPVOL_ORDR, l.OPVOL_OBB, l.OPVOL_OID")
        .arg(kLanguageCode)
        .arg(kCurrentValue);
}

struct Link {
    int32_t birthbase = 0;
    int64_t identifier = 0;
    QVariant code;  // the linked language's code; NULL when it has none
};

QList<Link> linksOf(SessionContext& session, const QVariant& birthbase, const QVariant& identifier, int property) {
    Statement statement(session.db(), currentLinks(), session.spid());
    statement.bindAll({birthbase, identifier, property});
    QList<Link> links;
    while (statement.next())
        links.append({int32_t(statement.integer(0)), statement.integer(1),
                      statement.isNull(2) ? QVariant() : QVariant(qint32(statement.integer(2)))});
    return links;
}

QVariant firstCode(const QList<Link>& links) {
    return links.isEmpty() || links.first().code.isNull() ? QVariant() : links.first().code;
}

void languageRows(ProcedureCall& call, int property, const QString& column) {
    std::vector<std::vector<QVariant>> rows;
    for (const Link& link : linksOf(call.session, call.arg(0), call.arg(1), property))
        if (!link.code.isNull()) rows.push_back({link.code});
    call.result.recordSets.push_back(makeRecordSet({FieldDef{column, ftInteger, 0}}, rows));
}

ProcedureDef organizationLanguages() {
    return {QStringLiteral("dbo.LKMV_GHOL"),
            {inParam(QStringLiteral("HOBB"), ftInteger), inParam(QStringLiteral("HOID"), ftLargeint)},
            [](ProcedureCall& call) { languageRows(call, kOrganizationLanguages, QStringLiteral("LANG")); }};
}

ProcedureDef organizationFallbackLanguages() {
    return {QStringLiteral("dbo.LKMV_GHOFBL"),
            {inParam(QStringLiteral("HOBB"), ftInteger), inParam(QStringLiteral("HOID"), ftLargeint)},
            [](ProcedureCall& call) { languageRows(call, kOrganizationFallbackLanguages, QStringLiteral("FBLANG")); }};
}

ProcedureDef associateLanguages() {
    return {QStringLiteral("dbo.LKMV_GAL"),
            {inParam(QStringLiteral("BB"), ftInteger), inParam(QStringLiteral("ID"), ftLargeint),
             outParam(QStringLiteral("LANG"), ftInteger), outParam(QStringLiteral("FBLANG"), ftInteger)},
            [](ProcedureCall& call) {
                call.setOutput(2, firstCode(linksOf(call.session, call.arg(0), call.arg(1), kAssociateLanguage)));
                call.setOutput(3,
                               firstCode(linksOf(call.session, call.arg(0), call.arg(1), kAssociateFallbackLanguage)));
            }};
}

ProcedureDef associateEmployer() {
    return {QStringLiteral("dbo.LKMV_GEK"),
            {inParam(QStringLiteral("UBB"), ftInteger), inParam(QStringLiteral("UID"), ftLargeint),
             outParam(QStringLiteral("EBB"), ftInteger), outParam(QStringLiteral("EID"), ftLargeint)},
            [](ProcedureCall& call) {
                const QList<Link> links = linksOf(call.session, call.arg(0), call.arg(1), kAssociateEmployer);
                call.setOutput(2, links.isEmpty() ? QVariant() : QVariant(qint32(links.first().birthbase)));
                call.setOutput(3, links.isEmpty() ? QVariant() : QVariant(qint64(links.first().identifier)));
            }};
}

// Every language object with its code (the newest value of property 23), by code.
QString languagesQuery(const QString& condition) {
    return QStringLiteral("SELECT * FROM (SELECT o.O_BB, o.O_ID, (SELECT CAST(c.OPV_VFLT AS INTEGER) FROM OPV c"
                          " JOIN OP cp ON cp.OP_BB = c.OPV_OPBB AND cp.OP_ID = c.OPV_OPID"
                          " WHERE cp.OP_OBB = o.O_BB AND cp.OP_OID = o.O_ID AND c.OPV_OTPBB = 0 AND c.OPV_OTPID = %1"
                          " AND c.OPV_STAT = 1 ORDER BY c.OPV_DAT DESC, c.OPV_TIM DESC LIMIT 1) AS LANG"
                          " FROM O o WHERE o.O_OTBB = 0 AND o.O_OTID = %2) WHERE LANG IS NOT NULL %3"
                          " ORDER BY LANG, O_BB, O_ID")
        .arg(kLanguageCode)
        .arg(kLanguageTypeId)
        .arg(condition);
}

ProcedureDef languageKey() {
    return {QStringLiteral("dbo.LKMV_GLK"), {inParam(QStringLiteral("LANG"), ftInteger)}, [](ProcedureCall& call) {
                call.result.recordSets.push_back(
                    queryTyped(call.session, languagesQuery(QStringLiteral("AND LANG = ?1")), {call.arg(0)},
                               {FieldDef{QStringLiteral("O_BB"), ftInteger, 0},
                                FieldDef{QStringLiteral("O_ID"), ftLargeint, 0},
                                FieldDef{QStringLiteral("LANG"), ftInteger, 0}}));
            }};
}

ProcedureDef languageCode() {
    return {QStringLiteral("dbo.LKMV_GLC"),
            {inParam(QStringLiteral("BB"), ftInteger), inParam(QStringLiteral("ID"), ftLargeint)},
            [](ProcedureCall& call) {
                call.result.recordSets.push_back(queryTyped(
                    call.session,
                    QStringLiteral("SELECT LANG FROM (%1)").arg(languagesQuery(QStringLiteral("AND O_BB = ?1 AND O_ID = ?2"))),
                    {call.arg(0), call.arg(1)}, {FieldDef{QStringLiteral("LANG"), ftInteger, 0}}));
            }};
}

ProcedureDef languages() {
    return {QStringLiteral("dbo.LKMV_GL"),
            {inParam(QStringLiteral("HOBB"), ftInteger), inParam(QStringLiteral("HOID"), ftLargeint),
             inParam(QStringLiteral("LANG"), ftInteger)},
            [](ProcedureCall& call) {
                call.result.recordSets.push_back(queryTyped(
                    call.session, QStringLiteral("SELECT O_BB, O_ID, LANG FROM (%1)").arg(languagesQuery(QString())), {},
                    {FieldDef{QStringLiteral("BB"), ftInteger, 0}, FieldDef{QStringLiteral("ID"), ftLargeint, 0},
                     FieldDef{QStringLiteral("LANG"), ftInteger, 0}}));
            }};
}

// The associates (type 6) whose person link (kAssociatePersonProperty) holds the person (?1, ?2).
QString associatesOfPerson(const QString& selectList, const QString& condition) {
    return QStringLiteral(
               "SELECT %1 FROM O a WHERE a.O_OTBB = 0 AND a.O_OTID = %2 AND EXISTS ("
               " SELECT 1 FROM OPV v JOIN OPVOL l ON l.OPVOL_OPVOPBB = v.OPV_OPBB AND l.OPVOL_OPVOPID = v.OPV_OPID"
               " AND l.OPVOL_OPVDAT = v.OPV_DAT AND l.OPVOL_OPVTIM = v.OPV_TIM"
               " JOIN OP p ON p.OP_BB = v.OPV_OPBB AND p.OP_ID = v.OPV_OPID"
               " WHERE p.OP_OBB = a.O_BB AND p.OP_OID = a.O_ID AND v.OPV_OTPBB = 0 AND v.OPV_OTPID = %3"
               " AND l.OPVOL_OBB = ?1 AND l.OPVOL_OID = ?2 AND (v.OPV_DAT, v.OPV_TIM) = ("
               "  SELECT x.OPV_DAT, x.OPV_TIM FROM OPV x WHERE x.OPV_OPBB = v.OPV_OPBB AND x.OPV_OPID = v.OPV_OPID"
               "  ORDER BY x.OPV_DAT DESC, x.OPV_TIM DESC LIMIT 1)) %4")
        .arg(selectList)
        .arg(kAssociateTypeId)
        .arg(kAssociatePersonProperty)
        .arg(condition);
}

ProcedureDef associatesInOrganization() {
    return {QStringLiteral("dbo.LKMV_GA"),
            {inParam(QStringLiteral("BB"), ftInteger), inParam(QStringLiteral("ID"), ftLargeint),
             inParam(QStringLiteral("HOBB"), ftInteger), inParam(QStringLiteral("HOID"), ftLargeint)},
            [](ProcedureCall& call) {
                call.result.recordSets.push_back(queryTyped(
                    call.session,
                    associatesOfPerson(QStringLiteral("a.O_BB, a.O_ID"),
                                       QStringLiteral("AND a.O_HOBB = ?3 AND a.O_HOID = ?4 ORDER BY a.O_BB, a.O_ID")),
                    {call.arg(0), call.arg(1), call.arg(2), call.arg(3)},
                    {FieldDef{QStringLiteral("BB"), ftInteger, 0}, FieldDef{QStringLiteral("ID"), ftLargeint, 0}}));
            }};
}

ProcedureDef organizationsOfPerson() {
    return {QStringLiteral("dbo.LKMV_GHO"),
            {inParam(QStringLiteral("BB"), ftInteger), inParam(QStringLiteral("ID"), ftLargeint)},
            [](ProcedureCall& call) {
                call.result.recordSets.push_back(queryTyped(
                    call.session,
                    associatesOfPerson(QStringLiteral("DISTINCT a.O_HOBB, a.O_HOID"),
                                       QStringLiteral("ORDER BY a.O_HOBB, a.O_HOID")),
                    {call.arg(0), call.arg(1)},
                    {FieldDef{QStringLiteral("HOBB"), ftInteger, 0}, FieldDef{QStringLiteral("HOID"), ftLargeint, 0}}));
            }};
}

ProcedureDef numberOfAssociates() {
    return {QStringLiteral("dbo.LKMV_GNOA"),
            {inParam(QStringLiteral("BB"), ftInteger), inParam(QStringLiteral("ID"), ftLargeint),
             outParam(QStringLiteral("COUNT"), ftInteger)},
            [](ProcedureCall& call) {
                Statement count(call.session.db(), associatesOfPerson(QStringLiteral("count(*)"), QString()),
                                call.session.spid());
                count.bindAll({call.arg(0), call.arg(1)});
                call.setOutput(2, count.next() ? QVariant(qint32(count.integer(0))) : QVariant(qint32(0)));
            }};
}

// The language settings of a person in an organisation, for screens shown before the person
// has entered it: the language and fallback language of the person's first associate there
// (each the organisation's first when the associate has none, -1 when neither has one; no row
// without an associate), then the organisation's languages and fallback languages with keys.
ProcedureDef personLanguageSettings() {
    return {QStringLiteral("dbo.LKMV_GELS"),
            {inParam(QStringLiteral("BB"), ftInteger), inParam(QStringLiteral("ID"), ftLargeint),
             inParam(QStringLiteral("HOBB"), ftInteger), inParam(QStringLiteral("HOID"), ftLargeint)},
            [](ProcedureCall& call) {
                const QList<Link> languages = linksOf(call.session, call.arg(2), call.arg(3), kOrganizationLanguages);
                const QList<Link> fallbacks = linksOf(call.session, call.arg(2), call.arg(3), kOrganizationFallbackLanguages);
                Statement associate(call.session.db(),
                                    associatesOfPerson(QStringLiteral("a.O_BB, a.O_ID"),
                                                       QStringLiteral("AND a.O_HOBB = ?3 AND a.O_HOID = ?4 ORDER BY a.O_BB, a.O_ID")),
                                    call.session.spid());
                associate.bindAll({call.arg(0), call.arg(1), call.arg(2), call.arg(3)});
                std::vector<std::vector<QVariant>> settings;
                if (associate.next()) {
                    const QVariant bb = qint32(associate.integer(0)), id = qint64(associate.integer(1));
                    const auto code = [&](int property, const QList<Link>& organisation) {
                        QVariant own = firstCode(linksOf(call.session, bb, id, property));
                        if (own.isNull()) own = firstCode(organisation);
                        return own.isNull() ? QVariant(qint32(-1)) : own;
                    };
                    settings.push_back({code(kAssociateLanguage, languages), code(kAssociateFallbackLanguage, fallbacks)});
                }
                call.result.recordSets.push_back(makeRecordSet(
                    {FieldDef{QStringLiteral("LANG"), ftInteger, 0}, FieldDef{QStringLiteral("FALLBACKLANG"), ftInteger, 0}},
                    settings));
                for (const QList<Link>* list : {&languages, &fallbacks}) {
                    std::vector<std::vector<QVariant>> rows;
                    for (const Link& link : *list)
                        if (!link.code.isNull()) rows.push_back({link.birthbase, qint64(link.identifier), link.code});
                    call.result.recordSets.push_back(makeRecordSet({FieldDef{QStringLiteral("BB"), ftInteger, 0},
                                                                    FieldDef{QStringLiteral("ID"), ftLargeint, 0},
                                                                    FieldDef{QStringLiteral("LANG"), ftInteger, 0}},
                                                                   rows));
                }
            }};
}

// The day the organization became a home organization: the first version of its choice 213.
ProcedureDef homeOrganizationStartDate() {
    return {QStringLiteral("dbo.LKMV_GHOSDT"),
            {inParam(QStringLiteral("HOBB"), ftInteger), inParam(QStringLiteral("HOID"), ftLargeint)},
            [](ProcedureCall& call) {
                call.result.recordSets.push_back(queryTyped(
                    call.session,
                    QStringLiteral("SELECT min(OPV_DAT) FROM OPV JOIN OP ON OP_BB = OPV_OPBB AND OP_ID = OPV_OPID"
                                   " WHERE OP_OBB = ?1 AND OP_OID = ?2 AND OPV_OTPBB = 0"
                                   " AND OPV_OTPID = %1 AND OPV_VCHC = 1")
                        .arg(kHomeOrganizationChoice),
                    {call.arg(0), call.arg(1)}, {FieldDef{QStringLiteral("DAT"), ftInteger, 0}}));
            }};
}

// The store's list of home organizations and whether each is enabled.
TableDescription homeOrganizationTable() {
    TableDescription table;
    table.name = QStringLiteral("HO");
    table.columns = {{QStringLiteral("HO_BB"), ftInteger, false, 0},
                     {QStringLiteral("HO_ID"), ftLargeint, false, 0},
                     {QStringLiteral("HO_ENBL"), ftBoolean, false, 0}};
    table.primaryKey = {QStringLiteral("HO_BB"), QStringLiteral("HO_ID")};
    table.procedures = 0;
    return table;
}

ProcedureDef updateHomeOrganization() {
    return {QStringLiteral("dbo.LKODO_UHO"),
            {inParam(QStringLiteral("HOBB"), ftInteger), inParam(QStringLiteral("HOID"), ftLargeint),
             inParam(QStringLiteral("ENBL"), ftBoolean)},
            [](ProcedureCall& call) {
                Statement upsert(call.session.db(),
                                 QStringLiteral("INSERT INTO HO (HO_BB, HO_ID, HO_ENBL) VALUES (?, ?, ?) ON CONFLICT"
                                                " (HO_BB, HO_ID) DO UPDATE SET HO_ENBL = excluded.HO_ENBL"),
                                 call.session.spid());
                upsert.bindAll({call.arg(0), call.arg(1), call.arg(2).toBool() ? 1 : 0}).run();
            }};
}

// The spelling dictionaries the store holds, one row per language.
TableDescription dictionaryTable() {
    TableDescription table;
    table.name = QStringLiteral("LDFV");
    table.columns = {{QStringLiteral("LDFV_LANG"), ftInteger, false, 0},
                     {QStringLiteral("LDFV_FNAM"), ftWideString, true, 450},
                     {QStringLiteral("LDFV_VER"), ftInteger, true, 0}};
    table.primaryKey = {QStringLiteral("LDFV_LANG")};
    table.procedures = 0;
    return table;
}

QList<FieldDef> dictionaryFields() {
    return {FieldDef{QStringLiteral("LANG"), ftInteger, 0}, FieldDef{QStringLiteral("FNAM"), ftWideString, 450},
            FieldDef{QStringLiteral("VER"), ftInteger, 0}};
}

// The dictionaries of the languages AKeep says to keep, by language.
void dictionaryRows(ProcedureCall& call, const std::function<bool(int32_t)>& AKeep) {
    Statement rows(call.session.db(), QStringLiteral("SELECT LDFV_LANG, LDFV_FNAM, LDFV_VER FROM LDFV ORDER BY LDFV_LANG"),
                   call.session.spid());
    std::vector<std::vector<QVariant>> kept;
    while (rows.next())
        if (AKeep(int32_t(rows.integer(0)))) kept.push_back({rows.value(0), rows.value(1), rows.value(2)});
    call.result.recordSets.push_back(makeRecordSet(dictionaryFields(), kept));
}

// The languages of every home organization the store records.
QList<int32_t> usedLanguages(SessionContext& session) {
    Statement organizations(session.db(), QStringLiteral("SELECT HO_BB, HO_ID FROM HO"), session.spid());
    QList<int32_t> used;
    while (organizations.next())
        for (const Link& link : linksOf(session, organizations.value(0), organizations.value(1), kOrganizationLanguages))
            if (!link.code.isNull()) used.append(link.code.toInt());
    return used;
}

ProcedureDef organizationDictionaries() {
    return {QStringLiteral("dbo.LKMV_GHOLDFV"),
            {inParam(QStringLiteral("HOBB"), ftInteger), inParam(QStringLiteral("HOID"), ftLargeint)},
            [](ProcedureCall& call) {
                QList<int32_t> languages;
                for (const Link& link : linksOf(call.session, call.arg(0), call.arg(1), kOrganizationLanguages))
                    if (!link.code.isNull()) languages.append(link.code.toInt());
                dictionaryRows(call, [&languages](int32_t ALanguage) { return languages.contains(ALanguage); });
            }};
}

ProcedureDef allDictionaries() {
    return {QStringLiteral("dbo.LKMV_GLDFV"), {}, [](ProcedureCall& call) {
                dictionaryRows(call, [](int32_t) { return true; });
            }};
}

ProcedureDef unusedDictionaries() {
    return {QStringLiteral("dbo.LKMV_GULDFV"), {}, [](ProcedureCall& call) {
                const QList<int32_t> used = usedLanguages(call.session);
                dictionaryRows(call, [&used](int32_t ALanguage) { return !used.contains(ALanguage); });
            }};
}

}  // namespace

QList<int32_t> homeOrganizationFallbackLanguages(SessionContext& session, int32_t birthbase, int64_t identifier) {
    QList<int32_t> codes;
    for (const Link& link : linksOf(session, birthbase, QVariant::fromValue<qint64>(identifier),
                                    kOrganizationFallbackLanguages))
        if (!link.code.isNull()) codes.append(link.code.toInt());
    return codes;
}

void addHomeOrganizationProcedures(ProcedureRegistry& registry) {
    registry.registerTable(homeOrganizationTable());
    registry.registerTable(dictionaryTable());
    registry.add(organizationDictionaries());
    registry.add(allDictionaries());
    registry.add(unusedDictionaries());
    registry.add(homeOrganizationStartDate());
    registry.add(updateHomeOrganization());
    for (const ProcedureDef& def :
         {organizationLanguages(), organizationFallbackLanguages(), associateLanguages(), associateEmployer(),
          languageKey(), languageCode(), languages(), associatesInOrganization(), organizationsOfPerson(),
          numberOfAssociates(), personLanguageSettings()})
        registry.add(def);
}

}  // namespace kves
