// The store's error log: detail lines built from a double of the session's object types, the
// caption read from the store only when none was given, the six ways to log, reads of the
// user's own entries only, and failures that answer 3 with the log's own message.
#include "MSK_ErrorLog.h"

#include "MSK_MeshvaultDatasets.h"

#include "Exception.h"
#include "CaptionValueTestSupport.h"
#include "RecordTestSupport.h"

#include <memory>

namespace {

// ---------------------------------------------------------------------------------------
// Doubles of the object-type model and the object model

class FakeProperty : public IskObjectTypeProperty {
public:
    FakeProperty(TskObjectTypePropertyKey AKey, QString AName) : Key(AKey), Name(std::move(AName)) {}
    TskObjectTypePropertyKey GetKey() override { return Key; }
    QString GetNameText() override { return Name; }
    IskObjectType* GetParentObjectType() override { return Parent; }

    TskObjectTypePropertyKey Key;
    QString Name;
    IskObjectType* Parent = nullptr;
};

class FakePropertyList : public IskObjectTypePropertyList {
public:
    IskObjectTypeProperty* GetItemsByKey(const TskObjectTypePropertyKey& AKey) override
    {
        for (FakeProperty* property : Items)
            if (MatchKeys(property->Key, AKey))
                return property;
        return nullptr;
    }
    std::vector<FakeProperty*> Items;
};

class FakeType : public IskObjectType {
public:
    FakeType(TskObjectTypeKey AKey, QString AName) : Key(AKey), Name(std::move(AName)) {}
    TskObjectTypeKey GetKey() override { return Key; }
    QString GetNameText() override { return Name; }
    IskObjectTypePropertyList* GetProperties() override
    {
        if (NormalTypeMissing)
            throw kvp::Exception(QStringLiteral("ObjectType is not available in ObjectTypeList!"));
        return Properties;
    }

    TskObjectTypeKey Key;
    QString Name;
    IskObjectTypePropertyList* Properties = nullptr;
    bool NormalTypeMissing = false;  // a virtual type whose normal type is not in the list
};

class FakeTypeList : public IskObjectTypeList {
public:
    IskObjectType* GetItemsByKey(const TskObjectTypeKey& AKey) override
    {
        for (FakeType* type : Items)
            if (MatchKeys(type->Key, AKey))
                return type;
        return nullptr;
    }
    std::vector<FakeType*> Items;
};

class FakeObject : public IskObject {
public:
    FakeObject(TskObjectKey AKey, TskObjectTypeKey ATypeKey, QString ACaption)
        : Key(AKey), TypeKey(ATypeKey), Caption(std::move(ACaption)) {}
    TskObjectKey GetKey() override { return Key; }
    TskObjectTypeKey GetObjectTypeKey() override { return TypeKey; }
    QString GetCaption() override { return Caption; }

    TskObjectKey Key;
    TskObjectTypeKey TypeKey;
    QString Caption;
};

class FakeObjectProperty : public IskObjectProperty {
public:
    FakeObjectProperty(FakeObject& AOwner, TskObjectTypePropertyKey AKey) : Owner(AOwner), Key(AKey) {}
    IskObject& ParentObject() override { return Owner; }
    TskObjectTypePropertyKey GetObjectTypePropertyKey() override { return Key; }

    FakeObject& Owner;
    TskObjectTypePropertyKey Key;
};

// One entry of the user's log as read back.
struct Entry {
    int32_t Code;
    QString Message;
    QString Detail;
    TskObjectKey App;
};

class ErrorLogTest : public kvtest::RecordTest {
protected:
    void SetUp() override
    {
        RecordTest::SetUp();
        invoice.Properties = &invoiceProperties;
        invoiceProperties.Items = {&amount, &due};
        amount.Parent = &invoice;
        due.Parent = &invoice;
        broken.NormalTypeMissing = true;
        types.Items = {&invoice, &archive, &broken};
    }

    void TearDown() override
    {
        MeshvaultErrorLog.store(nullptr);
        log.reset();
        RecordTest::TearDown();
    }

    // A session with its process-wide log, as the store session sets it up.
    TskMeshvaultErrorLog& OpenLog(const QString& AUser = kvtest::StoreAdmin,
                                  const QString& APassword = kvtest::StoreAdminPassword)
    {
        MeshvaultErrorLog.store(nullptr);
        log.reset();
        TskMeshvaultConnection& c = LoggedIn(AUser, APassword);
        log = std::make_unique<TskMeshvaultErrorLog>(&types, &c);
        MeshvaultErrorLog.store(log.get());
        return *log;
    }

