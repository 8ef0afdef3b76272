// The session's direct reads about objects on the embedded store: captions by the store's caption
// values, the key-list text, instance checks and their codes, linked objects and their types,
// home organizations and the instances time stamp.
#include "MeshvaultSessionTestSupport.h"

#include "MLK_ObjectReads.h"

#include "../../store/CaptionValueTestSupport.h"

#include "MSK_MeshvaultDatasets.h"
#include "ProcedureRegistry.h"
#include "StoreClock.h"

namespace kvtest {
namespace {

const TskObjectKey Linking = TskObjectKey::Create(1, 20);
const TskObjectKey Linked = TskObjectKey::Create(1, 21);
const TskObjectTypePropertyKey LinkProperty{1, 40};
const TskObjectTypeKey CaptionType = TskObjectTypeKey::Create(0, 1, CaptionTypeId);

class ObjectReadsTest : public LogicSessionTest {
protected:
    TlkMeshvault& LoggedInSession()
    {
        TlkMeshvault& s = NewSession();
        EXPECT_EQ(SessionLogin(s), 1) << s.Messages().toStdString();
        return s;
    }

    // Linking links through LinkProperty to Linked, an object of type (1, 42), from 45000 on.
    void StoreLink()
    {
        StoreRows(QStringLiteral("INSERT INTO O (O_BB, O_ID, O_OTBB, O_OTID, O_HB, O_HOBB, O_HOID, O_STAT, O_LANG)"
                                 " VALUES (1, 20, 1, 41, 1, 0, 0, 1, 0), (1, 21, 1, 42, 1, 0, 0, 1, 0)"));
        StoreRows(QStringLiteral("INSERT INTO OP (OP_BB, OP_ID, OP_OBB, OP_OID, OP_OTPBB, OP_OTPID, OP_HB, OP_HOBB,"
                                 " OP_HOID, OP_STAT) VALUES (1, 300, 1, 20, 1, 40, 1, 0, 0, 1)"));
        StoreRows(QStringLiteral("INSERT INTO OPV (OPV_OPBB, OPV_OPID, OPV_DAT, OPV_TIM, OPV_OTPBB, OPV_OTPID, OPV_HOBB,"
                                 " OPV_HOID, OPV_STAT, OPV_OBB, OPV_OID) VALUES (1, 300, 45000, 0, 1, 40, 0, 0, 1, 1, 20)"));
        StoreRows(QStringLiteral("INSERT INTO OPVOL (OPVOL_OPVOPBB, OPVOL_OPVOPID, OPVOL_OPVDAT, OPVOL_OPVTIM, OPVOL_OBB,"
                                 " OPVOL_OID, OPVOL_LANG, OPVOL_ORDR) VALUES (1, 300, 45000, 0, 1, 21, 0, 1)"));
    }

    // Records the arguments of each call of the procedure (its handler still runs).
    std::unique_ptr<ProcedureOverride> Record(const QString& AName, QList<std::vector<QVariant>>& ACalls)
    {
        const kves::ProcedureHandler original = kves::ProcedureRegistry::instance().find(AName)->handler;
        return std::make_unique<ProcedureOverride>(AName, [original, &ACalls](kves::ProcedureCall& ACall) {
            ACalls.append(ACall.args);
            original(ACall);
        });
    }
};

TEST_F(ObjectReadsTest, TheKeyListTextIsBirthbaseThenIdentifierOfEachKey)
{
    EXPECT_EQ(ObjectKeysToKeyListText({TskObjectKey::Create(1, 10), TskObjectKey::Create(1, 11), TskObjectKey::Create(2, 5)}),
              QStringLiteral("1;10;1;11;2;5"));
    EXPECT_EQ(ObjectKeysToKeyListText({}), QString());
}

TEST_F(ObjectReadsTest, CaptionsOfATypeWithCaptionPropertyComeFromTheStore)
{
    {
        auto store = OpenStoreSession();
        StoreCaptionValue(*store, TskObjectKey::Create(1, 10), 1033, QStringLiteral("Invoice"));
        StoreCaptionValue(*store, TskObjectKey::Create(1, 11), 1033, QString());
        StoreCaptionValue(*store, TskObjectKey::Create(2, 5), 1033, QStringLiteral("Order"));
    }
    TlkMeshvault& s = LoggedInSession();
    s.Connection()->SetLanguage(1033, 1033);
    QList<std::vector<QVariant>> calls;
    auto recorder = Record(QStringLiteral("dbo.LKMV_GMOC"), calls);
    QStringList lines{QStringLiteral("kept")};
    const TskObjectKeys keys{TskObjectKey::Create(1, 10), TskObjectKey::Create(1, 11), TskObjectKey::Create(2, 5)};
    EXPECT_EQ(s.GetObjectsCaption(keys, UnsetObjectPropertyValueDateTime, CaptionType, UndefinedObjectKey, nullptr,
                                  &lines, false, false),
              1)
        << s.Messages().toStdString();
    EXPECT_EQ(lines, (QStringList{"kept", "00000001000000000000000A=Invoice", "00000001000000000000000B=",
                                  "000000020000000000000005=Order"}));
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0][0].toString(), QStringLiteral("1;10;1;11;2;5"));
    EXPECT_EQ(calls[0][1].toInt(), 1);
    EXPECT_EQ(calls[0][2].toLongLong(), CaptionPropertyId);

