#pragma once
// An object's history and capacities: the date-times at which its values (and the links behind
// its visible reverse links) changed, opened in the caller's data set, and the object types its
// included object is included as, as far as the user may view their instances.

#include "MLK_Globals.h"

#include <QString>
#include <cstdint>

class TlkMeshvaultObject;
class TskMeshvaultADODataset;

// The forward link properties behind the object's own reverse links that the user may view with
// their history: Birthbase and Identifier of each, every number followed by ";".
QString GetReverseLinkOTPKeys(TlkMeshvaultObject& AObject);
// Opens ADataset on dbo.LKMV_O_CHNG_DATTIM: the connection's code when not connected; without a
// data set the message "No DataSet supplied" and 1; an exception's code (site "GPVDTH").
int32_t GetPropertyValuesDateTimeHistory(TlkMeshvaultObject& AObject, TskMeshvaultADODataset* ADataset);
// AKeys emptied; 1 without included object; 12 logged out; the viewable types of dbo.LKMV_GOTWIHSIO
// for the included object, each once (site "GOTWIHSIO" for an exception).
int32_t GetObjectCapacitiesHavingInstances(TlkMeshvaultObject& AObject, TlkMeshvaultObjectTypeKeys& AKeys);
int32_t ReadObjectCapacitiesHavingInstances(TlkMeshvaultObject& AObject, TlkMeshvaultObjectTypeKeys& AKeys);
