#include "KD_UserNameFilter.h"

#include "MLK_Meshvault.h"

#include "MSK_MeshvaultADOConnection.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"

namespace kd {

namespace {

constexpr TskObjectTypeKey PersonType{0, 0, 1};
constexpr TskObjectTypePropertyKey UserNameProperty{0, 13};
constexpr int32_t EqualityOperator = 8;
// A filter this stand-in cannot answer.
constexpr int32_t FilterNotAnswered = 53202;

// The persons whose current user-name text is the parameter @N (compared as the store
// compares texts: case-insensitive).
const QString PersonsNamed = QStringLiteral(
    "SELECT DISTINCT p.OP_OBB AS BB, p.OP_OID AS ID FROM OP p"
    " JOIN OPV v ON v.OPV_OPBB = p.OP_BB AND v.OPV_OPID = p.OP_ID"
    " JOIN OPVTT t ON t.OPVTT_OPVOPBB = v.OPV_OPBB AND t.OPVTT_OPVOPID = v.OPV_OPID"
    " AND t.OPVTT_OPVDAT = v.OPV_DAT AND t.OPVTT_OPVTIM = v.OPV_TIM"
    " JOIN OPVST s ON s.OPVST_ID = t.OPVTT_STID"
    " WHERE p.OP_OTPBB = 0 AND p.OP_OTPID = 13 AND s.OPVST_TXT = @N"
    " AND NOT EXISTS (SELECT 1 FROM OPV n WHERE n.OPV_OPBB = v.OPV_OPBB AND n.OPV_OPID = v.OPV_OPID"
    " AND (n.OPV_DAT > v.OPV_DAT OR (n.OPV_DAT = v.OPV_DAT AND n.OPV_TIM > v.OPV_TIM)))");

bool IsUserNameQuestion(const TlkInternalFilter& AFilter)
{
    return AFilter.ObjectType.Birthbase == PersonType.Birthbase &&
           AFilter.ObjectType.Identifier == PersonType.Identifier &&
           AFilter.Rule.Property.Birthbase == UserNameProperty.Birthbase &&
           AFilter.Rule.Property.Identifier == UserNameProperty.Identifier &&
           (AFilter.Rule.Operator == 0 || AFilter.Rule.Operator == EqualityOperator) &&
           AFilter.Rule.ValueText.has_value();
}

}  // namespace

int32_t TkdUserNameFilter::Execute(const TlkInternalFilter& AFilter, TskMeshvaultADODataset& ADataset,
                                   QList<uint8_t>& AColumnKinds, QStringList& AMessages)
{
    if (!IsUserNameQuestion(AFilter)) {
        AMessages << QStringLiteral("Only the persons holding a user name can be asked for");
        return FilterNotAnswered;
    }
    kvp::db::Connection* connection = FMeshvault.Connection()->GetADOConnection();
    TskMeshvaultADODataset holders(connection);
    holders.Command().setCommandType(kvp::db::cmdText);
    holders.Command().setCommandText(PersonsNamed);
    holders.CreateParameter(QStringLiteral("N"), kvp::db::ftWideString, kvp::db::pdInput, 450, *AFilter.Rule.ValueText);
    holders.Open();
    // The keys are our own numbers, so the result text holds no outside input.
    QStringList selects;
    kvp::db::Dataset& rows = holders.Dataset();
    for (rows.first(); !rows.eof(); rows.next()) {
        const TskObjectKey key = TskObjectKey::Create(rows.fieldByName(QStringLiteral("BB")).asInteger(),
                                                      rows.fieldByName(QStringLiteral("ID")).asLargeInt());
        selects << QStringLiteral("SELECT N'%1' AS [KEY]").arg(QString(OKeyToMeshvaultOKey(key)));
    }
    if (selects.isEmpty())
        selects << QStringLiteral("SELECT [KEY] FROM (SELECT N'' AS [KEY]) x WHERE [KEY] <> N''");
    ADataset.SetConnection(connection);
    ADataset.Command().setCommandType(kvp::db::cmdText);
    ADataset.Command().setCommandText(selects.join(QStringLiteral(" UNION ALL ")));
    ADataset.Open();
    AColumnKinds = {FilterColumnKey};
    return 1;
}

}  // namespace kd
