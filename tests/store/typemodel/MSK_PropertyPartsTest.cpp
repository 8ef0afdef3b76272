// The options and positions of properties within object types: rows of the shared owner and
// of the session's home organization merged per property, written under the session's home
// organization and deleted with their own procedures.
#include "MSK_DeletedLogEntries.h"
#include "MSK_MeshvaultCache.h"
#include "MSK_ObjectTypeList.h"
#include "MSK_PropertyRuleGroups.h"

#include "TypeModelTestSupport.h"

#include "ProcedureHelpers.h"

namespace kvtest {
namespace {

// One data-set row of an option or position: the property, the owner and one value (VSBL of
// an option, ORDR of a position).
struct PartRow {
    int32_t Property;
    int32_t HOBB;
    int64_t HOID;
    int32_t Value;
};

struct MergeCase {
    const char* Name;
    std::vector<PartRow> Rows;
    int32_t Result;
    int32_t Count;
    int32_t OptionValue;    // of the option that applies to "Code" (301)
    int32_t PositionValue;  // of the position that applies to "Code"
};

class PropertyPartsTest : public TypeModelTest {
protected:
    // "Project" (30) with "Code" (301) and "Done" (302); "Task" (31) with "Title" (310).
    void StoreSample()
    {
        StoreObjectType(30, "Project");
        StoreObjectType(31, "Task");
        StoreProperty(301, 30, "Code", 0, 0);
        StoreProperty(302, 30, "Done", 1, 1000);
        StoreProperty(310, 31, "Title", 0, 2);
    }

    // The sample stored and read into AList; its "Project", or nullptr when the read fails.
    TskObjectType* ReadProject(TskObjectTypeList& AList)
    {
        StoreSample();
        EXPECT_EQ(AList.Read(), 1) << AList.Messages().toStdString();
        return AList.ItemsByKey(TskObjectTypeKey::Create(0, 1, 30));
    }

