// The session's object types over the real store: whether a type has objects, and the security-
// rights functions of a user, checked, created and dropped as one script each, guarded by the
// login's permissions, skipped for the users that need none.
#include "MeshvaultSessionTestSupport.h"

#include "MLK_SessionLists.h"

#include <QImage>

#include <gtest/gtest.h>

namespace kvtest {
namespace {

template <class T>
QStringList Messages(const T& AObject)
{
    QStringList list;
    AObject.GetMessageList(list);
    return list;
}

const TskObjectKey User = TskObjectKey::Create(2, 9);

class ObjectTypeStoreTest : public LogicSessionTest {
protected:
    // Custom types of every class 0 to 5 (identifiers 20 to 25), named after themselves.
    void StoreTypes()
    {
        for (int32_t typeClass = 0; typeClass <= 5; ++typeClass) {
            const int32_t id = 20 + typeClass;
            StoreRows(QStringLiteral("INSERT INTO T (T_BB, T_ID) VALUES (1, ?)"), {{id}});
            StoreRows(QStringLiteral("INSERT INTO TT (TT_TBB, TT_TID, TT_HOBB, TT_HOID, TT_LANG, TT_HB, TT_TXT)"
                                     " VALUES (1, ?, 0, 0, 0, 1, ?)"),
                      {{id, QStringLiteral("Type %1").arg(id)}});
            StoreRows(QStringLiteral("INSERT INTO OT (OT_BB, OT_ID, OT_HB, OT_HOBB, OT_HOID, OT_CLSS, OT_STAT, OT_TBB,"
                                     " OT_TID, OT_HIST, OT_CAT) VALUES (1, ?, 1, 0, 0, ?, 1, 1, ?, 1, 0)"),
                      {{id, typeClass, id}});
        }
        typesStored = true;
    }

    TlkObjectTypeList& LoggedIn(const QString& AUser, const QString& APassword)
    {
        if (!typesStored)
            StoreTypes();
        TlkMeshvault& s = NewSession();
        EXPECT_EQ(SessionLogin(s, AUser, APassword), 1) << Messages(s).join(u'\n').toStdString();
        return *s.ObjectTypeList();
    }

    TlkObjectTypeList& Administrator() { return LoggedIn(StoreAdmin, StoreAdminPassword); }

    bool typesStored = false;

    // The names of the user's functions the list expects: one per type of an instance class.
    static QStringList ExpectedFunctions(TlkObjectTypeList& AList, const TskObjectKey& AUser)
    {
        QStringList names;
        for (int32_t i = 0; i < AList.Count(); ++i)
            if (AList.ItemsByIndex(i)->NeedsSecurityRightsFunction())
                names.append(AList.ItemsByIndex(i)->SecurityRightsFunctionName(AUser));
        return names;
    }

    // T-SQL on an administrator's session of the store; the first result set.
    kvp::db::RecordSetPtr Tsql(const QString& AText)
    {
        auto admin = OpenStoreSession();
        QList<kvp::db::Parameter> none;
        kvp::db::CommandResult result = admin->execute({kvp::db::cmdText, AText, 0}, none);
        return result.recordSets.empty() ? nullptr : result.recordSets.front();
    }

