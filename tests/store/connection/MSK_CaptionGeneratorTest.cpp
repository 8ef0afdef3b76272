// The caption generator over an in-memory stand-in of the definition and generated-value
// models: the formula of the caption parts, the generated values it creates or reuses, link
// parts, owner links, and the type without caption property.
#include "MSK_CaptionGenerator.h"

#include "StoreConnectionTestSupport.h"

#include <map>

using namespace kvtest;

namespace {

class FakeObjectType;
class FakeProperty;

// ---- paths and information references ------------------------------------------------------

struct FakeStep : IskFullQualifiedObjectTypePropertyItem {
    FakeStep(IskCaptionObjectTypeProperty* P, IskCaptionObjectType* T) : Property(P), ObjectType(T) {}
    void _SetDirection(uint8_t D) override { Direction = D; }
    IskCaptionObjectTypeProperty* Property;
    IskCaptionObjectType* ObjectType;
    uint8_t Direction = 255;
};

struct FakePath : IskFullQualifiedObjectTypeProperty {
    IskFullQualifiedObjectTypePropertyItem* AddItem(IskCaptionObjectTypeProperty* P, IskCaptionObjectType* T) override
    {
        Steps.push_back(std::make_unique<FakeStep>(P, T));
        return Steps.back().get();
    }
    std::vector<std::unique_ptr<FakeStep>> Steps;
};

struct FakePathList : IskFullQualifiedObjectTypePropertyList {
    IskFullQualifiedObjectTypeProperty* Add() override
    {
        Paths.push_back(std::make_unique<FakePath>());
        return Paths.back().get();
    }
    std::vector<std::unique_ptr<FakePath>> Paths;
};

uint8_t TypeCodeOf(IskCaptionObjectTypeProperty* AProperty);

class FakeItem : public TdbBaseObject, public IskInformationReferenceSetItem {
public:
    FakeItem(TskMeshvaultConnection* C, int16_t AId) : TdbBaseObject(C), Id(AId) {}
    void SetSP(int8_t A) override { SP = A; }
    IskFullQualifiedObjectTypePropertyList& PathItems() override { return Paths; }
    int32_t GetResultType(uint8_t& AType, uint16_t& ASubType, bool) override
    {
        ASubType = 0;
        if (Paths.Paths.empty() || Paths.Paths[0]->Steps.empty()) {
            AType = 4;
            return 1;
        }
        IskCaptionObjectTypeProperty* last = Paths.Paths[0]->Steps.back()->Property;
        if (!last)
            return 131;
        AType = TypeCodeOf(last);
        return 1;
    }
    int16_t GetIdentifier() const override { return Id; }
    TdbRecordState RecordState() const override { return TdbBaseObject::RecordState(); }

    int16_t Id;
    int8_t SP = -1;
    FakePathList Paths;
};

class FakeItemList : public IskInformationReferenceSetItemList {
public:
    explicit FakeItemList(TskMeshvaultConnection* C) : Connection(C), List(C) {}
    IskInformationReferenceSetItem* AddItem() override
    {
        auto* item = new FakeItem(Connection, NextId++);
        List.Add(item);
        return item;
    }
    int32_t Count() const override { return List.Count(); }
    IskInformationReferenceSetItem* _GetItemsByIndex(int32_t I) override { return Item(I); }
    void DeleteAll(bool AForced) override { List.DeleteAll(AForced); }
    FakeItem* Item(int32_t I) const { return dynamic_cast<FakeItem*>(List.Items(I)); }