    EXPECT_EQ(s.GetObjectsCaption({}, UnsetObjectPropertyValueDateTime, CaptionType, UndefinedObjectKey, nullptr, &lines,
                                  false, false),
              1);
    ASSERT_EQ(calls.size(), 2) << "called even with no keys";
    EXPECT_EQ(calls[1][0].toString(), QString());

    QString caption = QStringLiteral("before");
    EXPECT_EQ(s.GetObjectCaption(TskObjectKey::Create(2, 5), UnsetObjectPropertyValueDateTime, CaptionType,
                                 UndefinedObjectKey, nullptr, caption, false, false),
              1);
    EXPECT_EQ(caption, QStringLiteral("Order"));
    caption = QStringLiteral("before");
    EXPECT_EQ(s.GetObjectCaption(TskObjectKey::Create(9, 9), UnsetObjectPropertyValueDateTime, CaptionType,
                                 UndefinedObjectKey, nullptr, caption, false, false),
              1);
    EXPECT_EQ(caption, QStringLiteral("before")) << "no row leaves the caption as it was";
}

TEST_F(ObjectReadsTest, ComposedCaptionsNeedKeysAListAndAType)
{
    TlkMeshvault& s = LoggedInSession();
    QStringList lines;
    const TskObjectTypeKey plainType = TskObjectTypeKey::Create(0, 0, 1);
    EXPECT_EQ(s.GetObjectsCaption({}, UnsetObjectPropertyValueDateTime, plainType, UndefinedObjectKey, nullptr, &lines,
                                  false, false),
              53202);
    EXPECT_EQ(s.GetObjectsCaption({Linked}, UnsetObjectPropertyValueDateTime, plainType, UndefinedObjectKey, nullptr,
                                  nullptr, false, false),
              53202);
    EXPECT_EQ(s.GetObjectsCaption({Linked}, UnsetObjectPropertyValueDateTime, TskObjectTypeKey::Create(-1, -1, -1),
                                  UndefinedObjectKey, nullptr, &lines, false, false),
              53202);
}

TEST_F(ObjectReadsTest, CaptionFromValuesIsTheFormattedRow)
{
    TlkMeshvault& s = LoggedInSession();
    TlkFormatSettings settings;
    QString caption;
    EXPECT_EQ(s.GetObjectCaption({{nullptr, nullptr, "A"}, {nullptr, nullptr, ""}, {nullptr, nullptr, "B"}}, &settings,
                                 caption),
              1);
    EXPECT_EQ(caption, QStringLiteral("A B"));
}

TEST_F(ObjectReadsTest, AnUnsetDateTimeSendsTheStoresTime)
{
    StoreLink();
    kves::StoreClock::setFixedTime(QDateTime(QDate(2023, 3, 15), QTime(12, 0), Qt::UTC));
    TlkMeshvault& s = LoggedInSession();
    TskObjectPropertyValueDateTime now;
    ASSERT_EQ(s.Connection()->CurrentDateTimeUTC(now), 1);
    QList<std::vector<QVariant>> calls;
    auto recorder = Record(QStringLiteral("dbo.LKMV_TO_O"), calls);
    bool exists = false;
    EXPECT_EQ(s.InstanceExistsTo(Linked, UnsetObjectPropertyValueDateTime, LinkProperty, exists), 1)
        << s.Messages().toStdString();
    EXPECT_TRUE(exists);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0][2].toInt(), now.Date);
    EXPECT_EQ(calls[0][3].toLongLong(), now.Time);
    EXPECT_EQ(s.InstanceExistsTo(Linked, {44999, 0}, LinkProperty, exists), 1);
    EXPECT_FALSE(exists) << "before the link";
    EXPECT_EQ(s.InstanceExistsFrom(Linking, {45000, 0}, LinkProperty, exists), 1);
    EXPECT_TRUE(exists);
}

