#include "ObjectTypeModelProcedures.h"

#include "ObjectCaptionProcedures.h"
#include "ProcedureHelpers.h"
#include "ProcedureRegistry.h"
#include "Sqlite.h"
#include "SqlErrors.h"
#include "TableDescription.h"
#include "TsqlInterpreter.h"

#include <QSet>

#include <algorithm>

namespace kves {

using namespace kvp::db;

namespace {

FieldDef field(const char* name, FieldType type, int32_t size = 0) { return FieldDef{QString::fromLatin1(name), type, size}; }
ProcedureParam in(const char* name, FieldType type) { return inParam(QString::fromLatin1(name), type); }

TableDescription saveTimeTriggerTable() {
    TableDescription table = storeOwnTable("STT",
                         {tableColumn("STT_HOBB", ftInteger), tableColumn("STT_HOID", ftLargeint),
                          tableColumn("STT_OTBB", ftInteger), tableColumn("STT_OTID", ftInteger),
                          tableColumn("STT_BB", ftInteger), tableColumn("STT_ID", ftLargeint),
                          tableColumn("STT_EXTYP", ftSmallint)},
                         {QStringLiteral("STT_HOBB"), QStringLiteral("STT_HOID"), QStringLiteral("STT_OTBB"),
                          QStringLiteral("STT_OTID"), QStringLiteral("STT_BB"), QStringLiteral("STT_ID")});
    // Trigger definitions are written through the generic procedures (dbo.STT_WN ...).
    table.procedures = tpAll;
    return table;
}

ProcedureDef saveTimeTriggers() {
    return {QStringLiteral("dbo.LKMV_GSTTOT"), {in("HOBB", ftInteger), in("HOID", ftLargeint)}, [](ProcedureCall& call) {
                call.result.recordSets.push_back(queryTyped(
                    call.session,
                    QStringLiteral("SELECT STT_OTBB, STT_OTID, STT_BB, STT_ID, STT_EXTYP FROM STT"
                                   " WHERE STT_HOBB = ?1 AND STT_HOID = ?2 ORDER BY rowid"),
                    {call.arg(0), call.arg(1)},
                    {field("OTBB", ftInteger), field("OTID", ftInteger), field("BB", ftInteger), field("ID", ftLargeint),
                     field("EXTYP", ftSmallint)}));
            }};
}

// "00BBBBBBBBIIIIIIII": the birthbase and identifier of an object-type key text (hex, each
// 8 digits, two's complement); anything else fails with 50000.
std::pair<qint64, qint64> objectTypeKey(const QString& text) {
    const QString key = text.trimmed();
    bool okBirthbase = false, okIdentifier = false;
    const uint32_t birthbase = key.mid(2, 8).toUInt(&okBirthbase, 16);
    const uint32_t identifier = key.mid(10, 8).toUInt(&okIdentifier, 16);
    if (key.size() != 18 || !okBirthbase || !okIdentifier)
        sqlerr::raise(50000, QStringLiteral("'%1' in @OTKeys is no object-type key.").arg(key.left(40)));
    return {qint64(int32_t(birthbase)), qint64(int32_t(identifier))};
}

ProcedureDef propertiesUsedInRoles() {
    return {QStringLiteral("dbo.SKOT_GOTPUIR"), {in("OTKeys", ftWideString)}, [](ProcedureCall& call) {
                QString condition;
                QList<QVariant> binds;
                for (const QString& text : call.arg(0).toString().split(u',', Qt::SkipEmptyParts)) {
                    const auto [birthbase, identifier] = objectTypeKey(text);
                    condition += condition.isEmpty() ? QStringLiteral("(?, ?)") : QStringLiteral(", (?, ?)");
                    binds << birthbase << identifier;
                }
                const QString where = condition.isEmpty() ? QStringLiteral("0")
                                                          : QStringLiteral("(p.RMP_OTBB, p.RMP_OTID) IN (VALUES %1)").arg(condition);
                call.result.recordSets.push_back(queryTyped(
                    call.session,
                    QStringLiteral("SELECT r.OTPBB, r.OTPID, count(DISTINCT p.RMP_ROLEBB || ';' || p.RMP_ROLEID) FROM RMP p"
                                   " JOIN NPR r ON r.N_BB = p.RMP_NBB AND r.N_ID = p.RMP_NID WHERE %1"
                                   " GROUP BY r.OTPBB, r.OTPID ORDER BY r.OTPBB, r.OTPID")
                        .arg(where),
                    binds, {field("OTPBB", ftInteger), field("OTPID", ftInteger), field("R", ftInteger)}));
            }};
}

ProcedureDef rolesOfProperty() {
    return {QStringLiteral("dbo.LKMV_GOTPUR"),
            {in("OTPBB", ftInteger), in("OTPID", ftInteger), in("HOBB", ftInteger), in("HOID", ftLargeint),
             in("LANG", ftInteger), in("FBLANG", ftInteger)},
            [](ProcedureCall& call) {
                Statement roles(call.session.db(),
                                QStringLiteral("SELECT p.RMP_ROLEBB, p.RMP_ROLEID FROM RMP p JOIN NPR r ON r.N_BB = p.RMP_NBB"
                                               " AND r.N_ID = p.RMP_NID WHERE r.OTPBB = ?1 AND r.OTPID = ?2 AND p.RMP_HOBB = ?3"
                                               " AND p.RMP_HOID = ?4 GROUP BY p.RMP_ROLEBB, p.RMP_ROLEID ORDER BY min(p.rowid)"),
                                call.session.spid());
                roles.bindAll({call.arg(0), call.arg(1), call.arg(2), call.arg(3)});
                std::vector<std::vector<QVariant>> rows;
                while (roles.next())
                    rows.push_back({QVariant(qint64(roles.integer(0))), QVariant(qint64(roles.integer(1))),
                                    objectCaptionText(call.session, roles.integer(0), roles.integer(1), call.arg(4),
                                                      call.arg(5))});
                call.result.recordSets.push_back(makeRecordSet(
                    {field("ROLE_BB", ftInteger), field("ROLE_ID", ftLargeint), field("NAME", ftWideString, 450)}, rows));
            }};
}

ProcedureDef rolePathsOfProperty() {
    return {QStringLiteral("dbo.LKMV_GOTPPIR"),
            {in("OTPBB", ftInteger), in("OTPID", ftInteger), in("RBB", ftInteger), in("RID", ftLargeint)},
            [](ProcedureCall& call) {
                call.result.recordSets.push_back(queryTyped(
                    call.session,
                    QStringLiteral("SELECT p.RMP_NBB, p.RMP_NID, p.RMP_OTBB, p.RMP_OTID, p.RMP_PNBB, p.RMP_PNID, p.RMP_LPBB,"
                                   " p.RMP_LPID, p.RMP_LDIR, r.SR FROM RMP p JOIN NPR r ON r.N_BB = p.RMP_NBB"
                                   " AND r.N_ID = p.RMP_NID WHERE r.OTPBB = ?1 AND r.OTPID = ?2 AND p.RMP_ROLEBB = ?3"
                                   " AND p.RMP_ROLEID = ?4 ORDER BY p.rowid"),
                    {call.arg(0), call.arg(1), call.arg(2), call.arg(3)},
                    {field("N_BB", ftInteger), field("N_ID", ftLargeint), field("OTBB", ftInteger), field("OTID", ftInteger),
                     field("PN_BB", ftInteger), field("PN_ID", ftLargeint), field("LP_BB", ftInteger),
                     field("LP_ID", ftLargeint), field("LDIR", ftSmallint), field("SR", ftSmallint)}));
            }};
}

// ---- the search list of a link property

enum SearchParam { HOBB, HOID, LANG, FBLANG, ABB, AID, UBB, UID, OTBB, OTID, OTPBB, OTPID, VSSQL, TXT, TOPCOUNT };

struct SearchTerm {
    QString text;  // lower case, without quotes and asterisk
    bool prefix = false;
};

SearchTerm searchTerm(const QString& parameter) {
    QString text = parameter.trimmed();
    text.remove(u'"');
    SearchTerm term;
    term.prefix = text.endsWith(u'*');
    if (term.prefix)
        text.chop(1);
    term.text = text.trimmed().toLower();
    return term;
}

bool isWordCharacter(QChar c) { return c.isLetterOrNumber(); }

// Some word of the caption begins with the term (a prefix term) or is it.
bool matches(const QString& caption, const SearchTerm& term) {
    if (term.text.isEmpty())
        return true;
    const QString text = caption.toLower();
    for (qsizetype at = text.indexOf(term.text); at >= 0; at = text.indexOf(term.text, at + 1)) {
        const bool starts = at == 0 || !isWordCharacter(text[at - 1]);
        const qsizetype end = at + term.text.size();
        const bool ends = term.prefix || end == text.size() || !isWordCharacter(text[end]);
        if (starts && ends)
            return true;
    }
    return false;
}

int keyColumn(const RecordSet& set, const char* name, int fallback) {
    const int index = set.fieldIndex(QString::fromLatin1(name));
    return index >= 0 ? index : fallback;
}

// The keys the value-selection query selects, run with the call's keys as its variables.
QSet<QPair<qint64, qint64>> selectedKeys(ProcedureCall& call) {
    static const std::pair<const char*, SearchParam> variables[] = {{"HOBB", HOBB}, {"HOID", HOID}, {"ABB", ABB},
                                                                    {"AID", AID},   {"UBB", UBB},   {"UID", UID}};
    QList<Parameter> params;
    for (const auto& [name, index] : variables)
        params.append(Parameter{QString::fromLatin1(name), index == HOBB || index == ABB || index == UBB ? ftInteger : ftLargeint,
                                pdInput, 0, call.arg(index)});
    TsqlInterpreter interpreter(call.session);
    const std::vector<RecordSetPtr> sets = interpreter.run(call.arg(VSSQL).toString(), params).recordSets;
    QSet<QPair<qint64, qint64>> keys;
    if (sets.empty() || sets.front()->fields.size() < 2)
        return keys;
    const RecordSet& set = *sets.front();
    const int bb = keyColumn(set, "O_BB", 0), id = keyColumn(set, "O_ID", 1);
    for (const auto& row : set.rows)
        keys.insert({row[bb].toLongLong(), row[id].toLongLong()});
    return keys;
}

void searchObjectList(ProcedureCall& call) {
    const SearchTerm term = searchTerm(call.arg(TXT).toString());
    const bool restricted = !call.arg(VSSQL).toString().trimmed().isEmpty();
    const QSet<QPair<qint64, qint64>> allowed = restricted ? selectedKeys(call) : QSet<QPair<qint64, qint64>>();
    Statement candidates(call.session.db(),
                         QStringLiteral("SELECT o.O_BB, o.O_ID FROM OTP p JOIN OTPT t ON t.OTPT_BB = p.OTP_OTPTBB"
                                        " AND t.OTPT_ID = p.OTP_OTPTID JOIN O o ON o.O_OTBB = t.OTPT_OTBB AND o.O_OTID = t.OTPT_OTID"
                                        " WHERE p.OTP_BB = ?1 AND p.OTP_ID = ?2 AND o.O_STAT = 1"
                                        " AND ((o.O_HOBB = ?3 AND o.O_HOID = ?4) OR (o.O_HOBB = 0 AND o.O_HOID = 0))"),
                         call.session.spid());
    candidates.bindAll({call.arg(OTPBB), call.arg(OTPID), call.arg(HOBB), call.arg(HOID)});
    std::vector<std::vector<QVariant>> rows;
    while (candidates.next()) {
        const qint64 bb = candidates.integer(0), id = candidates.integer(1);
        const QString caption = objectCaptionText(call.session, bb, id, call.arg(LANG), call.arg(FBLANG)).toString();
        if (matches(caption, term) && (!restricted || allowed.contains({bb, id})))
            rows.push_back({QVariant(bb), QVariant(id), QVariant(caption)});
    }
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        const int byCaption = QString::compare(a[2].toString(), b[2].toString(), Qt::CaseInsensitive);
        if (byCaption != 0)
            return byCaption < 0;
        return std::make_pair(a[0].toLongLong(), a[1].toLongLong()) < std::make_pair(b[0].toLongLong(), b[1].toLongLong());
    });
    const qint64 top = call.arg(TOPCOUNT).toLongLong();
    if (top > 0 && qint64(rows.size()) > top)
        rows.resize(size_t(top));
    call.result.recordSets.push_back(makeRecordSet(
        {field("BB", ftInteger), field("ID", ftLargeint), field("CAPTION", ftWideString, 450)}, rows));
}

ProcedureDef searchObjects() {
    return {QStringLiteral("dbo.LKMV_GSOL"),
            {in("HOBB", ftInteger), in("HOID", ftLargeint), in("LANG", ftInteger), in("FBLANG", ftInteger),
             in("ABB", ftInteger), in("AID", ftLargeint), in("UBB", ftInteger), in("UID", ftLargeint),
             in("OTBB", ftInteger), in("OTID", ftInteger), in("OTPBB", ftInteger), in("OTPID", ftInteger),
             in("VSSQL", ftWideString), in("TXT", ftWideString), in("TOPCOUNT", ftInteger)},
            &searchObjectList};
}

}  // namespace

void addObjectTypeModelProcedures(ProcedureRegistry& registry) {
    registry.registerTable(saveTimeTriggerTable());
    for (const ProcedureDef& def :
         {saveTimeTriggers(), propertiesUsedInRoles(), rolesOfProperty(), rolePathsOfProperty(), searchObjects()})
        registry.add(def);
}

}  // namespace kves
