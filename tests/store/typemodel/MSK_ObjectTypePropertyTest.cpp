// Object-type properties: a new property written with its texts and property type, read back
// from the definition data sets, the texts a read requires, deletes with their log entries,
// and the store's answers about a property.
#include "MSK_DeletedLogEntries.h"
#include "MSK_MeshvaultCache.h"
#include "MSK_ObjectTypeProperty.h"

#include "TypeModelTestSupport.h"

namespace kvtest {
namespace {

class PropertyTest : public TypeModelTest {
protected:
    // A new property of object type (1, 77) named "Colour", of a choice type with the choice
    // "blue", described as "Paint"; identifiers handed out from 100 on.
    std::unique_ptr<TskObjectTypeProperty> NewChoiceProperty(TskMeshvaultConnection& c)
    {
        auto property = std::make_unique<TskObjectTypeProperty>(&c, nullptr, QUuid());
        property->OTBB = 1;
        property->OTID = 77;
        property->Name()->SetTranslation(0, QStringLiteral("Colour"), false);
        property->Description()->SetTranslation(German, QStringLiteral("Paint"), false);
        TskObjectTypePropertyType& type = *property->PropertyType();
        EXPECT_TRUE(type.SetType(PropertyKindChoice, 30));
        type.PropertyTypeProp().SetPropString(QStringLiteral("Extension"), QStringLiteral("pdf docx"));
        TskObjectTypePropertyTypeChoice* choice = nullptr;
        EXPECT_EQ(type.Choices()->New(choice), 1);
        choice->Text()->SetTranslation(0, QStringLiteral("blue"), false);
        TskObjectTypeIDs next;
        next.fill(100);
        property->SetNewIDs(next);
        return property;
    }

    static QStringList Procedures(const TskMeshvaultScript& AScript)
    {
        QStringList procedures;
        for (const QString& line : AScript)
            procedures << (line.startsWith(QStringLiteral("\r\n/*")) ? QStringLiteral("comment") : LineProcedure(line));
        return procedures;
    }

