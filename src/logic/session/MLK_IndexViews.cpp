#include "MLK_IndexViews.h"

#include "MLK_Meshvault.h"
#include "MSK_MeshvaultDatasets.h"

#include <QStringList>
#include <span>

namespace {

const QString CRLF = QStringLiteral("\r\n");

// One selected column: table and column; the alias is "<table>_<column>" unless given.
struct TColumn {
    const char* Table;
    const char* Column;
    const char* Alias = nullptr;
};

struct TIndexColumn {
    const char* Name;
    bool Descending = false;
};

struct TIndex {
    const char* NamePattern;
    std::initializer_list<TIndexColumn> Columns;
    std::initializer_list<const char*> Include = {};
};

// A view kind as declared: its name, joins, columns, conditions (the organization condition
// goes in at HOPosition), and its indexes, the first being the unique clustered one.
struct TViewKind {
    const char* NamePattern;
    std::initializer_list<const char*> From;
    std::initializer_list<TColumn> Columns;
    const char* HOTable;
    std::initializer_list<const char*> Conditions;
    int HOPosition;
    std::initializer_list<TIndex> Indexes;
};

// The joins of the value tables to the property they belong to.
#define JOIN_OP "  JOIN [DBO].[OP] ON [DBO].[OPV].OPBB = [DBO].[OP].BB AND [DBO].[OPV].OPID = [DBO].[OP].ID"
#define JOIN_OPV_ON(T)                                                                                              \
    "  JOIN [DBO].[OPV] ON [DBO].[" T "].OPVOPBB = [DBO].[OPV].OPBB AND [DBO].[" T "].OPVOPID = [DBO].[OPV].OPID AND " \
    "[DBO].[" T "].OPVDAT = [DBO].[OPV].DAT AND [DBO].[" T "].OPVTIM = [DBO].[OPV].TIM"
#define JOIN_OPVTT                                                                                                 \
    "  JOIN [DBO].[OPV] ON [DBO].[OPV].OPBB = [DBO].[OPVTT].OPVOPBB AND [DBO].[OPV].OPID = [DBO].[OPVTT].OPVOPID " \
    "AND [DBO].[OPV].DAT = [DBO].[OPVTT].OPVDAT AND [DBO].[OPV].TIM = [DBO].[OPVTT].OPVTIM"
#define OP_STAT_CONDITION "[DBO].[OP].STAT IN (1, 3)"
#define VALUE_COLUMNS {"OPV", "OTPBB"}, {"OPV", "OTPID"}, {"OPV", "STAT"}, {"OPV", "IC"}, {"OPV", "TXID"}
#define PROPERTY_COLUMNS {"OP", "OBB"}, {"OP", "OID"}, {"OP", "STAT"}, {"OP", "IL"}
#define TEXT_COLUMNS(T)                                                                                        \
    {"OPVTT", "OPVOPBB"}, {"OPVTT", "OPVOPID"}, {"OPVTT", "OPVDAT"}, {"OPVTT", "OPVTIM"}, {"OPVTT", "LANG"},    \
        {T, "TXT", "OPVTT_TXT"}, {"OPV", "OTPBB"}, {"OPV", "OTPID"}, {"OPV", "STAT"}, PROPERTY_COLUMNS,         \
        {"OPV", "IC"}, {"OPV", "TXID"}
#define TEXT_CLUSTERED(K)                                                                                       \
    {"[IX_C_" K "_%d_%d]", {{"OPVTT_OPVOPID"}, {"OPVTT_OPVOPBB"}, {"OPVTT_OPVDAT", true}, {"OPVTT_OPVTIM", true}, \
                            {"OPVTT_LANG"}}}
#define TEXT_BY_TYPE(K)                                                                                  \
    {"[IX_NC_" K "__OPV_OTPID__OPV_OTPBB__OPV_STAT__OPVTT_LANG_%d_%d]",                                  \
     {{"OPV_OTPID"}, {"OPV_OTPBB"}, {"OPV_STAT"}, {"OPV_IC"}, {"OPVTT_LANG"}},                           \
     {"OPVTT_OPVOPBB", "OPVTT_OPVOPID", "OPVTT_TXT", "OP_OBB", "OP_OID", "OP_STAT", "OP_IL"}}
#define BY_OBJECT(K) {"[IX_NC_" K "__OP_OID__OP_OBB_%d_%d]", {{"OP_OID"}, {"OP_OBB"}}}

const TViewKind KindO{"[IX_VIEW_O_%d_%d]",
                      {"FROM [DBO].[O]"},
                      {{"O", "BB"}, {"O", "ID"}, {"O", "OTBB"}, {"O", "OTID"}, {"O", "STAT"}, {"O", "LANG"}},
                      "O",
                      {"[DBO].[O].STAT IN (1, 3)"},
                      0,
                      {{"[IX_C_O_%d_%d]", {{"O_ID"}, {"O_BB"}}},
                       {"[IX_NC_O__O_OTID__O_OTBB__O_STAT__O_LANG__%d_%d]",
                        {{"O_OTID"}, {"O_OTBB"}, {"O_STAT"}, {"O_LANG"}}}}};

const TViewKind KindST{"[IX_VIEW_ST_%d_%d]",
                       {"FROM [DBO].[OPVTTST]", "  JOIN [DBO].[OPVTT] ON [DBO].[OPVTTST].ID = [DBO].[OPVTT].STID",
                        JOIN_OPVTT, JOIN_OP},
                       {TEXT_COLUMNS("OPVTTST")},
                       "OPV",
                       {OP_STAT_CONDITION},
                       0,
                       {TEXT_CLUSTERED("ST"),
                        TEXT_BY_TYPE("ST"),
                        {"[IX_NC_ST__OPVTT_TXT_%d_%d]", {{"OPVTT_TXT"}}, {"OPVTT_LANG"}},
                        BY_OBJECT("ST"),
                        {"[IX_NC_ST__OPVTT_OPVDAT__OPVTT_OPVTIM_%d_%d]", {{"OPVTT_OPVDAT"}, {"OPVTT_OPVTIM"}}}}};

const TViewKind KindLT{"[IX_VIEW_LT_%d_%d]",
                       {"FROM [DBO].[OPVTTLT]", "  JOIN [DBO].[OPVTT] ON [DBO].[OPVTTLT].ID = [DBO].[OPVTT].LTID",
                        JOIN_OPVTT, JOIN_OP},
                       {TEXT_COLUMNS("OPVTTLT")},
                       "OPV",
                       {OP_STAT_CONDITION},
                       0,
                       {TEXT_CLUSTERED("LT"),
                        TEXT_BY_TYPE("LT"),
                        BY_OBJECT("LT"),
                        {"[IX_NC_LT__OPVTT_OPVDAT__OPVTT_OPVTIM_%d_%d]", {{"OPVTT_OPVDAT"}, {"OPVTT_OPVTIM"}}}}};

const TViewKind KindNDCME{
    "[IX_VIEW_NDCME_%d_%d]",
    {"FROM [DBO].[OPV]", JOIN_OP,
     "  JOIN [DBO].[OTP] ON [DBO].[OP].OTPBB = [DBO].[OTP].BB AND [DBO].[OP].OTPID = [DBO].[OTP].ID",
     "  JOIN [DBO].[OTPT] ON [DBO].[OTP].OTPTBB = [DBO].[OTPT].BB AND [DBO].[OTP].OTPTID = [DBO].[OTPT].ID"},
    {PROPERTY_COLUMNS,
     {"OPV", "OPBB"},
     {"OPV", "OPID"},
     {"OPV", "DAT"},
     {"OPV", "TIM"},
     {"OPV", "OTPBB"},
     {"OPV", "OTPID"},
     {"OPV", "STAT"},
     {"OPV", "VFLT"},
     {"OPV", "VDAT"},
     {"OPV", "VCHC"},
     {"OPV", "IC"},
     {"OPV", "TXID"}},
    "OPV",
    {"[DBO].[OTPT].TYP IN (1, 2, 3, 8, 9)", OP_STAT_CONDITION},
    1,
    // The clustered index bears the view's own name.
    {{"[IX_VIEW_NDCME_%d_%d]", {{"OPV_OPID"}, {"OPV_OPBB"}, {"OPV_DAT", true}, {"OPV_TIM", true}}},
     {"[IX_NC_NDCME__OPV_OTPID__OPV_OTPBB__OPV_STAT_%d_%d]",
      {{"OPV_OTPID"}, {"OPV_OTPBB"}, {"OPV_STAT"}, {"OPV_IC"}},
      {"OPV_VDAT", "OPV_VFLT", "OPV_VCHC", "OP_OBB", "OP_OID", "OP_STAT", "OP_IL"}},
     {"[IX_NC_NDCME__OPV_VDAT_%d_%d]", {{"OPV_VDAT"}}},
     {"[IX_NC_NDCME__OPV_VFLT_%d_%d]", {{"OPV_VFLT"}}},
     {"[IX_NC_NDCME__OPV_VCHC_%d_%d]", {{"OPV_VCHC"}}},
     BY_OBJECT("NDCME"),
     {"[IX_NC_NDCME__OPV_DAT__OPV_TIM_%d_%d]", {{"OPV_DAT"}, {"OPV_TIM"}}}}};

const TViewKind KindOL{
    "[IX_VIEW_OL_%d_%d]",
    {"FROM [DBO].[OPVOL]", JOIN_OPV_ON("OPVOL"), JOIN_OP},
    {{"OPVOL", "OPVOPBB"},
     {"OPVOL", "OPVOPID"},
     {"OPVOL", "OPVDAT"},
     {"OPVOL", "OPVTIM"},
     {"OPVOL", "OBB"},
     {"OPVOL", "OID"},
     {"OPVOL", "LANG"},
     {"OPVOL", "ORDR"},
     {"OPVOL", "DAT"},
     {"OPVOL", "TIM"},
     VALUE_COLUMNS,
     PROPERTY_COLUMNS,
     {"OP", "BB"},
     {"OP", "ID"}},
    "OPV",
    {OP_STAT_CONDITION},
    0,
    {{"[IX_C_OL_%d_%d]",
      {{"OPVOL_OPVOPID"}, {"OPVOL_OPVOPBB"}, {"OPVOL_OPVDAT", true}, {"OPVOL_OPVTIM", true}, {"OPVOL_OBB"},
       {"OPVOL_OID"}}},
     {"[IX_NC_OL__OPV_OTPID__OPV_OTPBB__OPV_STAT__OPVOL_LANG_%d_%d]",
      {{"OPV_OTPID"}, {"OPV_OTPBB"}, {"OPV_STAT"}, {"OPV_IC"}, {"OPVOL_LANG"}},
      {"OPVOL_OBB", "OPVOL_OID", "OPVOL_ORDR", "OPVOL_OPVOPBB", "OPVOL_OPVOPID", "OP_OBB", "OP_OID", "OP_STAT",
       "OP_IL"}},
     {"[IX_NC_OL__OP_OID__OP_OBB__OTP_ID__OTP_BB_%d_%d]",
      {{"OP_OID"}, {"OP_OBB"}, {"OPV_OTPID"}, {"OPV_OTPBB"}},
      {"OPVOL_OBB", "OPVOL_OID"}},
     {"[IX_NC_OL__OPVOL_OPVDAT__OPVOL_OPVTIM_%d_%d]", {{"OPVOL_OPVDAT"}, {"OPVOL_OPVTIM"}}},
     {"[IX_NC_OL__OPVOL_OID__OPVOL_OBB__OTP_ID__OTP_BB_%d_%d]",
      {{"OPVOL_OID"}, {"OPVOL_OBB"}, {"OPV_OTPID"}, {"OPV_OTPBB"}},
      {"OP_OBB", "OP_OID"}}}};

const TViewKind KindPF{
    "[IX_VIEW_PF_%d_%d]",
    {"FROM [DBO].[OPVWF]",
     "  JOIN [DBO].[OPV] ON [DBO].[OPV].OPBB = [DBO].[OPVWF].OPVOPBB AND [DBO].[OPV].OPID = [DBO].[OPVWF].OPVOPID AND "
     "[DBO].[OPV].DAT = [DBO].[OPVWF].OPVDAT AND [DBO].[OPV].TIM = [DBO].[OPVWF].OPVTIM",
     JOIN_OP},
    {{"OPVWF", "OPVOPBB"},
     {"OPVWF", "OPVOPID"},
     {"OPVWF", "OPVDAT"},
     {"OPVWF", "OPVTIM"},
     {"OPVWF", "STAT"},
     {"OPVWF", "SIZE"},
     {"OPVWF", "CTL"},
     {"OPVWF", "CTH"},
     {"OPVWF", "LWTL"},
     {"OPVWF", "LWTH"},
     {"OPVWF", "FNAM"},
     {"OPVWF", "FID"},
     VALUE_COLUMNS,
     PROPERTY_COLUMNS},
    "OPV",
    {OP_STAT_CONDITION},
    0,
    {{"[IX_C_PF_%d_%d]", {{"OPVWF_OPVOPID"}, {"OPVWF_OPVOPBB"}, {"OPVWF_OPVDAT", true}, {"OPVWF_OPVTIM", true}}},
     {"[IX_NC_PF__OPV_OTPID__OPV_OTPBB_%d_%d]",
      {{"OPV_OTPID"}, {"OPV_OTPBB"}, {"OPV_STAT"}},
      {"OPVWF_OPVOPBB", "OPVWF_OPVOPID", "OPVWF_OPVDAT", "OPVWF_OPVTIM", "OPVWF_STAT", "OPVWF_SIZE", "OPVWF_CTL",
       "OPVWF_CTH", "OPVWF_LWTL", "OPVWF_LWTH", "OPVWF_FNAM"}},
     {"[IX_NC_PF__OPVWF_OPVOPID__OPVWF_OPVOPBB_%d_%d]",
      {{"OPVWF_OPVOPID"}, {"OPVWF_OPVOPBB"}},
      {"OPV_OTPBB", "OPV_OTPID", "OPV_STAT", "OPVWF_FNAM", "OPVWF_OPVDAT", "OPVWF_OPVTIM", "OPVWF_STAT", "OPVWF_SIZE",
       "OPVWF_CTL", "OPVWF_CTH", "OPVWF_LWTL", "OPVWF_LWTH"}},
     {"[IX_NC_PF__OPVWF_FNAM_%d_%d]", {{"OPVWF_FNAM"}}}}};

const TViewKind KindOTL{
    "[IX_VIEW_OTL_%d_%d]",
    {"FROM [DBO].[OPVOTL]", JOIN_OPV_ON("OPVOTL"), JOIN_OP},
    {{"OPVOTL", "OPVOPBB"},
     {"OPVOTL", "OPVOPID"},
     {"OPVOTL", "OPVDAT"},
     {"OPVOTL", "OPVTIM"},
     {"OPVOTL", "OTBB"},
     {"OPVOTL", "OTID"},
     VALUE_COLUMNS,
     PROPERTY_COLUMNS},
    "OPV",
    {OP_STAT_CONDITION},
    0,
    {{"[IX_C_OTL_%d_%d]",
      {{"OPVOTL_OPVOPID"}, {"OPVOTL_OPVOPBB"}, {"OPVOTL_OPVDAT", true}, {"OPVOTL_OPVTIM", true}, {"OPVOTL_OTBB"},
       {"OPVOTL_OTID"}}},
     {"[IX_NC_OTL__OPV_OTPID__OPV_OTPBB__OPV_STAT_%d_%d]",
      {{"OPV_OTPID"}, {"OPV_OTPBB"}, {"OPV_STAT"}},
      {"OPVOTL_OPVOPBB", "OPVOTL_OPVOPID", "OPVOTL_OTBB", "OPVOTL_OTID", "OP_OBB", "OP_OID"}},
     BY_OBJECT("OTL"),
     {"[IX_NC_OTL__OPVOTL_OPVDAT__OPVOTL_OPVTIM_%d_%d]", {{"OPVOTL_OPVDAT"}, {"OPVOTL_OPVTIM"}}}}};

const TViewKind* const CreatedKinds[] = {&KindO, &KindST, &KindLT, &KindNDCME, &KindOL, &KindPF, &KindOTL};

bool IsWorldKey(const TskObjectKey& AKey)
{
    const TskObjectKey world = TlkMeshvault::WorldHOKey();
    return AKey.Birthbase == world.Birthbase && AKey.Identifier == world.Identifier;
}

QString Name(const char* APattern, const TskObjectKey& AKey)
{
    return TlkMeshvault::FormatObjectKey(QString::fromLatin1(APattern), AKey);
}

QString DropStatement(const QString& AViewName)
{
    return QStringLiteral("  IF OBJECT_ID('%1') IS NOT NULL").arg(AViewName) + CRLF +
           QStringLiteral("    DROP VIEW %1 ").arg(AViewName) + CRLF + QStringLiteral("GO ") + CRLF;
}

QString Batches(std::initializer_list<const char*> ASettings)
{
    QString text;
    for (const char* setting : ASettings)
        text += QString::fromLatin1(setting) + CRLF + QStringLiteral("GO") + CRLF;
    return text;
}

QString HOCondition(const char* ATable, const TskObjectKey& AKey)
{
    const QString t = QStringLiteral("[DBO].[%1]").arg(QString::fromLatin1(ATable));
    return QStringLiteral("((%1.HOBB = %2 AND %1.HOID = %3) OR (%1.HOBB = 0 AND %1.HOID = 0))")
        .arg(t, QString::number(AKey.Birthbase), QString::number(AKey.Identifier));
}

QString ViewStatement(const TViewKind& AKind, const QString& AViewName, const TskObjectKey& AKey)
{
    QStringList columns;
    for (const TColumn& column : AKind.Columns) {
        const QString table = QString::fromLatin1(column.Table);
        const QString name = QString::fromLatin1(column.Column);
        const QString alias = column.Alias ? QString::fromLatin1(column.Alias) : table + u'_' + name;
        columns << QStringLiteral("[DBO].[%1].%2 AS %3").arg(table, name, alias);
    }
    QStringList conditions;
    for (const char* condition : AKind.Conditions)
        conditions << QString::fromLatin1(condition);
    if (!IsWorldKey(AKey))
        conditions.insert(AKind.HOPosition, HOCondition(AKind.HOTable, AKey));
    QString text = Batches({" SET ANSI_NULLS ON ", " SET QUOTED_IDENTIFIER ON "});
    text += QStringLiteral("CREATE VIEW [dbo].%1 WITH SCHEMABINDING AS").arg(AViewName) + CRLF;
    text += QStringLiteral("SELECT ") + columns.join(u',' + CRLF + QStringLiteral("       ")) + CRLF;
    for (const char* from : AKind.From)
        text += QString::fromLatin1(from) + CRLF;
    text += QStringLiteral("WHERE ") + conditions.join(CRLF + QStringLiteral("  AND ")) + CRLF;
    return text + QStringLiteral("GO");
}

QString IndexStatement(const TIndex& AIndex, bool AClustered, const QString& AViewName, const TskObjectKey& AKey)
{
    QStringList columns;
    for (const TIndexColumn& column : AIndex.Columns)
        columns << QStringLiteral("\t[%1] %2").arg(QString::fromLatin1(column.Name),
                                                   column.Descending ? QStringLiteral("DESC") : QStringLiteral("ASC"));
    QString text = Batches({" SET ARITHABORT ON ", " SET CONCAT_NULL_YIELDS_NULL ON ", " SET QUOTED_IDENTIFIER ON ",
                            " SET ANSI_NULLS ON ", " SET ANSI_PADDING ON ", " SET ANSI_WARNINGS ON ",
                            " SET NUMERIC_ROUNDABORT OFF "});
    text += (AClustered ? QStringLiteral("CREATE UNIQUE CLUSTERED INDEX %1 ON [DBO].%2 ")
                        : QStringLiteral("CREATE NONCLUSTERED INDEX %1 ON [dbo].%2 "))
                .arg(Name(AIndex.NamePattern, AKey), AViewName) +
            CRLF;
    text += u'(' + CRLF + columns.join(u',' + CRLF) + CRLF + u')';
    if (AIndex.Include.size() > 0) {
        QStringList included;
        for (const char* column : AIndex.Include)
            included << QStringLiteral("[%1]").arg(QString::fromLatin1(column));
        text += CRLF + QStringLiteral("INCLUDE ( ") + included.join(QStringLiteral(", ")) + QStringLiteral(") ");
    }
    text += QStringLiteral("WITH (PAD_INDEX  = OFF, STATISTICS_NORECOMPUTE  = OFF, SORT_IN_TEMPDB = OFF, "
                           "IGNORE_DUP_KEY = OFF, DROP_EXISTING = OFF, ONLINE = OFF, ALLOW_ROW_LOCKS  = ON, "
                           "ALLOW_PAGE_LOCKS  = ON) ON [PRIMARY]");
    return text + CRLF + QStringLiteral("GO");
}

QString KindScript(const TViewKind& AKind, const TskObjectKey& AKey)
{
    const QString viewName = Name(AKind.NamePattern, AKey);
    const TIndex* indexes = AKind.Indexes.begin();
    QStringList nonClustered;
    if (!IsWorldKey(AKey))
        for (const TIndex* index = indexes + 1; index != AKind.Indexes.end(); ++index)
            nonClustered << IndexStatement(*index, false, viewName, AKey);
    return DropStatement(viewName) + CRLF + ViewStatement(AKind, viewName, AKey) + CRLF +
           IndexStatement(*indexes, true, viewName, AKey) + CRLF + nonClustered.join(CRLF) + CRLF;
}

}  // namespace

