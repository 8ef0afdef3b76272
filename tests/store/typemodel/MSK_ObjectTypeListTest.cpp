// The object-type model: loading all types or one at a time on demand, switching home
// organizations, a type's write steps into a script and back, its checks and setters, and the
// definition stamp that tells whether the model is still current.
#include "MSK_DeletedLogEntries.h"
#include "MSK_ObjectTypeList.h"

#include "TypeModelTestSupport.h"

#include "Exception.h"

#include <QBuffer>
#include <QImage>
#include <atomic>
#include <thread>

namespace kvtest {
namespace {

struct StoredType {
    int32_t BB, ID;
    TskObjectKey Owner;
    int8_t Class;
    int32_t NameID;  // text (1, NameID)
    const char* Name;
};

QImage Square(int ASize)
{
    QImage image(ASize, ASize, QImage::Format_ARGB32);
    image.fill(Qt::darkGreen);
    return image;
}

class ObjectTypeModelTest : public TypeModelTest {
protected:
    void StoreTypes(const std::vector<StoredType>& ATypes)
    {
        auto session = OpenStoreSession();
        for (const StoredType& t : ATypes) {
            session->query(QStringLiteral("INSERT INTO OT (OT_BB, OT_ID, OT_HB, OT_HOBB, OT_HOID, OT_CLSS, OT_STAT, OT_TBB,"
                                          " OT_TID, OT_HIST, OT_CAT) VALUES (?, ?, 1, ?, ?, ?, 1, 1, ?, -1, 0)"),
                           {t.BB, t.ID, t.Owner.Birthbase, qint64(t.Owner.Identifier), t.Class, t.NameID});
            session->query(QStringLiteral("INSERT OR IGNORE INTO T (T_BB, T_ID) VALUES (1, ?)"), {t.NameID});
            session->query(QStringLiteral("INSERT INTO TT (TT_TBB, TT_TID, TT_HOBB, TT_HOID, TT_LANG, TT_HB, TT_TXT)"
                                          " VALUES (1, ?, 0, 0, 0, 1, ?)"),
                           {t.NameID, QString::fromUtf8(t.Name)});
        }
    }

    // Three shared types and one of the home organization.
    void StoreSampleTypes()
    {
        StoreTypes({{0, 1, SharedOwner, 1, 501, "Person"},
                    {1, 10, SharedOwner, 5, 510, "Project"},
                    {1, 11, SharedOwner, 4, 511, "Task"},
                    {1000000, 12, TestHomeOrganization, 5, 512, "Own type"}});
    }

    static QStringList Describe(TskObjectTypeList& AList)
    {
        QStringList types;
        for (int32_t i = 0; i < AList.Count(); ++i) {
            TskObjectType* t = AList.ItemsByIndex(i);
            types << QStringLiteral("%1/%2/%3 class %4 %5").arg(t->Key().Typ).arg(t->BB).arg(t->ID).arg(t->Class()).arg(t->GetNameText());
        }
        types.sort();
        return types;
    }