    // The definition data sets with the only stored property as the current row.
    std::unique_ptr<TdbObjectTypeDataSets> OpenDataSets(TskMeshvaultConnection& c)
    {
        auto sets = std::make_unique<TdbObjectTypeDataSets>(&c);
        EXPECT_EQ(sets->Open(AllObjectTypeDataSetKinds), 1) << sets->Messages().toStdString();
        sets->ObjectTypeProperties.Dataset().first();
        return sets;
    }
};

TEST_F(PropertyTest, ANewPropertyIsWrittenWithItsTextsAndTypeAndReadsBackEqual)
{
    TskMeshvaultConnection& c = LoggedInModel();
    auto property = NewChoiceProperty(c);
    EXPECT_EQ(property->RecordState(), drsNew);
    TskMeshvaultScript script;
    ASSERT_EQ(property->Write(&script, 1), 1) << property->Messages().toStdString();
    EXPECT_EQ(Procedures(script),
              (QStringList{QStringLiteral("comment"), QStringLiteral("dbo.T_W"), QStringLiteral("dbo.TT_W"),
                           QStringLiteral("dbo.SKT_DTI"), QStringLiteral("dbo.OTPT_W"), QStringLiteral("dbo.T_W"),
                           QStringLiteral("dbo.TT_W"), QStringLiteral("dbo.SKT_DTI"), QStringLiteral("dbo.OTPTC_WN"),
                           QStringLiteral("dbo.T_W"), QStringLiteral("dbo.TT_W"), QStringLiteral("dbo.SKT_DTI"),
                           QStringLiteral("dbo.OTP_W")}));
    EXPECT_TRUE(script[0].contains(QStringLiteral("/* Object Type Property (Colour BB=")));
    EXPECT_EQ(property->PropertyTypeKey().Identifier, 100);
    EXPECT_EQ(property->SecondaryNameKey().Birthbase, -1) << "a secondary name without translations has no key";
    ASSERT_EQ(ExecuteMeshvaultScript(&c, script, 0), 1) << c.MessageList().join(u'\n').toStdString();
    property->WriteSucceeded();
    EXPECT_EQ(property->RecordState(), drsSync);

    auto sets = OpenDataSets(c);
    TskObjectTypeProperty back(&c, nullptr, QUuid());
    ASSERT_EQ(back.ReadFromDataSets(*sets), 1) << back.Messages().toStdString();
    EXPECT_EQ(static_cast<const TdbObjectTypePropertyFields&>(back), static_cast<const TdbObjectTypePropertyFields&>(*property));
    EXPECT_EQ(static_cast<const TdbObjectTypePropertyTypeFields&>(*back.PropertyType()),
              static_cast<const TdbObjectTypePropertyTypeFields&>(*property->PropertyType()));
    EXPECT_EQ(back.GetNameText(), QStringLiteral("Colour"));
    EXPECT_EQ(back.Description()->Text(), QStringLiteral("Paint"));
    ASSERT_NE(back.PropertyType()->Choices(), nullptr);
    ASSERT_EQ(back.PropertyType()->Choices()->Count(), 1);
    EXPECT_EQ(back.PropertyType()->Choices()->ItemsByIndex(0)->Text()->Text(), QStringLiteral("blue"));
    QString extension;
    EXPECT_EQ(back.PropertyType()->PropertyTypeProp().GetPropString(QStringLiteral("Extension"), extension), 1);
    EXPECT_EQ(extension, QStringLiteral("pdf docx"));
    EXPECT_EQ(back.RecordState(), drsSync);
}

TEST_F(PropertyTest, AReadNeedsTheNameRowButNotTheDescriptionRow)
{
    struct Case {
        const char* Name;
        int32_t DroppedText;  // identifier of the text whose rows go
        int32_t Result;
    } cases[] = {
        {"name missing", 100, 53046},
        {"description missing", 102, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        TskMeshvaultConnection& c = LoggedInModel();
        for (const char* table : {"OTP", "OTPT", "OTPTC", "TT", "T"})
            StoreRows(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)), {{}});
        auto property = NewChoiceProperty(c);
        TskMeshvaultScript script;
        ASSERT_EQ(property->Write(&script, 1), 1);
        ASSERT_EQ(ExecuteMeshvaultScript(&c, script, 0), 1);
        ASSERT_EQ(property->Description()->Key().Identifier, 102);
        StoreRows(QStringLiteral("DELETE FROM TT WHERE TT_TID = ?"), {{k.DroppedText}});
        auto sets = OpenDataSets(c);
        TskObjectTypeProperty back(&c, nullptr, QUuid());
        EXPECT_EQ(back.ReadFromDataSets(*sets), k.Result);
        if (k.Result != 1)
            EXPECT_TRUE(back.Messages().contains(QStringLiteral("[SK_OTP.RFD2] \tName not found"))) << back.Messages().toStdString();
        else
            EXPECT_EQ(back.Description()->TranslationCount(), 0);
    }
}

TEST_F(PropertyTest, ADeletedPropertyWritesOnlyItsDeleteAndLogsItself)
{
    TskMeshvaultConnection& c = LoggedInModel();
    auto property = NewChoiceProperty(c);
    TskMeshvaultScript script;
    ASSERT_EQ(property->Write(&script, 1), 1);
    ASSERT_EQ(ExecuteMeshvaultScript(&c, script, 0), 1);
    property->WriteSucceeded();

    bool inUse = true;
    ASSERT_EQ(property->IsInUse(inUse), 1);
    EXPECT_FALSE(inUse);
    StoreRows(QStringLiteral("INSERT INTO OTPO (OTPO_OTBB, OTPO_OTID, OTPO_OTPBB, OTPO_OTPID, OTPO_HOBB, OTPO_HOID, OTPO_HB,"
                             " OTPO_PROP) VALUES (1, 78, ?, ?, 0, 0, 1, '')"),
              {{property->BB, property->ID}});
    TskMeshvaultADOStoredProc references;
    ASSERT_EQ(property->GetReferences(references, 0), 1) << property->Messages().toStdString();
    ASSERT_EQ(references.Dataset().recordCount(), 1);
    EXPECT_EQ(references.Dataset().fieldByName(QStringLiteral("REF_TN")).asString(), QStringLiteral("OTPO"));
    EXPECT_EQ(references.Dataset().fieldByName(QStringLiteral("REF_OTID")).asInteger(), 78);

    // A choice marked for deletion and the property marked delete.
    TskObjectTypePropertyTypeChoiceList& choices = *property->PropertyType()->Choices();
    choices.ItemsByIndex(0)->SetRecordDelete();
    property->SetRecordDelete();
    script.clear();
    ASSERT_EQ(property->Write(&script, 1), 1);
    EXPECT_EQ(Procedures(script), QStringList{QStringLiteral("dbo.SKOTP_D")});
    TskDeletedLogEntries::Instance().Clear();
    TskObjectTypeObjectTypePropertyKey key;
    key.ObjectTypeKey = TskObjectTypeKey::Create(0, 1, 77);
    property->AddDeletedLogEntries(key);
    QStringList entries;
    for (const TskDeletedLogEntry& entry : TskDeletedLogEntries::Instance().Entries())
        entries << entry.TN + u':' + entry.PK + u':' + QString::number(entry.OTPKey.Identifier);
    const QString id = QString::number(property->ID);
    EXPECT_EQ(entries, (QStringList{QStringLiteral("OTP:BB=%1|ID=%2:%2").arg(property->BB).arg(id),
                                    QStringLiteral("OTPTC:OTPTBB=%1|OTPTID=100|ID=0:%2").arg(property->BB).arg(id)}));
    TskDeletedLogEntries::Instance().Clear();
    ASSERT_EQ(ExecuteMeshvaultScript(&c, script, 0), 1);
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT COUNT(*) FROM OTP")), 0);
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT COUNT(*) FROM OTPO")), 0);
}

TEST_F(PropertyTest, ReferencesAreThoseOfTheSessionsHomeOrganizationWithItsWholeIdentifier)
{
    const TskObjectKey home = TskObjectKey::Create(7, int64_t(1) << 40);
    TskMeshvaultConnection& c = LoggedInModel(home);
    const QString option = QStringLiteral(
        "INSERT INTO OTPO (OTPO_OTBB, OTPO_OTID, OTPO_OTPBB, OTPO_OTPID, OTPO_HOBB, OTPO_HOID, OTPO_HB, OTPO_PROP)"
        " VALUES (1, ?, 1, 5, 7, ?, 1, '')");
    StoreRows(option, {{81, qint64(home.Identifier)}, {82, qint64(0)}});
    StoreRows(QStringLiteral("INSERT INTO OTPP (OTPP_OTBB, OTPP_OTID, OTPP_OTPBB, OTPP_OTPID, OTPP_HOBB, OTPP_HOID, OTPP_HB,"
                             " OTPP_ORDR, OTPP_POTPBB, OTPP_POTPID) VALUES (1, 83, 1, 6, 0, 0, 1, 0, 1, 5)"),
              {{}});
    TskObjectTypeProperty property(&c, nullptr, QUuid());
    property.BB = 1;
    property.ID = 5;
    TskMeshvaultADOStoredProc references;
    ASSERT_EQ(property.GetReferences(references, 1), 1) << property.Messages().toStdString();
    QStringList found;
    kvp::db::Dataset& rows = references.Dataset();
    for (rows.first(); !rows.eof(); rows.next())
        found << rows.fieldByName(QStringLiteral("REF_TN")).asString() + u':' +
                     QString::number(rows.fieldByName(QStringLiteral("REF_OTID")).asInteger());
    EXPECT_EQ(found, (QStringList{QStringLiteral("OTPO:81"), QStringLiteral("OTPP:83")}));
}

TEST_F(PropertyTest, LanguageChecksLookAtLiveCustomPropertiesAndTheirChoices)
{
    struct Case {
        const char* Name;
        int8_t Class;
        bool Deleted;
        bool DescriptionInGerman;
        bool ChoiceInEnglish;
        int32_t Fallback, FallbackWithType, Valid;
    } cases[] = {
        {"all there", 5, false, true, true, 1, 1, 1},
        {"a description lacking a language", 5, false, false, true, 134, 134, 134},
        {"a choice lacking a language", 5, false, true, false, 1, 254, 254},
        {"a system property", 0, false, false, false, 1, 1, 1},
        {"marked for deletion", 5, true, false, false, 1, 1, 1},
    };
    TskMeshvaultConnection& c = Connect();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        TskObjectTypeProperty property(&c, nullptr, QUuid());
        property.CLSS = k.Class;
        property.Name()->SetTranslation(German, QStringLiteral("Farbe"), false);
        property.Name()->SetTranslation(English, QStringLiteral("Colour"), false);
        property.Description()->SetTranslation(English, QStringLiteral("Paint"), false);
        if (k.DescriptionInGerman)
            property.Description()->SetTranslation(German, QStringLiteral("Anstrich"), false);
        ASSERT_TRUE(property.PropertyType()->SetType(PropertyKindChoice, 31));
        TskObjectTypePropertyTypeChoice* choice = nullptr;
        ASSERT_EQ(property.PropertyType()->Choices()->New(choice), 1);
        choice->Text()->SetTranslation(German, QStringLiteral("blau"), false);
        if (k.ChoiceInEnglish)
            choice->Text()->SetTranslation(English, QStringLiteral("blue"), false);
        if (k.Deleted)
            property.SetRecordDelete();
        const TskObjectTypeKey type = TskObjectTypeKey::Create(0, 1, 77);
        EXPECT_EQ(property.CheckFallbackLanguages(type, {German}, false), k.Fallback == 134 ? 134 : 1);
        EXPECT_EQ(property.CheckFallbackLanguages(type, {German, English}, false), k.Fallback);
        EXPECT_EQ(property.CheckFallbackLanguages(type, {German, English}, true), k.FallbackWithType);
        EXPECT_EQ(property.IsValid(type, {German, English}), k.Valid);
    }
}

