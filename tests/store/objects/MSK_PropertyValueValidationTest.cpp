// Value validation: one table of values with the settings of their property and the code the
// check answers, the uniqueness questions with the scope they send, the choice messages, the
// date-time position, the PNG rule of organisation pictures and the file extension list.
#include "ObjectTestSupport.h"

#include "MSK_ObjectPropertyValueWindowsFile.h"
#include "MSK_PropertyValueValidation.h"

#include <QFile>
#include <QTemporaryDir>

namespace kvtest {
namespace {

constexpr int32_t ValidType = 60;
const TskObjectKey Home = TskObjectKey::Create(7, 70);

class ValidationTest : public ObjectTest {
protected:
    void SetUp() override
    {
        ObjectTest::SetUp();
        StoreObjectType(ValidType, 0);
    }
    void TearDown() override
    {
        SetTextValueTranslationsProvider(nullptr);
        ObjectTest::TearDown();
    }

    void Property(int32_t AID, int32_t AKind, int32_t ASubType, const QString& ASettings)
    {
        StoreProperty(AID, ValidType, AKind, ASubType);
        StoreRows(QStringLiteral("UPDATE OTPT SET OTPT_PROP = ? WHERE OTPT_BB = 1 AND OTPT_ID = ?"), {{ASettings, AID}});
    }

    void Choice(int32_t AProperty, int32_t AID, bool AEnabled)
    {
        StoreText(9000 + AProperty * 10 + AID, QStringLiteral("Choice %1").arg(AID));
        StoreRows(QStringLiteral("INSERT INTO OTPTC (OTPTC_OTPTBB, OTPTC_OTPTID, OTPTC_ID, OTPTC_ORDR, OTPTC_ENBL, OTPTC_TBB,"
                                 " OTPTC_TID) VALUES (1, ?, ?, ?, ?, 1, ?)"),
                  {{AProperty, AID, AID, AEnabled ? 1 : 0, 9000 + AProperty * 10 + AID}});
    }

    TskMeshvaultConnection& Connection() { return *Type(ValidType)->MeshvaultConnection(); }

    TskObjectTypeProperty& Definition(int32_t AID) { return *Type(ValidType)->Properties()->ItemsByKey(P(AID)); }

    int32_t Check(TskObject& AObject, int32_t AProperty)
    {
        return IsValueValid(Definition(AProperty), Type(ValidType), AObject.Properties()->ItemsByTypeKey(P(AProperty)));
    }

