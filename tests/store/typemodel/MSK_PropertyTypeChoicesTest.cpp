// Choices of property types: identifiers for choices and multi-choices, the order the list
// keeps, the checks before a save, the in-use question and reading and writing with the store.
#include "MSK_PropertyTypes.h"

#include "TypeModelTestSupport.h"

#include <QImage>

namespace kvtest {
namespace {

struct ChoiceRow {
    int32_t ID;
    bool Enabled = true;
    bool Deleted = false;
    const char* Text = "";
    bool Icon = false;
};

class ChoiceTest : public TypeModelTest {
protected:
    // A type of kind AKind whose choices are stored ones as ARows give them, in that order.
    std::unique_ptr<TskObjectTypePropertyType> TypeWith(TskMeshvaultConnection& c, uint8_t AKind, int16_t ASubType,
                                                        const std::vector<ChoiceRow>& ARows)
    {
        auto type = std::make_unique<TskObjectTypePropertyType>(&c, nullptr, QUuid());
        type->SetKey({1, 20});
        EXPECT_TRUE(type->SetType(AKind, ASubType));
        TskObjectTypePropertyTypeChoiceList& choices = *type->Choices();
        for (size_t i = 0; i < ARows.size(); ++i) {
            auto* choice = new TskObjectTypePropertyTypeChoice(&c, type.get());
            choice->ID = ARows[i].ID;
            choice->ORDR = int16_t(i);
            choice->ENBL = ARows[i].Enabled;
            if (*ARows[i].Text)
                choice->Text()->SetTranslation(0, QString::fromUtf8(ARows[i].Text), false);
            if (ARows[i].Icon) {
                QImage image(16, 16, QImage::Format_ARGB32);
                image.fill(Qt::red);
                EXPECT_TRUE(choice->SetIcon(image, QStringLiteral("icon")));
            }
            choice->SetRecordSync();
            if (ARows[i].Deleted)
                choice->SetRecordDelete();
            choices.Add(choice);
        }
        return type;
    }