    // The user's log, newest first.
    std::vector<Entry> UserLog()
    {
        TskMeshvaultADOStoredProc rows;
        EXPECT_EQ(log->GetUserErrorLog(rows), 1) << log->GetMessages().toStdString();
        std::vector<Entry> entries;
        kvp::db::Dataset& set = rows.Dataset();
        for (set.first(); !set.eof() && set.hasCurrentRecord(); set.next())
            entries.push_back({set.fieldByName(QStringLiteral("MVRCOD")).asInteger(),
                               set.fieldByName(QStringLiteral("ERRMSG")).asString(),
                               set.fieldByName(QStringLiteral("ERRDTL")).asString(),
                               {set.fieldByName(QStringLiteral("KAPPBB")).asInteger(),
                                set.fieldByName(QStringLiteral("KAPPID")).asLargeInt()}});
        return entries;
    }

    void StoreCaption(const TskObjectKey& AKey, const QString& ACaption)
    {
        kvtest::StoreCaptionValue(*OpenStoreSession(), AKey, 1033, ACaption);
    }

    FakeType invoice{{0, 3, 100}, QStringLiteral("Invoice")};
    FakeType archive{{0, 3, 101}, QStringLiteral("Archive")};  // without a property list
    FakeType broken{{1, 3, 102}, QStringLiteral("Virtual")};
    FakeProperty amount{{3, 7}, QStringLiteral("Amount")};
    FakeProperty due{{3, 8}, QStringLiteral("Due date")};
    FakePropertyList invoiceProperties;
    FakeTypeList types;
    std::unique_ptr<TskMeshvaultErrorLog> log;
};

const QString TypeLine = QStringLiteral("Information type : Invoice\r\n");
const QString PropertyLine = QStringLiteral("Property : Amount\r\n");

// ---------------------------------------------------------------------------------------

TEST_F(ErrorLogTest, DetailLinesNameTypePropertyAndCaption)
{
    TskMeshvaultErrorLog& L = OpenLog();
    StoreCaption({3, 1047}, QStringLiteral("From the store"));
    struct Case {
        const char* Name;
        TskObjectTypeKey Type;
        TskObjectTypePropertyKey Property;
        TskObjectKey Object;
        QString Caption;
        QString Detail;
    };
    const TskObjectTypeKey noType = UndefinedObjectTypeKey;
    const TskObjectTypePropertyKey noProperty = UndefinedObjectTypePropertyKey;
    const TskObjectKey noObject = UndefinedObjectKey;
    const Case cases[] = {
        {"all three", {0, 3, 100}, {3, 7}, noObject, "INV-7", TypeLine + PropertyLine + "Information caption : INV-7"},
        {"nothing", noType, noProperty, noObject, "", ""},
        {"given caption wins", noType, noProperty, {3, 1047}, "INV-7", "Information caption : INV-7"},
        {"caption from the store", noType, noProperty, {3, 1047}, "", "Information caption : From the store"},
        {"store without caption", noType, noProperty, {3, 9}, "", "Information caption : "},
        {"type unknown to the list", {0, 3, 999}, {3, 7}, noObject, "", ""},
        {"type of another kind", {1, 3, 100}, {3, 7}, noObject, "", ""},
        {"property unknown to the type", {0, 3, 100}, {3, 99}, noObject, "", TypeLine},
        {"type without properties", {0, 3, 101}, {3, 7}, noObject, "", "Information type : Archive\r\n"},
        {"property without type", noType, {3, 7}, noObject, "", ""},
    };
    int32_t code = 5000;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        TskMeshvaultErrorDetail detail;
        detail.MeshvaultReturnCode = ++code;
        detail.ObjectTypeKey = k.Type;
        detail.ObjectTypePropertyKey = k.Property;
        detail.ObjectKey = k.Object;
        detail.ObjectCaption = k.Caption;
        L.Write(detail);
        EXPECT_EQ(detail.ErrorDetail, k.Detail);
        QString stored = QStringLiteral("not read");
        ASSERT_EQ(L.GetLastErrorDetails(code, UndefinedObjectKey, stored), 1);
        EXPECT_EQ(stored, k.Detail) << "written as composed";
    }
    EXPECT_TRUE(L.GetMessages().isEmpty()) << L.GetMessages().toStdString();
}

