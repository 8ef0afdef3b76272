// Property types: which kinds and sub-kinds they take, what a read keeps, their indexed views,
// settings kept in step with the settings column, and the property-type list's reads, deletes
// and writes.
#include "MSK_MeshvaultADOConnection.h"
#include "MSK_MeshvaultCache.h"
#include "MSK_PropertyTypes.h"

#include "TypeModelTestSupport.h"

namespace kvtest {
namespace {

class PropertyTypeTest : public TypeModelTest {
protected:
    // A property-type row with its kind and sub-kind (NULL when -1), owned by the shared key.
    void StoreType(int32_t AID, int32_t AType, int32_t ASubType, int32_t AClass = 5, const char* AProp = "")
    {
        StoreRows(QStringLiteral("INSERT INTO OTPT (OTPT_BB, OTPT_ID, OTPT_HB, OTPT_HOBB, OTPT_HOID, OTPT_TYP, OTPT_STYP,"
                                 " OTPT_CLSS, OTPT_PROP) VALUES (1, ?, 1, 0, 0, ?, ?, ?, ?)"),
                  {{AID, AType, ASubType == -1 ? QVariant() : QVariant(ASubType), AClass, QString::fromUtf8(AProp)}});
    }

    template <typename T>
    static QStringList Messages(const T& AType)
    {
        QStringList list;
        AType.GetMessageList(list);
        return list;
    }
};

TEST_F(PropertyTypeTest, SetTypeAcceptsThePairsOfTheKindTableAndRefusesTheRest)
{
    struct Case {
        int Type;
        int SubType;
        const char* Message;  // empty: accepted
    } cases[] = {
        {0, 0, ""},   {0, 3, ""},   {0, 4, "Illegal Text subtype"},
        {11, 10, ""}, {11, 13, ""}, {11, 2, "Illegal Long Text subtype"},
        {2, 20, ""},  {2, 22, ""},  {2, 23, "Illegal DateTime subtype"},
        {3, 30, ""},  {3, 31, ""},  {3, 90, "Illegal Choice subtype"},
        {9, 90, ""},  {9, 91, ""},  {9, 30, "Illegal MultiChoice subtype"},
        {4, 40, ""},  {4, 41, "Illegal ObjectLinks subtype"},
        {1, 999, ""}, {8, -1, ""},  {10, 7, ""},  {12, 0, ""},
        {5, 0, "[SK_OTPT.ST] \tIllegal Type"}, {6, -1, "[SK_OTPT.ST] \tIllegal Type"},
        {7, 0, "[SK_OTPT.ST] \tIllegal Type"}, {13, 0, "[SK_OTPT.ST] \tIllegal Type"},
        {255, -1, "[SK_OTPT.ST] \tIllegal Type"},
    };
    TskMeshvaultConnection& c = Connect();
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.Type << "/" << k.SubType);
        TskObjectTypePropertyType type(&c, nullptr, QUuid());
        ASSERT_TRUE(type.SetType(PropertyKindText, 1));
        type.SetRecordSync();
        const bool accepted = *k.Message == '\0';
        EXPECT_EQ(type.SetType(uint8_t(k.Type), int16_t(k.SubType)), accepted);
        if (accepted) {
            EXPECT_EQ(type._GetType(), k.Type);
            EXPECT_EQ(type._GetSubType(), k.SubType);
            EXPECT_EQ(type.RecordState(), drsChanged);
            EXPECT_EQ(type.Choices() != nullptr, k.Type == 3 || k.Type == 8 || k.Type == 9);
        } else {
            EXPECT_EQ(type._GetType(), 0) << "the kind stays";
            EXPECT_EQ(type._GetSubType(), 1);
            EXPECT_EQ(type.RecordState(), drsUndefined);
            ASSERT_EQ(Messages(type).size(), 1);
            EXPECT_TRUE(Messages(type)[0].endsWith(QString::fromUtf8(k.Message))) << Messages(type)[0].toStdString();
        }
    }
}