    // The cache of the desktop client: types come on demand.
    TskMeshvaultCache Cache(bool AOnDemand)
    {
        TskMeshvaultCache cache(connection.get());
        cache.SetInstantiateDefinitionsOnDemand(AOnDemand);
        return cache;
    }
};

TEST_F(ObjectTypeModelTest, AFullAndAnOnDemandLoadGiveTheSameTypes)
{
    StoreSampleTypes();
    LoggedInModel();
    TskMeshvaultCache full = Cache(false), onDemand = Cache(true);
    TskObjectTypeList all(connection.get(), &full);
    ASSERT_EQ(all.Read(), 1) << all.Messages().toStdString();
    EXPECT_EQ(all.Count(), 4);

    TskObjectTypeList lazy(connection.get(), &onDemand);
    ASSERT_EQ(lazy.Read(), 1) << lazy.Messages().toStdString();
    EXPECT_EQ(lazy.Count(), 0);
    std::vector<int> progress;
    lazy.CheckAllDefinitionsLoaded([&](int64_t APosition, int64_t ATotal) {
        progress.push_back(int(APosition));
        EXPECT_EQ(ATotal, 4);
    });
    EXPECT_EQ(progress, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(lazy.AreAllDefinitionsLoaded());  // home-organization data was present
    EXPECT_EQ(Describe(lazy), Describe(all));
    EXPECT_EQ(Describe(all).join(u';'), QStringLiteral("0/0/1 class 1 Person;0/1/10 class 5 Project;0/1/11 class 4 Task;"
                                                      "0/1000000/12 class 5 Own type"));
}

TEST_F(ObjectTypeModelTest, OnDemandLookups)
{
    StoreSampleTypes();
    LoggedInModel();
    TskMeshvaultCache onDemand = Cache(true);
    TskObjectTypeList list(connection.get(), &onDemand);
    ASSERT_EQ(list.Read(), 1);
    EXPECT_EQ(list.ItemsByKey(TskObjectTypeKey::Create(0, 1, 99)), nullptr);  // not in the data sets
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(list.Messages().isEmpty());
    TskObjectType* project = list.ItemsByKey(TskObjectTypeKey::Create(0, 1, 10));
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->GetNameText(), QStringLiteral("Project"));
    EXPECT_EQ(project->RecordState(), drsSync);
    EXPECT_EQ(list.ItemsByKey(TskObjectTypeKey::Create(0, 1, 10)), project);
    EXPECT_EQ(list.Count(), 1);

    // The undefined key touches no data set, in both modes.
    for (const bool lazy : {true, false}) {
        TskMeshvaultCache cache = Cache(lazy);
        TskObjectTypeList other(connection.get(), &cache);
        ASSERT_EQ(other.Read(), 1);
        kvp::db::Dataset& types = other.ObjectTypeDataSets()->ObjectTypes.Dataset();
        types.setFilter(QStringLiteral("OT_ID = 11"));
        types.setFiltered(true);
        EXPECT_EQ(other.ItemsByKey(UndefinedObjectTypeKey), nullptr);
        EXPECT_EQ(types.filter(), QStringLiteral("OT_ID = 11"));
    }
}

TEST_F(ObjectTypeModelTest, EightThreadsInstantiateEveryTypeOnce)
{
    std::vector<StoredType> stored;
    for (int i = 0; i < 20; ++i)
        stored.push_back({1, 100 + i, SharedOwner, 5, 600 + i, "T"});
    StoreTypes(stored);
    LoggedInModel();
    TskMeshvaultCache onDemand = Cache(true);
    TskObjectTypeList list(connection.get(), &onDemand);
    ASSERT_EQ(list.Read(), 1);
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    std::vector<std::vector<TskObjectType*>> seen(8);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            while (!go)
                std::this_thread::yield();
            for (int round = 0; round < 3; ++round)
                for (int i = 0; i < 20; ++i)
                    seen[t].push_back(list.ItemsByKey(TskObjectTypeKey::Create(0, 1, 100 + (i + t * 3) % 20)));
        });
    go = true;
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(list.Count(), 20);
    for (const auto& types : seen)
        for (TskObjectType* type : types)
            EXPECT_EQ(list.ItemsByKey(type->Key()), type);
}

TEST_F(ObjectTypeModelTest, LeavingAHomeOrganizationDropsItsOwnTypes)
{
    StoreTypes({{2000000, 20, SharedOwner, 5, 520, "shared, high birthbase"},
                {999999, 21, TestHomeOrganization, 5, 521, "own, shared range"},
                {1000000, 22, TestHomeOrganization, 5, 522, "own"}});
    LoggedInModel();
    TskMeshvaultCache full = Cache(false);
    TskObjectTypeList list(connection.get(), &full);
    ASSERT_EQ(list.Read(), 1);
    ASSERT_EQ(list.Count(), 3);
    list.ClearHomeOrganizationTypes();
    QStringList left;
    for (int32_t i = 0; i < list.Count(); ++i)
        left << QString::number(list.ItemsByIndex(i)->ID);
    left.sort();
    EXPECT_EQ(left, (QStringList{QStringLiteral("20"), QStringLiteral("21")}));
    EXPECT_FALSE(list.AreAllDefinitionsLoaded());
}

