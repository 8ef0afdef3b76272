#include "ReferenceTables.h"

#include "RecordTables.h"

namespace kves {

using namespace kvp::db;

namespace {

ProcedureParam p(const char* name, FieldType type, int32_t size = 0) { return recordParam(name, type, size); }

const QStringList kBbId{QStringLiteral("BB"), QStringLiteral("ID")};

// A table of this family: written by dbo.<name>_W (or `writeName`) with `writeParams` (empty:
// as its columns), read by its key with dbo.<name>_R.
void addTable(ProcedureRegistry& registry, const TableDescription& table, std::vector<ProcedureParam> writeParams,
              const QString& writeName = {}) {
    const QString write = writeName.isEmpty() ? QStringLiteral("dbo.%1_W").arg(table.name) : writeName;
    addRecordTable(registry, table,
                   {{QStringLiteral("dbo.%1_R").arg(table.name), tpRead, {}}, {write, tpWrite, std::move(writeParams)}});
}

// ---- information-reference sets and generated values -------------------------------------

void addInformationReferences(ProcedureRegistry& registry) {
    addTable(registry, recordTable(QStringLiteral("IRS"), QStringLiteral("IRS"), {{"BB", ftInteger}, {"ID", ftInteger}}, kBbId),
             {});
    addTable(registry,
             recordTable(QStringLiteral("IRSI"), QStringLiteral("IRSI"),
                         {{"IRSBB", ftInteger}, {"IRSID", ftInteger}, {"ID", ftSmallint}, {"ORDR", ftSmallint},
                          {"SP", ftSmallint}, {"FQOTPSBB", ftInteger, true}, {"FQOTPSID", ftInteger, true},
                          {"SPOTBB", ftInteger, true}, {"SPOTID", ftInteger, true}, {"SPIDTBB", ftInteger, true},
                          {"SPIDTID", ftInteger, true}, {"INCNV", ftBoolean, true}, {"OLC", ftBoolean, true}},
                         {QStringLiteral("IRSBB"), QStringLiteral("IRSID"), QStringLiteral("ID")}),
             {p("IRSBB", ftInteger), p("IRSID", ftInteger), p("ID", ftInteger), p("ORDR", ftSmallint), p("SP", ftSmallint),
              p("FQOTPSBB", ftInteger), p("FQOTPSID", ftInteger), p("SPOTBB", ftInteger), p("SPOTID", ftInteger),
              p("SPIDTBB", ftInteger), p("SPIDTID", ftInteger), p("INCNV", ftBoolean), p("OLC", ftBoolean)});
    addTable(registry,
             recordTable(QStringLiteral("GVS"), QStringLiteral("GVS"),
                         {{"BB", ftInteger}, {"ID", ftInteger}, {"TBB", ftInteger, true}, {"TID", ftInteger, true},
                          {"OTBB", ftInteger}, {"OTID", ftInteger}, {"TA", ftSmallint}},
                         kBbId),
             {p("BB", ftInteger), p("ID", ftInteger), p("TBB", ftInteger), p("TID", ftLargeint), p("OTBB", ftInteger),
              p("OTID", ftInteger), p("TA", ftInteger)});
    addTable(registry,
             recordTable(QStringLiteral("GV"), QStringLiteral("GV"),
                         {{"BB", ftInteger}, {"ID", ftInteger}, {"IRSBB", ftInteger, true}, {"IRSID", ftInteger, true},
                          {"OIRSBB", ftInteger, true}, {"OIRSID", ftInteger, true}, {"FRMLTBB", ftInteger},
                          {"FRMLTID", ftInteger}, {"TYP", ftSmallint}, {"DEF", ftSmallint, true}, {"TBB", ftInteger, true},
                          {"TID", ftInteger, true}, {"DTYP", ftSmallint, true}, {"OLOTPBB", ftInteger, true},
                          {"OLOTPID", ftInteger, true}, {"OLOTBB", ftInteger, true}, {"OLOTID", ftInteger, true},
                          {"GVSBB", ftInteger, true}, {"GVSID", ftInteger, true}},
                         kBbId),
             {p("BB", ftInteger), p("ID", ftInteger), p("IRSBB", ftInteger), p("IRSID", ftInteger), p("OIRSBB", ftInteger),
              p("OIRSID", ftInteger), p("FRMLTBB", ftInteger), p("FRMLTID", ftLargeint), p("TYP", ftSmallint),
              p("DEF", ftSmallint), p("TBB", ftInteger), p("TID", ftLargeint), p("DTYP", ftSmallint),
              p("OLOTPBB", ftInteger), p("OLOTPID", ftInteger), p("OLOTBB", ftInteger), p("OLOTID", ftInteger),
              p("GVSBB", ftInteger), p("GVSID", ftLargeint)});
    addTable(registry,
             recordTable(QStringLiteral("GVFLT"), QStringLiteral("GVFLT"),
                         {{"ID", ftSmallint}, {"GVBB", ftInteger}, {"GVID", ftInteger}, {"FLTBB", ftInteger},
                          {"FLTID", ftInteger}, {"INCNV", ftBoolean, true}},
                         {QStringLiteral("GVBB"), QStringLiteral("GVID"), QStringLiteral("FLTBB"), QStringLiteral("FLTID")}),
             {p("ID", ftInteger), p("GVBB", ftInteger), p("GVID", ftInteger), p("FLTBB", ftInteger), p("FLTID", ftInteger),
              p("INCNV", ftBoolean)});
    addTable(registry,
             recordTable(QStringLiteral("GTA"), QStringLiteral("GTA"),
                         {{"GVSBB", ftInteger}, {"GVSID", ftInteger}, {"OTPOOTBB", ftInteger}, {"OTPOOTID", ftInteger},
                          {"OTPOOTPBB", ftInteger}, {"OTPOOTPID", ftInteger}, {"OTPOHOBB", ftInteger},
                          {"OTPOHOID", ftLargeint}, {"TA", ftSmallint, true}, {"POTPBB", ftInteger, true},
                          {"POTPID", ftInteger, true}, {"PRSST", ftSmallint, true}, {"OVRD", ftSmallint, true}},
                         {QStringLiteral("GVSBB"), QStringLiteral("GVSID"), QStringLiteral("OTPOOTBB"),
                          QStringLiteral("OTPOOTID"), QStringLiteral("OTPOOTPBB"), QStringLiteral("OTPOOTPID"),
                          QStringLiteral("OTPOHOBB"), QStringLiteral("OTPOHOID")}),
             {p("GVSBB", ftInteger), p("GVSID", ftInteger), p("OTPOOTBB", ftInteger), p("OTPOOTID", ftInteger),
              p("OTPOOTPBB", ftInteger), p("OTPOOTPID", ftInteger), p("OTPOHOBB", ftInteger), p("OTPOHOID", ftLargeint),
              p("TA", ftShortint), p("POTPBB", ftInteger), p("POTPID", ftInteger), p("PRSST", ftInteger),
              p("OVRD", ftInteger)});
}

// ---- filters, conditions, rule groups and rules -------------------------------------------

// A filter and a condition share their shape; the name columns are *_NAM_*, the parameters
// NAME_*.
void addFilterLike(ProcedureRegistry& registry, const QString& name) {
    addTable(registry,
             recordTable(name, name,
                         {{"BB", ftInteger}, {"ID", ftInteger}, {"NAM_BB", ftInteger}, {"NAM_ID", ftInteger},
                          {"DESC_BB", ftInteger, true}, {"DESC_ID", ftInteger, true}, {"HOBB", ftInteger},
                          {"HOID", ftLargeint}, {"OTBB", ftInteger}, {"OTID", ftInteger}, {"IRSBB", ftInteger, true},
                          {"IRSID", ftInteger, true}, {"RGBB", ftInteger, true}, {"RGID", ftInteger, true}},
                         kBbId, {{"NAM_BB", "NAME_BB"}, {"NAM_ID", "NAME_ID"}}),
             {p("BB", ftInteger), p("ID", ftInteger), p("NAME_BB", ftInteger), p("NAME_ID", ftInteger),
              p("DESC_BB", ftInteger), p("DESC_ID", ftInteger), p("HOBB", ftInteger), p("HOID", ftLargeint),
              p("OTBB", ftInteger), p("OTID", ftInteger), p("IRSBB", ftInteger), p("IRSID", ftInteger), p("RGBB", ftInteger),
              p("RGID", ftInteger)});
}

void addFilters(ProcedureRegistry& registry) {
    addFilterLike(registry, QStringLiteral("FLT"));
    addFilterLike(registry, QStringLiteral("CND"));
    addTable(registry,
             recordTable(QStringLiteral("RG"), QStringLiteral("RG"),
                         {{"BB", ftInteger}, {"ID", ftInteger}, {"HOBB", ftInteger}, {"HOID", ftLargeint},
                          {"ORDR", ftSmallint}, {"CND", ftSmallint}, {"PBB", ftInteger, true}, {"PID", ftInteger, true}},
                         kBbId),
             {p("BB", ftInteger), p("ID", ftInteger), p("HOBB", ftInteger), p("HOID", ftLargeint), p("ORDR", ftInteger),
              p("CND", ftInteger), p("PBB", ftInteger), p("PID", ftInteger)});
    addTable(registry,
             recordTable(QStringLiteral("RGR"), QStringLiteral("RGR"),
                         {{"BB", ftInteger},          {"ID", ftInteger},          {"PRGBB", ftInteger},
                          {"PRGID", ftInteger},       {"HOBB", ftInteger},        {"HOID", ftLargeint},
                          {"ORDR", ftSmallint},       {"PIRSIIRSBB", ftInteger},  {"PIRSIIRSID", ftInteger},
                          {"PIRSIID", ftSmallint},    {"OP", ftSmallint},         {"VTYP", ftSmallint},
                          {"VNUM", ftFloat, true},    {"VDAT", ftFloat, true},    {"VCHC", ftLargeint, true},
                          {"VTXT", ftWideString, true}, {"VTXTLANG", ftInteger, true}, {"VIRSIIRSBB", ftInteger, true},
                          {"VIRSIIRSID", ftInteger, true}, {"VIRSIID", ftSmallint, true}, {"VPARAMBB", ftInteger, true},
                          {"VPARAMID", ftInteger, true}, {"VPARAMFLTBB", ftInteger, true},
                          {"VPARAMFLTID", ftInteger, true}, {"VGVBB", ftInteger, true}, {"VGVID", ftInteger, true}},
                         kBbId),
             {p("BB", ftInteger),         p("ID", ftInteger),         p("PRGBB", ftInteger),      p("PRGID", ftInteger),
              p("HOBB", ftInteger),       p("HOID", ftLargeint),      p("ORDR", ftInteger),       p("PIRSIIRSBB", ftInteger),
              p("PIRSIIRSID", ftInteger), p("PIRSIID", ftInteger),    p("OP", ftInteger),         p("VTYP", ftSmallint),
              p("VNUM", ftFloat),         p("VDAT", ftFloat),         p("VCHC", ftLargeint),      p("VTXT", ftWideString),
              p("VTXTLANG", ftInteger),   p("VIRSIIRSBB", ftInteger), p("VIRSIIRSID", ftInteger), p("VIRSIID", ftInteger),
              p("VPARAMBB", ftInteger),   p("VPARAMID", ftInteger),   p("VPARAMFLTBB", ftInteger),
              p("VPARAMFLTID", ftInteger), p("VGVBB", ftInteger),     p("VGVID", ftInteger)});
    addTable(registry,
             recordTable(QStringLiteral("FLTPARAM"), QStringLiteral("PARAM"),
                         {{"BB", ftInteger}, {"ID", ftInteger}, {"FLTBB", ftInteger}, {"FLTID", ftInteger},
                          {"PARAMID", ftInteger}},
                         kBbId),
             {});
}

// ---- installed apps and app maps ----------------------------------------------------------

void addApps(ProcedureRegistry& registry) {
    const TableDescription apps = recordTable(
        QStringLiteral("IA"), QStringLiteral("IA"),
        {{"BB", ftInteger}, {"ID", ftLargeint}, {"AGUID", ftGuid, true}, {"AV", ftWideString, true, 50},
         {"AB", ftWideString, true, 50}, {"DAT", ftInteger}, {"TIM", ftInteger}, {"AFILE", ftBlob, true},
         {"AINFO", ftBlob, true}, {"HOBB", ftInteger}, {"HOID", ftLargeint}, {"OBB", ftInteger}, {"OID", ftLargeint},
         {"APPSRC", ftSmallint}},
        kBbId);
    std::vector<ProcedureDef> defs = recordProcedures(
        apps, {{QStringLiteral("dbo.IA_R"), tpRead, {}},
               {QStringLiteral("dbo.IA_W"), tpWrite,
                {p("BB", ftInteger), p("ID", ftLargeint), p("AGUID", ftGuid, 38), p("AV", ftWideString, 50),
                 p("AB", ftWideString, 50), p("DAT", ftInteger), p("TIM", ftInteger), p("AFILE", ftBlob),
                 p("AINFO", ftBlob), p("HOBB", ftInteger), p("HOID", ftLargeint), p("OBB", ftInteger),
                 p("OID", ftLargeint), p("APPSRC", ftSmallint)}}});
    defs[1] = runAfter(defs[1], noteStoreDateTime(defs[1], "DAT", "TIM"));
    addRecordTableWith(registry, apps, defs);

    addTable(registry,
             recordTable(QStringLiteral("OTAM"), QStringLiteral("OTAM"),
                         {{"BB", ftInteger}, {"ID", ftLargeint}, {"IABB", ftInteger}, {"IAID", ftLargeint},
                          {"FUID", ftGuid}, {"NOTBB", ftInteger}, {"NOTID", ftInteger}, {"MD", ftString, true, 1024}},
                         kBbId),
             {});
    addTable(registry,
             recordTable(QStringLiteral("OTPAM"), QStringLiteral("OTPAM"),
                         {{"BB", ftInteger}, {"ID", ftLargeint}, {"IABB", ftInteger}, {"IAID", ftLargeint},
                          {"FUID", ftGuid}, {"NOTPBB", ftInteger}, {"NOTPID", ftInteger}, {"OTFUID", ftGuid},
                          {"NOTBB", ftInteger}, {"NOTID", ftInteger}, {"MD", ftString, true, 1024}},
                         kBbId),
             {});
    addTable(registry,
             recordTable(QStringLiteral("OAM"), QStringLiteral("OAM"),
                         {{"BB", ftInteger}, {"ID", ftLargeint}, {"IABB", ftInteger}, {"IAID", ftLargeint},
                          {"FUID", ftGuid}, {"NOBB", ftInteger}, {"NOID", ftLargeint}},
                         kBbId),
             {});
    addTable(registry,
             recordTable(QStringLiteral("OTPTCAM"), QStringLiteral("OTPTCAM"),
                         {{"BB", ftInteger}, {"ID", ftLargeint}, {"IABB", ftInteger}, {"IAID", ftLargeint},
                          {"FUID", ftGuid}, {"NOTPTCOTPTBB", ftInteger}, {"NOTPTCOTPTID", ftInteger},
                          {"NOTPTCID", ftInteger}, {"OTPFUID", ftGuid}, {"NOTPBB", ftInteger}, {"NOTPID", ftInteger},
                          {"MD", ftString, true, 1024}},
                         kBbId),
             {});
    addTable(registry,
             recordTable(QStringLiteral("GAM"), QStringLiteral("GAM"),
                         {{"BB", ftInteger}, {"ID", ftLargeint}, {"FUID", ftGuid}, {"NBB", ftInteger}, {"NID", ftInteger},
                          {"TYP", ftSmallint}},
                         kBbId),
             {p("BB", ftInteger), p("ID", ftLargeint), p("FUID", ftGuid, 38), p("NBB", ftInteger), p("NID", ftLargeint),
              p("TYP", ftSmallint)});
}

// ---- commands and resource connectors -----------------------------------------------------

void addCommands(ProcedureRegistry& registry) {
    for (const char* name : {"AC", "LC"})
        addTable(registry,
                 recordTable(QString::fromLatin1(name), QString::fromLatin1(name),
                             {{"BB", ftInteger}, {"ID", ftInteger}, {"IRSBB", ftInteger}, {"IRSID", ftInteger}}, kBbId),
                 {p("BB", ftInteger), p("ID", ftLargeint), p("IRSBB", ftInteger), p("IRSID", ftLargeint)});
    addTable(registry,
             recordTable(QStringLiteral("ACD"), QStringLiteral("ACD"),
                         {{"ACBB", ftInteger}, {"ACID", ftInteger}, {"IRSBB", ftInteger}, {"IRSID", ftInteger},
                          {"IRSIID", ftSmallint}, {"GVBB", ftInteger, true}, {"GVID", ftInteger, true},
                          {"XT", ftSmallint}, {"XAO", ftSmallint, true}, {"TBB", ftInteger, true},
                          {"TID", ftLargeint, true}, {"IDTBB", ftInteger, true}, {"IDTID", ftInteger, true},
                          {"FE", ftBoolean, true}},
                         {QStringLiteral("ACBB"), QStringLiteral("ACID"), QStringLiteral("IRSBB"), QStringLiteral("IRSID"),
                          QStringLiteral("IRSIID")}),
             {p("ACBB", ftInteger), p("ACID", ftLargeint), p("IRSBB", ftInteger), p("IRSID", ftLargeint),
              p("IRSIID", ftLargeint), p("GVBB", ftInteger), p("GVID", ftLargeint), p("XT", ftSmallint),
              p("XAO", ftSmallint), p("TBB", ftInteger), p("TID", ftLargeint), p("IDTBB", ftInteger),
              p("IDTID", ftLargeint), p("FE", ftBoolean)});
    addTable(registry,
             recordTable(QStringLiteral("RC"), QStringLiteral("RC"),
                         {{"UID", ftGuid}, {"OTBB", ftInteger}, {"OTID", ftInteger}, {"OTPBB", ftInteger},
                          {"OTPID", ftInteger}, {"LOTPBB", ftInteger}, {"LOTPID", ftInteger}, {"HOBB", ftInteger},
                          {"HOID", ftLargeint}},
                         {QStringLiteral("UID")}),
             {p("UID", ftString, 50), p("OTBB", ftInteger), p("OTID", ftInteger), p("OTPBB", ftInteger),
              p("OTPID", ftInteger), p("LOTPBB", ftInteger), p("LOTPID", ftInteger), p("HOBB", ftInteger),
              p("HOID", ftLargeint)},
             QStringLiteral("dbo.SK_WRC"));
}

}  // namespace

void addReferenceTables(ProcedureRegistry& registry) {
    addInformationReferences(registry);
    addFilters(registry);
    addApps(registry);
    addCommands(registry);
}

}  // namespace kves
