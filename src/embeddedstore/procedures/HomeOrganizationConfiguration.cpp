#include "HomeOrganizationConfiguration.h"

#include "ProcedureHelpers.h"
#include "RecordTables.h"

namespace kves {

using namespace kvp::db;

namespace {

const QString kConfiguration = QStringLiteral(
    "SELECT HOCFG_HOBB, HOCFG_HOID, HOCFG_RFINV, HOCFG_RFGAP, HOCFG_RFSKP, HOCFG_BGINV FROM HOCFG "
    "WHERE HOCFG_HOBB = ?1 AND HOCFG_HOID = ?2");

void getConfiguration(ProcedureCall& call) {
    static const QList<FieldDef> fields = {
        {QStringLiteral("HOBB"), ftInteger, 0},  {QStringLiteral("HOID"), ftLargeint, 0},
        {QStringLiteral("RFINV"), ftInteger, 0}, {QStringLiteral("RFGAP"), ftInteger, 0},
        {QStringLiteral("RFSKP"), ftInteger, 0}, {QStringLiteral("BGINV"), ftInteger, 0}};
    call.result.recordSets.push_back(queryTyped(call.session, kConfiguration, {call.arg(0), call.arg(1)}, fields));
}

}  // namespace

void addHomeOrganizationConfiguration(ProcedureRegistry& registry) {
    addRecordTable(registry,
                   recordTable(QStringLiteral("HOCFG"), QStringLiteral("HOCFG"),
                               {{"HOBB", ftInteger}, {"HOID", ftLargeint}, {"RFINV", ftInteger, true},
                                {"RFGAP", ftInteger, true}, {"RFSKP", ftInteger, true}, {"BGINV", ftInteger, true}},
                               {QStringLiteral("HOBB"), QStringLiteral("HOID")}),
                   {{QStringLiteral("dbo.HOCFG_R"), tpRead, {}}, {QStringLiteral("dbo.HOCFG_W"), tpWrite, {}}});
    registry.add(ProcedureDef{QStringLiteral("dbo.LKMV_GHOCFG"),
                              {inParam(QStringLiteral("HOBB"), ftInteger), inParam(QStringLiteral("HOID"), ftLargeint)},
                              getConfiguration});
}

}  // namespace kves