TEST_F(PropertyTypeTest, SetTypeKeepsTheSamePairAndMovesChoicesAlongTheirTextForm)
{
    TskMeshvaultConnection& c = Connect();
    TskObjectTypePropertyType type(&c, nullptr, QUuid());
    ASSERT_TRUE(type.SetType(PropertyKindText, 0));
    type.SetRecordSync();
    EXPECT_TRUE(type.SetType(PropertyKindText, 0));
    EXPECT_EQ(type.RecordState(), drsSync) << "the same pair changes nothing";

    ASSERT_TRUE(type.SetType(PropertyKindChoice, 30));
    ASSERT_NE(type.Choices(), nullptr);
    EXPECT_EQ(type.Choices()->Count(), 0);
    TskObjectTypePropertyTypeChoice* choice = nullptr;
    ASSERT_EQ(type.Choices()->New(choice), 1);
    choice->Text()->SetTranslation(0, QStringLiteral("red"), false);

    // Neutral to translated converts the text; translated to translated of another kind keeps it.
    ASSERT_TRUE(type.SetType(PropertyKindChoice, 31));
    const QList<int32_t> converted = choice->Text()->UsedLanguages();
    EXPECT_FALSE(converted.contains(0));
    choice->Text()->SetTranslation(German, QStringLiteral("rot"), false);
    choice->Text()->SetTranslation(English, QStringLiteral("red"), false);
    ASSERT_TRUE(type.SetType(PropertyKindMultiChoice, 91));
    ASSERT_EQ(type.Choices()->Count(), 1);
    QString text;
    EXPECT_EQ(choice->Text()->GetTranslation(German, text, false), 1);
    EXPECT_EQ(text, QStringLiteral("rot"));
    EXPECT_EQ(choice->Text()->GetTranslation(English, text, false), 1);

    // An event's sub-kind says nothing of the texts: they stay as they are.
    EXPECT_TRUE(type.SetType(PropertyKindChoiceAlternative, 5)) << type.Messages().toStdString();
    ASSERT_EQ(type.Choices()->Count(), 1);
    EXPECT_EQ(choice->Text()->GetTranslation(German, text, false), 1);

    ASSERT_TRUE(type.SetType(PropertyKindText, 1));
    EXPECT_EQ(type.Choices(), nullptr) << "a kind without choices frees them";
}

TEST_F(PropertyTypeTest, SettingsStayInStepWithTheSettingsColumn)
{
    TskMeshvaultConnection& c = Connect();
    TskObjectTypePropertyType type(&c, nullptr, QUuid());
    ASSERT_TRUE(type.SetType(PropertyKindNumber, 1000));
    type.SetRecordSync();
    EXPECT_EQ(type.PropertyTypeProp().SetPropInteger(QStringLiteral("Precision"), 2), 1);
    EXPECT_EQ(type.PROP, QStringLiteral("Precision=2"));
    EXPECT_EQ(type.RecordState(), drsChanged);

    ASSERT_TRUE(type.SetType(PropertyKindText, 0));
    EXPECT_EQ(type.PROP, QString());
    EXPECT_FALSE(type.PropertyTypeProp().PropNameAvailable(QStringLiteral("Precision"))) << "cleared with the column";
}

TEST_F(PropertyTypeTest, TheIndexedViewFollowsTheKind)
{
    struct Case {
        int Type;
        const char* View;
    } cases[] = {
        {0, "[IX_VIEW_ST_7_1]"},    {11, "[IX_VIEW_LT_7_1]"},   {1, "[IX_VIEW_NDCME_7_1]"},
        {2, "[IX_VIEW_NDCME_7_1]"}, {3, "[IX_VIEW_NDCME_7_1]"}, {8, "[IX_VIEW_NDCME_7_1]"},
        {9, "[IX_VIEW_NDCME_7_1]"}, {12, "[IX_VIEW_NDCME_7_1]"}, {4, "[IX_VIEW_OL_7_1]"},
        {10, "[IX_VIEW_OL_7_1]"},   {5, "[IX_VIEW_PF_7_1]"},    {6, "[IX_VIEW_OTL_7_1]"},
        {7, ""},                    {255, ""},
    };
    TskMeshvaultConnection& c = Connect();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Type);
        TskObjectTypePropertyType type(&c, nullptr, QUuid());
        type.TYP = int8_t(k.Type);
        EXPECT_EQ(type.IndexedViewName(TestHomeOrganization), QString::fromUtf8(k.View));
    }
}