    std::unique_ptr<TskObject> WrittenNumber(int32_t AProperty, double AValue)
    {
        auto object = NewObject(ValidType);
        EXPECT_EQ(object->SetValueNumberFloat(P(AProperty), AValue), 1);
        TestObjectWriter writer(Connection());
        EXPECT_EQ(writer.Write({object.get()}, Earlier), 1) << object->Messages().toStdString();
        return object;
    }
};

// A value set on a new object, the settings of its property, and the code of the check.
struct ValueCase {
    const char* Name;
    int32_t Kind;
    int32_t SubType;
    const char* Settings;
    std::function<void(TskObject&, TskObjectTypePropertyKey)> Set;
    int32_t Expected;
};

TEST_F(ValidationTest, ValuesAgainstTheirSettings)
{
    const auto number = [](double V) {
        return [V](TskObject& O, TskObjectTypePropertyKey K) { EXPECT_EQ(O.SetValueNumberFloat(K, V), 1); };
    };
    const auto choice = [](int32_t V) {
        return [V](TskObject& O, TskObjectTypePropertyKey K) { EXPECT_EQ(O.SetValueChoice(K, V), 1); };
    };
    const auto counter = [](int64_t V) {
        return [V](TskObject& O, TskObjectTypePropertyKey K) {
            O.Properties()->ItemsByTypeKey(K)->PropertyValue()->SetValueCounter(V);
        };
    };
    const auto multi = [](int64_t V) {
        return [V](TskObject& O, TskObjectTypePropertyKey K) { EXPECT_EQ(O.SetValueMultiChoice(K, TskBitRange{V}), 1); };
    };
    const auto nothing = [](TskObject&, TskObjectTypePropertyKey) {};
    const std::vector<ValueCase> cases = {
        {"10.5 above Max 10", 1, 1000, "Max=10", number(10.5), 25},
        {"10.5 below Min 11, Max not set", 1, 1000, "Min=11", number(10.5), 26},
        {"10.5 within both bounds", 1, 1000, "Max=11;Min=10", number(10.5), 1},
        {"a number without value passes any bound", 1, 1000, "Max=0", nothing, 1},
        {"an enabled choice", 3, 30, "", choice(1), 1},
        {"a missing choice", 3, 30, "", choice(9), 31},
        {"a disabled choice", 3, 30, "", choice(2), 31},
        {"multi-choice of enabled choices", 9, 90, "", multi(0b10), 1},
        {"multi-choice with a disabled one", 9, 90, "", multi(0b110), 31},
        {"a counter below its start", 12, 1000, "CounterStartValue=100", counter(5), 35},
        {"a counter at its start", 12, 1000, "CounterStartValue=100", counter(100), 1},
        {"a counter without start", 12, 1000, "", counter(5), 1},
        {"an object-type link value is not checked", 6, -1, "", nothing, 1},
    };
    int32_t id = 600;
    for (const ValueCase& c : cases) {
        Property(++id, c.Kind, c.SubType, QString::fromLatin1(c.Settings));
        Choice(id, 1, true);
        Choice(id, 2, false);
    }
    Model();
    id = 600;
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto object = NewObject(ValidType);
        c.Set(*object, P(++id));
        EXPECT_EQ(Check(*object, id), c.Expected);
    }
}

TEST_F(ValidationTest, ChoiceRefusalsNameTheChoiceThePropertyAndTheType)
{
    Property(610, 3, 30, QString());
    Choice(610, 2, false);
    Model();
    auto object = NewObject(ValidType);
    ASSERT_EQ(object->SetValueChoice(P(610), 9), 1);
    TskObjectTypeProperty& definition = Definition(610);
    EXPECT_EQ(Check(*object, 610), 31);
    EXPECT_TRUE(definition.Messages().contains(
        QStringLiteral("Property Value Choice Not Available. Choice Id : 9Property : Property 610, Object Type : Type 60")))
        << definition.Messages().toStdString();
    ASSERT_EQ(object->SetValueChoice(P(610), 2), 1);
    EXPECT_EQ(Check(*object, 610), 31);
    EXPECT_TRUE(definition.Messages().contains(QStringLiteral("Property Value Choice Not Enabled. Choice Id : 2Property : ")));
}

// A duplicate number by unique mode: the code and the owner key sent to the store.
TEST_F(ValidationTest, ADuplicateNumberIsNotUniqueInTheScopeOfItsMode)
{
    struct Case {
        const char* Name;
        int32_t Property;
        const char* Settings;
        int32_t Expected;
        TskObjectKey Scope;
    };
    const Case cases[] = {
        {"unique in the store", 621, "Unique=1", 28, TskObjectKey::Create(0, 0)},
        {"unique in the home organisation", 622, "Unique=2", 28, Home},
        {"not unique", 623, "Unique=0", 1, UndefinedObjectKey},
    };
    for (const Case& c : cases)
        Property(c.Property, 1, 1000, QString::fromLatin1(c.Settings));
    Model();
    Connection().HomeOrganizationKey = Home;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        WrittenNumber(c.Property, 42);
        auto second = NewObject(ValidType);
        ASSERT_EQ(second->SetValueNumberFloat(P(c.Property), 42), 1);
        ProcedureSpy spy({QStringLiteral("dbo.SKOTPT_INU")});
        EXPECT_EQ(Check(*second, c.Property), c.Expected);
        if (c.Expected == 1) {
            EXPECT_TRUE(spy.Calls().empty());
            continue;
        }
        ASSERT_EQ(spy.Calls().size(), 1u);
        EXPECT_EQ(spy.Calls()[0].Arg("HOBB").toInt(), c.Scope.Birthbase);
        EXPECT_EQ(spy.Calls()[0].Arg("HOID").toLongLong(), c.Scope.Identifier);
        EXPECT_EQ(spy.Calls()[0].Arg("VFLT").toDouble(), 42.0);
        // Another number is unique.
        ASSERT_EQ(second->SetValueNumberFloat(P(c.Property), 43), 1);
        EXPECT_EQ(Check(*second, c.Property), 1);
    }
}