QString TlkIndexViews::_O_IXViewScript(const TskObjectKey& AKey) { return KindScript(KindO, AKey); }
QString TlkIndexViews::_ST_IXViewScript(const TskObjectKey& AKey) { return KindScript(KindST, AKey); }
QString TlkIndexViews::_LT_IXViewScript(const TskObjectKey& AKey) { return KindScript(KindLT, AKey); }
QString TlkIndexViews::_NDCME_IXViewScript(const TskObjectKey& AKey) { return KindScript(KindNDCME, AKey); }
QString TlkIndexViews::_OL_IXViewScript(const TskObjectKey& AKey) { return KindScript(KindOL, AKey); }
QString TlkIndexViews::_PF_IXViewScript(const TskObjectKey& AKey) { return KindScript(KindPF, AKey); }
QString TlkIndexViews::_OTL_IXViewScript(const TskObjectKey& AKey) { return KindScript(KindOTL, AKey); }

QString TlkIndexViews::_DropIXViewsScript(const TskObjectKey& AKey)
{
    QString text;
    for (const TViewKind* kind : CreatedKinds)
        text += DropStatement(Name(kind->NamePattern, AKey));
    for (const char* pattern : RetiredIndexViewPatterns)
        text += DropStatement(Name(pattern, AKey));
    return text;
}

