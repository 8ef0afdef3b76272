// The file value source: one snapshot per source, no snapshot through Assign, and a move that
// needs both a source and a target.
#include "ObjectTestSupport.h"

#include "MSK_ObjectPropertyValueWindowsFile.h"
#include "MSK_WindowsFileValueSource.h"

namespace kvtest {
namespace {

constexpr int32_t SourceType = 55;
constexpr int32_t SourceProperty = 551;

class WindowsFileValueSourceTest : public ObjectTest {
protected:
    void SetUp() override
    {
        ObjectTest::SetUp();
        StoreObjectType(SourceType, 0);
        StoreProperty(SourceProperty, SourceType, 5, 0);
        FConnection = Model().MeshvaultConnection();
    }
    static TskObjectPropertyValueWindowsFile* File(TskObject& AObject)
    {
        return AObject.Properties()->ItemsByTypeKey(P(SourceProperty))->PropertyValue()->WindowsFile();
    }
    TskMeshvaultConnection* FConnection = nullptr;
};

TEST_F(WindowsFileValueSourceTest, OneSnapshotPerSourceAndNoneThroughAssign)
{
    auto object = NewObject(SourceType);
    TskWindowsFileValueSource source(FConnection);
    EXPECT_FALSE(source.IsAvailable());
    source.SetSource(File(*object));
    EXPECT_TRUE(source.IsAvailable());
    ASSERT_TRUE(source.HasSnapshot());
    // The object changes; setting the same source again keeps the first snapshot.
    ASSERT_EQ(File(*object)->SetFileStub(QString()), 1);
    source.SetSource(File(*object));
    source.ResetSource();
    EXPECT_EQ(File(*object)->STAT, -1);

    TskWindowsFileValueSource copy(FConnection);
    copy.Assign(&source);
    EXPECT_EQ(copy.Source(), source.Source());
    EXPECT_FALSE(copy.HasSnapshot());
    ASSERT_EQ(File(*object)->SetFileStub(QString()), 1);
    copy.ResetSource();
    EXPECT_EQ(File(*object)->STAT, 3);
    copy.Assign(nullptr);
    EXPECT_TRUE(copy.IsAvailable());
}

TEST_F(WindowsFileValueSourceTest, AMoveNeedsASourceAndATarget)
{
    auto object = NewObject(SourceType);
    TskWindowsFileValueSource source(FConnection);
    EXPECT_EQ(source.MoveBinaryFileTo(File(*object)), 1);
    source.SetSource(File(*object));
    EXPECT_EQ(source.MoveBinaryFileTo(nullptr), 1);
    EXPECT_NE(object->RecordState(), drsDelete);
    // A source that is not in sync refuses the move and its object stays unmarked.
    auto target = NewObject(SourceType);
    EXPECT_EQ(source.MoveBinaryFileTo(File(*target)), 162);
    EXPECT_NE(object->RecordState(), drsDelete);
    source.Clear();
    EXPECT_FALSE(source.IsAvailable());
    EXPECT_FALSE(source.HasSnapshot());
    EXPECT_TRUE(source.FileName().isEmpty());
}

}  // namespace
}  // namespace kvtest
