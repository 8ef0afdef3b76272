// The file object on the embedded store: file types and representations of its object type,
// the representations a new source clears, the file serving an action, check-out states.
#include "DataObjectTestSupport.h"

#include "MLK_FileDataObject.h"

#include "MSK_ObjectProperty.h"
#include "MSK_ObjectType.h"
#include "MSK_ObjectTypeProperty.h"
#include "MSK_PropertyTypes.h"
#include "MSK_PropertyValue.h"

namespace kvtest {
namespace {

const TskObjectKey FileKey = TskObjectKey::Create(7, 650);
const TskObjectKey Untyped = TskObjectKey::Create(7, 651);
constexpr int32_t FileTypeProperty = 900, RepresentationsProperty = 901, Representation5 = 905, Representation6 = 906;

// Rules of one property and kind that hold.
class RulesDouble : public IlkFileActionRules {
public:
    bool RulesHold(const TskObject&, const TskObjectTypePropertyKey& AProperty, uint8_t AKind) override
    {
        return AProperty.Identifier == HoldingProperty && AKind == HoldingKind;
    }
    int32_t HoldingProperty = -1;
    uint8_t HoldingKind = 0;
};

class FileTest : public DataObjectTest {
protected:
    void SetUp() override
    {
        DataObjectTest::SetUp();
        StoreBuiltInType(10, {{195, 0}, {221, 5}, {244, 3}});
        StoreNamedProperty(FileTypeProperty, 3, 31, "__FILE_TYPE");
        StoreChoice(FileTypeProperty, 1, 0, "Document");
        StoreNamedProperty(RepresentationsProperty, 3, 31, "__FILE_TYPE_1_REPRESENTATIONS");
        StoreChoice(RepresentationsProperty, 0, 0, "Source");
        StoreChoice(RepresentationsProperty, 5, 1, "Copy");
        StoreChoice(RepresentationsProperty, 6, 2, "Print copy");
        StoreNamedProperty(Representation5, 5, -1, "__FILE_TYPE_REPRESENTATION_5");
        StoreNamedProperty(Representation6, 5, -1, "__FILE_TYPE_REPRESENTATION_6");
        for (const TskObjectKey& key : {FileKey, Untyped}) {
            AddObject(key, 10, TskObjectKey::Create(0, 0));
            for (int32_t property : {221, Representation5, Representation6})
                AddValue(key, property, QVariant(), QVariant());
        }
        AddChoice(FileKey, FileTypeProperty, 1);
        RegisterFileActionRules(&rules);
    }
    void TearDown() override
    {
        RegisterFileActionRules(nullptr);
        DataObjectTest::TearDown();
    }

    void StoreNamedProperty(int32_t AID, int32_t AKind, int32_t ASubType, const char* AName)
    {
        const int32_t text = 10000 + AID;
        StoreRows(QStringLiteral("INSERT INTO T (T_BB, T_ID) VALUES (0, ?)"), {{text}});
        StoreRows(QStringLiteral("INSERT INTO TT (TT_TBB, TT_TID, TT_HOBB, TT_HOID, TT_LANG, TT_HB, TT_TXT)"
                                 " VALUES (0, ?, 0, 0, 0, 0, ?)"),
                  {{text, QString::fromLatin1(AName)}});
        StoreRows(QStringLiteral("INSERT INTO OTPT (OTPT_BB, OTPT_ID, OTPT_HB, OTPT_HOBB, OTPT_HOID, OTPT_TYP, OTPT_STYP,"
                                 " OTPT_CLSS, OTPT_PROP) VALUES (0, ?, 0, 0, 0, ?, ?, 0, '')"),
                  {{AID, AKind, ASubType}});
        StoreRows(QStringLiteral("INSERT INTO OTP (OTP_BB, OTP_ID, OTP_OTBB, OTP_OTID, OTP_HB, OTP_HOBB, OTP_HOID,"
                                 " OTP_CLSS, OTP_TBB, OTP_TID, OTP_OTPTBB, OTP_OTPTID) VALUES (0, ?, 0, 10, 0, 0, 0, 0, 0,"
                                 " ?, 0, ?)"),
                  {{AID, text, AID}});
    }

