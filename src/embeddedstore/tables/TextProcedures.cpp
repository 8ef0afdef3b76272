#include "TextProcedures.h"

#include "ProcedureHelpers.h"
#include "ProcedureRegistry.h"
#include "SqlErrors.h"
#include "Sqlite.h"

#include <QSet>

namespace kves {

using namespace kvp::db;

namespace {

ProcedureParam in(const char* name, FieldType type) { return inParam(QString::fromLatin1(name), type); }

// Translations of one text owned by the shared definitions or by the session's home
// organization (?3, ?4); the shared row first, so that readers see a home organization's row
// as the override. ?5 and ?6 select the languages (NULL: every language); language 0, the
// language-independent translation, always comes along.
const QString kTextRows = QStringLiteral(
    "SELECT T_BB, T_ID, TT_TBB, TT_TID, TT_HOBB, TT_HOID, TT_LANG, TT_HB, TT_TXT, TT_LTXT"
    " FROM T JOIN TT ON TT_TBB = T_BB AND TT_TID = T_ID"
    " WHERE T_BB = ?1 AND T_ID = ?2"
    " AND ((TT_HOBB = 0 AND TT_HOID = 0) OR (TT_HOBB = ?3 AND TT_HOID = ?4))"
    " AND (?5 IS NULL OR TT_LANG IN (?5, ?6, 0))"
    " ORDER BY TT_LANG, CASE WHEN TT_HOBB = 0 AND TT_HOID = 0 THEN 0 ELSE 1 END");

std::vector<std::vector<QVariant>> textRows(ProcedureCall& call, const QVariant& bb, const QVariant& id,
                                            const QVariant& lang, const QVariant& fallback) {
    const RecordSetPtr rows =
        queryRecordSet(call.session.db(), kTextRows, {bb, id, call.arg(2), call.arg(3), lang, fallback},
                       call.session.spid());
    return rows->rows;
}

void readText(ProcedureCall& call) {  // TBB, TID, HOBB, HOID, LANG, FBLANG
    call.result.recordSets.push_back(
        makeRecordSet(textRowFields(), textRows(call, call.arg(0), call.arg(1), call.arg(4), call.arg(5))));
}

void readAllTranslations(ProcedureCall& call) {  // TBB, TID, HOBB, HOID
    call.result.recordSets.push_back(
        makeRecordSet(textRowFields(), textRows(call, call.arg(0), call.arg(1), QVariant(), QVariant())));
}

// "0;250;0;206": pairs of birthbase and identifier; each text once, in the order of request.
std::vector<std::pair<qint32, qint32>> requestedTexts(const QVariant& request) {
    const QStringList parts = request.toString().split(u';', Qt::SkipEmptyParts);
    if (parts.size() % 2 != 0) sqlerr::conversion(QStringLiteral("varchar"), QStringLiteral("int"));
    std::vector<std::pair<qint32, qint32>> keys;
    QSet<QPair<qint32, qint32>> seen;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        bool bbOk = false, idOk = false;
        const qint32 bb = parts[i].trimmed().toInt(&bbOk);
        const qint32 id = parts[i + 1].trimmed().toInt(&idOk);
        if (!bbOk || !idOk) sqlerr::conversion(QStringLiteral("varchar"), QStringLiteral("int"));
        if (seen.contains({bb, id})) continue;
        seen.insert({bb, id});
        keys.emplace_back(bb, id);
    }
    return keys;
}

void readTextList(ProcedureCall& call) {  // TEXTIDS, HOBB, HOID, LANG, FBLANG
    std::vector<std::vector<QVariant>> rows;
    for (const auto& [bb, id] : requestedTexts(call.arg(0))) {
        const QList<QVariant> binds = {QVariant(bb), QVariant(id), call.arg(1), call.arg(2), call.arg(3), call.arg(4)};
        const RecordSetPtr text = queryRecordSet(call.session.db(), kTextRows, binds, call.session.spid());
        for (auto& row : text->rows) rows.push_back(std::move(row));
    }
    call.result.recordSets.push_back(makeRecordSet(textRowFields(), rows));
}

void deleteText(ProcedureCall& call) {  // BB, ID: the text with all its translations and icons
    const QList<QVariant> key = {call.arg(0), call.arg(1)};
    runStatementsAtomically(call.session, {{QStringLiteral("DELETE FROM TT WHERE TT_TBB = ?1 AND TT_TID = ?2"), key},
                                 {QStringLiteral("DELETE FROM TI WHERE TI_TBB = ?1 AND TI_TID = ?2"), key},
                                 {QStringLiteral("DELETE FROM T WHERE T_BB = ?1 AND T_ID = ?2"), key}});
}

void deleteHomeOrganizationIcons(ProcedureCall& call) {  // TBB, TID, HOBB, HOID
    queryRecordSet(call.session.db(),
                   QStringLiteral("DELETE FROM TI WHERE TI_TBB = ?1 AND TI_TID = ?2 AND TI_HOBB = ?3 AND TI_HOID = ?4"),
                   {call.arg(0), call.arg(1), call.arg(2), call.arg(3)}, call.session.spid());
}

void deleteTranslation(ProcedureCall& call) {  // TBB, TID, HOBB, HOID, LANG
    queryRecordSet(call.session.db(),
                   QStringLiteral("DELETE FROM TT WHERE TT_TBB = ?1 AND TT_TID = ?2 AND TT_HOBB = ?3 AND TT_HOID = ?4"
                                  " AND TT_LANG = ?5"),
                   {call.arg(0), call.arg(1), call.arg(2), call.arg(3), call.arg(4)}, call.session.spid());
}

void deleteIcon(ProcedureCall& call) {  // TBB, TID, HOBB, HOID, SIZE
    queryRecordSet(call.session.db(),
                   QStringLiteral("DELETE FROM TI WHERE TI_TBB = ?1 AND TI_TID = ?2 AND TI_HOBB = ?3 AND TI_HOID = ?4"
                                  " AND TI_SIZE = ?5"),
                   {call.arg(0), call.arg(1), call.arg(2), call.arg(3), call.arg(4)}, call.session.spid());
}

std::vector<ProcedureParam> textOwnerParams() {
    return {in("TBB", ftInteger), in("TID", ftInteger), in("HOBB", ftInteger), in("HOID", ftLargeint)};
}

std::vector<ProcedureParam> plus(std::vector<ProcedureParam> params, std::initializer_list<ProcedureParam> more) {
    params.insert(params.end(), more);
    return params;
}

}  // namespace

