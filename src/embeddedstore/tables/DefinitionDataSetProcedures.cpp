#include "DefinitionDataSetProcedures.h"

#include "ProcedureHelpers.h"
#include "ProcedureRegistry.h"
#include "Sqlite.h"
#include "TextProcedures.h"

namespace kves {

using namespace kvp::db;

namespace {

// Which parameters a procedure declares. The store uses only the home organization (and the
// languages and icon size where they apply); the rest are accepted as the client sends them.
enum ParamSet : uint8_t {
    psApp = 1,             // AMID, AID
    psHome = 2,            // HOBB, HOID
    psLanguages = 4,       // LANG, FBLANG
    psMaxSize = 8,         // MAXSIZE
    psDefinitionKeys = 16  // OTBB, OTID, OTPBB, OTPID (leading)
};

struct DataSetSpec {
    const char* procedure;
    const char* table;  // empty: the texts with their translations
    uint8_t params;
    // A table whose row each row refers to by its key (the columns <table>_<joined><key>),
    // joined in with all its columns: the properties carry their property types this way.
    const char* joined = nullptr;
};

// Store-level variants end in "_WO" and see the shared definitions only; the others take the
// home organization they are given (the shared key (0, 0) at store level).
const DataSetSpec kDataSets[] = {
    {"dbo.SKOTDS_RT_HO", "", psApp | psHome | psLanguages},
    {"dbo.SKOTDS_RT_WO", "", psApp | psLanguages},
    {"dbo.SKOTDS_ROT_HO", "OT", psApp | psHome},
    {"dbo.SKOTDS_ROT_WO", "OT", psApp},
    {"dbo.SKOTDS_RVOT_HO", "VOT", psApp | psHome},
    {"dbo.SKOTDS_RVOT_WO", "VOT", psApp},
    {"dbo.SKOTDS_RTI_HO", "TI", psApp | psHome | psMaxSize},
    {"dbo.SKOTDS_RTI_WO", "TI", psApp | psMaxSize},
    {"dbo.SKOTDS_ROTP_HO", "OTP", psApp | psHome, "OTPT"},
    {"dbo.SKOTDS_ROTP_WO", "OTP", psApp, "OTPT"},
    {"dbo.SKOTDS_RRC_HO", "RC", psHome},
    {"dbo.SKOTDS_RVOTPV_HO", "VOTPV", psApp | psHome},
    {"dbo.SKOTDS_RVOTPV_WO", "VOTPV", psApp},
    {"dbo.SKOTDS_ROTPO_HO", "OTPO", psApp | psHome},
    {"dbo.SKOTDS_ROTPO_WO", "OTPO", psApp},
    {"dbo.SKOTDS_ROTPP_HO", "OTPP", psApp | psHome},
    {"dbo.SKOTDS_ROTPP_WO", "OTPP", psApp},
    {"dbo.SKOTDS_ROTPRG", "OTPRG", psDefinitionKeys | psApp | psHome},
    {"dbo.SKOTDS_ROTPRGR", "OTPRGR", psDefinitionKeys | psApp | psHome},
    {"dbo.SKOTDS_RFQOTPS", "FQOTPS", psApp | psHome},
    {"dbo.SKOTDS_ROMR", "OMR", psApp | psHome},
    {"dbo.SKOTDS_RIRS", "IRS", psHome},
    {"dbo.SKOTDS_RIRSI", "IRSI", psHome},
    {"dbo.SKOTDS_RGV", "GV", psHome},
    {"dbo.SKOTDS_RGVS", "GVS", psHome},
    {"dbo.SKOTDS_RGTA", "GTA", psHome},
    {"dbo.SKOTDS_RGVFLT", "GVFLT", psHome},
    {"dbo.SKOTDS_RFLT", "FLT", psHome},
    {"dbo.SKOTDS_RRG", "RG", psHome},
    {"dbo.SKOTDS_RRGR", "RGR", psHome},
    {"dbo.SKOTDS_RFLTPARAM", "FLTPARAM", psHome},
    {"dbo.SKOTDS_RCND", "CND", psHome},
    {"dbo.SKOTDS_ROTPTC", "OTPTC", psDefinitionKeys | psApp | psHome},
    {"dbo.SKOTDS_ROTEM", "OTEM", 0},
    // The standard property types with what hangs on them.
    {"dbo.SKOTPTDS_RT_HO", "", psHome | psLanguages},
    {"dbo.SKOTPTDS_RTI_HO", "TI", psHome | psMaxSize},
    {"dbo.SKOTPTDS_R_HO", "OTPT", psHome},
    {"dbo.SKOTPTDS_R_WO", "OTPT", 0},
    {"dbo.SKOTPTDS_RC_HO", "OTPTC", psHome},
    {"dbo.SKOTPTDS_RIRS", "IRS", psHome},
    {"dbo.SKOTPTDS_RIRSI", "IRSI", psHome},
    {"dbo.SKOTPTDS_RGV", "GV", psHome},
    {"dbo.SKOTPTDS_RGVS", "GVS", psHome},
    {"dbo.SKOTPTDS_RFQOTPS", "FQOTPS", psHome},
};

std::vector<ProcedureParam> declaredParams(uint8_t set) {
    std::vector<ProcedureParam> params;
    const auto add = [&](const char* name, FieldType type) { params.push_back(inParam(QString::fromLatin1(name), type)); };
    if (set & psDefinitionKeys)
        for (const char* name : {"OTBB", "OTID", "OTPBB", "OTPID"}) add(name, ftInteger);
    if (set & psApp) {
        add("AMID", ftInteger);
        add("AID", ftSmallint);
    }
    if (set & psHome) {
        add("HOBB", ftInteger);
        add("HOID", ftLargeint);
    }
    if (set & psLanguages) {
        add("LANG", ftInteger);
        add("FBLANG", ftInteger);
    }
    if (set & psMaxSize) add("MAXSIZE", ftInteger);
    return params;
}

// The argument of a declared parameter, or NULL when the procedure has none of that name.
QVariant argument(const ProcedureCall& call, const char* name) {
    for (size_t i = 0; i < call.def.params.size(); ++i)
        if (call.def.params[i].name == QLatin1String(name)) return call.arg(i);
    return QVariant();
}

// The home organization whose own rows come along: the shared key when none is given.
QList<QVariant> homeOrganization(const ProcedureCall& call) {
    const QVariant hobb = argument(call, "HOBB"), hoid = argument(call, "HOID");
    if (hobb.isNull() || hoid.isNull()) return {QVariant(0), QVariant(qint64(0))};
    return {hobb, hoid};
}

bool isKeyHalf(const TableColumn& column) {
    return column.nullable && (column.type == ftInteger || column.type == ftSmallint) &&
           (column.name.endsWith(QLatin1String("BB")) || column.name.endsWith(QLatin1String("ID")));
}

// One table's rows: the shared ones and those of the home organization where the table keeps
// owners. Unset key halves come as -1, the way the model's readers filter for them.
class TableDataSet {
public:
    TableDataSet(const TableDescription& table, const TableDescription* joined) {
        QStringList columns;
        bool owned = false;
        const auto addColumns = [&](const TableDescription& source) {
            for (const TableColumn& column : source.columns) {
                const QString name = QString::fromUtf8(quoteSqlName(column.name));
                columns << (isKeyHalf(column) ? QStringLiteral("COALESCE(%1, -1)").arg(name) : name);
                fields_.append(FieldDef{column.name, column.type, column.size});
            }
        };
        addColumns(table);
        for (const TableColumn& column : table.columns) owned = owned || column.name.endsWith(QLatin1String("_HOBB"));
        QStringList order;
        for (int index : table.keyColumns()) order << QString::fromUtf8(quoteSqlName(table.columns[size_t(index)].name));
        const QString prefix = table.columns.front().name.section(u'_', 0, 0);
        QString from = QString::fromUtf8(quoteSqlName(table.name));
        if (joined) {
            addColumns(*joined);
            QStringList on;
            for (int index : joined->keyColumns()) {
                const QString key = joined->columns[size_t(index)].name;
                on << QStringLiteral("%1 = %2_%3%4").arg(key, prefix, joined->name, key.section(u'_', 1));
            }
            from += QStringLiteral(" LEFT JOIN %1 ON %2").arg(QString::fromUtf8(quoteSqlName(joined->name)),
                                                             on.join(QStringLiteral(" AND ")));
        }
        sql_ = QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), from);
        if (owned) {
            sql_ += QStringLiteral(" WHERE ((%1_HOBB = 0 AND %1_HOID = 0) OR (%1_HOBB = ?1 AND %1_HOID = ?2))").arg(prefix);
            bindCount_ = 2;
        }
        if (owned && table.name == QLatin1String("TI")) {
            sql_ += QStringLiteral(" AND TI_SIZE <= ?3");
            bindCount_ = 3;
        }
        if (!order.isEmpty()) sql_ += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    }