    TskMeshvaultConnection* Connection;
    TdbBaseList List;
    int16_t NextId = 1;
};

struct FakeSet : IskInformationReferenceSet {
    explicit FakeSet(TskMeshvaultConnection* C) : ItemList(C) {}
    IskInformationReferenceSetItemList& Items() override { return ItemList; }
    FakeItemList ItemList;
};

struct FakeSetList : IskInformationReferenceSetList {
    explicit FakeSetList(TskMeshvaultConnection* C) : Connection(C) {}
    int32_t Count() const override { return int32_t(Sets.size()); }
    IskInformationReferenceSet* _GetItemsByIndex(int32_t I) override { return Sets.at(size_t(I)).get(); }
    IskInformationReferenceSet* AddItem() override
    {
        Sets.push_back(std::make_unique<FakeSet>(Connection));
        return Sets.back().get();
    }
    TskMeshvaultConnection* Connection;
    std::vector<std::unique_ptr<FakeSet>> Sets;
};

// ---- generated values ------------------------------------------------------------------

struct FakeValue : IskGeneratedValue {
    explicit FakeValue(TskMeshvaultConnection* C) : Filters(C), Sets(C) {}
    void SetDTYP(uint8_t A) override { DTYP = A; }
    void SetTYP(uint8_t A) override { TYP = A; }
    uint8_t GetDTYP() const override { return DTYP; }
    void SetOwnerLinkOTGuid(const QUuid& G) override { OwnerLink.ObjectTypeGuid = G; }
    void SetOwnerLinkOTPGuid(const QUuid& G) override { OwnerLink.ObjectTypePropertyGuid = G; }
    TdbBaseList& FilterList() override { return Filters; }
    IskInformationReferenceSetList& InformationReferenceSetList() override { return Sets; }
    int32_t ClearFormula() override
    {
        Formula.clear();
        ++Clears;
        return 1;
    }
    int32_t SetLocaleRawFormula(int32_t N, const QString& T) override
    {
        FormulaNumber = N;
        Formula = T;
        return 1;
    }
    int32_t ConvertFormulaToNative() override
    {
        ++Conversions;
        return ConvertResult;
    }

    uint8_t DTYP = 255;
    uint8_t TYP = 255;
    TskObjectTypeObjectTypePropertyGuid OwnerLink;
    TdbBaseList Filters;
    FakeSetList Sets;
    QString Formula = QStringLiteral("<none>");
    int32_t FormulaNumber = -1;
    int Clears = 0;
    int Conversions = 0;
    int32_t ConvertResult = 1;
};

struct FakeValueList : IskGeneratedValueList {
    explicit FakeValueList(TskMeshvaultConnection* C) : Connection(C) {}
    IskGeneratedValue* _GetItemsByOwnerLinkGuid(const TskObjectTypeObjectTypePropertyGuid& L) override
    {
        for (auto& value : Values)
            if (value->OwnerLink.ObjectTypeGuid == L.ObjectTypeGuid &&
                value->OwnerLink.ObjectTypePropertyGuid == L.ObjectTypePropertyGuid)
                return value.get();
        return nullptr;
    }
    IskGeneratedValue* AddItem() override
    {
        Values.push_back(std::make_unique<FakeValue>(Connection));
        return Values.back().get();
    }
    TskMeshvaultConnection* Connection;
    std::vector<std::unique_ptr<FakeValue>> Values;
};

struct FakeValueSet : IskGeneratedValueSet {
    explicit FakeValueSet(TskMeshvaultConnection* C) : Values(C) {}
    void SetTA(uint8_t A) override { TA = A; }
    QUuid Guid() const override { return Id; }
    IskGeneratedValueList& GeneratedValueList() override { return Values; }
    QUuid Id = QUuid::createUuid();
    uint8_t TA = 255;
    FakeValueList Values;
};

struct FakeValueSetList : IskGeneratedValueSetList {
    explicit FakeValueSetList(TskMeshvaultConnection* C) : Connection(C) {}
    IskGeneratedValueSet* AddItem() override
    {
        Sets.push_back(std::make_unique<FakeValueSet>(Connection));
        return Sets.back().get();
    }
    FakeValueSet* ByGuid(const QUuid& G) const
    {
        for (auto& set : Sets)
            if (set->Id == G)
                return set.get();
        return nullptr;
    }
    TskMeshvaultConnection* Connection;
    std::vector<std::unique_ptr<FakeValueSet>> Sets;
};

struct FakeAction : IskGeneratorTargetAction {
    explicit FakeAction(FakeObjectType* P) : Parent(P) {}
    void SetTA(uint8_t A) override { TA = A; }
    IskCaptionObjectType* ParentObjectType() override;
    IskGeneratedValueSet* GetGeneratedValueSet() override;
    void SetGeneratedValueSetGuid(const QUuid& G) override { SetGuid = G; }
    FakeObjectType* Parent;
    uint8_t TA = 255;
    QUuid SetGuid;
};

struct FakeActionList : IskGeneratorTargetActionList {
    explicit FakeActionList(FakeObjectType* P) : Parent(P) {}
    IskGeneratorTargetAction* _GetItemsByTargetActionType(uint8_t A) override
    {
        for (auto& action : Actions)
            if (action->TA == A)
                return action.get();
        return nullptr;
    }
    IskGeneratorTargetAction* AddItem() override
    {
        Actions.push_back(std::make_unique<FakeAction>(Parent));
        return Actions.back().get();
    }
    FakeObjectType* Parent;
    std::vector<std::unique_ptr<FakeAction>> Actions;
};

// ---- definitions -----------------------------------------------------------------------

struct FakePropertyType : IskCaptionPropertyType {
    uint8_t _GetType() const override { return Code; }
    void GetLinkObjectTypeKey(TskObjectTypeKey& K) const override { K = LinkKey; }
    IskCaptionObjectType* GetLinkObjectType() override;
    uint8_t Code = 0;
    TskObjectTypeKey LinkKey = UndefinedObjectTypeKey;
    FakeObjectType* LinkTarget = nullptr;  // known by GUID
};

class FakeProperty : public IskCaptionObjectTypeProperty {
public:
    FakeProperty(FakeObjectType* AParent, uint8_t ACode, int AOrder, bool APart) : Actions(AParent), Order(AOrder), Part(APart)
    {
        Type.Code = ACode;
    }
    uint8_t _GetState(IskCaptionObjectType*) override { return State; }
    bool IsPartOfCaption(IskCaptionObjectType*) override { return Part; }
    int32_t SetValueType(uint8_t V, IskCaptionObjectType*) override
    {
        ValueType = V;
        return 1;
    }
    IskGeneratorTargetActionList& GetGeneratorTargetActionList() override { return Actions; }
    IskCaptionPropertyType* GetPropertyType() override { return &Type; }