    static QList<int32_t> Identifiers(const TskObjectTypePropertyTypeChoiceList& AList)
    {
        QList<int32_t> ids;
        for (int32_t i = 0; i < AList.Count(); ++i)
            ids << AList.ItemsByIndex(i)->Identifier();
        return ids;
    }
};

TEST_F(ChoiceTest, ANewChoiceTakesTheNextFreeIdentifier)
{
    std::vector<ChoiceRow> all64;
    for (int32_t id = 0; id < 64; ++id)
        all64.push_back({id});
    struct Case {
        const char* Name;
        uint8_t Kind;
        int16_t SubType;
        std::vector<ChoiceRow> Choices;
        int32_t Result;
        int32_t Identifier;
    } cases[] = {
        {"empty choice list", 3, 30, {}, 1, 0},
        {"empty multi-choice list", 9, 90, {}, 1, 0},
        {"multi-choice gap", 9, 90, {{0}, {1}, {3}}, 1, 2},
        {"multi-choice reuses a deleted one", 9, 90, {{0}, {1, true, true}}, 1, 1},
        {"choice after the highest, deleted too", 3, 30, {{0}, {5}, {9, true, true}}, 1, 10},
        {"event after the highest", 8, -1, {{4}}, 1, 5},
        {"all 64 multi-choices used", 9, 91, all64, 53086, -1},
    };
    TskMeshvaultConnection& c = Connect();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        auto type = TypeWith(c, k.Kind, k.SubType, k.Choices);
        TskObjectTypePropertyTypeChoice* choice = nullptr;
        EXPECT_EQ(type->Choices()->New(choice), k.Result);
        if (k.Result != 1) {
            EXPECT_EQ(choice, nullptr);
            EXPECT_EQ(type->Choices()->Count(), int32_t(k.Choices.size())) << "nothing created";
            QStringList messages;
            type->Choices()->GetMessageList(messages);
            EXPECT_EQ(messages.size(), 1);
            continue;
        }
        ASSERT_NE(choice, nullptr);
        EXPECT_EQ(choice->Identifier(), k.Identifier);
        EXPECT_EQ(choice->RecordState(), drsNew);
    }
}

TEST_F(ChoiceTest, TheListSortsEnabledChoicesFirstAndNumbersTheOrders)
{
    TskMeshvaultConnection& c = Connect();
    auto type = TypeWith(c, 3, 30, {{0}, {1}, {2, false}, {3, false}});
    TskObjectTypePropertyTypeChoiceList& choices = *type->Choices();
    TskObjectTypePropertyTypeChoice* added = nullptr;
    ASSERT_EQ(choices.New(added), 1);
    EXPECT_EQ(Identifiers(choices), (QList<int32_t>{0, 1, 4, 2, 3})) << "enabled before disabled";
    for (int32_t i = 0; i < choices.Count(); ++i)
        EXPECT_EQ(choices.ItemsByIndex(i)->Order(), i);

    auto four = TypeWith(c, 3, 30, {{0}, {1}, {2}, {3}});
    TskObjectTypePropertyTypeChoiceList& list = *four->Choices();
    list.ItemsByIndex(3)->ChangeOrderTo(1);
    EXPECT_EQ(Identifiers(list), (QList<int32_t>{0, 3, 1, 2}));
    EXPECT_EQ(list.ItemsByID(1)->Order(), 2);
    EXPECT_EQ(list.ItemsByID(2)->Order(), 3);
    EXPECT_EQ(list.ItemsByID(0)->RecordState(), drsSync);
    EXPECT_EQ(list.ItemsByID(1)->RecordState(), drsChanged);
}

TEST_F(ChoiceTest, ChecksBeforeASave)
{
    struct Case {
        const char* Name;
        std::vector<ChoiceRow> Choices;
        int32_t Disabled, Duplicates, Icons;
    } cases[] = {
        {"empty", {}, 1, 1, 1},
        {"only disabled", {{0, false, false, "a"}, {1, false, false, "b"}}, 250, 1, 1},
        {"case-only duplicates", {{0, true, false, "Red"}, {1, true, false, "red"}}, 1, 251, 1},
        {"a disabled duplicate", {{0, true, false, "Red"}, {1, false, false, "red"}}, 1, 1, 1},
        {"icons on two of four",
         {{0, true, false, "a", true}, {1, true, false, "b", true}, {2, true, false, "c"}, {3, true, false, "d"}}, 1, 1, 252},
        {"icons on three of four",
         {{0, true, false, "a", true}, {1, true, false, "b", true}, {2, true, false, "c", true}, {3, true, false, "d"}}, 1, 1, 1},
        {"no icons", {{0, true, false, "a"}, {1, true, false, "b"}, {2, true, false, "c"}}, 1, 1, 1},
    };
    TskMeshvaultConnection& c = Connect();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        auto type = TypeWith(c, 3, 30, k.Choices);
        TskObjectTypePropertyTypeChoiceList& choices = *type->Choices();
        EXPECT_EQ(choices.CheckDisabledChoices(), k.Disabled);
        EXPECT_EQ(choices.CheckDuplicates(), k.Duplicates);
        EXPECT_EQ(choices.CheckIcons(), k.Icons);
        EXPECT_EQ(choices.IsValid({German}), k.Disabled != 1 ? k.Disabled : k.Duplicates);
    }
}

TEST_F(ChoiceTest, FallbackLanguagesCountOnlyForTranslatedChoices)
{
    TskMeshvaultConnection& c = Connect();
    for (int16_t subType : {30, 31}) {
        SCOPED_TRACE(subType);
        auto type = TypeWith(c, 3, subType, {{0, true, false, "neutral"}});
        EXPECT_EQ(type->Choices()->CheckFallbackLanguages({German, English}), subType == 30 ? 1 : 254);
        type->Choices()->ItemsByIndex(0)->Text()->SetTranslation(German, QStringLiteral("de"), false);
        type->Choices()->ItemsByIndex(0)->Text()->SetTranslation(English, QStringLiteral("en"), false);
        EXPECT_EQ(type->Choices()->CheckFallbackLanguages({German, English}), 1);
    }
    // Every enabled choice needs every language some enabled choice uses.
    auto mixed = TypeWith(c, 3, 31, {{0, true, false, "neutral"}, {1, false, false, "off"}});
    EXPECT_EQ(mixed->Choices()->CheckLanguages({}), 1);
    mixed->Choices()->ItemsByIndex(1)->Text()->SetTranslation(German, QStringLiteral("aus"), false);
    EXPECT_EQ(mixed->Choices()->CheckLanguages({}), 1) << "a disabled choice's languages do not count";
    mixed->Choices()->ItemsByIndex(1)->SetEnabled(true);
    EXPECT_EQ(mixed->Choices()->CheckLanguages({}), 253);
    EXPECT_EQ(mixed->Choices()->UsedLanguages(), (QList<int32_t>{0, German}));

    auto multi = TypeWith(c, 9, 90, {{0, true, false, "a"}, {1, true, false, "b"}, {2, true, false, "c"}});
    EXPECT_EQ(multi->Choices()->GetDelimitedChoiceTexts(5, QStringLiteral(", ")), QStringLiteral("a, c"));
}