TEST_F(ErrorLogTest, EveryOverloadLogsTheCodesTextAndWhatItNames)
{
    TskMeshvaultErrorLog& L = OpenLog();
    L.ClearMessages();
    StoreCaption({3, 1047}, QStringLiteral("Stored caption"));
    FakeObject named({3, 1047}, {0, 3, 100}, QStringLiteral("INV-7"));
    FakeObject unnamed({3, 1047}, {0, 3, 100}, QString());
    FakeObjectProperty value(named, {3, 8});

    TskMeshvaultErrorLog::LogErrorDetails(130, amount);
    TskMeshvaultErrorLog::LogErrorDetails(130, amount, named);
    TskMeshvaultErrorLog::LogErrorDetails(171, invoice);
    TskMeshvaultErrorLog::LogErrorDetails(30, named);
    TskMeshvaultErrorLog::LogErrorDetails(30, unnamed);
    TskMeshvaultErrorLog::LogErrorDetails(130, value);
    TskMeshvaultErrorLog::LogErrorDetails(3, QString(), UndefinedObjectTypeKey, UndefinedObjectTypePropertyKey,
                                          UndefinedObjectKey, QString(), UndefinedObjectKey);
    TskMeshvaultErrorLog::LogErrorDetails(130, QStringLiteral(" (Amount)"), UndefinedObjectTypeKey,
                                          UndefinedObjectTypePropertyKey, UndefinedObjectKey, QString(),
                                          TskObjectKey::Create(4, 5000000000LL));

    const std::vector<Entry> entries = UserLog();
    ASSERT_EQ(entries.size(), 8u);
    const QString mismatch = QStringLiteral("Object Type Property Mismatch.");
    struct Expected {
        int32_t Code;
        QString Message;
        QString Detail;
    };
    const Expected expected[] = {
        {130, mismatch, TypeLine + PropertyLine},
        {130, mismatch, TypeLine + PropertyLine + "Information caption : INV-7"},
        {171, QStringLiteral("Object Type No Icon."), TypeLine},
        {30, QStringLiteral("Object Property Value Link Type Mismatch."), TypeLine + "Information caption : INV-7"},
        {30, QStringLiteral("Object Property Value Link Type Mismatch."), TypeLine + "Information caption : Stored caption"},
        {130, mismatch, TypeLine + "Property : Due date\r\nInformation caption : INV-7"},
        {3, QString(), QString()},
        {130, mismatch + " (Amount)", QString()},
    };
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const Entry& entry = entries[7 - i];  // newest first
        EXPECT_EQ(entry.Code, expected[i].Code);
        EXPECT_EQ(entry.Message, expected[i].Message);
        EXPECT_EQ(entry.Detail, expected[i].Detail);
    }
    EXPECT_TRUE(MatchKeys(entries[0].App, TskObjectKey{4, 5000000000LL}));
    EXPECT_TRUE(MatchKeys(entries[1].App, UndefinedObjectKey));
    EXPECT_TRUE(L.GetMessages().isEmpty()) << L.GetMessages().toStdString();
}

TEST_F(ErrorLogTest, WithoutTheProcessLogNothingIsWritten)
{
    TskMeshvaultErrorLog& L = OpenLog();
    MeshvaultErrorLog.store(nullptr);
    TskMeshvaultErrorLog::LogErrorDetails(130, amount);
    TskMeshvaultErrorLog::LogErrorDetails(171, invoice);
    EXPECT_TRUE(UserLog().empty());
    EXPECT_TRUE(L.GetMessages().isEmpty());

    // Any instance writes through the process log.
    MeshvaultErrorLog.store(&L);
    TskMeshvaultErrorLog other(nullptr, L.MeshvaultConnection());
    other.LogErrorDetails(171, invoice);
    ASSERT_EQ(UserLog().size(), 1u);
    EXPECT_EQ(UserLog()[0].Detail, TypeLine) << "named through the process log's type list";
}

TEST_F(ErrorLogTest, AFailureWhileComposingWritesNothing)
{
    TskMeshvaultErrorLog& L = OpenLog();
    L.MeshvaultConnection()->ClearMessages();
    FakeProperty virtualProperty({3, 9}, QStringLiteral("X"));
    virtualProperty.Parent = &broken;
    TskMeshvaultErrorLog::LogErrorDetails(130, virtualProperty);
    EXPECT_TRUE(UserLog().empty());
    const QString site = QStringLiteral(" [SK_BO.MVERRLG.W1] \t");
    const QString text = QStringLiteral("ObjectType is not available in ObjectTypeList!");
    QStringList own;
    L.GetMessageList(own);
    ASSERT_EQ(own.size(), 1);
    EXPECT_TRUE(own[0].startsWith(site) && own[0].contains(text)) << own[0].toStdString();
    ASSERT_FALSE(L.MeshvaultConnection()->MessageList().isEmpty());
    EXPECT_EQ(L.MeshvaultConnection()->MessageList().last(), own[0]);
}

