// The record tables of objects, values, links, references, apps and commands, through a real
// session the way the client's records call them: every column written and read back, NULL
// against a value, 64-bit values and the failures of the write procedures.
#include "ProcedureTestSupport.h"
#include "SqliteValues.h"
#include "TestSession.h"

#include <QUuid>

using namespace kvp::db;
using kvtest::callProcedure;
using kvtest::dbErrorOf;
using kvtest::param;

namespace {

constexpr qint64 kBig = 5000000000LL;  // beyond 32 bits

struct Value {
    const char* param;
    FieldType type;
    QVariant value;
    const char* column;  // nullptr: context the table does not keep
};

struct RoundTrip {
    const char* write;
    const char* update;  // nullptr: the write procedure writes changed rows too
    std::vector<Value> values;
    const char* read;
    std::vector<const char*> readKeys;      // taken from `values`
    std::vector<Parameter> readExtra;       // read parameters the write does not take
    std::vector<const char*> nullable;      // written as NULL by the second write
    std::vector<const char*> newOnly = {};  // parameters of the write only
};

bool listed(const std::vector<const char*>& names, const char* name) {
    for (const char* n : names)
        if (qstrcmp(n, name) == 0) return true;
    return false;
}

QList<Parameter> writeParams(const RoundTrip& c, bool asUpdate) {
    QList<Parameter> params;
    for (const Value& v : c.values) {
        if (asUpdate && listed(c.newOnly, v.param)) continue;
        const bool null = asUpdate && listed(c.nullable, v.param);
        params << param(QString::fromLatin1(v.param), v.type, null ? QVariant() : v.value);
    }
    return params;
}

QList<Parameter> readParams(const RoundTrip& c) {
    QList<Parameter> params;
    for (const char* key : c.readKeys)
        for (const Value& v : c.values)
            if (qstrcmp(v.param, key) == 0) params << param(QString::fromLatin1(v.param), v.type, v.value);
    for (const Parameter& extra : c.readExtra) params << extra;
    return params;
}

QUuid fixedGuid(int n) { return QUuid(QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964%1}").arg(n, 2, 10, QLatin1Char('0'))); }

class RecordTablesTest : public kvtest::StoreTest {
protected:
    // Writes, reads back and compares every stored column; with `asUpdate` the nullable
    // columns are written as NULL through the update procedure.
    void writeAndCompare(kves::Session& session, const RoundTrip& c, bool asUpdate) {
        const QString write = QString::fromLatin1(asUpdate && c.update ? c.update : c.write);
        callProcedure(session, write, writeParams(c, asUpdate));
        const auto read = callProcedure(session, QString::fromLatin1(c.read), readParams(c));
        ASSERT_EQ(read.set().rows.size(), 1u) << c.read;
        for (const Value& v : c.values) {
            if (!v.column) continue;
            const bool null = asUpdate && listed(c.nullable, v.param);
            const QString expected = null ? QStringLiteral("NULL") : kvestest::valueText(v.value);
            EXPECT_EQ(kvestest::valueText(read.field(QString::fromLatin1(v.column))), expected) << c.write << " " << v.column;
        }
    }
};

std::vector<Value> objectValues() {
    return {{"MID", ftInteger, 1, nullptr},          {"AID", ftInteger, 2, nullptr},
            {"CHOBB", ftInteger, 7, nullptr},        {"CHOID", ftLargeint, kBig, nullptr},
            {"UOBB", ftInteger, -2, nullptr},        {"UOID", ftLargeint, qint64(-2), nullptr},
            {"EXBY", ftInteger, 1, nullptr},         {"OBB", ftInteger, 7, "O_BB"},
            {"OID", ftLargeint, kBig + 1, "O_ID"},   {"OTBB", ftInteger, 0, "O_OTBB"},
            {"OTID", ftInteger, 57, "O_OTID"},       {"HB", ftInteger, 7, "O_HB"},
            {"HOBB", ftInteger, 7, "O_HOBB"},        {"HOID", ftLargeint, kBig, "O_HOID"},
            {"APPBB", ftInteger, -1, nullptr},       {"APPID", ftLargeint, qint64(-1), nullptr},
            {"STAT", ftSmallint, 1, "O_STAT"},       {"LANG", ftInteger, 1031, "O_LANG"},
            {"SU", ftBoolean, false, nullptr}};
}

// Values of a table whose parameters are its columns without the prefix.
std::vector<Value> prefixed(const char* prefix, std::initializer_list<std::tuple<const char*, FieldType, QVariant>> list) {
    static std::vector<QByteArray> names;  // the column names outlive the cases
    std::vector<Value> values;
    for (const auto& [name, type, value] : list) {
        names.push_back(QByteArray(prefix) + '_' + name);
        values.push_back({name, type, value, nullptr});
    }
    for (size_t i = 0; i < values.size(); ++i) values[i].column = names[names.size() - values.size() + i].constData();
    return values;
}

std::vector<RoundTrip> roundTrips() {
    const QByteArray bytes("\x00\x01\xfe\xff", 4);
    std::vector<RoundTrip> cases;
    cases.push_back({"dbo.O_WN", "dbo.O_WU", objectValues(), "dbo.O_R",
                     {"MID", "AID", "CHOBB", "CHOID", "APPBB", "APPID", "UOBB", "UOID", "EXBY", "OBB", "OID", "OTBB", "OTID", "SU"},
                     {param(QStringLiteral("IS"), ftBoolean, false)}, {}});
    {
        auto values = prefixed("OP", {{"OBB", ftInteger, 7}, {"OID", ftLargeint, kBig + 1}, {"OTPBB", ftInteger, 0},
                                      {"OTPID", ftInteger, 12}, {"HB", ftInteger, 7}, {"HOBB", ftInteger, 7},
                                      {"HOID", ftLargeint, kBig}, {"STAT", ftSmallint, 1}, {"IG", ftBoolean, true},
                                      {"IO", ftBoolean, false}});
        values.insert(values.begin(), {{"OPBB", ftInteger, 7, "OP_BB"}, {"OPID", ftLargeint, kBig + 2, "OP_ID"}});
        cases.push_back({"dbo.OP_WN", "dbo.OP_WU", values, "dbo.OP_R", {"OPBB", "OPID"}, {}, {"IG", "IO"}});
    }
    {
        auto values = prefixed("OPV", {{"OPBB", ftInteger, 7}, {"OPID", ftLargeint, kBig + 2}, {"OTPBB", ftInteger, 0},
                                       {"OTPID", ftInteger, 12}, {"HOBB", ftInteger, 7}, {"HOID", ftLargeint, kBig},
                                       {"STAT", ftInteger, 1}, {"OBB", ftInteger, 7}, {"OID", ftLargeint, qint64(42)},
                                       {"VFLT", ftFloat, 2.5}, {"VDAT", ftFloat, 45000.25},
                                       {"VCHC", ftLargeint, (qint64(1) << 40) + 5}});
        values.push_back({"OPVDAT", ftInteger, 45000, "OPV_DAT"});
        values.push_back({"OPVTIM", ftInteger, 500000000, "OPV_TIM"});
        values.push_back({"FRC", ftBoolean, true, nullptr});
        cases.push_back({"dbo.OPV_WN", nullptr, values, "dbo.OPV_R", {"OPBB", "OPID", "OPVDAT", "OPVTIM"}, {},
                         {"VFLT", "VDAT", "VCHC"}});
    }
    cases.push_back({"dbo.VOTPV_W", nullptr,
                     prefixed("VOTPV", {{"VOTBB", ftInteger, 7}, {"VOTID", ftInteger, 3}, {"OTPBB", ftInteger, 0},
                                        {"OTPID", ftInteger, 9}, {"VFLT", ftFloat, 1.5}, {"VDAT", ftFloat, 44000.5}}),
                     "dbo.VOTPV_R", {"VOTBB", "VOTID", "OTPBB", "OTPID"}, {}, {}});
    cases.push_back({"dbo.OPVWF_WN", "dbo.OPVWF_WU",
                     prefixed("OPVWF", {{"OPVOPBB", ftInteger, 7}, {"OPVOPID", ftLargeint, kBig + 2},
                                        {"OPVDAT", ftInteger, 45000}, {"OPVTIM", ftInteger, 1}, {"STAT", ftSmallint, 1},
                                        {"SIZE", ftLargeint, 2 * kBig}, {"CTL", ftInteger, 12}, {"CTH", ftInteger, 30000000},
                                        {"LWTL", ftInteger, 13}, {"LWTH", ftInteger, 30000001},
                                        {"FNAM", ftWideString, QStringLiteral("Plan Zürich 'v2'.pdf")},
                                        {"FID", ftLargeint, kBig + 9}}),
                     "dbo.OPVWF_R", {"OPVOPBB", "OPVOPID", "OPVDAT", "OPVTIM"}, {},
                     {"SIZE", "CTL", "CTH", "LWTL", "LWTH", "FNAM", "FID"}});
    {
        auto values = prefixed("OPVOL", {{"OPVDAT", ftInteger, 45000}, {"OPVTIM", ftInteger, 1}, {"OBB", ftInteger, 7},
                                         {"OID", ftLargeint, kBig + 1}, {"LANG", ftInteger, 1031}, {"ORDR", ftSmallint, 2},
                                         {"DAT", ftInteger, 45001}, {"TIM", ftInteger, 7}});
        values.insert(values.begin(), {{"OPBB", ftInteger, 7, "OPVOL_OPVOPBB"}, {"OPID", ftLargeint, kBig + 2, "OPVOL_OPVOPID"}});
        values.push_back({"APPEND", ftSmallint, 1, nullptr});
        cases.push_back({"dbo.OPVOL_WN", "dbo.OPVOL_WU", values, "dbo.OPVOL_R",
                         {"OPBB", "OPID", "OPVDAT", "OPVTIM", "OBB", "OID", "LANG"}, {}, {"DAT", "TIM"}, {"APPEND"}});
    }
    {
        auto values = prefixed("OPVOTL", {{"OPVDAT", ftInteger, 45000}, {"OPVTIM", ftInteger, 1}, {"OTBB", ftInteger, 0},
                                          {"OTID", ftInteger, 57}});
        values.insert(values.begin(), {{"OPBB", ftInteger, 7, "OPVOTL_OPVOPBB"}, {"OPID", ftLargeint, kBig + 2, "OPVOTL_OPVOPID"}});
        cases.push_back({"dbo.OPVOTL_WN", nullptr, values, "dbo.OPVOTL_R",
                         {"OPBB", "OPID", "OPVDAT", "OPVTIM", "OTBB", "OTID"}, {}, {}});
    }
    {
        auto values = prefixed("OPVOTPL", {{"OPVDAT", ftInteger, 45000}, {"OPVTIM", ftInteger, 1}, {"OTPBB", ftInteger, 0},
                                           {"OTPID", ftInteger, 12}, {"ORDR", ftSmallint, 3}});  //X
        values.insert(values.begin(),
                      {{"OPBB", ftInteger, 7, "OPVOTPL_OPVOPBB"}, {"OPID", ftLargeint, kBig + 2, "OPVOTPL_OPVOPID"}});
        cases.push_back({"dbo.OPVOTPL_WN", "dbo.OPVOTPL_WU", values, "dbo.OPVOTPL_R",
                         {"OPBB", "OPID", "OPVDAT", "OPVTIM", "OTPBB", "OTPID"}, {}, {}});
    }
    cases.push_back({"dbo.IRS_W", nullptr, prefixed("IRS", {{"BB", ftInteger, 7}, {"ID", ftInteger, 11}}), "dbo.IRS_R",
                     {"BB", "ID"}, {}, {}});
    cases.push_back({"dbo.IRSI_W", nullptr,
                     prefixed("IRSI", {{"IRSBB", ftInteger, 7}, {"IRSID", ftInteger, 11}, {"ID", ftInteger, 2},
                                       {"ORDR", ftSmallint, 1}, {"SP", ftSmallint, 3}, {"FQOTPSBB", ftInteger, 7},
                                       {"FQOTPSID", ftInteger, 5}, {"SPOTBB", ftInteger, 0}, {"SPOTID", ftInteger, 57},
                                       {"SPIDTBB", ftInteger, 7}, {"SPIDTID", ftInteger, 99}, {"INCNV", ftBoolean, true},
                                       {"OLC", ftBoolean, false}}),
                     "dbo.IRSI_R", {"IRSBB", "IRSID", "ID"}, {},
                     {"FQOTPSBB", "FQOTPSID", "SPOTBB", "SPOTID", "SPIDTBB", "SPIDTID", "INCNV", "OLC"}});
    cases.push_back({"dbo.GVS_W", nullptr,
                     prefixed("GVS", {{"BB", ftInteger, 7}, {"ID", ftInteger, 12}, {"TBB", ftInteger, 7},
                                      {"TID", ftLargeint, qint64(100)}, {"OTBB", ftInteger, 0}, {"OTID", ftInteger, 57},
                                      {"TA", ftInteger, 2}}),
                     "dbo.GVS_R", {"BB", "ID"}, {}, {"TBB", "TID"}});
    cases.push_back({"dbo.GV_W", nullptr,
                     prefixed("GV", {{"BB", ftInteger, 7},        {"ID", ftInteger, 13},      {"IRSBB", ftInteger, 7},
                                     {"IRSID", ftInteger, 11},    {"OIRSBB", ftInteger, 7},   {"OIRSID", ftInteger, 14},
                                     {"FRMLTBB", ftInteger, 7},   {"FRMLTID", ftLargeint, qint64(15)},
                                     {"TYP", ftSmallint, 1},      {"DEF", ftSmallint, 0},     {"TBB", ftInteger, 7},
                                     {"TID", ftLargeint, qint64(16)}, {"DTYP", ftSmallint, 2}, {"OLOTPBB", ftInteger, 7},
                                     {"OLOTPID", ftInteger, 17},  {"OLOTBB", ftInteger, 0},   {"OLOTID", ftInteger, 57},
                                     {"GVSBB", ftInteger, 7},     {"GVSID", ftLargeint, qint64(12)}}),
                     "dbo.GV_R", {"BB", "ID"}, {},
                     {"IRSBB", "IRSID", "OIRSBB", "OIRSID", "DEF", "TBB", "TID", "DTYP", "OLOTPBB", "OLOTPID", "OLOTBB",
                      "OLOTID", "GVSBB", "GVSID"}});
    cases.push_back({"dbo.GVFLT_W", nullptr,
                     prefixed("GVFLT", {{"ID", ftInteger, -1}, {"GVBB", ftInteger, 7}, {"GVID", ftInteger, 13},
                                        {"FLTBB", ftInteger, 7}, {"FLTID", ftInteger, 18}, {"INCNV", ftBoolean, true}}),
                     "dbo.GVFLT_R", {"GVBB", "GVID", "FLTBB", "FLTID"}, {}, {"INCNV"}});
    cases.push_back({"dbo.GTA_W", nullptr,
                     prefixed("GTA", {{"GVSBB", ftInteger, 7}, {"GVSID", ftInteger, 12}, {"OTPOOTBB", ftInteger, 0},
                                      {"OTPOOTID", ftInteger, 57}, {"OTPOOTPBB", ftInteger, 0}, {"OTPOOTPID", ftInteger, 12},
                                      {"OTPOHOBB", ftInteger, 7}, {"OTPOHOID", ftLargeint, kBig}, {"TA", ftShortint, 1},
                                      {"POTPBB", ftInteger, -1}, {"POTPID", ftInteger, -1}, {"PRSST", ftInteger, 0},
                                      {"OVRD", ftInteger, 1}}),
                     "dbo.GTA_R",
                     {"GVSBB", "GVSID", "OTPOOTBB", "OTPOOTID", "OTPOOTPBB", "OTPOOTPID", "OTPOHOBB", "OTPOHOID"}, {},
                     {"TA", "POTPBB", "POTPID", "PRSST", "OVRD"}});
    for (const char* filter : {"FLT", "CND"}) {
        auto values = prefixed(filter, {{"BB", ftInteger, 7}, {"ID", ftInteger, 19}, {"DESC_BB", ftInteger, 7},
                                        {"DESC_ID", ftInteger, 21}, {"HOBB", ftInteger, 7}, {"HOID", ftLargeint, kBig},
                                        {"OTBB", ftInteger, 0}, {"OTID", ftInteger, 57}, {"IRSBB", ftInteger, 7},
                                        {"IRSID", ftInteger, 11}, {"RGBB", ftInteger, 7}, {"RGID", ftInteger, 22}});
        const bool isFilter = qstrcmp(filter, "FLT") == 0;
        values.push_back({"NAME_BB", ftInteger, 7, isFilter ? "FLT_NAM_BB" : "CND_NAM_BB"});
        values.push_back({"NAME_ID", ftInteger, 20, isFilter ? "FLT_NAM_ID" : "CND_NAM_ID"});
        cases.push_back({isFilter ? "dbo.FLT_W" : "dbo.CND_W", nullptr, values, isFilter ? "dbo.FLT_R" : "dbo.CND_R",
                         {"BB", "ID"}, {}, {"DESC_BB", "DESC_ID", "IRSBB", "IRSID", "RGBB", "RGID"}});
    }
    cases.push_back({"dbo.RG_W", nullptr,
                     prefixed("RG", {{"BB", ftInteger, 7}, {"ID", ftInteger, 22}, {"HOBB", ftInteger, 7},
                                     {"HOID", ftLargeint, kBig}, {"ORDR", ftInteger, 1}, {"CND", ftInteger, 2},
                                     {"PBB", ftInteger, 7}, {"PID", ftInteger, 23}}),
                     "dbo.RG_R", {"BB", "ID"}, {}, {"PBB", "PID"}});
    cases.push_back(
        {"dbo.RGR_W", nullptr,
         prefixed("RGR", {{"BB", ftInteger, 7},          {"ID", ftInteger, 24},           {"PRGBB", ftInteger, 7},
                          {"PRGID", ftInteger, 22},      {"HOBB", ftInteger, 7},          {"HOID", ftLargeint, kBig},
                          {"ORDR", ftInteger, 1},        {"PIRSIIRSBB", ftInteger, 7},    {"PIRSIIRSID", ftInteger, 11},
                          {"PIRSIID", ftInteger, 2},     {"OP", ftInteger, 4},            {"VTYP", ftSmallint, 1},
                          {"VNUM", ftFloat, 2.5},        {"VDAT", ftFloat, 45000.5},      {"VCHC", ftLargeint, kBig + 11},
                          {"VTXT", ftWideString, QStringLiteral("Grüße 'Ω'")}, {"VTXTLANG", ftInteger, 1031},
                          {"VIRSIIRSBB", ftInteger, 7},  {"VIRSIIRSID", ftInteger, 11},   {"VIRSIID", ftInteger, 3},
                          {"VPARAMBB", ftInteger, 7},    {"VPARAMID", ftInteger, 25},     {"VPARAMFLTBB", ftInteger, -1},
                          {"VPARAMFLTID", ftInteger, 19}, {"VGVBB", ftInteger, 7},        {"VGVID", ftInteger, 13}}),
         "dbo.RGR_R", {"BB", "ID"}, {},
         {"VNUM", "VDAT", "VCHC", "VTXT", "VTXTLANG", "VIRSIIRSBB", "VIRSIIRSID", "VIRSIID", "VPARAMBB", "VPARAMID",
          "VPARAMFLTBB", "VPARAMFLTID", "VGVBB", "VGVID"}});
    cases.push_back({"dbo.FLTPARAM_W", nullptr,
                     prefixed("PARAM", {{"BB", ftInteger, 7}, {"ID", ftInteger, 25}, {"FLTBB", ftInteger, 7},
                                        {"FLTID", ftInteger, 19}, {"PARAMID", ftInteger, 1}}),
                     "dbo.FLTPARAM_R", {"BB", "ID"}, {}, {}});
    cases.push_back({"dbo.IA_W", nullptr,
                     prefixed("IA", {{"BB", ftInteger, 7},           {"ID", ftLargeint, kBig + 3},
                                     {"AGUID", ftGuid, fixedGuid(1)}, {"AV", ftString, QStringLiteral("2.7.0")},
                                     {"AB", ftString, QStringLiteral("85405")}, {"DAT", ftInteger, 45000},
                                     {"TIM", ftInteger, 5},          {"AFILE", ftBlob, bytes},
                                     {"AINFO", ftBlob, QByteArray("<info/>")}, {"HOBB", ftInteger, 7},
                                     {"HOID", ftLargeint, kBig},     {"OBB", ftInteger, 7},
                                     {"OID", ftLargeint, kBig + 4},  {"APPSRC", ftSmallint, 1}}),
                     "dbo.IA_R", {"BB", "ID"}, {}, {"AGUID", "AV", "AB", "AFILE", "AINFO"}});
    cases.push_back({"dbo.OTAM_W", nullptr,
                     prefixed("OTAM", {{"BB", ftInteger, 7}, {"ID", ftLargeint, kBig + 5}, {"IABB", ftInteger, 7},
                                       {"IAID", ftLargeint, kBig + 3}, {"FUID", ftGuid, fixedGuid(2)},
                                       {"NOTBB", ftInteger, 0}, {"NOTID", ftInteger, 57},
                                       {"MD", ftString, QStringLiteral("use=1")}}),
                     "dbo.OTAM_R", {"BB", "ID"}, {}, {"MD"}});
    cases.push_back({"dbo.OTPAM_W", nullptr,
                     prefixed("OTPAM", {{"BB", ftInteger, 7}, {"ID", ftLargeint, kBig + 6}, {"IABB", ftInteger, 7},
                                        {"IAID", ftLargeint, kBig + 3}, {"FUID", ftGuid, fixedGuid(3)},
                                        {"NOTPBB", ftInteger, 0}, {"NOTPID", ftInteger, 12}, {"OTFUID", ftGuid, fixedGuid(2)},
                                        {"NOTBB", ftInteger, 0}, {"NOTID", ftInteger, 57},
                                        {"MD", ftString, QStringLiteral("use=2")}}),
                     "dbo.OTPAM_R", {"BB", "ID"}, {}, {"MD"}});
    cases.push_back({"dbo.OAM_W", nullptr,
                     prefixed("OAM", {{"BB", ftInteger, 7}, {"ID", ftLargeint, kBig + 7}, {"IABB", ftInteger, 7},
                                      {"IAID", ftLargeint, kBig + 3}, {"FUID", ftGuid, fixedGuid(4)}, {"NOBB", ftInteger, 7},
                                      {"NOID", ftLargeint, kBig + 1}}),
                     "dbo.OAM_R", {"BB", "ID"}, {}, {}});
    cases.push_back({"dbo.OTPTCAM_W", nullptr,
                     prefixed("OTPTCAM", {{"BB", ftInteger, 7}, {"ID", ftLargeint, kBig + 8}, {"IABB", ftInteger, 7},
                                          {"IAID", ftLargeint, kBig + 3}, {"FUID", ftGuid, fixedGuid(5)},
                                          {"NOTPTCOTPTBB", ftInteger, 0}, {"NOTPTCOTPTID", ftInteger, 30},
                                          {"NOTPTCID", ftInteger, 4}, {"OTPFUID", ftGuid, fixedGuid(3)},
                                          {"NOTPBB", ftInteger, 0}, {"NOTPID", ftInteger, 12},
                                          {"MD", ftString, QStringLiteral("use=3")}}),
                     "dbo.OTPTCAM_R", {"BB", "ID"}, {}, {"MD"}});
    cases.push_back({"dbo.GAM_W", nullptr,
                     prefixed("GAM", {{"BB", ftInteger, 7}, {"ID", ftLargeint, kBig + 9}, {"FUID", ftGuid, fixedGuid(6)},
                                      {"NBB", ftInteger, 7}, {"NID", ftLargeint, qint64(66)}, {"TYP", ftSmallint, 3}}),
                     "dbo.GAM_R", {"BB", "ID"}, {}, {}});
    for (const char* command : {"AC", "LC"})
        cases.push_back({qstrcmp(command, "AC") == 0 ? "dbo.AC_W" : "dbo.LC_W", nullptr,
                         prefixed(command, {{"BB", ftInteger, 7}, {"ID", ftLargeint, qint64(21)}, {"IRSBB", ftInteger, 7},
                                            {"IRSID", ftLargeint, qint64(11)}}),
                         qstrcmp(command, "AC") == 0 ? "dbo.AC_R" : "dbo.LC_R", {"BB", "ID"}, {}, {}});
    cases.push_back({"dbo.ACD_W", nullptr,
                     prefixed("ACD", {{"ACBB", ftInteger, 7}, {"ACID", ftLargeint, qint64(21)}, {"IRSBB", ftInteger, 7},
                                      {"IRSID", ftLargeint, qint64(11)}, {"IRSIID", ftLargeint, qint64(2)},
                                      {"GVBB", ftInteger, 7}, {"GVID", ftLargeint, qint64(13)}, {"XT", ftSmallint, 0},
                                      {"XAO", ftSmallint, 1}, {"TBB", ftInteger, 7}, {"TID", ftLargeint, kBig + 10},
                                      {"IDTBB", ftInteger, 7}, {"IDTID", ftLargeint, qint64(33)}, {"FE", ftBoolean, true}}),
                     "dbo.ACD_R", {"ACBB", "ACID", "IRSBB", "IRSID", "IRSIID"}, {},
                     {"GVBB", "GVID", "XAO", "TBB", "TID", "IDTBB", "IDTID", "FE"}});
    cases.push_back({"dbo.SK_WRC", nullptr,
                     prefixed("RC", {{"UID", ftString, kves::guidText(fixedGuid(7))}, {"OTBB", ftInteger, 0},
                                     {"OTID", ftInteger, 57}, {"OTPBB", ftInteger, 0}, {"OTPID", ftInteger, 12},
                                     {"LOTPBB", ftInteger, 0}, {"LOTPID", ftInteger, 13}, {"HOBB", ftInteger, 7},
                                     {"HOID", ftLargeint, kBig}}),
                     "dbo.RC_R", {"UID"}, {}, {}});
    return cases;
}

TEST_F(RecordTablesTest, EveryTableRoundTripsEveryColumnAndNullAgainstAValue) {
    auto session = openAdmin();
    for (const RoundTrip& c : roundTrips()) {
        SCOPED_TRACE(c.write);
        writeAndCompare(*session, c, false);
        if (!c.nullable.empty()) writeAndCompare(*session, c, true);
    }
}

}  // namespace