    FakePropertyType Type;
    FakeActionList Actions;
    int Order;
    bool Part;
    uint8_t State = 1;
    uint8_t ValueType = 255;
};

uint8_t TypeCodeOf(IskCaptionObjectTypeProperty* AProperty)
{
    return AProperty->GetPropertyType()->_GetType();
}

class FakeObjectType : public IskCaptionObjectType {
public:
    explicit FakeObjectType(TskMeshvaultConnection* C) : ValueSets(C) {}

    FakeProperty* AddProperty(uint8_t ACode, int AOrder, bool APart)
    {
        Properties.push_back(std::make_unique<FakeProperty>(this, ACode, AOrder, APart));
        return Properties.back().get();
    }
    FakeProperty* AddCaptionProperty()
    {
        Caption = AddProperty(0, 1000, false);
        return Caption;
    }

    std::vector<IskCaptionObjectTypeProperty*> GetProperties() override
    {
        std::vector<IskCaptionObjectTypeProperty*> list;
        for (auto& property : Properties)
            list.push_back(property.get());
        return list;
    }
    IskCaptionObjectTypeProperty* GetCaptionProperty() override { return Caption; }
    bool IsCaptionProperiesChanged() const override { return Changed; }
    bool UseOnlyLinkBasedGenerators() const override { return LinkBased; }
    void GetOwnerLinks(TskObjectTypeObjectTypePropertyGuids& L) override { L.append(OwnerLinks); }
    IskGeneratedValueSetList& GeneratedValueSetList() override { return ValueSets; }
    int CompareOTPOrder(const IskCaptionObjectTypeProperty* A, const IskCaptionObjectTypeProperty* B) const override
    {
        return static_cast<const FakeProperty*>(A)->Order - static_cast<const FakeProperty*>(B)->Order;
    }

    // The caption value of the caption property's value action for owner link L.
    FakeValue* CaptionValue(const TskObjectTypeObjectTypePropertyGuid& L = {}) const
    {
        auto* action = static_cast<FakeAction*>(Caption->Actions._GetItemsByTargetActionType(0));
        FakeValueSet* set = action ? ValueSets.ByGuid(action->SetGuid) : nullptr;
        return set ? static_cast<FakeValue*>(set->Values._GetItemsByOwnerLinkGuid(L)) : nullptr;
    }

