// An object's events: the properties the queries see (the included object's too) and the codes
// of GetEvents before anything runs.
#include "MeshvaultObjectTestSupport.h"

#include "MLK_FormatSettings.h"
#include "MLK_ObjectEventsSQL.h"

#include "MSK_MeshvaultDatasets.h"

namespace kvtest {
namespace {

class ObjectEventsTest : public MeshvaultObjectTest {};

TEST_F(ObjectEventsTest, ThePropertiesByIndexIncludeTheIncludedObjects)
{
    TlkMeshvaultObject object(&Session(), {0, 0, OwnerType});
    ASSERT_NE(object.IncludedObject(), nullptr);
    QList<uint8_t> kinds;
    QList<int32_t> typeProperties;
    for (const TlkEventProperty& property : EventPropertiesOf(object)) {
        kinds << property.Kind;
        typeProperties << property.TypePropertyKey.Identifier;
    }
    EXPECT_EQ(kinds, (QList<uint8_t>{KindNumber, KindChoice, KindLink, KindChoice, KindNumber, KindChoice}));
    EXPECT_EQ(typeProperties, (QList<int32_t>{5001, 5002, 5003, 5004, 5101, 5102}));
}

TEST_F(ObjectEventsTest, AMissingDataSetOrNoPropertyEventsGive53224)
{
    TlkMeshvaultObject object(&Session(), {0, 0, PlainType});
    TlkFormatSettings settings;
    TskMeshvaultADODataset properties;
    TskMeshvaultADODataset links;
    EXPECT_EQ(GetEvents(object, &properties, nullptr, settings), 53224);
    EXPECT_EQ(GetEvents(object, nullptr, &links, settings), 53224);
    EXPECT_FALSE(properties.Active());
    EXPECT_FALSE(links.Active());
    EXPECT_EQ(GetEvents(object, &properties, &links, settings), 53224) << "system-class properties have no events";
    EXPECT_FALSE(properties.Active());
}

}  // namespace
}  // namespace kvtest