TEST_F(ErrorLogTest, LastErrorOfACodeAndApp)
{
    TskMeshvaultErrorLog& L = OpenLog();
    const TskObjectKey app{4, 5000000000LL};
    QString text = QStringLiteral("old");
    EXPECT_EQ(L.GetLastErrorDetails(130, app, text), 1);
    EXPECT_TRUE(text.isEmpty()) << "no such error: the empty text";

    TskMeshvaultErrorLog::LogErrorDetails(130, QString(), invoice.Key, UndefinedObjectTypePropertyKey, UndefinedObjectKey,
                                          QStringLiteral("first"), app);
    TskMeshvaultErrorLog::LogErrorDetails(130, QString(), invoice.Key, UndefinedObjectTypePropertyKey, UndefinedObjectKey,
                                          QStringLiteral("second \u00E9\u6F22"), app);
    TskMeshvaultErrorLog::LogErrorDetails(130, QString(), UndefinedObjectTypeKey, UndefinedObjectTypePropertyKey,
                                          UndefinedObjectKey, QStringLiteral("other app"), UndefinedObjectKey);
    ASSERT_EQ(L.GetLastErrorDetails(130, app, text), 1);
    EXPECT_EQ(text, TypeLine + QStringLiteral("Information caption : second \u00E9\u6F22")) << "Unicode survives";

    TskMeshvaultADOStoredProc rows;
    ASSERT_EQ(L.GetLastErrorDetails(130, app, rows), 1);
    ASSERT_TRUE(rows.Active());
    rows.Dataset().first();
    EXPECT_EQ(rows.Dataset().fieldByName(QStringLiteral("ERRDTL")).asString(), text);
}

TEST_F(ErrorLogTest, AUserNeverReadsAnotherUsersEntries)
{
    OpenLog();
    TskMeshvaultErrorLog::LogErrorDetails(171, invoice);
    ASSERT_EQ(UserLog().size(), 1u);

    TskMeshvaultErrorLog& plain = OpenLog(kvtest::StoreUser, kvtest::StoreUserPassword);
    QString text = QStringLiteral("old");
    ASSERT_EQ(plain.GetLastErrorDetails(171, UndefinedObjectKey, text), 1) << plain.GetMessages().toStdString();
    EXPECT_TRUE(text.isEmpty()) << "the administrator's error is not this user's";
    EXPECT_TRUE(UserLog().empty());
    TskMeshvaultErrorLog::LogErrorDetails(30, QStringLiteral(" mine"), UndefinedObjectTypeKey,
                                          UndefinedObjectTypePropertyKey, UndefinedObjectKey, QString(), UndefinedObjectKey);
    const std::vector<Entry> own = UserLog();
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].Code, 30);

    OpenLog();
    const std::vector<Entry> admin = UserLog();
    ASSERT_EQ(admin.size(), 1u);
    EXPECT_EQ(admin[0].Code, 171);
}

TEST_F(ErrorLogTest, FailingCallsAnswerThreeWithTheLogsMessage)
{
    TskMeshvaultErrorLog& L = OpenLog();
    L.MeshvaultConnection()->CloseSession();
    QString text = QStringLiteral("kept");
    EXPECT_EQ(L.GetLastErrorDetails(130, UndefinedObjectKey, text), 3);
    EXPECT_EQ(text, QStringLiteral("kept"));
    TskMeshvaultADOStoredProc rows;
    EXPECT_EQ(L.GetLastErrorDetails(130, UndefinedObjectKey, rows), 3);
    EXPECT_EQ(L.GetUserErrorLog(rows), 3);
    TskMeshvaultErrorLog::LogErrorDetails(171, invoice);  // reports nothing to the caller
    QStringList lines;
    L.GetMessageList(lines);
    ASSERT_EQ(lines.size(), 4);
    const char* sites[] = {"GLE2", "GLE1", "GUEL1", "W1"};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(lines[i].startsWith(QStringLiteral(" [SK_BO.MVERRLG.%1] \t").arg(QLatin1String(sites[i]))))
            << lines[i].toStdString();
}

}  // namespace