TEST_F(ObjectTypeModelTest, ANewTypeWritesItsTextsAndRowAndReadsBackEqual)
{
    TskMeshvaultConnection& c = LoggedInModel();
    TskObjectTypeList list(&c);
    auto type = list.CreateNewObjectType();
    type->BB = 1;
    type->ID = 40;
    type->HB = 1;
    ASSERT_EQ(type->SetCategory(0), 1);
    ASSERT_EQ(type->SetHistory(1), 1);
    type->Name()->SetKey({1, 700});
    type->Name()->SetRecordNew();
    type->Name()->SetTranslation(0, QStringLiteral("Contract"), false);
    for (int16_t size : TextIconSizes)
        ASSERT_TRUE(type->SetIcon(Square(size), QStringLiteral("contract")));
    type->SetNameKey({1, 700});
    type->SetDescriptionKey({1, 701});  // a description without translations writes nothing
    TskMeshvaultScript script;
    ASSERT_EQ(type->Write(&script, 0), 1) << type->Messages().toStdString();
    QStringList procedures;
    for (const QString& line : script)
        procedures << (line.startsWith(QStringLiteral("\r\n/*")) ? QStringLiteral("comment")
                       : line == QString::fromUtf16(ScriptObjectMarkerLine) ? QStringLiteral("object")
                                                                            : LineProcedure(line));
    EXPECT_EQ(procedures, (QStringList{QStringLiteral("comment"), QStringLiteral("dbo.T_W"), QStringLiteral("dbo.TT_W"),
                                       QStringLiteral("object"), QStringLiteral("object"), QStringLiteral("object"),
                                       QStringLiteral("object"), QStringLiteral("object"), QStringLiteral("object"),
                                       QStringLiteral("object"), QStringLiteral("dbo.OT_W")}));
    EXPECT_TRUE(script[0].contains(QStringLiteral("/* Object Type (Contract OBB=1 OID=40) */")));
    EXPECT_EQ(type->DescriptionKey().Birthbase, -1);
    EXPECT_EQ(type->DescriptionKey().Identifier, -1);
    ASSERT_EQ(ExecuteMeshvaultScript(&c, script, 0), 1);
    type->WriteSucceeded();
    EXPECT_EQ(type->RecordState(), drsSync);

    TskObjectTypeList fresh(&c);
    ASSERT_EQ(fresh.Read(), 1) << fresh.Messages().toStdString();
    TskObjectType* back = fresh.ItemsByKey(TskObjectTypeKey::Create(0, 1, 40));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(static_cast<const TdbObjectTypeFields&>(*back), static_cast<const TdbObjectTypeFields&>(*type));
    EXPECT_EQ(back->GetNameText(), QStringLiteral("Contract"));
    EXPECT_EQ(back->HasIcons(), 1);
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT COUNT(*) FROM T WHERE T_ID = 701")), 0);
}

TEST_F(ObjectTypeModelTest, TheHomeOrganizationsIconReplacesTheSharedOne)
{
    StoreTypes({{1, 30, SharedOwner, 5, 530, "With icons"}});
    TskMeshvaultConnection& c = LoggedInModel();
    const auto icon = [](int ASize, int AColor) {
        QImage image(ASize, ASize, QImage::Format_ARGB32);
        image.fill(QColor::fromRgb(AColor));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    };
    StoreRows(QStringLiteral("INSERT INTO TI (TI_TBB, TI_TID, TI_HOBB, TI_HOID, TI_SIZE, TI_HB, TI_ICO) VALUES (1, 530, ?, ?, 16, 1, ?)"),
              {{0, 0, icon(16, 0xff0000)}, {c.HomeOrganizationKey.Birthbase, qint64(c.HomeOrganizationKey.Identifier), icon(16, 0x0000ff)}});
    TskObjectTypeList list(&c);
    ASSERT_EQ(list.Read(), 1) << list.Messages().toStdString();
    TskObjectType* type = list.ItemsByKey(TskObjectTypeKey::Create(0, 1, 30));
    ASSERT_NE(type, nullptr);
    TskTextIcon* small = type->Name()->TextIcons()->FindBySize(16);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->HOBB, c.HomeOrganizationKey.Birthbase);
    EXPECT_EQ(QColor(small->Image().pixel(3, 3)), QColor::fromRgb(0x0000ff));
    EXPECT_EQ(type->Name()->TextIcons()->CountAvailable(), 1);
}