    void StoreChoice(int32_t APropertyType, int32_t AID, int32_t AOrder, const char* AName)
    {
        const int32_t text = 40000 + APropertyType * 10 + AID;
        StoreRows(QStringLiteral("INSERT INTO T (T_BB, T_ID) VALUES (0, ?)"), {{text}});
        StoreRows(QStringLiteral("INSERT INTO TT (TT_TBB, TT_TID, TT_HOBB, TT_HOID, TT_LANG, TT_HB, TT_TXT)"
                                 " VALUES (0, ?, 0, 0, 0, 0, ?)"),
                  {{text, QString::fromLatin1(AName)}});
        StoreRows(QStringLiteral("INSERT INTO OTPTC (OTPTC_OTPTBB, OTPTC_OTPTID, OTPTC_ID, OTPTC_ORDR, OTPTC_ENBL,"
                                 " OTPTC_TBB, OTPTC_TID) VALUES (0, ?, ?, ?, 1, 0, ?)"),
                  {{APropertyType, AID, AOrder, text}});
    }

    std::unique_ptr<TlkFileDataObject> ReadFile(TlkMeshvault& ASession, const TskObjectKey& AKey = FileKey)
    {
        auto file = std::make_unique<TlkFileDataObject>(&ASession);
        EXPECT_EQ(file->ReadByKey(AKey), 1) << file->Messages().toStdString();
        return file;
    }

    static bool HasValue(TlkFileDataObject& AFile, int32_t AProperty)
    {
        TskObjectProperty* property = AFile.PropertyByTypeKey({0, AProperty});
        return property && property->HasValue();
    }

