#pragma once
// XML form of a dataset's result sets, used to keep datasets in local cache files:
//   <dataset version="1" current="0">
//     <recordset>
//       <field name="OTID" type="ftInteger" size="0"/> ...
//       <row><v>12</v><v null="1"/> ...</row> ...
//     </recordset> ...
//   </dataset>
// Values are written exactly (floating point in shortest round-trip form, binary in base64,
// text that XML cannot carry as UTF-16 in base64), so reading gives back equal values.
#include "DbTypes.h"

#include <QIODevice>

namespace kvp::db {

void writeRecordSetsXml(QIODevice& device, const std::vector<RecordSetPtr>& recordSets, int current);
// Throws FormatError for malformed or unknown content.
std::vector<RecordSetPtr> readRecordSetsXml(QIODevice& device, int& current);

}  // namespace kvp::db