TEST_F(PropertyTypeTest, TheListReadsTheStoredTypesAndKeepsOnlyTheSubKindsTheKindAllows)
{
    struct Case {
        int ID, Type, SubType, Expected;
    } cases[] = {
        {1, 1, 999, -1}, {2, 1, 1000, 1000}, {3, 4, 41, 41}, {4, 0, 22, -1}, {5, 2, 21, 21}, {6, 12, 5, -1},
    };
    for (const Case& k : cases)
        StoreType(k.ID, k.Type, k.SubType, 5, "Max=3;\"Extension=pdf docx\"");
    TskMeshvaultConnection& c = LoggedInModel(SharedOwner);
    TskObjectTypePropertyTypeList list(&c, nullptr);
    ASSERT_EQ(list.Read(), 1) << list.Messages().toStdString();
    ASSERT_EQ(list.Count(), 6);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.ID);
        TskObjectTypePropertyType* type = list.ItemsByKey({1, k.ID});
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->_GetType(), k.Type);
        EXPECT_EQ(type->_GetSubType(), k.Expected);
        EXPECT_EQ(type->RecordState(), drsSync);
        QString extension;
        EXPECT_EQ(type->PropertyTypeProp().GetPropString(QStringLiteral("Extension"), extension), 1);
        EXPECT_EQ(extension, QStringLiteral("pdf docx"));
    }
    EXPECT_EQ(list.ItemsByKey({1, 99}), nullptr);
    EXPECT_EQ(list.Count(), 6) << "a key without a row adds nothing";
}

TEST_F(PropertyTypeTest, OnDemandTheListLoadsATypeWhenItIsLookedUp)
{
    StoreType(1, 3, 30);
    StoreType(2, 0, 0);
    TskMeshvaultConnection& c = LoggedInModel(SharedOwner);
    TskMeshvaultCache cache(&c);
    cache.SetInstantiateDefinitionsOnDemand(true);
    TskObjectTypePropertyTypeList list(&c, nullptr, &cache);
    ASSERT_EQ(list.Read(), 1);
    EXPECT_EQ(list.Count(), 0);
    TskObjectTypePropertyType* choice = list.ItemsByKey({1, 1});
    ASSERT_NE(choice, nullptr);
    EXPECT_NE(choice->Choices(), nullptr);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.ItemsByKey({1, 1}), choice);
}

TEST_F(PropertyTypeTest, TheListDeletesOnlyNewCustomTypes)
{
    StoreType(1, 0, 0, 5);
    StoreType(2, 0, 0, 2);
    TskMeshvaultConnection& c = LoggedInModel(SharedOwner);
    TskObjectTypePropertyTypeList list(&c, nullptr);
    ASSERT_EQ(list.Read(), 1);
    struct Case {
        TskObjectTypePropertyTypeKey Key;
        const char* Message;
    } cases[] = {
        {{1, 9}, "[SK_OTPTL.D1] \tObjectTypePropertyType not found"},
        {{1, 2}, "[SK_OTPTL.D2] \tOnly Custom ObjectTypePropertyTypes can be deleted"},
        {{1, 1}, "[SK_OTPTL.D3] \tObjectTypePropertyType is in use"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Message);
        list.ClearMessages();
        EXPECT_EQ(list.Delete(k.Key), 53082);
        ASSERT_FALSE(Messages(list).isEmpty());
        EXPECT_TRUE(Messages(list).last().endsWith(QString::fromUtf8(k.Message))) << Messages(list).last().toStdString();
    }
    EXPECT_EQ(list.Count(), 2);
}

