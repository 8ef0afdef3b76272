#include "ValueTextProcedures.h"

#include "ProcedureHelpers.h"
#include "ProcedureRegistry.h"

namespace kves {

using namespace kvp::db;

QString translationColumnsSql()
{
    return QStringLiteral(
        "t.OPVTT_OPVOPBB, t.OPVTT_OPVOPID, t.OPVTT_OPVDAT, t.OPVTT_OPVTIM, t.OPVTT_LANG, t.OPVTT_STID, t.OPVTT_LTID,"
        " coalesce(s.OPVST_TXT, l.OPVLT_TXT), l.OPVLT_FMT");
}

QString translationTextJoinsSql()
{
    return QStringLiteral(" LEFT JOIN OPVST s ON s.OPVST_ID = t.OPVTT_STID LEFT JOIN OPVLT l ON l.OPVLT_ID = t.OPVTT_LTID");
}

const QList<FieldDef>& translationFields()
{
    static const QList<FieldDef> fields{
        {QStringLiteral("OPVTT_OPVOPBB"), ftInteger, 0}, {QStringLiteral("OPVTT_OPVOPID"), ftLargeint, 0},
        {QStringLiteral("OPVTT_OPVDAT"), ftInteger, 0},  {QStringLiteral("OPVTT_OPVTIM"), ftInteger, 0},
        {QStringLiteral("OPVTT_LANG"), ftInteger, 0},    {QStringLiteral("OPVTT_STID"), ftLargeint, 0},
        {QStringLiteral("OPVTT_LTID"), ftLargeint, 0},   {QStringLiteral("OPVTT_TXT"), ftWideMemo, 0},
        {QStringLiteral("OPVTT_FMT"), ftSmallint, 0}};
    return fields;
}

namespace {

ProcedureParam in(const char* name, FieldType type) { return inParam(QString::fromLatin1(name), type); }

std::vector<ProcedureParam> versionKey()
{
    return {in("OPVOPBB", ftInteger), in("OPVOPID", ftLargeint), in("OPVDAT", ftInteger), in("OPVTIM", ftInteger)};
}

std::vector<ProcedureParam> versionKeyAnd(std::initializer_list<ProcedureParam> more)
{
    std::vector<ProcedureParam> params = versionKey();
    params.insert(params.end(), more);
    return params;
}

QList<QVariant> firstArgs(const ProcedureCall& call, size_t count)
{
    QList<QVariant> binds;
    for (size_t i = 0; i < count; ++i) binds << call.arg(i);
    return binds;
}

const QString kOfVersion = QStringLiteral(
    "t.OPVTT_OPVOPBB = ?1 AND t.OPVTT_OPVOPID = ?2 AND t.OPVTT_OPVDAT = ?3 AND t.OPVTT_OPVTIM = ?4");

void readAll(ProcedureCall& call)
{
    call.result.recordSets.push_back(queryTyped(
        call.session,
        QStringLiteral("SELECT %1 FROM OPVTT t%2 WHERE %3 ORDER BY t.OPVTT_LANG")
            .arg(translationColumnsSql(), translationTextJoinsSql(), kOfVersion),
        firstArgs(call, 4), translationFields()));
}

// A text the language has: a row naming a short text other than the empty one, or a long text.
void isAvailable(ProcedureCall& call)
{
    const RecordSetPtr rows = queryTyped(
        call.session,
        QStringLiteral("SELECT COUNT(*) FROM OPVTT t WHERE %1 AND t.OPVTT_LANG = ?5"
                       " AND (t.OPVTT_STID >= 0 OR t.OPVTT_LTID IS NOT NULL)")
            .arg(kOfVersion),
        firstArgs(call, 5), {{QStringLiteral("N"), ftInteger, 0}});
    call.setOutput(5, QVariant(!rows->rows.empty() && rows->rows.at(0).at(0).toInt() > 0));
}

// The translation row of the language and the text row it names.
ProcedureHandler deleteTranslation(const QString& textTable, const QString& idColumn)
{
    return [textTable, idColumn](ProcedureCall& call) {
        runStatementsAtomically(
            call.session,
            {{QStringLiteral("DELETE FROM OPVTT WHERE OPVTT_OPVOPBB = ?1 AND OPVTT_OPVOPID = ?2 AND OPVTT_OPVDAT = ?3"
                             " AND OPVTT_OPVTIM = ?4 AND OPVTT_LANG = ?5 AND OPVTT_%1 = ?6")
                  .arg(idColumn),
              firstArgs(call, 6)},
             {QStringLiteral("DELETE FROM %1 WHERE %1_ID = ?1").arg(textTable), {call.arg(5)}}});
    };
}

}  // namespace

void addValueTextProcedures(ProcedureRegistry& registry)
{
    registry.add({QStringLiteral("dbo.SKOPVTT_RA"), versionKey(), readAll});
    registry.add({QStringLiteral("dbo.SKOPVTT_ITA"),
                  versionKeyAnd({in("LANG", ftInteger), outParam(QStringLiteral("AVL"), ftBoolean)}), isAvailable});
    registry.add({QStringLiteral("dbo.SKOPVTT_ST_D"), versionKeyAnd({in("LANG", ftInteger), in("STID", ftLargeint)}),
                  deleteTranslation(QStringLiteral("OPVST"), QStringLiteral("STID"))});
    registry.add({QStringLiteral("dbo.SKOPVTT_LT_D"), versionKeyAnd({in("LANG", ftInteger), in("LTID", ftLargeint)}),
                  deleteTranslation(QStringLiteral("OPVLT"), QStringLiteral("LTID"))});
}

}  // namespace kves