    std::vector<std::unique_ptr<FakeProperty>> Properties;
    FakeProperty* Caption = nullptr;
    bool Changed = true;
    bool LinkBased = false;
    TskObjectTypeObjectTypePropertyGuids OwnerLinks;
    FakeValueSetList ValueSets;
};

IskCaptionObjectType* FakeAction::ParentObjectType()
{
    return Parent;
}

IskGeneratedValueSet* FakeAction::GetGeneratedValueSet()
{
    return Parent->ValueSets.ByGuid(SetGuid);
}

IskCaptionObjectType* FakePropertyType::GetLinkObjectType()
{
    return LinkTarget;
}

struct FakeObjectTypeList : IskCaptionObjectTypeList {
    IskCaptionObjectType* _GetItemsByKey(const TskObjectTypeKey& K) override
    {
        const auto found = Types.find({K.Birthbase, K.Identifier});
        return found == Types.end() ? nullptr : found->second;
    }
    std::map<std::pair<int32_t, int32_t>, IskCaptionObjectType*> Types;
};

// ---- fixture ---------------------------------------------------------------------------

kvp::FormatSettings Separators(QChar AList, QChar ADecimal)
{
    kvp::FormatSettings settings = kvp::FormatSettings::invariant();
    settings.ListSeparator = AList;
    settings.DecimalSeparator = ADecimal;
    return settings;
}

class CaptionGeneratorTest : public StoreConnectionTest {
protected:
    TskMeshvaultConnection& C() { return connection ? *connection : Connect(); }

    FakeItem* ItemOf(FakeValue& V, int32_t I) { return V.Sets.Sets.at(0)->ItemList.Item(I); }
};

// ---------------------------------------------------------------------------------------

TEST_F(CaptionGeneratorTest, FormulaOfATextAndAChoiceInEitherListSeparator)
{
    const QString comma = QStringLiteral(" IF(ISBLANK([1]),\"\",[1])  & \" \" &  IF(ISBLANK([2]),\"\",[2:T]) ");
    QString semicolon = comma;
    semicolon.replace(u',', u';');
    struct Case {
        QChar List, Decimal;
        QString Expected;
    };
    for (const Case& k : std::vector<Case>{{u',', u'.', comma}, {u';', u'.', semicolon}, {u',', u',', semicolon},
                                           {u'.', u'.', comma}}) {
        FakeObjectTypeList types;
        FakeObjectType type(&C());
        type.AddCaptionProperty();
        // Listed out of order: the order in the type decides.
        type.AddProperty(PropertyTypeChoice, 2, true);
        type.AddProperty(0, 1, true);
        type.AddProperty(1, 3, false)->State = 1;    // not part of the caption
        type.AddProperty(0, 4, true)->State = 0;     // left out by its state
        TskCaptionGenerator generator(&C(), &types);
        generator.SetFormatSettings(Separators(k.List, k.Decimal));
        ASSERT_EQ(generator.GenerateCaption(&type), 1);
        FakeValue* value = type.CaptionValue();
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->Formula, k.Expected) << QString(k.List).toStdString() << QString(k.Decimal).toStdString();
        EXPECT_EQ(value->FormulaNumber, 0);
        EXPECT_EQ(value->Clears, 1);
        EXPECT_EQ(value->Conversions, 1);
    }
}

TEST_F(CaptionGeneratorTest, BuildsTheActionSetValueAndItems)
{
    FakeObjectTypeList types;
    FakeObjectType type(&C());
    FakeProperty* caption = type.AddCaptionProperty();
    FakeProperty* text = type.AddProperty(0, 1, true);
    FakeProperty* date = type.AddProperty(2, 2, true);
    TskCaptionGenerator generator(&C(), &types);
    generator.SetFormatSettings(Separators(u',', u'.'));
    ASSERT_EQ(generator.Execute(&type), 1);
    EXPECT_EQ(caption->ValueType, 1) << "the caption property's value becomes generated";
    ASSERT_EQ(caption->Actions.Actions.size(), 1u);
    EXPECT_EQ(caption->Actions.Actions[0]->TA, 0);
    ASSERT_EQ(type.ValueSets.Sets.size(), 1u);
    EXPECT_EQ(type.ValueSets.Sets[0]->TA, 0);
    EXPECT_EQ(caption->Actions.Actions[0]->SetGuid, type.ValueSets.Sets[0]->Id);
    FakeValue* value = type.CaptionValue();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->DTYP, 0);
    EXPECT_EQ(value->TYP, 1);
    EXPECT_TRUE(value->OwnerLink.ObjectTypeGuid.isNull());
    ASSERT_EQ(value->Sets.Count(), 1);
    ASSERT_EQ(value->Sets.Sets[0]->ItemList.Count(), 2);
    FakeItem* first = ItemOf(*value, 0);
    EXPECT_EQ(first->SP, 0);
    ASSERT_EQ(first->Paths.Paths.size(), 1u);
    ASSERT_EQ(first->Paths.Paths[0]->Steps.size(), 1u);
    EXPECT_EQ(first->Paths.Paths[0]->Steps[0]->Property, text);
    EXPECT_EQ(first->Paths.Paths[0]->Steps[0]->ObjectType, &type);
    EXPECT_EQ(first->Paths.Paths[0]->Steps[0]->Direction, 0);
    EXPECT_EQ(ItemOf(*value, 1)->Paths.Paths[0]->Steps[0]->Property, date);
    EXPECT_EQ(value->Formula, QStringLiteral(" IF(ISBLANK([1]),\"\",[1])  & \" \" &  IF(ISBLANK([2]),\"\",[2:T]) "));
}