    RulesDouble rules;
};

TEST_F(FileTest, ReplacingTheSourceClearsTheRepresentationsNotKeptInTheSameWrite)
{
    TlkMeshvault& s = LoggedInSession();
    auto file = ReadFile(s);
    EXPECT_EQ(file->GetFileTypeID(), 1);
    ASSERT_NE(file->GetFileTypeName(), nullptr);
    EXPECT_EQ(file->GetFileTypeName()->Text(), QStringLiteral("Document"));
    file->SetKeepRepresentation(6);
    file->SetKeepRepresentation(6);
    EXPECT_TRUE(file->IsKeepRepresentation(6));
    file->ClearKeepRepresentationIDs();
    EXPECT_FALSE(file->IsKeepRepresentation(6));
    file->SetKeepRepresentation(6);
    file->GetSource()->PropertyValue()->SetRecordChanged(true);  // a new source
    ASSERT_EQ(file->WriteComplete(TskObjectKey::Create(7, 999)), 1) << file->Messages().toStdString();
    auto reread = ReadFile(s);
    EXPECT_FALSE(HasValue(*reread, Representation5)) << "rendered from the old source";
    EXPECT_TRUE(HasValue(*reread, Representation6)) << "kept";
    EXPECT_TRUE(HasValue(*reread, 221));
    EXPECT_FALSE(reread->IsKeepRepresentation(6)) << "a read forgets the kept ones";
}

TEST_F(FileTest, AnUnchangedSourceLeavesTheRepresentations)
{
    TlkMeshvault& s = LoggedInSession();
    auto file = ReadFile(s);
    ASSERT_EQ(file->SetFileState(2), 1);
    ASSERT_EQ(file->WriteComplete(TskObjectKey::Create(7, 999)), 1) << file->Messages().toStdString();
    auto reread = ReadFile(s);
    EXPECT_TRUE(HasValue(*reread, Representation5));
    EXPECT_TRUE(HasValue(*reread, Representation6));
}

TEST_F(FileTest, NoSourceNoWrite)
{
    TlkMeshvault& s = LoggedInSession();
    auto file = ReadFile(s);
    file->GetSource()->SetNoValue();
    ASSERT_EQ(file->SetFileState(2), 1);
    EXPECT_EQ(file->WriteComplete(TskObjectKey::Create(7, 999)), 53289);
    EXPECT_TRUE(file->Messages().contains(QStringLiteral("Source file has no value")));
    EXPECT_EQ(ReadFile(s)->GetFileState(), 255) << "nothing was written";
}

TEST_F(FileTest, TheFileServingAnAction)
{
    TlkMeshvault& s = LoggedInSession();
    auto untyped = ReadFile(s, Untyped);
    EXPECT_EQ(untyped->GetFileTypeID(), -1);
    for (int32_t action : {faView, faPrint, faMail})
        EXPECT_EQ(untyped->_GetActionFileKey(action).Identifier, 221) << action;
    auto file = ReadFile(s);
    EXPECT_EQ(file->_GetActionFileKey(faPrint).Identifier, 221) << "no representation qualifies: the source";
    rules.HoldingProperty = Representation6;
    rules.HoldingKind = 5;
    EXPECT_EQ(file->_GetActionFileKey(faPrint).Identifier, Representation6);
    EXPECT_EQ(file->_GetActionFileKey(faView).Identifier, 221);
    rules.HoldingProperty = 221;
    rules.HoldingKind = 5;
    EXPECT_EQ(file->_GetActionFileKey(faPrint).Identifier, 221) << "the source serves it";
    EXPECT_EQ(file->_GetRepresentationKey(0).Identifier, 221);
    EXPECT_EQ(file->_GetRepresentationKey(5).Identifier, Representation5);
    EXPECT_TRUE(file->_GetRepresentationKey(7).IsUndefinedKey());
    EXPECT_FALSE(file->FileObjectType().IsFileAction(*file, {0, Representation6}, 9)) << "an action without kind";
}

TEST_F(FileTest, FileTypesAndCheckOutStates)
{
    TlkMeshvault& s = LoggedInSession();
    auto file = ReadFile(s);
    EXPECT_EQ(file->SetFileTypeID(-1), 1);
    EXPECT_EQ(file->GetFileTypeID(), -1);
    ASSERT_EQ(file->SetFileTypeID(1), 1);
    ASSERT_EQ(file->CheckOut(), 1) << file->Messages().toStdString();
    EXPECT_EQ(ReadFile(s)->GetFileState(), 2);
    ASSERT_EQ(file->CheckIn(), 1) << file->Messages().toStdString();
    EXPECT_EQ(ReadFile(s)->GetFileState(), 0);
    ASSERT_EQ(file->CheckOut(), 1);
    ASSERT_EQ(file->UndoCheckOut(), 1);
    EXPECT_EQ(ReadFile(s)->GetFileState(), 0);
    const TlkFileObjectType type = file->FileObjectType();
    ASSERT_NE(type._GetRepresentations(1), nullptr);
    EXPECT_EQ(type._GetRepresentations(1)->Count(), 3);
    EXPECT_NE(type._GetRepresentation(1, 6), nullptr);
    EXPECT_EQ(type._GetRepresentations(2), nullptr);
}

TEST_F(FileTest, NewFileTypesAndRepresentationsInTheTypeDefinition)
{
    TlkMeshvault& s = LoggedInSession();
    TlkFileObjectType type(s.ObjectTypeList()->ItemsByKey(FileObjectTypeKey));
    TskText* name = nullptr;
    TskText* representationName = nullptr;
    int32_t id = -1;
    ASSERT_EQ(type.NewRepresentation(1, representationName, id), 1);
    EXPECT_EQ(id, 7) << "after the type's identifiers 0, 5 and 6";
    ASSERT_NE(type.RepresentationProperty(7), nullptr);
    EXPECT_EQ(type.RepresentationProperty(7)->PropertyType()->_GetType(), 5);
    EXPECT_EQ(type.NewRepresentation(9, representationName, id), 53289);
    EXPECT_TRUE(type.Messages().join(u'\n').contains(QStringLiteral("'__FILE_TYPE_9_REPRESENTATIONS' not available")));
    // A representation property that exists already for the next identifier is refused.
    TskObjectType* fileType = s.ObjectTypeList()->ItemsByKey(FileObjectTypeKey);
    fileType->Properties()->NewSystemProperty(TskObjectKey::Create(0, 0))->Name()->SetTranslation(
        0, QStringLiteral("__FILE_TYPE_REPRESENTATION_8"), false);
    EXPECT_EQ(type.NewRepresentation(1, representationName, id), 53289);
    int32_t typeID = -1;
    ASSERT_EQ(type.NewFileType(name, typeID, representationName, true), 1);
    EXPECT_EQ(typeID, 2);
    ASSERT_NE(type._GetRepresentations(2), nullptr);
    EXPECT_EQ(type._GetRepresentations(2)->Count(), 1);
    EXPECT_EQ(type.GetFileTypes()->Count(), 2);
}

}  // namespace
}  // namespace kvtest