const QList<FieldDef>& textRowFields() {
    static const QList<FieldDef> fields = {
        {QStringLiteral("T_BB"), ftInteger},     {QStringLiteral("T_ID"), ftInteger},
        {QStringLiteral("TT_TBB"), ftInteger},   {QStringLiteral("TT_TID"), ftInteger},
        {QStringLiteral("TT_HOBB"), ftInteger},  {QStringLiteral("TT_HOID"), ftLargeint},
        {QStringLiteral("TT_LANG"), ftInteger},  {QStringLiteral("TT_HB"), ftInteger},
        {QStringLiteral("TT_TXT"), ftWideString, 450}, {QStringLiteral("TT_LTXT"), ftWideString}};
    return fields;
}

void addTextProcedures(ProcedureRegistry& registry) {
    registry.add({QStringLiteral("dbo.SKT_R"),
                  plus(textOwnerParams(), {in("LANG", ftInteger), in("FBLANG", ftInteger)}), readText});
    registry.add({QStringLiteral("dbo.SKT_RA"), textOwnerParams(), readAllTranslations});
    registry.add({QStringLiteral("dbo.SKTL_R"),
                  {in("TEXTIDS", ftString), in("HOBB", ftInteger), in("HOID", ftLargeint), in("LANG", ftInteger),
                   in("FBLANG", ftInteger)},
                  readTextList});
    registry.add({QStringLiteral("dbo.SKT_D"), {in("BB", ftInteger), in("ID", ftInteger)}, deleteText});
    registry.add({QStringLiteral("dbo.SKT_DTI"), textOwnerParams(), deleteHomeOrganizationIcons});
    registry.add({QStringLiteral("dbo.SKTT_D"), plus(textOwnerParams(), {in("LANG", ftInteger)}), deleteTranslation});
    registry.add({QStringLiteral("dbo.SKTI_D"), plus(textOwnerParams(), {in("SIZE", ftSmallint)}), deleteIcon});
}

}  // namespace kves