    int ExistingFunctions(const QStringList& ANames)
    {
        int count = 0;
        for (const QString& name : ANames)
            count += Tsql(QStringLiteral("SELECT CASE WHEN OBJECT_ID('%1') IS NULL THEN 0 ELSE 1 END").arg(name))
                         ->rows.at(0).at(0).toInt();
        return count;
    }
};

TEST_F(ObjectTypeStoreTest, MissingFunctionsAreCreatedOnceAndThenFound)
{
    TlkObjectTypeList& list = Administrator();
    const QStringList names = ExpectedFunctions(list, User);
    // Classes 1, 3, 4 and 5 hold objects; 0 and 2 need no function.
    EXPECT_TRUE(names.contains("dbo.[FR_1_21_2_9]"));
    EXPECT_TRUE(names.contains("dbo.[FR_1_23_2_9]"));
    EXPECT_TRUE(names.contains("dbo.[FR_1_24_2_9]"));
    EXPECT_TRUE(names.contains("dbo.[FR_1_25_2_9]"));
    EXPECT_FALSE(names.contains("dbo.[FR_1_20_2_9]"));
    EXPECT_FALSE(names.contains("dbo.[FR_1_22_2_9]"));
    EXPECT_EQ(ExistingFunctions(names), 0);
    EXPECT_EQ(list.SecurityViewsExist(User), 1009);
    ASSERT_FALSE(Messages(list).isEmpty());
    EXPECT_TRUE(Messages(list).last().contains("Security views not found")) << Messages(list).last().toStdString();
    EXPECT_TRUE(Messages(list).last().contains(".CSV]")) << Messages(list).last().toStdString();

    EXPECT_EQ(list.CreateMissingSecurityViews(User), 1) << Messages(list).join(u'\n').toStdString();
    EXPECT_EQ(ExistingFunctions(names), names.size());
    EXPECT_EQ(list.SecurityViewsExist(User), 1);
    // A second run finds them all and creates nothing.
    EXPECT_EQ(list.CreateMissingSecurityViews(User), 1) << Messages(list).join(u'\n').toStdString();
    EXPECT_EQ(ExistingFunctions(names), names.size());
    // Another user's functions are his own.
    EXPECT_EQ(list.SecurityViewsExist(TskObjectKey::Create(2, 10)), 1009);
}

TEST_F(ObjectTypeStoreTest, APlaceholderFunctionHasTheResultColumnsAndNoRows)
{
    TlkObjectTypeList& list = Administrator();
    ASSERT_EQ(list.CreateMissingSecurityViews(User), 1) << Messages(list).join(u'\n').toStdString();
    const QString name = ExpectedFunctions(list, User).first();
    kvp::db::RecordSetPtr result = Tsql(QStringLiteral("SELECT * FROM %1(1, 2)").arg(name));
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->rows.empty());
    EXPECT_EQ(result->fields.size(), 12);
}

TEST_F(ObjectTypeStoreTest, OneMissingFunctionIsFoundAndMadeAgain)
{
    TlkObjectTypeList& list = Administrator();
    ASSERT_EQ(list.CreateMissingSecurityViews(User), 1);
    const QStringList names = ExpectedFunctions(list, User);
    Tsql(QStringLiteral("DROP FUNCTION %1").arg(names.last()));
    EXPECT_EQ(ExistingFunctions(names), names.size() - 1);
    EXPECT_EQ(list.SecurityViewsExist(User), 1009);
    EXPECT_EQ(list.CreateMissingSecurityViews(User), 1);
    EXPECT_EQ(list.SecurityViewsExist(User), 1);
}

TEST_F(ObjectTypeStoreTest, DropRemovesEveryFunctionOfTheUser)
{
    TlkObjectTypeList& list = Administrator();
    ASSERT_EQ(list.CreateMissingSecurityViews(User), 1);
    ASSERT_EQ(list.CreateMissingSecurityViews(TskObjectKey::Create(2, 10)), 1);
    const QStringList names = ExpectedFunctions(list, User);
    EXPECT_EQ(list.DropSecurityViews(User), 1) << Messages(list).join(u'\n').toStdString();
    EXPECT_EQ(ExistingFunctions(names), 0);
    EXPECT_EQ(list.SecurityViewsExist(User), 1009);
    EXPECT_EQ(list.SecurityViewsExist(TskObjectKey::Create(2, 10)), 1) << "the other user keeps his";
    // Dropping what is not there is no failure.
    EXPECT_EQ(list.DropSecurityViews(User), 1);
}

TEST_F(ObjectTypeStoreTest, WithoutThePermissionNothingRuns)
{
    TlkObjectTypeList& list = LoggedIn(StoreUser, StoreUserPassword);
    const QStringList names = ExpectedFunctions(list, User);
    EXPECT_EQ(list.CreateMissingSecurityViews(User), 1500);
    EXPECT_EQ(ExistingFunctions(names), 0);
    EXPECT_EQ(list.DropSecurityViews(User), 1500);
}

TEST_F(ObjectTypeStoreTest, ATypeHasInstancesOnceAnObjectOfItIsStored)
{
    TlkObjectTypeList& list = Administrator();
    TlkObjectType* withObject = list.ItemsByKey(TskObjectTypeKey::Create(0, 1, 25));
    TlkObjectType* without = list.ItemsByKey(TskObjectTypeKey::Create(0, 1, 24));
    ASSERT_TRUE(withObject && without);
    StoreRows(QStringLiteral("INSERT INTO O (O_BB, O_ID, O_OTBB, O_OTID, O_HB, O_HOBB, O_HOID, O_STAT, O_LANG)"
                             " VALUES (7, 1, 1, 25, 7, 0, 0, 1, 0)"));
    bool exists = false;
    EXPECT_EQ(withObject->HasInstances(exists), 1) << Messages(*withObject).join(u'\n').toStdString();
    EXPECT_TRUE(exists);
    exists = true;
    EXPECT_EQ(without->HasInstances(exists), 1);
    EXPECT_FALSE(exists);
    // The connection logs out; the session's own logout would free the types.
    session->Connection()->Logout();
    EXPECT_EQ(withObject->HasInstances(exists), 12);
}

TEST_F(ObjectTypeStoreTest, ACaptionNeedsACaptionProperty)
{
    TlkObjectTypeList& list = Administrator();
    TlkObjectType* type = list.ItemsByKey(TskObjectTypeKey::Create(0, 1, 25));
    ASSERT_TRUE(type);
    EXPECT_EQ(type->GenerateCaption(), 47001);
}

// Records the order of the write's steps; the store's step shows as the store write's control
// being asked after its statements.
class WriteEventsDouble : public IlkObjectTypeListWriteEvents {
public:
    WriteEventsDouble(QStringList& ALog, int32_t ABefore, int32_t AAfter) : Log(ALog), Before(ABefore), After(AAfter) {}
    ~WriteEventsDouble() override { Log.append(QStringLiteral("freed")); }
    int32_t DoBeforeWrite() override
    {
        Log.append(QStringLiteral("before"));
        return Before;
    }
    int32_t DoAfterWrite() override
    {
        Log.append(QStringLiteral("after"));
        return After;
    }
    QStringList& Log;
    int32_t Before;
    int32_t After;
};

struct WriteCase {
    const char* name;
    int32_t before;
    bool storeFails;  // the store write is stopped after its first statement (174)
    int32_t after;
    int32_t result;
    const char* log;
    bool written;
};

TEST_F(ObjectTypeStoreTest, AWriteRunsBeforeEventStoreWriteAndAfterEventAndStopsAtTheFirstFailure)
{
    const WriteCase cases[] = {
        {"all succeed", 1, false, 1, 1, "before store after freed", true},
        {"the before-event fails", 7, false, 1, 7, "before freed", false},
        {"the store write fails", 1, true, 1, 174, "before store freed", false},
        {"the after-event fails", 1, false, 9, 9, "before store after freed", true},
    };
    int32_t round = 0;
    for (const WriteCase& c : cases) {
        TlkObjectTypeList& list = Administrator();
        QStringList log;
        list.SetWriteEventsFactory([&](TlkMeshvault* AMeshvault) {
            EXPECT_EQ(AMeshvault, session.get());
            return std::make_unique<WriteEventsDouble>(log, c.before, c.after);
        });
        // The other sample types are left out of the write's checks.
        for (int32_t i = 0; i < list.Count(); ++i)
            if (list.ItemsByIndex(i)->Key().Identifier != 25)
                list.ItemsByIndex(i)->CLSS = 2;
        const QString name = QStringLiteral("Renamed %1").arg(++round);
        TlkObjectType* renamed = list.ItemsByKey(TskObjectTypeKey::Create(0, 1, 25));
        renamed->Name()->SetTranslation(0, name, false);
        for (int16_t size : TextIconSizes) {
            QImage icon(size, size, QImage::Format_ARGB32);
            icon.fill(Qt::red);
            ASSERT_TRUE(renamed->SetIcon(icon, QStringLiteral("icon")));
        }
        // A custom type shows one visible, mandatory property in its icon view.
        TskObjectTypeProperty* status = renamed->Properties()->New();
        status->CLSS = 5;
        status->Name()->SetTranslation(0, name + QStringLiteral(" status"), false);
        ASSERT_TRUE(status->PropertyType()->SetType(1, 1000));
        ASSERT_EQ(status->SetVisibleState(1, renamed), 1);
        ASSERT_EQ(status->SetMandatoryState(1, renamed), 1);
        status->SetListState(3, renamed);
        bool storeAsked = false;
        const int32_t result = list.Write(nullptr,
                                          [&](uint8_t& AState) {
                                              if (!storeAsked)
                                                  log.append(QStringLiteral("store"));
                                              storeAsked = true;
                                              if (c.storeFails)
                                                  AState = 0;
                                          },
                                          0);
        EXPECT_EQ(result, c.result) << c.name << ": " << Messages(list).join(u'\n').toStdString();
        EXPECT_EQ(log.join(u' ').toStdString(), c.log) << c.name;
        auto admin = OpenStoreSession();
        const int stored = admin->query(QStringLiteral("SELECT count(*) FROM TT WHERE TT_TXT = ?"), {name})
                               ->rows.at(0).at(0).toInt();
        EXPECT_EQ(stored, c.written ? 1 : 0) << c.name;
    }
}

TEST_F(ObjectTypeStoreTest, OnlyRenamedTypesOfInstanceClassesAreNamedChanged)
{
    TlkObjectTypeList& list = Administrator();
    TskObjectTypeKeys keys{TskObjectTypeKey::Create(0, 9, 9)};
    list.GetNameChangedOTKeys(keys);
    EXPECT_TRUE(keys.isEmpty()) << "emptied first";
    // Classes 0 to 5 are the identifiers 20 to 25; 20, 22, 24 and 25 are renamed.
    for (int32_t id : {20, 22, 24, 25})
        list.ItemsByKey(TskObjectTypeKey::Create(0, 1, id))->Name()->SetTranslation(0, QStringLiteral("New"), false);
    list.GetNameChangedOTKeys(keys);
    QList<int32_t> ids;
    for (const TskObjectTypeKey& key : keys)
        ids.append(key.Identifier);
    EXPECT_EQ(ids, (QList<int32_t>{24, 25}));
}

struct SkippedCase {
    const char* name;
    TskObjectKey user;
    bool loggedOut;  // the session then has no home organization
};

TEST_F(ObjectTypeStoreTest, SkippedUsersAndNoHomeOrganizationGiveOneWithoutAskingPermission)
{
    const SkippedCase cases[] = {
        {"system user", TskObjectKey::Create(-2, -2), false},
        {"undefined user", TskObjectKey::Create(-1, -1), false},
        {"no home organization", User, true},
    };
    for (const SkippedCase& c : cases) {
        // The plain user lacks both permissions: asking would give 1500 (or 12 logged out).
        TlkObjectTypeList& list = LoggedIn(StoreUser, StoreUserPassword);
        const QStringList names = ExpectedFunctions(list, User);
        if (c.loggedOut) {
            session->Logout();
            ASSERT_TRUE(session->CurrentHomeOrganizationKey().IsUndefinedKey()) << c.name;
        }
        EXPECT_EQ(list.CreateMissingSecurityViews(c.user), 1) << c.name;
        EXPECT_EQ(list.DropSecurityViews(c.user), 1) << c.name;
        EXPECT_EQ(list.SecurityViewsExist(c.user), 1) << c.name;
        EXPECT_TRUE(Messages(list).isEmpty()) << c.name;
        EXPECT_EQ(ExistingFunctions(names), 0) << c.name;
    }
}

}  // namespace
}  // namespace kvtest