    // The data-set procedure AProcedure answers ARows (of "Project") in the given order, with
    // the columns of ATable, AValueColumn taking the row's value and the rest their defaults.
    static kves::ProcedureHandler RowsOf(const QString& ATable, const QString& AValueColumn, const std::vector<PartRow>& ARows)
    {
        return [=](kves::ProcedureCall& call) {
            const bool option = ATable == QLatin1String("OTPO");
            QList<kvp::db::FieldDef> fields;
            QStringList names = {QStringLiteral("OTBB"), QStringLiteral("OTID"), QStringLiteral("OTPBB"),
                                 QStringLiteral("OTPID"), QStringLiteral("HOBB"), QStringLiteral("HOID"),
                                 QStringLiteral("HB")};
            names << (option ? QStringList{QStringLiteral("STAT"), QStringLiteral("VSBL"), QStringLiteral("MAND"),
                                           QStringLiteral("LCK"), QStringLiteral("LST"), QStringLiteral("VTYP"),
                                           QStringLiteral("LANG"), QStringLiteral("HIST"), QStringLiteral("PROP")}
                             : QStringList{QStringLiteral("ORDR"), QStringLiteral("POTPBB"), QStringLiteral("POTPID")});
            QStringList selects;
            for (const PartRow& row : ARows) {
                QStringList values;
                for (const QString& name : names) {
                    QString value = QStringLiteral("NULL");
                    if (name == AValueColumn)
                        value = QString::number(row.Value);
                    else if (name == QLatin1String("OTBB") || name == QLatin1String("OTPBB") || name == QLatin1String("HB"))
                        value = QStringLiteral("1");
                    else if (name == QLatin1String("OTID"))
                        value = QStringLiteral("30");
                    else if (name == QLatin1String("OTPID"))
                        value = QString::number(row.Property);
                    else if (name == QLatin1String("HOBB"))
                        value = QString::number(row.HOBB);
                    else if (name == QLatin1String("HOID"))
                        value = QString::number(row.HOID);
                    else if (name == QLatin1String("POTPBB") || name == QLatin1String("POTPID"))
                        value = QStringLiteral("-1");
                    values << value;
                }
                selects << QStringLiteral("SELECT ") + values.join(QStringLiteral(", "));
            }
            for (const QString& name : names) {
                const kvp::db::FieldType type = name == QLatin1String("HOID") ? kvp::db::ftLargeint
                                                : name == QLatin1String("PROP") ? kvp::db::ftWideString
                                                                                 : kvp::db::ftInteger;
                fields.append(kvp::db::FieldDef{ATable + u'_' + name, type, name == QLatin1String("PROP") ? 512 : 0});
            }
            call.result.recordSets.push_back(
                kves::queryTyped(call.session, selects.join(QStringLiteral(" UNION ALL ")), {}, fields));
        };
    }
};

TEST_F(PropertyPartsTest, RowsOfOnePropertyAndOwnerMergeIntoOneItem)
{
    const MergeCase cases[] = {
        {"two shared rows: the option keeps the first, the position takes the second",
         {{301, 0, 0, 3}, {301, 0, 0, 0}}, 1, 1, 3, 0},
        {"two rows of the home organization: both take the second",
         {{301, 7, 1, 3}, {301, 7, 1, 2}}, 1, 1, 2, 2},
        {"a shared and a home row: the home one applies", {{301, 0, 0, 3}, {301, 7, 1, 2}}, 1, 2, 2, 2},
        {"another owner's row matches nothing", {{301, 0, 0, 3}, {301, 9, 9, 2}}, 1, 2, 3, 3},
        {"one row per property", {{301, 0, 0, 3}, {302, 0, 0, 2}}, 1, 2, 3, 3},
        {"a property of another type ends the read", {{301, 0, 0, 3}, {310, 0, 0, 2}, {302, 0, 0, 1}}, 131, 1, 3, 3},
    };
    TskMeshvaultConnection& c = LoggedInModel();
    TskObjectTypeList list(&c);
    TskObjectType* project = ReadProject(list);
    ASSERT_NE(project, nullptr);
    TskObjectTypeProperty* code = project->Properties()->ItemsByKey(TskObjectTypePropertyKey::Create(1, 301));
    for (const MergeCase& k : cases) {
        SCOPED_TRACE(k.Name);
        ProcedureOverride options(QStringLiteral("dbo.SKOTDS_ROTPO_HO"), RowsOf(QStringLiteral("OTPO"), QStringLiteral("VSBL"), k.Rows));
        ProcedureOverride positions(QStringLiteral("dbo.SKOTDS_ROTPP_HO"), RowsOf(QStringLiteral("OTPP"), QStringLiteral("ORDR"), k.Rows));
        TdbObjectTypeDataSets sets(&c);
        ASSERT_EQ(sets.Open(AllObjectTypeDataSetKinds), 1) << sets.Messages().toStdString();
        EXPECT_EQ(project->Options()->ReadFromDataSets(sets), k.Result);
        EXPECT_EQ(project->Positions()->ReadFromDataSets(sets), k.Result);
        EXPECT_EQ(project->Options()->Count(), k.Count);
        EXPECT_EQ(project->Positions()->Count(), k.Count);
        const TskObjectTypePropertyOption* option = project->Options()->ItemsByObjectTypeProperty(code);
        const TskObjectTypePropertyPosition* position = project->Positions()->ItemsByObjectTypeProperty(code);
        ASSERT_NE(option, nullptr);
        ASSERT_NE(position, nullptr);
        EXPECT_EQ(option->_GetVisibleState(), k.OptionValue);
        EXPECT_EQ(position->GetOrder(), k.PositionValue);
        EXPECT_EQ(option->ObjectTypeProperty(), code);
        EXPECT_EQ(option->RecordState(), drsSync);
        if (k.Result != 1) {
            EXPECT_TRUE(project->Options()->Messages().contains(QStringLiteral("ObjectTypeProperty not available")))
                << project->Options()->Messages().toStdString();
        }
    }
}

TEST_F(PropertyPartsTest, WrittenOptionsAndPositionsReadBackUnderTheHomeOrganization)
{
    TskMeshvaultConnection& c = LoggedInModel();
    TskObjectTypeList list(&c);
    TskObjectType* project = ReadProject(list);
    ASSERT_NE(project, nullptr);
    TskObjectTypeProperty* code = project->Properties()->ItemsByKey(TskObjectTypePropertyKey::Create(1, 301));
    TskObjectTypeProperty* done = project->Properties()->ItemsByKey(TskObjectTypePropertyKey::Create(1, 302));
    TskObjectTypePropertyOption* option = project->Options()->New(code);
    option->_SetVisibleState(3);
    option->_SetMandatoryState(2);
    option->_SetListState(1);
    option->_SetHistoryState(1);
    option->SetSourceLanguage(English);
    ASSERT_EQ(option->PropertyTypeProp()->SetPropString(QStringLiteral("Extension"), QStringLiteral("pdf docx")), 1);
    TskObjectTypePropertyPosition* position = project->Positions()->New(code);
    position->SetOrder(4);
    position->SetParentGuid(done->Guid());
    // The type's step of options and positions; the shared type's own row stays as it is.
    const auto writeType = [&](TskObjectType& AType) {
        TskMeshvaultScript script;
        ASSERT_EQ(AType.Write(&script, 3), 1) << AType.Messages().toStdString();
        ASSERT_EQ(ExecuteMeshvaultScript(&c, script, 0), 1);
        AType.WriteSucceeded();
    };
    writeType(*project);
    EXPECT_EQ(option->RecordState(), drsSync);
    EXPECT_EQ(option->HB, c.MeshvaultID());

    TskObjectTypeList fresh(&c);
    ASSERT_EQ(fresh.Read(), 1) << fresh.Messages().toStdString();
    TskObjectType* back = fresh.ItemsByKey(project->Key());
    const TskObjectTypeProperty* backCode = back->Properties()->ItemsByKey(code->Key());
    ASSERT_EQ(back->Options()->Count(), 1);
    TskObjectTypePropertyOption* backOption = back->Options()->GetHomeOrganizationOption(backCode);
    ASSERT_NE(backOption, nullptr);
    EXPECT_TRUE(MatchKeys(backOption->OwnerKey(), TestHomeOrganization));
    EXPECT_EQ(static_cast<const TdbObjectTypePropertyOptionsFields&>(*backOption),
              static_cast<const TdbObjectTypePropertyOptionsFields&>(*option));
    QString extension;
    EXPECT_EQ(backOption->PropertyTypeProp()->GetPropString(QStringLiteral("Extension"), extension), 1);
    EXPECT_EQ(extension, QStringLiteral("pdf docx"));
    EXPECT_EQ(back->Options()->GetDefaultOption(backCode), nullptr) << "the shared type's owner has none";
    const TskObjectTypePropertyPosition* backPosition = back->Positions()->GetHomeOrganizationPosition(backCode);
    ASSERT_NE(backPosition, nullptr);
    EXPECT_EQ(backPosition->GetOrder(), 4);
    EXPECT_EQ(backPosition->GetParent(), back->Properties()->ItemsByKey(done->Key()));

    TskDeletedLogEntries::Instance().Clear();
    ASSERT_EQ(back->Options()->Delete(backOption, false), 1);
    ASSERT_EQ(back->Positions()->Delete(back->Positions()->ItemsByIndex(0), false), 1);
    TskObjectTypeObjectTypePropertyKey key;
    key.SetUndefined();
    back->Options()->AddDeletedLogEntries(key);
    back->Positions()->AddDeletedLogEntries(key);
    const std::vector<TskDeletedLogEntry> entries = TskDeletedLogEntries::Instance().Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].TN, QStringLiteral("OTPO"));
    EXPECT_EQ(entries[0].PK, QStringLiteral("OTBB=1|OTID=30|OTPBB=1|OTPID=301|HOBB=7|HOID=1"));
    EXPECT_EQ(entries[1].TN, QStringLiteral("OTPP"));
    EXPECT_TRUE(MatchKeys(entries[1].OTPKey, code->Key()));
    TskDeletedLogEntries::Instance().Clear();
    writeType(*back);
    EXPECT_EQ(back->Options()->Count(), 0);
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT COUNT(*) FROM OTPO")), 0);
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT COUNT(*) FROM OTPP")), 0);
}