QString TlkIndexViews::_CreateIXViewsScript(const TskObjectKey& AKey)
{
    QString text;
    for (const TViewKind* kind : CreatedKinds)
        text += KindScript(*kind, AKey) + CRLF;
    return text;
}

QString TlkIndexViews::_WorldIXViewsScript()
{
    return _DropIXViewsScript(TlkMeshvault::WorldHOKey()) + _CreateIXViewsScript(TlkMeshvault::WorldHOKey());
}

int32_t TlkIndexViews::IndexViewsExists(const TskObjectKey& AHomeOrganizationKey, bool& AExist)
{
    try {
        QStringList names;
        TlkMeshvault::GetIndexViewNames(&names, AHomeOrganizationKey);
        const QString list = names.join(u',').remove(u'[').remove(u']');
        TskMeshvaultADOQuery query(FSession.Connection()->GetADOConnection());
        query.SetSQL(QStringLiteral("SELECT  name from sys.views where name in(%1)").arg(list));
        query.Open();
        // All seven: with one missing the views are created again.
        AExist = query.Dataset().recordCount() >= names.size();
        return 1;
    } catch (const std::exception& E) {
        return FSession.HandleException(E, QStringLiteral("IndexViewsExists"));
    }
}

int32_t TlkIndexViews::CreateIndexViews(const TskObjectKey& AHomeOrganizationKey)
{
    return RunScript(_DropIXViewsScript(AHomeOrganizationKey) + _CreateIXViewsScript(AHomeOrganizationKey),
                     QStringLiteral("CreateIndexViews"));
}

int32_t TlkIndexViews::CreateWorldIndexViews()
{
    bool exist = false;
    const int32_t result = IndexViewsExists(TlkMeshvault::WorldHOKey(), exist);
    if (result != 1)
        return result;
    if (exist)
        return 1;
    return RunScript(_WorldIXViewsScript(), QStringLiteral("CreateWorldIndexViews"));
}

int32_t TlkIndexViews::RunScript(const QString& AScript, const QString& ASite)
{
    // The script run rolls back the transaction it began and raises again; the caller gets a code.
    try {
        return _ExecuteIXViewsScript(AScript);
    } catch (const std::exception& E) {
        return FSession.HandleException(E, ASite);
    }
}

int32_t TlkIndexViews::_ExecuteIXViewsScript(const QString& AScript)
{
    if (AScript.isEmpty())
        return 1;
    return ExecuteScript(FSession.Connection(), AScript, 0);
}