TEST_F(ObjectReadsTest, UndefinedKeysGive53209WithTheirMessages)
{
    TlkMeshvault& s = LoggedInSession();
    struct Case {
        bool From;
        TskObjectKey Object;
        TskObjectTypePropertyKey Property;
        const char* Message;
    };
    const TskObjectTypePropertyKey undefinedProperty{-1, -1};
    const Case cases[] = {
        {false, UndefinedObjectKey, LinkProperty, " [LK_MV.IET] \tObject Key or property key is missing"},
        {false, Linked, undefinedProperty, " [LK_MV.IET] \tObject Key or property key is missing"},
        {true, UndefinedObjectKey, LinkProperty, " [LK_MV.IEF] \tObject Key or Link OTP Key is missing"},
        {true, Linking, undefinedProperty, " [LK_MV.IEF] \tObject Key or Link OTP Key is missing"},
    };
    for (const Case& c : cases) {
        s.ClearMessages();
        bool exists = true;
        const int32_t result = c.From ? s.InstanceExistsFrom(c.Object, {45000, 0}, c.Property, exists)
                                      : s.InstanceExistsTo(c.Object, {45000, 0}, c.Property, exists);
        EXPECT_EQ(result, 53209) << c.Message;
        EXPECT_TRUE(s.Messages().contains(QString::fromUtf8(c.Message))) << s.Messages().toStdString();
    }
}

TEST_F(ObjectReadsTest, LinkedObjectsAndTheirTypes)
{
    StoreLink();
    TlkMeshvault& s = LoggedInSession();
    TskObjectKeys keys;
    EXPECT_EQ(s.GetLinkedObjectKeys(Linking, LinkProperty, keys), 1) << s.Messages().toStdString();
    ASSERT_EQ(keys.size(), 1);
    EXPECT_TRUE(MatchKeys(keys[0], Linked));
    TlkMeshvaultObjectTypeKeys types{QStringLiteral("old")};
    EXPECT_EQ(s.GetObjectLinkInstancesObjectTypes(Linking, UnsetObjectPropertyValueDateTime, types), 1);
    EXPECT_EQ(types, QStringList{QStringLiteral("00000000010000002A")});
    EXPECT_EQ(s.GetObjectLinkInstancesObjectTypes(UndefinedObjectKey, UnsetObjectPropertyValueDateTime, types), 1);
    EXPECT_TRUE(types.isEmpty());
    EXPECT_TRUE(s.Messages().contains(QStringLiteral("[LK_MV.GOLIOT1] \tObject key is undefined")));
}

TEST_F(ObjectReadsTest, HomeOrganizationsAndTheInstancesTimeStamp)
{
    StoreRows(QStringLiteral("INSERT INTO HO (HO_BB, HO_ID, HO_ENBL) VALUES (7, 1, 1), (7, 2, 0)"));
    StoreRows(QStringLiteral("INSERT INTO HOITS (HOBB, HOID, DAT, TIM) VALUES (0, 0, 45123, 456)"));
    TlkMeshvault& s = LoggedInSession();
    EXPECT_TRUE(s.ObjectIsHomeOrganization(TskObjectKey::Create(7, 1)));
    EXPECT_FALSE(s.ObjectIsHomeOrganization(TskObjectKey::Create(7, 2)));
    EXPECT_FALSE(s.ObjectIsHomeOrganization(UndefinedObjectKey));
    TskObjectPropertyValueDateTime stamp{1, 1};
    EXPECT_EQ(s.GetInstancesCurrentTimeStamp(stamp), 1) << s.Messages().toStdString();
    EXPECT_EQ(stamp.Date, 45123);
    EXPECT_EQ(stamp.Time, 456);
}

TEST_F(ObjectReadsTest, BulkReadWithoutADataSetOpensNothing)
{
    TlkMeshvault& s = LoggedInSession();
    EXPECT_EQ(s.BulkObjectRead(Linking, {1, 1}, {45000, 0}, nullptr), 1);
    EXPECT_TRUE(s.Messages().contains(QStringLiteral("[LK_MV.BOR] \tNo DataSet supplied")));
}

TEST_F(ObjectReadsTest, LoggedOutNothingIsAsked)
{
    TlkMeshvault& s = NewSession();
    bool exists = true;
    TskObjectPropertyValueDateTime stamp;
    TskObjectKeys keys;
    TlkMeshvaultObjectTypeKeys types{QStringLiteral("old")};
    EXPECT_FALSE(s.ObjectIsHomeOrganization(Linking));
    EXPECT_EQ(s.InstanceExistsTo(Linked, {45000, 0}, LinkProperty, exists), 12);
    EXPECT_EQ(s.InstanceExistsFrom(Linking, {45000, 0}, LinkProperty, exists), 12);
    EXPECT_EQ(s.GetInstancesCurrentTimeStamp(stamp), 12);
    EXPECT_EQ(s.GetLinkedObjectKeys(Linking, LinkProperty, keys), 12);
    EXPECT_EQ(s.GetObjectLinkInstancesObjectTypes(Linking, UnsetObjectPropertyValueDateTime, types), 12);
    EXPECT_TRUE(types.isEmpty()) << "the list is cleared first";
}

}  // namespace
}  // namespace kvtest