    void run(ProcedureCall& call) const {
        QList<QVariant> binds = homeOrganization(call);
        binds << argument(call, "MAXSIZE");
        call.result.recordSets.push_back(queryTyped(call.session, sql_, binds.mid(0, bindCount_), fields_));
    }

private:
    QString sql_;
    qsizetype bindCount_ = 0;
    QList<FieldDef> fields_;
};

// The texts with their translations in the session's language, its fallback language and the
// language-independent one; the rows of one text adjacent, a home organization's row after the
// shared row of its language.
void readTexts(ProcedureCall& call) {
    static const QString sql = QStringLiteral(
        "SELECT T_BB, T_ID, TT_TBB, TT_TID, TT_HOBB, TT_HOID, TT_LANG, TT_HB, TT_TXT, TT_LTXT"
        " FROM T JOIN TT ON TT_TBB = T_BB AND TT_TID = T_ID"
        " WHERE ((TT_HOBB = 0 AND TT_HOID = 0) OR (TT_HOBB = ?1 AND TT_HOID = ?2)) AND TT_LANG IN (?3, ?4, 0)"
        " ORDER BY T_BB, T_ID, TT_LANG, CASE WHEN TT_HOBB = 0 AND TT_HOID = 0 THEN 0 ELSE 1 END");
    QList<QVariant> binds = homeOrganization(call);
    binds << argument(call, "LANG") << argument(call, "FBLANG");
    call.result.recordSets.push_back(queryTyped(call.session, sql, binds, textRowFields()));
}

const TableDescription* findTable(const std::vector<TableDescription>& tables, const char* name) {
    for (const TableDescription& table : tables)
        if (table.name == QLatin1String(name)) return &table;
    return nullptr;
}

}  // namespace

void addDefinitionDataSetProcedures(ProcedureRegistry& registry) {
    const std::vector<TableDescription> tables = registry.tables();
    for (const DataSetSpec& spec : kDataSets) {
        ProcedureDef def{QString::fromLatin1(spec.procedure), declaredParams(spec.params), {}};
        if (*spec.table == '\0') {
            def.handler = readTexts;
        } else if (const TableDescription* table = findTable(tables, spec.table)) {
            const TableDescription* joined = spec.joined ? findTable(tables, spec.joined) : nullptr;
            def.handler = [reader = TableDataSet(*table, joined)](ProcedureCall& call) { reader.run(call); };
        } else {
            // A table no definition uses yet: an empty data set.
            def.handler = [](ProcedureCall& call) { call.result.recordSets.push_back(makeRecordSet({})); };
        }
        registry.add(std::move(def));
    }
}

}  // namespace kves