TEST_F(ValidationTest, ADateTimeBeforeTheObjectsDayIsRefused)
{
    Property(630, 2, 21, QStringLiteral("POS=1"));
    Property(631, 1, 1000, QString());
    Model();
    auto object = NewObject(ValidType);
    ASSERT_EQ(object->SetValueNumberFloat(P(631), 1), 1);
    TestObjectWriter writer(Connection());
    ASSERT_EQ(writer.Write({object.get()}, Earlier), 1);
    const TskObjectPropertyValueDateTime at{45000, 500000000};
    auto read = ReadObject(ValidType, object->Key(), at);
    ASSERT_EQ(CompareOPVDateTime(read->DateTimeUTC(), at), 0);
    ASSERT_EQ(read->SetValueDateTime(P(630), 44999.75), 1);
    EXPECT_EQ(Check(*read, 630), 41);
    ASSERT_EQ(read->SetValueDateTime(P(630), 45000.1), 1);
    EXPECT_EQ(Check(*read, 630), 1);
}

// A stand-in for the text value: translations without a value.
class TranslationsOnly : public IskTextValueTranslations {
public:
    int32_t TranslationCount() const override { return 1; }
    int32_t LongestTranslationLength() const override { return 3; }
    int32_t ShortestTranslationLength() const override { return 3; }
    QString SourceText() const override { return QStringLiteral("abc"); }
    int32_t SourceLanguage() const override { return 1033; }
};

TEST_F(ValidationTest, AShortTextWithoutValueButWithATranslation)
{
    Property(640, 0, 2, QString());
    Property(641, 0, 0, QString());
    Model();
    TranslationsOnly translations;
    SetTextValueTranslationsProvider([&](TskObjectPropertyValue&) { return &translations; });
    auto object = NewObject(ValidType);
    EXPECT_EQ(Check(*object, 640), 181);
    EXPECT_EQ(Check(*object, 641), 1);
}

TEST_F(ValidationTest, MissingObjectPropertyAndUnknownKind)
{
    Property(650, 1, 1000, QString());
    Property(651, 13, -1, QString());
    Property(652, 11, 10, QString());
    Model();
    TskObjectTypeProperty& number = Definition(650);
    EXPECT_EQ(IsValueValid(number, Type(ValidType), nullptr), 53056);
    EXPECT_TRUE(number.Messages().contains(QStringLiteral("ObjectProperty cannot be nil!")));
    EXPECT_EQ(IsValueValid(Definition(651), Type(ValidType), nullptr), 121);
    EXPECT_TRUE(Definition(651).Messages().contains(QStringLiteral("Property Type unknown")));
    EXPECT_EQ(IsValueValid(Definition(652), Type(ValidType), nullptr), 53054);
    EXPECT_FALSE(Definition(652).Messages().contains(QStringLiteral("ObjectProperty cannot be nil!")));
}

// The "Extension" setting: the list it allows and a file name.
TEST(FileExtensionTest, SettingsAndNames)
{
    struct Case {
        const char* Setting;
        const char* Name;
        bool Allowed;
    };
    const Case cases[] = {
        {".PDF", "report.pdf", true},     {".do", "letter.docx", false}, {"pdf docx", "letter.docx", true},
        {".pdf;.docx", "a.DOCX", true},   {".pdf, .txt", "a.txt", true}, {"..pdf", "a.pdf", true},
        {".pdf", "pdf", false},           {".pdf", "a.", false},         {"", "a.pdf", false},
        {".tar.gz", "a.gz", false},       {"gz", "a.tar.gz", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Setting) + " / " + c.Name);
        EXPECT_EQ(FileExtensionAllowed(QString::fromLatin1(c.Name), AllowedFileExtensions(QString::fromLatin1(c.Setting))),
                  c.Allowed);
    }
}

