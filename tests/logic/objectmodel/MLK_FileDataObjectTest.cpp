// The file object on the embedded store: file types and representations of its object type,
// the representations a new source clears, the file serving an action, check-out states.
#include "DataObjectTestSupport.h"

#include "MLK_FileDataObject.h"

#include "MSK_ObjectProperty.h"
#include "MSK_ObjectType.h"
#include "MSK_ObjectTypeProperty.h"
#include "MSK_PropertyTypes.h"
#include "MSK_PropertyValue.h"

#include <functional>

namespace kvtest {
namespace {

const TskObjectKey FileKey = TskObjectKey::Create(7, 650);
const TskObjectKey Untyped = TskObjectKey::Create(7, 651);
constexpr int32_t FileTypeProperty = 900, RepresentationsProperty = 901, Representation5 = 905, Representation6 = 906;
// The object's event property (its name is the built-in event name text).
constexpr int32_t EventProperty = 920;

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
        StoreNamedProperty(EventProperty, 3, 0, "Event", EventNameKey.Identifier);
        AddChoice(FileKey, FileTypeProperty, 1);
        RegisterFileActionRules(&rules);
    }
    void TearDown() override
    {
        RegisterFileActionRules(nullptr);
        DataObjectTest::TearDown();
    }

    void StoreNamedProperty(int32_t AID, int32_t AKind, int32_t ASubType, const char* AName, int32_t AText = -1)
    {
        const int32_t text = AText == -1 ? 10000 + AID : AText;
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
    // operation, stored state, stored event
    const struct {
        int32_t (TlkFileDataObject::*Operation)();
        int32_t State;
        TlkMeshvaultObjectEvent Event;
    } cases[] = {{&TlkFileDataObject::CheckOut, 2, mvoeFileCheckOut},
                 {&TlkFileDataObject::CheckIn, 0, mvoeFileCheckIn},
                 {&TlkFileDataObject::CheckOut, 2, mvoeFileCheckOut},
                 {&TlkFileDataObject::UndoCheckOut, 0, mvoeFileCheckOutUndo}};
    for (const auto& c : cases) {
        ASSERT_EQ((file.get()->*c.Operation)(), 1) << file->Messages().toStdString();
        auto reread = ReadFile(s);
        EXPECT_EQ(reread->GetFileState(), c.State) << int(c.Event);
        int32_t event = -1;
        EXPECT_EQ(reread->GetValueChoice({0, EventProperty}, event), 1);
        EXPECT_EQ(event, int32_t(c.Event));
    }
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

// The live rules of a property's root group of a kind naming a file type: (operator, number).
QList<std::pair<int, double>> ActionRules(TskObjectTypeProperty* AProperty, int8_t AKind)
{
    QList<std::pair<int, double>> found;
    TskObjectTypePropertyRuleGroup* group = AProperty->RuleGroups()->_GetRootRuleGroup(AKind);
    for (int32_t i = 0; group && i < group->Rules()->Count(); ++i) {
        TskObjectTypePropertyRuleGroupRule* rule = group->Rules()->_GetItemsByIndex(i);
        if (rule->RecordState() != drsDelete && rule->RecordState() != drsDeleted)
            found << std::pair<int, double>{rule->_GetOperator(), rule->GetValueNumber()};
    }
    return found;
}

TEST_F(FileTest, ActionFilesAreRulesOnTheRepresentationsFileProperty)
{
    TlkMeshvault& s = LoggedInSession();
    TskObjectType* fileType = s.ObjectTypeList()->ItemsByKey(FileObjectTypeKey);
    TlkFileObjectType type(fileType);
    EXPECT_EQ(type.GetActionFileRepresentation(faView, 1), -1) << "no groups yet";
    EXPECT_TRUE(type.Messages().join(u'\n').contains(QStringLiteral("[LK_FOT.GAR1] \tDefault Rule Group Cannot be nil")));
    EXPECT_EQ(type.GetActionFileRepresentation(faView, 2), -1) << "a file type without representations";
    // step: action, representation to set; then the answer for view, print and mail and where
    // the rules of the set action are (property: number of live rules)
    const struct {
        int32_t Action;
        int32_t Representation;
        int32_t View, Print, Mail;
        int32_t Rules221, Rules5, Rules6;
    } steps[] = {
        {faView, 5, 5, -1, -1, 0, 1, 0},
        {faView, 5, 5, -1, -1, 0, 1, 0},  // already the action file: nothing changes
        {faView, 6, 6, -1, -1, 0, 0, 1},  // moves the rule
        {faPrint, 0, 6, 0, -1, 1, 0, 0},
        {faMail, 6, 6, 0, 6, 0, 0, 1},
        {faPrint, 5, 6, 5, 6, 0, 1, 0},
        {faView, 0, 0, 5, 6, 1, 0, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << "action " << step.Action << " representation " << step.Representation);
        ASSERT_EQ(type.SetActionFile(step.Action, 1, step.Representation), 1);
        EXPECT_EQ(type.GetActionFileRepresentation(faView, 1), step.View);
        EXPECT_EQ(type.GetActionFileRepresentation(faPrint, 1), step.Print);
        EXPECT_EQ(type.GetActionFileRepresentation(faMail, 1), step.Mail);
        const int8_t kind = int8_t(FileActionRuleGroupKind(step.Action));
        EXPECT_EQ(ActionRules(type.RepresentationProperty(0), kind).size(), step.Rules221);
        EXPECT_EQ(ActionRules(type.RepresentationProperty(5), kind).size(), step.Rules5);
        EXPECT_EQ(ActionRules(type.RepresentationProperty(6), kind).size(), step.Rules6);
    }
    // The rule names the file type through the "__FILE_TYPE" property with operator 8; the
    // group made for it combines with OR.
    TskObjectTypePropertyRuleGroup* group = type.RepresentationProperty(6)->RuleGroups()->_GetRootRuleGroup(6);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->_GetOperator(), 1);
    EXPECT_EQ(ActionRules(type.RepresentationProperty(6), 6), (QList<std::pair<int, double>>{{8, 1.0}}));
    EXPECT_EQ(group->Rules()->_GetItemsByIndex(0)->GetObjectTypeProperty(), type.GetFileTypeProperty());
}

TEST_F(FileTest, ClearingAndRefusedActionFiles)
{
    TlkMeshvault& s = LoggedInSession();
    TlkFileObjectType type(s.ObjectTypeList()->ItemsByKey(FileObjectTypeKey));
    EXPECT_EQ(type.ClearActionFile(faView, 1, 5), 1) << "no group: nothing to clear";
    ASSERT_EQ(type.SetActionFile(faView, 1, 5), 1);
    // Another file type's rule in the same group stays when file type 1 is cleared.
    TskObjectTypeProperty* representation5 = type.RepresentationProperty(5);
    TskObjectTypePropertyRuleGroupRule* other = representation5->RuleGroups()->_GetRootRuleGroup(4)->Rules()->New();
    other->PropertyFQOTPS()->Properties()->Add()->PropertyItems()->Add(type.GetFileTypeProperty(),
                                                                      s.ObjectTypeList()->ItemsByKey(FileObjectTypeKey));
    other->_SetOperator(8);
    other->SetValueNumber(2);
    EXPECT_EQ(ActionRules(representation5, 4).size(), 2);
    EXPECT_EQ(type.ClearActionFile(faView, 1, 5), 1);
    EXPECT_EQ(ActionRules(representation5, 4), (QList<std::pair<int, double>>{{8, 2.0}}));
    EXPECT_EQ(type.GetActionFileRepresentation(faView, 1), -1);
    EXPECT_EQ(type.GetActionFileRepresentation(faView, 2), -1) << "file type 2 has no representations";
    // site, call
    const struct {
        const char* Site;
        std::function<int32_t()> Call;
    } refusals[] = {
        {"SAF1", [&] { return type.SetActionFile(faView, 1, 9); }},
        {"CAF1", [&] { return type.ClearActionFile(faView, 1, 9); }},
        {"SAF2", [&] { return type.SetActionFile(7, 1, 5); }},
    };
    for (const auto& refusal : refusals) {
        EXPECT_EQ(refusal.Call(), 53289) << refusal.Site;
        EXPECT_TRUE(type.Messages().last().contains(QStringLiteral("[LK_FOT.%1]").arg(QLatin1String(refusal.Site))))
            << type.Messages().last().toStdString();
    }
    EXPECT_TRUE(type.Messages().join(u'\n').contains(QStringLiteral("'__FILE_TYPE_REPRESENTATION_9' not available")));
    EXPECT_EQ(ActionRules(representation5, 4).size(), 1) << "refusals change nothing";
}

TEST_F(FileTest, AWrittenActionFileRuleMovesOnceMarkedForDeletion)
{
    TlkMeshvault& s = LoggedInSession();
    TlkFileObjectType type(s.ObjectTypeList()->ItemsByKey(FileObjectTypeKey));
    ASSERT_EQ(type.SetActionFile(faPrint, 1, 5), 1);
    TskObjectTypePropertyRuleGroup* group = type.RepresentationProperty(5)->RuleGroups()->_GetRootRuleGroup(5);
    ASSERT_NE(group, nullptr);
    group->WriteSucceeded();  // as after the type's write
    ASSERT_EQ(group->Rules()->_GetItemsByIndex(0)->RecordState(), drsSync);
    ASSERT_EQ(type.SetActionFile(faPrint, 1, 5), 1);
    EXPECT_EQ(group->Rules()->Count(), 1) << "already the action file: the written rule is left alone";
    EXPECT_EQ(group->Rules()->_GetItemsByIndex(0)->RecordState(), drsSync);
    ASSERT_EQ(type.SetActionFile(faPrint, 1, 6), 1);
    ASSERT_EQ(group->Rules()->Count(), 1) << "a written rule stays until the type's next write";
    EXPECT_EQ(group->Rules()->_GetItemsByIndex(0)->RecordState(), drsDelete);
    EXPECT_EQ(type.GetActionFileRepresentation(faPrint, 1), 6);
    EXPECT_EQ(type.ClearActionFile(faPrint, 1, 5), 1) << "nothing left to clear";
    EXPECT_EQ(type.GetActionFileRepresentation(faPrint, 1), 6);
}

TEST_F(FileTest, ADisabledRepresentationIsNotTheActionFile)
{
    TlkMeshvault& s = LoggedInSession();
    TlkFileObjectType type(s.ObjectTypeList()->ItemsByKey(FileObjectTypeKey));
    ASSERT_EQ(type.SetActionFile(faMail, 1, 6), 1);
    EXPECT_EQ(type.GetActionFileRepresentation(faMail, 1), 6);
    type._GetRepresentation(1, 6)->SetEnabled(false);
    EXPECT_EQ(type.GetActionFileRepresentation(faMail, 1), -1);
}

}  // namespace
}  // namespace kvtest