TEST_F(CaptionGeneratorTest, NoCaptionPropertyGives47001AndChangesNothing)
{
    FakeObjectTypeList types;
    FakeObjectType type(&C());
    FakeProperty* part = type.AddProperty(0, 1, true);
    TskCaptionGenerator generator(&C(), &types);
    EXPECT_EQ(generator.GenerateCaption(&type), 47001);
    EXPECT_EQ(generator.Execute(&type), 47001);
    EXPECT_TRUE(type.ValueSets.Sets.empty());
    EXPECT_TRUE(part->Actions.Actions.empty());
    EXPECT_EQ(part->ValueType, 255);
}

TEST_F(CaptionGeneratorTest, UnchangedCaptionPropertiesAreLeftAlone)
{
    FakeObjectTypeList types;
    FakeObjectType type(&C());
    type.AddCaptionProperty();
    type.AddProperty(0, 1, true);
    type.Changed = false;
    TskCaptionGenerator generator(&C(), &types);
    EXPECT_EQ(generator.Execute(&type), 1);
    EXPECT_TRUE(type.ValueSets.Sets.empty());
}

TEST_F(CaptionGeneratorTest, NoPartGivesTheEmptyText)
{
    FakeObjectTypeList types;
    FakeObjectType type(&C());
    type.AddCaptionProperty();
    TskCaptionGenerator generator(&C(), &types);
    ASSERT_EQ(generator.GenerateCaption(&type), 1);
    EXPECT_EQ(type.CaptionValue()->Formula, QStringLiteral("\"\""));
}

TEST_F(CaptionGeneratorTest, LinkPartsLeadToTheLinkedCaption)
{
    FakeObjectTypeList types;
    FakeObjectType type(&C()), byKey(&C()), byGuid(&C()), withoutCaption(&C());
    type.AddCaptionProperty();
    FakeProperty* keyCaption = byKey.AddCaptionProperty();
    FakeProperty* guidCaption = byGuid.AddCaptionProperty();
    types.Types[{3, 12}] = &byKey;
    types.Types[{3, 13}] = &withoutCaption;
    FakeProperty* linkByKey = type.AddProperty(PropertyTypeObjectLink, 1, true);
    linkByKey->Type.LinkKey = TskObjectTypeKey{0, 3, 12};
    FakeProperty* reverse = type.AddProperty(PropertyTypeReverseLink, 2, true);
    reverse->Type.LinkTarget = &byGuid;
    type.AddProperty(PropertyTypeObjectLink, 3, true)->Type.LinkKey = TskObjectTypeKey{0, 3, 13};
    type.AddProperty(PropertyTypeObjectLink, 4, true)->Type.LinkKey = TskObjectTypeKey{0, 3, 99};  // not in the list
    TskCaptionGenerator generator(&C(), &types);
    ASSERT_EQ(generator.GenerateCaption(&type), 1);
    FakeValue* value = type.CaptionValue();
    ASSERT_EQ(value->Sets.Sets[0]->ItemList.Count(), 2) << "links to types without caption are left out";
    const auto& first = ItemOf(*value, 0)->Paths.Paths[0]->Steps;
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0]->Property, linkByKey);
    EXPECT_EQ(first[1]->Property, keyCaption);
    EXPECT_EQ(first[1]->ObjectType, &byKey);
    EXPECT_EQ(first[1]->Direction, 0);
    const auto& second = ItemOf(*value, 1)->Paths.Paths[0]->Steps;
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[1]->Property, guidCaption);
}