TEST_F(PropertyTest, SystemPropertiesAreKnownByTheirNameTexts)
{
    struct Case {
        TskTextKey Name;
        bool CreationState, Event, Include, MailAddress;
    } cases[] = {
        {{0, 1346}, true, false, false, false},
        {{0, 313}, false, true, false, false},
        {{0, 26}, false, false, true, false},
        {{0, 1381}, false, false, false, true},
        {{1, 26}, false, false, false, false},
    };
    TskMeshvaultConnection& c = Connect();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name.Identifier);
        TskObjectTypeProperty property(&c, nullptr, QUuid());
        property.SetNameKey(k.Name);
        EXPECT_EQ(property.IsCreationState(), k.CreationState);
        EXPECT_EQ(property.IsEvent(), k.Event);
        EXPECT_EQ(property.IsInclude(), k.Include);
        EXPECT_EQ(property.IsMailAddressUserAuthentication(), k.MailAddress);
    }
    TskObjectTypeProperty property(&c, nullptr, QUuid());
    property.SetKey(TskObjectTypePropertyKey::Create(3, 4));
    EXPECT_EQ(property.RecordState(), drsUndefined);
    EXPECT_EQ(property.CLSS, 5);
    property.CLSS = 1;
    EXPECT_FALSE(property.DescriptionIsMandatory());
    property.SetDescriptionKey({1, 2});
    EXPECT_TRUE(property.DescriptionIsMandatory());
    property.CLSS = 5;
    EXPECT_FALSE(property.DescriptionIsMandatory());
}

}  // namespace
}  // namespace kvtest