TEST_F(PropertyTypeTest, AFailingListWriteRollsBackOnlyATransactionItBegan)
{
    TskMeshvaultConnection& c = LoggedInModel(SharedOwner);
    TskObjectTypePropertyTypeList list(&c, nullptr);
    TskObjectTypePropertyType* good = list.New();
    good->SetKey({1, 50});
    good->SetRecordNew();
    ASSERT_TRUE(good->SetType(PropertyKindNumber, 1000));
    // A system class is refused by the row write.
    TskObjectTypePropertyType* refused = list.New();
    refused->SetKey({1, 51});
    refused->SetRecordNew();
    ASSERT_TRUE(refused->SetType(PropertyKindNumber, 1000));
    refused->_SetClass(2);

    TskMeshvaultADOConnection* connection = c.GetADOConnection();
    connection->beginTrans();
    EXPECT_EQ(list.Write(), 52020);
    EXPECT_TRUE(connection->inTransaction()) << "the caller's transaction stays open";
    connection->rollbackTrans();

    EXPECT_EQ(list.Write(), 52020);
    EXPECT_FALSE(connection->inTransaction());
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT COUNT(*) FROM OTPT WHERE OTPT_ID = 50")), 0);

    refused->_SetClass(5);
    ASSERT_EQ(list.Write(), 1) << list.Messages().toStdString();
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT COUNT(*) FROM OTPT WHERE OTPT_ID IN (50, 51)")), 2);
    EXPECT_EQ(good->RecordState(), drsSync);
}

}  // namespace
}  // namespace kvtest

namespace kvtest {
namespace {

TEST_F(PropertyTypeTest, TheListFollowsTheLanguageAndLeavesWhatIsNotItsOwn)
{
    StoreRows(QStringLiteral("INSERT INTO T (T_BB, T_ID) VALUES (1, 900)"), {{}});
    StoreRows(QStringLiteral("INSERT INTO TT (TT_TBB, TT_TID, TT_HOBB, TT_HOID, TT_LANG, TT_HB, TT_TXT)"
                             " VALUES (1, 900, 0, 0, ?, 1, ?)"),
              {{German, QStringLiteral("Farbe")}, {French, QStringLiteral("Couleur")}});
    StoreRows(QStringLiteral("INSERT INTO OTPT (OTPT_BB, OTPT_ID, OTPT_HB, OTPT_HOBB, OTPT_HOID, OTPT_TYP, OTPT_CLSS,"
                             " OTPT_TBB, OTPT_TID, OTPT_PROP) VALUES (1, ?, 1, ?, ?, 0, 5, 1, 900, '')"),
              {{1, 0, qint64(0)}, {2, TestHomeOrganization.Birthbase, qint64(TestHomeOrganization.Identifier)}});
    TskMeshvaultConnection& c = LoggedInModel();
    TskObjectTypePropertyTypeList list(&c, nullptr);
    ASSERT_EQ(list.Read(), 1) << list.Messages().toStdString();
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.ItemsByIndex(0)->Name()->Text(), QStringLiteral("Farbe"));
    EXPECT_EQ(list.ItemsByName({1, 900}), list.ItemsByIndex(0));
    c.SetLanguage(French, English);
    ASSERT_EQ(list.UpdateLanguage(), 1) << list.Messages().toStdString();
    EXPECT_EQ(list.ItemsByIndex(0)->Name()->Text(), QStringLiteral("Couleur"));

    list.New();
    EXPECT_EQ(list.Count(), 3);
    list.DiscardNewPropertyTypes();
    EXPECT_EQ(list.Count(), 2);
    list.ClearHomeOrganizationTypePropertyTypes();
    ASSERT_EQ(list.Count(), 1) << "the home organization's own type goes";
    EXPECT_EQ(list.ItemsByIndex(0)->ID, 1);
}

TEST_F(PropertyTypeTest, AWriteNeedsAKindAndClearsTheGeneratedValueAtStepFive)
{
    TskMeshvaultConnection& c = LoggedInModel(SharedOwner);
    TskObjectTypePropertyType type(&c, nullptr, QUuid());
    type.SetKey({1, 60});
    type.SetRecordNew();
    TskMeshvaultScript script;
    EXPECT_EQ(type.Write(&script, 1), 121);
    EXPECT_TRUE(type.Messages().contains(QStringLiteral("[SK_OTPT.W] \tNo type defined")));
    ASSERT_TRUE(type.SetType(PropertyKindNumber, 1000));
    type.GVBB = 4;
    type.GVID = 5;
    ASSERT_EQ(type.Write(&script, 1), 1);
    EXPECT_EQ(type.GVID, 5) << "only step 5 looks at the generated value";
    ASSERT_EQ(type.Write(&script, 5), 1);
    EXPECT_EQ(type.GVBB, -1);
    EXPECT_EQ(type.GVID, -1);
    EXPECT_EQ(type.Delete(&script), 53072);
}

}  // namespace
}  // namespace kvtest