TEST_F(ObjectTypeModelTest, BadDefinitionRowsGiveCodesNotCrashes)
{
    StoreTypes({{1, 33, SharedOwner, 5, 533, "Broken icon"}});
    // A type row whose name text key is not set, and an icon whose bytes are no image.
    StoreRows(QStringLiteral("INSERT INTO OT (OT_BB, OT_ID, OT_HB, OT_HOBB, OT_HOID, OT_CLSS, OT_STAT, OT_TBB, OT_TID,"
                             " OT_HIST, OT_CAT, OT_DTBB, OT_DTID) VALUES (1, 34, 1, 0, 0, 5, 1, -1, -1, -1, 0, NULL, NULL)"),
              {{}});
    StoreRows(QStringLiteral("INSERT INTO TI (TI_TBB, TI_TID, TI_HOBB, TI_HOID, TI_SIZE, TI_HB, TI_ICO) VALUES (1, 533, 0, 0, 16, 1, ?)"),
              {{QByteArray("no image")}});
    TskMeshvaultConnection& c = LoggedInModel();
    TskMeshvaultCache onDemand = Cache(true);
    TskObjectTypeList list(&c, &onDemand);
    ASSERT_EQ(list.Read(), 1);
    EXPECT_EQ(list.ItemsByKey(TskObjectTypeKey::Create(0, 1, 34)), nullptr);
    EXPECT_TRUE(list.Messages().contains(QStringLiteral("[SK_OT.RFD2] \tText not found")));
    TskObjectType* broken = list.ItemsByKey(TskObjectTypeKey::Create(0, 1, 33));
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->Name()->TextIcons()->CountAvailable(), 0);
    EXPECT_EQ(broken->HasIcons(), 171);

    // A closed Texts data set: the text says so.
    TdbObjectTypeDataSets closed(&c);
    TskText text(&c, SharedOwner);
    EXPECT_EQ(text.ReadFromObjectTypeDataSets(closed, SharedOwner), 53026);
    EXPECT_EQ(OwnMessages(text), QStringList{QStringLiteral(" [SK_T.RFOTDS] \tDataSet with texts is not active")});
}

TEST_F(ObjectTypeModelTest, AChangeOfLanguageReadsTheTextsAgain)
{
    StoreTypes({{1, 35, SharedOwner, 5, 535, "independent"}});
    StoreRows(QStringLiteral("INSERT INTO TT (TT_TBB, TT_TID, TT_HOBB, TT_HOID, TT_LANG, TT_HB, TT_TXT) VALUES (1, 535, 0, 0, ?, 1, ?)"),
              {{German, "Vertrag"}, {French, "Contrat"}});
    TskMeshvaultConnection& c = LoggedInModel();
    TskObjectTypeList list(&c);
    ASSERT_EQ(list.Read(), 1);
    TskObjectType* type = list.ItemsByKey(TskObjectTypeKey::Create(0, 1, 35));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->GetNameText(), QStringLiteral("Vertrag"));
    EXPECT_EQ(type->Name()->TextTranslations()->ItemsByLanguage(French), nullptr);
    c.SetLanguage(French, English);
    ASSERT_EQ(list.UpdateLanguage(), 1) << list.Messages().toStdString();
    EXPECT_EQ(type->GetNameText(), QStringLiteral("Contrat"));
}

