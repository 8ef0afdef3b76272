#include "MSK_DefinitionQueries.h"

QString KeyFilter(const QString& ABBColumn, int32_t ABB, const QString& AIDColumn, int32_t AID)
{
    return QStringLiteral("%1 = %2 AND %3 = %4").arg(ABBColumn).arg(ABB).arg(AIDColumn).arg(AID);
}

int32_t WithFilteredDataSet(TskMeshvaultADOStoredProc& ADataSet, const QString& AFilter,
                            const std::function<int32_t(bool AHasRow)>& AStep)
{
    ADataSet.StoreState();
    int32_t result = 1;
    try {
        kvp::db::Dataset& rows = ADataSet.Dataset();
        rows.setFilter(AFilter);
        rows.setFiltered(true);
        rows.first();
        result = AStep(!rows.eof());
    } catch (...) {
        ADataSet.RestoreState();
        throw;
    }
    ADataSet.RestoreState();
    return result;
}

bool StoredInUse(TskMeshvaultConnection* AMeshvaultConnection, const QString& AProcedure,
                 const TdbParameterList& AParameters, const QString& AFlagName)
{
    std::unique_ptr<TskMeshvaultADOStoredProc> procedure = PreparedProcedure(AMeshvaultConnection, AProcedure, AParameters);
    procedure->CreateParameter(AFlagName, kvp::db::ftBoolean, kvp::db::pdInputOutput, 0, false);
    procedure->ExecProc();
    return procedure->ParamByName(AFlagName).value.toBool();
}