TEST_F(PropertyPartsTest, AnOptionKeepsItsSettingsAndValueTypeInStep)
{
    TskMeshvaultConnection& c = LoggedInModel();
    TskObjectTypeList list(&c);
    TskObjectType* project = ReadProject(list);
    ASSERT_NE(project, nullptr);
    TskObjectTypeProperty* code = project->Properties()->ItemsByKey(TskObjectTypePropertyKey::Create(1, 301));
    TskObjectTypePropertyOption* option = project->Options()->New(code);
    option->SetRecordSync();
    option->_SetVisibleState(1);
    EXPECT_EQ(option->RecordState(), drsSync) << "the same value changes nothing";
    ASSERT_EQ(option->PropertyTypeProp()->SetPropInteger(QStringLiteral("Lines"), 4), 1);
    EXPECT_EQ(option->PROP, QStringLiteral("Lines=4"));
    EXPECT_EQ(option->RecordState(), drsChanged);
    EXPECT_FALSE(option->IsValueTypeChanged());
    option->_SetValueType(1);
    EXPECT_TRUE(option->IsValueTypeChanged());
    EXPECT_TRUE(option->IsGeneratedType());
    EXPECT_TRUE(option->HasGenerators());
    option->WriteSucceeded();
    EXPECT_FALSE(option->IsValueTypeChanged());

    struct Refusal {
        const char* Name;
        bool WithProperty;
        int8_t Mandatory;
        int8_t Visible;
        int32_t Result;
        const char* Message;
    } refusals[] = {
        {"no property", false, 0, 1, 53062, "ObjectTypeProperty is not assigned"},
        {"forced mandatory but hidden", true, 1, 4, 52041, "A Mandatory Foreced ObjectTypeProperty must be visible"},
        {"forced mandatory and visible", true, 1, 1, 1, ""},
    };
    for (const Refusal& k : refusals) {
        SCOPED_TRACE(k.Name);
        TskObjectTypePropertyOption* o = project->Options()->New(k.WithProperty ? code : nullptr);
        o->HB = 1;
        o->_SetMandatoryState(k.Mandatory);
        o->_SetVisibleState(k.Visible);
        TskMeshvaultScript script;
        EXPECT_EQ(o->Write(&script), k.Result);
        EXPECT_TRUE(o->Messages().contains(QString::fromLatin1(k.Message))) << o->Messages().toStdString();
        TskObjectTypePropertyPosition* p = project->Positions()->New(k.WithProperty ? code : nullptr);
        p->HB = 1;
        EXPECT_EQ(p->Write(&script), k.WithProperty ? 1 : 53064);
    }
}