TEST_F(ObjectTypeModelTest, ATypeWhoseNameTextIsMissingIsNotLoaded)
{
    StoreTypes({{1, 31, SharedOwner, 5, 531, "ok"}});
    StoreRows(QStringLiteral("INSERT INTO OT (OT_BB, OT_ID, OT_HB, OT_HOBB, OT_HOID, OT_CLSS, OT_STAT, OT_TBB, OT_TID,"
                             " OT_HIST, OT_CAT) VALUES (1, 32, 1, 0, 0, 5, 1, 1, 999, -1, 0)"),
              {{}});
    TskMeshvaultConnection& c = LoggedInModel();
    for (const bool lazy : {false, true}) {
        SCOPED_TRACE(lazy ? "on demand" : "all at once");
        TskMeshvaultCache cache = Cache(lazy);
        TskObjectTypeList list(&c, &cache);
        const int32_t read = list.Read();
        if (lazy) {
            EXPECT_EQ(read, 1);
            EXPECT_EQ(list.ItemsByKey(TskObjectTypeKey::Create(0, 1, 32)), nullptr);
            EXPECT_EQ(list.Count(), 0);  // not handed out half read; the next lookup tries again
        } else {
            EXPECT_EQ(read, 53039);
        }
        EXPECT_TRUE(list.Messages().contains(QStringLiteral("[SK_OT.RFD2] \tText not found")));
    }
}

TEST_F(ObjectTypeModelTest, TheModelIsCurrentUntilAnotherConnectionWritesDefinitions)
{
    TskMeshvaultConnection& c = LoggedInModel();
    TskObjectTypeList list(&c);
    ASSERT_EQ(list.Read(), 1);
    EXPECT_EQ(list.CanUseToWriteInformation(), 1);
    // Our own write keeps the model current.
    ASSERT_EQ(list.Version()->Write({46000, 5}, false), 1);
    list.Version()->WriteSucceeded();
    EXPECT_EQ(list.CanUseToWriteInformation(), 1);
    // Another connection moves the stamp on.
    StoreRows(QStringLiteral("UPDATE HODT SET HODT_OTWTIM = 6 WHERE HODT_HOBB = ? AND HODT_HOID = ?"),
              {{c.HomeOrganizationKey.Birthbase, qint64(c.HomeOrganizationKey.Identifier)}});
    EXPECT_EQ(list.CanUseToWriteInformation(), 178);
    // Without a home organization the model is always current, without asking the store.
    c.HomeOrganizationKey = SharedOwner;
    ProcedureSpy spy({QStringLiteral("dbo.SK_GOTWDT")});
    EXPECT_EQ(list.CanUseToWriteInformation(), 1);
    EXPECT_TRUE(spy.Calls().empty());
}

TEST_F(ObjectTypeModelTest, VirtualTypesAreBuiltOnAKnownNormalType)
{
    StoreTypes({{0, 5, SharedOwner, 5, 505, "Base"}});
    TskMeshvaultConnection& c = LoggedInModel();
    TskObjectTypeList list(&c);
    ASSERT_EQ(list.Read(), 1);
    struct Case {
        TskObjectTypeKey Key;
        const char* Message;  // nullptr: created
    } cases[] = {
        {TskObjectTypeKey::Create(1, 0, 5), " [SK_OT.C2] \tObjectTypeKey is a key of a VirtualObjectType!"},
        {TskObjectTypeKey::Create(0, 0, 6), " [SK_OT.C1] \tObjectType is not available in ObjectTypeList!"},
        {TskObjectTypeKey::Create(0, 0, 5), nullptr},
    };
    for (const Case& k : cases) {
        c.ClearMessages();
        if (!k.Message) {
            auto type = list.CreateObjectTypeFromKey(k.Key);
            type->SetKey(TskObjectTypeKey::Create(1, 3, 3));
            EXPECT_TRUE(type->IsVirtual());
            EXPECT_EQ(type->NormalKey().Identifier, 5);
            EXPECT_EQ(type->Properties(), list.ItemsByKey(k.Key)->Properties());
            continue;
        }
        EXPECT_THROW(list.CreateObjectTypeFromKey(k.Key), kvp::Exception);
        EXPECT_EQ(c.MessageList().value(0), QString::fromUtf8(k.Message));
    }
}