TEST_F(CaptionGeneratorTest, OneValuePerOwnerLinkAndForeignValuesKept)
{
    FakeObjectTypeList types;
    FakeObjectType type(&C());
    type.AddCaptionProperty();
    type.AddProperty(0, 1, true);
    type.LinkBased = true;
    for (int i = 0; i < 3; ++i)
        type.OwnerLinks.append(TskObjectTypeObjectTypePropertyGuid{QUuid::createUuid(), QUuid::createUuid()});
    TskCaptionGenerator generator(&C(), &types);
    ASSERT_EQ(generator.GenerateCaption(&type), 1);
    ASSERT_EQ(type.ValueSets.Sets.size(), 1u) << "the action and its set are made once";
    EXPECT_EQ(type.ValueSets.Sets[0]->Values.Values.size(), 3u);
    for (const auto& link : type.OwnerLinks)
        ASSERT_NE(type.CaptionValue(link), nullptr);

    // A value of another definition type keeps its filters, references and formula.
    FakeValue* foreign = type.CaptionValue(type.OwnerLinks[1]);
    foreign->DTYP = 2;
    foreign->Formula = QStringLiteral("[9]");
    foreign->Filters.Add(new TdbBaseObject(&C()));
    ASSERT_EQ(generator.GenerateCaption(&type), 1);
    EXPECT_EQ(type.ValueSets.Sets[0]->Values.Values.size(), 3u) << "existing values are reused";
    EXPECT_EQ(foreign->Formula, QStringLiteral("[9]"));
    EXPECT_EQ(foreign->Filters.Count(), 1);
}

TEST_F(CaptionGeneratorTest, ASecondRunMarksStoredItemsForDeletionAndSkipsThemInTheFormula)
{
    FakeObjectTypeList types;
    FakeObjectType type(&C());
    type.AddCaptionProperty();
    type.AddProperty(0, 1, true);
    TskCaptionGenerator generator(&C(), &types);
    ASSERT_EQ(generator.GenerateCaption(&type), 1);
    FakeValue* value = type.CaptionValue();
    ItemOf(*value, 0)->SetRecordSync();  // stored with the definitions
    value->Filters.Add(new TdbBaseObject(&C()));  // a filter not yet stored goes at once
    ASSERT_EQ(generator.GenerateCaption(&type), 1);
    ASSERT_EQ(value->Sets.Sets[0]->ItemList.Count(), 2);
    EXPECT_EQ(ItemOf(*value, 0)->RecordState(), drsDelete);
    EXPECT_EQ(ItemOf(*value, 1)->RecordState(), drsNew);
    EXPECT_EQ(value->Filters.Count(), 0);
    EXPECT_EQ(value->Formula, QStringLiteral(" IF(ISBLANK([2]),\"\",[2]) ")) << "the item marked for deletion is skipped";
}

TEST_F(CaptionGeneratorTest, AFailingFormulaStepEndsTheRunWithItsCode)
{
    FakeObjectTypeList types;
    FakeObjectType type(&C());
    type.AddCaptionProperty();
    type.AddProperty(0, 1, true);
    type.LinkBased = true;
    type.OwnerLinks.append(TskObjectTypeObjectTypePropertyGuid{QUuid::createUuid(), QUuid::createUuid()});
    type.OwnerLinks.append(TskObjectTypeObjectTypePropertyGuid{QUuid::createUuid(), QUuid::createUuid()});
    TskCaptionGenerator generator(&C(), &types);
    ASSERT_EQ(generator.GenerateCaption(&type), 1);
    type.CaptionValue(type.OwnerLinks[0])->ConvertResult = 19003;
    type.CaptionValue(type.OwnerLinks[1])->Formula = QStringLiteral("untouched");
    EXPECT_EQ(generator.GenerateCaption(&type), 19003);
    EXPECT_EQ(type.CaptionValue(type.OwnerLinks[1])->Formula, QStringLiteral("untouched"));
}

}  // namespace