TEST_F(PropertyPartsTest, AnOptionsActionsFollowItsStatesInTheOwnTypeOnly)
{
    // Shared and home options of "Code"; actions of the shared one only: visibility with
    // override, mandatory state with persistence.
    StoreRows(QStringLiteral("INSERT INTO OTPO (OTPO_OTBB, OTPO_OTID, OTPO_OTPBB, OTPO_OTPID, OTPO_HOBB, OTPO_HOID, OTPO_HB,"
                             " OTPO_STAT, OTPO_VSBL, OTPO_MAND, OTPO_LCK, OTPO_LST, OTPO_VTYP) VALUES (1, 30, 1, 301, ?, ?, 1, 1, 4, 5, 0, 0, 0)"),
              {{0, 0}, {7, 1}});
    StoreRows(QStringLiteral("INSERT INTO GTA (GTA_GVSBB, GTA_GVSID, GTA_OTPOOTBB, GTA_OTPOOTID, GTA_OTPOOTPBB, GTA_OTPOOTPID,"
                             " GTA_OTPOHOBB, GTA_OTPOHOID, GTA_TA, GTA_POTPBB, GTA_POTPID, GTA_PRSST, GTA_OVRD)"
                             " VALUES (1, ?, 1, 30, 1, 301, 0, 0, ?, NULL, NULL, ?, ?)"),
              {{5, 1, 0, 1}, {6, 2, 1, 0}});
    TskMeshvaultConnection& c = LoggedInModel();
    TskObjectTypeList list(&c);
    TskObjectType* project = ReadProject(list);
    ASSERT_NE(project, nullptr);
    TskObjectType* task = list.ItemsByKey(TskObjectTypeKey::Create(0, 1, 31));
    TskObjectTypeProperty* code = project->Properties()->ItemsByKey(TskObjectTypePropertyKey::Create(1, 301));
    TskObjectTypePropertyOption* home = project->Options()->GetHomeOrganizationOption(code);
    ASSERT_NE(home, nullptr);
    TskGeneratorTargetActionList* actions = home->GeneratorTargetActionList();
    ASSERT_EQ(actions->Count(), 2) << "the shared option's actions stand in for missing own ones";
    const TskGeneratorTargetAction* visible = actions->ItemsByTargetActionType(1);
    ASSERT_NE(visible, nullptr);
    EXPECT_EQ(visible->GetOVRD(), 1);
    EXPECT_EQ(visible->GetPRSST(), 0);
    EXPECT_EQ(visible->TargetGuid(), code->Guid());
    EXPECT_EQ(actions->ItemsByTargetActionType(2)->GetPRSST(), 1);
    EXPECT_EQ(actions->ItemsByTargetActionType(4), nullptr);

    TskObjectTypePropertyOption* elsewhere = code->ProvideHomeOrganizationOption(task);
    elsewhere->GeneratorTargetActionList()->AddItem()->SetTA(1);
    code->RuleGroups()->New(nullptr, RuleGroupClassVisibility);
    EXPECT_EQ(code->SetVisibleState(1, task), 1);
    EXPECT_NE(elsewhere->GeneratorTargetActionList()->ItemsByTargetActionType(1), nullptr)
        << "a type that is not the property's own keeps its actions";
    EXPECT_NE(code->RuleGroups()->_GetRootRuleGroup(RuleGroupClassVisibility), nullptr) << "and the property's rules";
    EXPECT_EQ(code->SetVisibleState(3, project), 1);
    EXPECT_NE(actions->ItemsByTargetActionType(1), nullptr) << "visible like the included object keeps them";
    EXPECT_EQ(code->SetVisibleState(1, project), 1);
    EXPECT_EQ(actions->ItemsByTargetActionType(1), nullptr);
    EXPECT_EQ(code->RuleGroups()->_GetRootRuleGroup(RuleGroupClassVisibility), nullptr);
    EXPECT_NE(actions->ItemsByTargetActionType(2), nullptr);
    TskDeletedLogEntries::Instance().Clear();
    TskObjectTypeObjectTypePropertyKey key;
    key.SetUndefined();
    home->AddDeletedLogEntries(key);
    const std::vector<TskDeletedLogEntry> entries = TskDeletedLogEntries::Instance().Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].TN, QStringLiteral("GTA"));
    EXPECT_EQ(entries[0].PK, QStringLiteral("GVBB=1|GVID=5|OTPOOTBB=1|OTPOOTID=30|OTPOOTPBB=1|OTPOOTPID=301|TA=1"));
    TskDeletedLogEntries::Instance().Clear();

    // A new action names its set by GUID and takes the set's key when it is written.
    TskGeneratorTargetAction* lock = actions->AddItem();
    lock->SetTA(4);
    TskMeshvaultScript script;
    EXPECT_EQ(lock->IsValid(), 19024);
    EXPECT_EQ(home->Write(&script), 19024) << "no set of that GUID in the type";
    EXPECT_TRUE(lock->Messages().contains(QStringLiteral("[SK_GTA.W]"))) << lock->Messages().toStdString();
    auto* set = new TskGeneratedValueSet(&c);
    set->BB = 1;
    set->ID = 7;
    project->GeneratedValueSetList()->Add(set);
    lock->SetGeneratedValueSetGuid(set->Guid());
    EXPECT_EQ(lock->IsValid(), 1);
    TskObjectTypeIDs counts{};
    project->Options()->CountNewIDs(counts);
    EXPECT_EQ(counts, TskObjectTypeIDs{}) << "an action has no identifiers of its own";
    script.clear();
    ASSERT_EQ(home->Write(&script), 1) << home->Messages().toStdString();
    EXPECT_EQ(lock->GVSID, 7);
    ASSERT_EQ(ExecuteMeshvaultScript(&c, script, 0), 1);
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT COUNT(*) FROM GTA WHERE GTA_TA = 4 AND GTA_OTPOHOBB = 7 AND GTA_OTPOHOID = 1"
                                         " AND GTA_OTPOOTPID = 301")),
              1) << "a new action is written under its option";
}

}  // namespace
}  // namespace kvtest