TEST_F(ObjectTypeModelTest, SettersRefuseTypesThatMayNotChange)
{
    TskMeshvaultConnection& c = LoggedInModel();
    TskObjectTypeList list(&c);
    struct Case {
        int8_t Class;
        bool Virtual;
        int32_t (TskObjectType::*Set)(int8_t);
        const char* Message;  // nullptr: accepted
    } cases[] = {
        {0, false, &TskObjectType::SetCategory, " [SK_OT.SC] \tCategory change only allowed for Predefined and Custom ObjectTypes"},
        {5, true, &TskObjectType::SetCategory, " [SK_OT.SC] \tCategory change only allowed for normal ObjectTypes"},
        {4, false, &TskObjectType::SetCategory, nullptr},
        {1, false, &TskObjectType::SetHistory, " [SK_OT.SH] \tHistory change only allowed for Predefined and Custom ObjectTypes"},
        {5, true, &TskObjectType::SetHistory, " [SK_OT.SH] \tHistory change only allowed for normal ObjectTypes"},
        {3, false, &TskObjectType::SetState, " [SK_OT.SS] \tState change only allowed for Predefined and Custom ObjectTypes"},
        {5, true, &TskObjectType::SetState, nullptr},
    };
    for (const Case& k : cases) {
        auto type = k.Virtual ? list.CreateObjectTypeFromKey(UndefinedObjectTypeKey) : list.CreateNewObjectType();
        type->CLSS = k.Class;
        type->SetRecordSync();
        const TdbObjectTypeFields before = *type;
        const int32_t result = (type.get()->*k.Set)(1);
        EXPECT_EQ(result, k.Message ? 0 : 1);
        EXPECT_EQ(OwnMessages(*type), k.Message ? QStringList{QString::fromUtf8(k.Message)} : QStringList());
        EXPECT_EQ(type->RecordState(), k.Message ? drsSync : drsChanged);
        if (k.Message) {
            EXPECT_EQ(static_cast<const TdbObjectTypeFields&>(*type), before);
        }
    }
}

TEST_F(ObjectTypeModelTest, DeletesAndTheDeletedItemLog)
{
    StoreTypes({{1, 50, SharedOwner, 5, 550, "Doomed"}});
    TskMeshvaultConnection& c = LoggedInModel();
    TskObjectTypeList list(&c);
    ASSERT_EQ(list.Read(), 1);
    TskObjectType* type = list.ItemsByKey(TskObjectTypeKey::Create(0, 1, 50));
    ASSERT_NE(type, nullptr);
    bool inUse = true;
    ASSERT_EQ(type->IsInUse(inUse), 1);
    EXPECT_FALSE(inUse);
    StoreRows(QStringLiteral("INSERT INTO O (O_BB, O_ID, O_OTBB, O_OTID, O_HB, O_HOBB, O_HOID, O_STAT, O_LANG)"
                             " VALUES (1, 1, 1, 50, 1, 0, 0, 1, 0)"),
              {{}});
    ASSERT_EQ(type->IsInUse(inUse), 1);
    EXPECT_TRUE(inUse);

    // Marked delete, the type adds its delete at every step; a script may name it twice.
    type->SetRecordDelete();
    TskMeshvaultScript script;
    for (int32_t step : {0, 3, 8})
        ASSERT_EQ(type->Write(&script, step), 1);
    QStringList procedures;
    for (const QString& line : script)
        procedures << LineProcedure(line);
    EXPECT_EQ(procedures, (QStringList{QStringLiteral("dbo.SKOT_D"), QStringLiteral("dbo.SKOT_D"), QStringLiteral("dbo.SKOT_D")}));

    TskDeletedLogEntries::Instance().Clear();
    type->AddDeletedLogEntries();
    const std::vector<TskDeletedLogEntry> entries = TskDeletedLogEntries::Instance().Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].TN, QStringLiteral("OT"));
    EXPECT_EQ(entries[0].PK, QStringLiteral("BB=1|ID=50"));
    EXPECT_EQ(entries[0].OTPKey.Birthbase, -1);

    ProcedureSpy spy({QStringLiteral("dbo.SK_DIOTOTPINFO")});
    ASSERT_EQ(list.ChangeHandler()->WriteDeletedItemsInfo({46001, 7}), 1);
    ASSERT_EQ(spy.Calls().size(), 1u);
    EXPECT_EQ(spy.Calls()[0].Arg("PK").toString(), QStringLiteral("BB=1|ID=50"));
    EXPECT_EQ(spy.Calls()[0].Arg("OTWTIM").toLongLong(), 7);
    EXPECT_EQ(TskDeletedLogEntries::Instance().Count(), 0);

    ASSERT_EQ(ExecuteMeshvaultScript(&c, script, 0), 1);
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT COUNT(*) FROM OT WHERE OT_ID = 50")), 0);

    // A write that deletes nothing logs nothing.
    spy.Clear();
    TskObjectTypeList unchanged(&c);
    ASSERT_EQ(unchanged.Read(), 1);
    ASSERT_EQ(unchanged.ChangeHandler()->WriteDeletedItemsInfo({46001, 8}), 1);
    EXPECT_TRUE(spy.Calls().empty());
}