class FileValidationTest : public ValidationTest {
protected:
    QString LocalFile(const QString& AName)
    {
        const QString path = FFiles.filePath(AName);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        return path;
    }
    QTemporaryDir FFiles;
};

TEST_F(FileValidationTest, AFileNameAgainstTheExtensionSetting)
{
    Property(660, 5, 0, QStringLiteral("Extension=.PDF,.docx"));
    Model();
    struct Case {
        const char* Name;
        int32_t Expected;
    };
    const Case cases[] = {{"a.pdf", 1}, {"a.DOCX", 1}, {"a.do", 34}, {"noextension", 34}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto object = NewObject(ValidType);
        TskObjectPropertyValueWindowsFile* file = object->Properties()->ItemsByTypeKey(P(660))->PropertyValue()->WindowsFile();
        ASSERT_EQ(file->SetFileStub(LocalFile(QString::fromLatin1(c.Name))), 1);
        EXPECT_EQ(Check(*object, 660), c.Expected);
    }
}

TEST_F(FileValidationTest, OrganisationPicturesArePNGFiles)
{
    // The organisation type (0, 0, 3) with its picture property (0, 38).
    StoreText(3, QStringLiteral("Organisation"));
    StoreRows(QStringLiteral("INSERT INTO OT (OT_BB, OT_ID, OT_HB, OT_HOBB, OT_HOID, OT_CLSS, OT_STAT, OT_TBB, OT_TID,"
                             " OT_HIST, OT_CAT) VALUES (0, 3, 0, 0, 0, 5, 1, 1, 3, 0, 0)"),
              {{}});
    StoreText(38, QStringLiteral("Picture"));
    StoreRows(QStringLiteral("INSERT INTO OTPT (OTPT_BB, OTPT_ID, OTPT_HB, OTPT_HOBB, OTPT_HOID, OTPT_TYP, OTPT_STYP,"
                             " OTPT_CLSS, OTPT_PROP) VALUES (0, 38, 0, 0, 0, 5, 0, 5, '')"),
              {{}});
    StoreRows(QStringLiteral("INSERT INTO OTP (OTP_BB, OTP_ID, OTP_OTBB, OTP_OTID, OTP_HB, OTP_HOBB, OTP_HOID, OTP_CLSS,"
                             " OTP_TBB, OTP_TID, OTP_OTPTBB, OTP_OTPTID) VALUES (0, 38, 0, 3, 0, 0, 0, 5, 1, 38, 0, 38)"),
              {{}});
    TskObjectType* organisation = Model().ItemsByKey(TskObjectTypeKey::Create(0, 0, 3));
    ASSERT_NE(organisation, nullptr);
    TskObjectTypeProperty* picture = organisation->Properties()->ItemsByKey(TskObjectTypePropertyKey::Create(0, 38));
    ASSERT_NE(picture, nullptr);
    struct Case {
        const char* Name;
        int32_t Expected;
    };
    const Case cases[] = {{"logo.png", 1}, {"LOGO.PNG", 1}, {"logo.jpg", 34}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TskObject object(&Connection(), organisation);
        TskObjectProperty* property = object.Properties()->ItemsByTypeKey(TskObjectTypePropertyKey::Create(0, 38));
        ASSERT_EQ(property->PropertyValue()->WindowsFile()->SetFileStub(LocalFile(QString::fromLatin1(c.Name))), 1);
        EXPECT_EQ(IsValueValid(*picture, organisation, property), c.Expected);
    }
}

}  // namespace
}  // namespace kvtest
