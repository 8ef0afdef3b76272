#pragma once
// What the definitions ask of the store besides their own rows: a definition data set
// narrowed to the rows of one key for one step, its own filter and position given back
// afterwards (so that a lookup in the middle of a walk over the rows does not move the walk),
// and whether stored values use a definition.

#include "MSK_MeshvaultDatasets.h"
#include "MSK_RecordMachinery.h"

#include <QString>
#include <functional>

// "<prefix>_BB = <bb> AND <prefix>_ID = <id>" with the key columns named as given.
QString KeyFilter(const QString& ABBColumn, int32_t ABB, const QString& AIDColumn, int32_t AID);

// Runs AStep on ADataSet filtered by AFilter and placed on its first row (AStep learns whether
// there is one); the data set's state comes back afterwards, also when AStep raises.
int32_t WithFilteredDataSet(TskMeshvaultADOStoredProc& ADataSet, const QString& AFilter,
                            const std::function<int32_t(bool AHasRow)>& AStep);

// Runs AProcedure with AParameters and the in-out Boolean AFlagName (sent as false) on the
// calling thread's session and answers it. Raises what the call raises.
bool StoredInUse(TskMeshvaultConnection* AMeshvaultConnection, const QString& AProcedure,
                 const TdbParameterList& AParameters, const QString& AFlagName = QStringLiteral("InUse"));