TEST_F(ObjectTypeModelTest, CopiesWriteAndCountNothingAndStandInForTheirOriginal)
{
    StoreTypes({{1, 60, SharedOwner, 5, 560, "Original"}});
    TskMeshvaultConnection& c = LoggedInModel();
    TskObjectTypeList list(&c);
    ASSERT_EQ(list.Read(), 1);
    TskObjectType* original = list.ItemsByKey(TskObjectTypeKey::Create(0, 1, 60));
    ASSERT_NE(original, nullptr);
    auto copy = list.CreateNewObjectType();
    copy->Assign(*original);
    copy->SetRecordNew();
    TskObjectType* copied = copy.get();
    original->AddCopy(std::move(copy));
    EXPECT_EQ(list.ItemsByIndex(0), copied);
    EXPECT_EQ(list.ItemsByKey(TskObjectTypeKey::Create(0, 1, 60)), copied);
    EXPECT_EQ(list.ItemsByGuid(original->Guid()), copied);
    EXPECT_EQ(list.GetOriginalObjectType(original->Guid()), original);
    TskMeshvaultScript script;
    EXPECT_EQ(copied->Write(&script, 0), 1);
    EXPECT_TRUE(script.isEmpty());
    TskObjectTypeIDs counts{};
    copied->CountNewIDs(counts);
    EXPECT_EQ(counts, TskObjectTypeIDs{});
    original->SetUseCopies(false);
    EXPECT_EQ(list.ItemsByIndex(0), original);
}

TEST_F(ObjectTypeModelTest, NewIdentifiersForTheTypeAndItsTexts)
{
    TskMeshvaultConnection& c = LoggedInModel();
    TskObjectTypeList list(&c);
    auto type = list.CreateNewObjectType();
    type->Name()->SetRecordNew();
    type->Name()->SetTranslation(0, QStringLiteral("n"), false);
    type->Description()->SetRecordNew();
    type->Description()->SetTranslation(0, QStringLiteral("d"), false);
    TskObjectTypeIDs counts{};
    type->CountNewIDs(counts);
    EXPECT_EQ(counts[idcObjectTypes], 1);
    EXPECT_EQ(counts[idcTexts], 2);
    TskObjectTypeIDs next{};
    next[idcObjectTypes] = 300;
    next[idcTexts] = 900;
    type->SetNewIDs(next);
    EXPECT_EQ(type->ID, 300);
    EXPECT_EQ(type->BB, c.MeshvaultID());
    EXPECT_EQ(type->HB, c.MeshvaultID());
    EXPECT_EQ(type->Name()->ID, 900);
    EXPECT_EQ(type->Description()->ID, 901);
    EXPECT_EQ(next[idcTexts], 902);
    type->ClearNewIDs();
    EXPECT_EQ(type->ID, -1);
    EXPECT_EQ(type->Name()->ID, -1);
}

}  // namespace
}  // namespace kvtest