TEST_F(ChoiceTest, TheInUseQuestionNamesTheChoiceByIdentifierOrByItsBit)
{
    struct Case {
        uint8_t Kind;
        int16_t SubType;
        int32_t ID;
        QVariant ExpectedID, ExpectedMask;
    } cases[] = {
        {3, 30, 40, QVariant(qint64(40)), QVariant()},
        {9, 90, 40, QVariant(), QVariant(qint64(1) << 40)},
        {9, 91, 63, QVariant(), QVariant(qint64(uint64_t(1) << 63))},
        {8, -1, 2, QVariant(), QVariant()},
    };
    TskMeshvaultConnection& c = LoggedInModel();
    ProcedureSpy spy({QStringLiteral("dbo.SKOTPTC_IIU")});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Kind);
        spy.Clear();
        auto type = TypeWith(c, k.Kind, k.SubType, {{k.ID}});
        bool inUse = true;
        ASSERT_EQ(type->Choices()->ItemsByIndex(0)->IsInUse(inUse), 1) << type->Choices()->Messages().toStdString();
        EXPECT_FALSE(inUse);
        ASSERT_EQ(spy.Calls().size(), 1u);
        EXPECT_EQ(spy.Calls()[0].Arg("OTPTID").toInt(), 20);
        EXPECT_EQ(spy.Calls()[0].Arg("ID"), k.ExpectedID);
        EXPECT_EQ(spy.Calls()[0].Arg("MID"), k.ExpectedMask);
    }
}

TEST_F(ChoiceTest, AChoiceHeldByAValueIsNotDeleted)
{
    TskMeshvaultConnection& c = LoggedInModel();
    StoreRows(QStringLiteral("INSERT INTO OTP (OTP_BB, OTP_ID, OTP_OTBB, OTP_OTID, OTP_HB, OTP_HOBB, OTP_HOID, OTP_CLSS,"
                             " OTP_TBB, OTP_TID, OTP_OTPTBB, OTP_OTPTID) VALUES (1, 5, 1, 1, 1, 0, 0, 5, 1, 1, 1, 20)"),
              {{}});
    StoreRows(QStringLiteral("INSERT INTO OPV (OPV_OPBB, OPV_OPID, OPV_DAT, OPV_TIM, OPV_OTPBB, OPV_OTPID, OPV_HOBB,"
                             " OPV_HOID, OPV_STAT, OPV_OBB, OPV_OID, OPV_VCHC) VALUES (1, 1, 1, 1, 1, 5, 0, 0, 1, 1, 1, ?)"),
              {{qint64(10)}});  // bits 1 and 3
    auto type = TypeWith(c, 9, 90, {{0}, {1}, {2}, {3}});
    TskObjectTypePropertyTypeChoiceList& choices = *type->Choices();
    EXPECT_FALSE(choices.DeleteChoice(1));
    EXPECT_TRUE(choices.Messages().contains(QStringLiteral("ObjectTypePropertyTypeChoice is in use")));
    EXPECT_FALSE(choices.DeleteChoice(9));
    EXPECT_TRUE(choices.DeleteChoice(2)) << choices.Messages().toStdString();
    EXPECT_EQ(Identifiers(choices), (QList<int32_t>{0, 1, 3, 2})) << "marked for deletion, last";
    EXPECT_EQ(choices.ItemsByIndex(3)->RecordState(), drsDelete);
}

}  // namespace
}  // namespace kvtest
