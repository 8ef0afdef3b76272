// The named settings of properties per object type: each stored under its own name for the
// kinds of property that have it, refused (130) for the others, read in its form, and changed
// only where its condition allows.
#include "MSK_ObjectTypeList.h"
#include "MSK_PropertySettings.h"

#include "TypeModelTestSupport.h"

namespace kvtest {
namespace {

class PropertySettingsTest : public TypeModelTest {
protected:
    // "Project" (30): Code (text), Amount (number), Due (date-time), Stage (choice), Tasks
    // (link to "Task"), Scan (file), Notes (long text). "Task" (31): Projects, the reverse
    // link of Tasks.
    void SetUp() override
    {
        TypeModelTest::SetUp();
        StoreObjectType(30, "Project");
        StoreObjectType(31, "Task");
        StoreProperty(301, 30, "Code", 0, 0);
        StoreProperty(302, 30, "Amount", 1, 1000);
        StoreProperty(303, 30, "Due", 2, 22);
        StoreProperty(304, 30, "Stage", 3, 30);
        StoreProperty(305, 30, "Tasks", 4, 40, 31);
        StoreProperty(306, 30, "Scan", 5, -1);
        StoreProperty(307, 30, "Notes", 11, 10);
        StoreProperty(311, 31, "Projects", 0, 0);
        FConnection = &LoggedInModel();
    }

    // A fresh model read from the store, the reverse link pointing back at Tasks, Stage with
    // one choice.
    void ReadModel()
    {
        FList = std::make_unique<TskObjectTypeList>(FConnection);
        ASSERT_EQ(FList->Read(), 1);
        FProject = FList->ItemsByKey(TskObjectTypeKey::Create(0, 1, 30));
        FTask = FList->ItemsByKey(TskObjectTypeKey::Create(0, 1, 31));
        ASSERT_EQ(Property(311)->PropertyType()->SetReverseObjectLinkType(FTask, FProject, Property(305)), 1);
        TskObjectTypePropertyTypeChoice* choice = nullptr;
        ASSERT_EQ(Property(304)->PropertyType()->Choices()->New(choice), 1);
        FChoice = choice->Identifier();
    }

    TskObjectTypeProperty* Property(int32_t AID) const
    {
        TskObjectType* type = AID >= 310 ? FTask : FProject;
        return type->Properties()->ItemsByKey(TskObjectTypePropertyKey::Create(1, AID));
    }
    TskObjectType* TypeOf(int32_t AID) const { return AID >= 310 ? FTask : FProject; }

    TskMeshvaultConnection* FConnection = nullptr;
    std::unique_ptr<TskObjectTypeList> FList;
    TskObjectType* FProject = nullptr;
    TskObjectType* FTask = nullptr;
    int32_t FChoice = -1;
};

// A setting read as a number, or minus the read's code.
int64_t ReadInteger(const TskObjectTypePropertySettings& ASettings, TskPropertySettingId AId, TskObjectType* T)
{
    int64_t value = 0;
    const int32_t result = ASettings.GetInteger(AId, value, T);
    return result == 1 ? value : -int64_t(result);
}

// The sample's properties by kind.
const std::vector<std::pair<uint8_t, int32_t>> PropertiesByKind = {
    {0, 301}, {1, 302}, {2, 303}, {3, 304}, {4, 305}, {5, 306}, {11, 307}, {10, 311}};

TEST_F(PropertySettingsTest, EverySettingIsStoredUnderItsNameForItsKindsOnly)
{
    const QList<uint8_t> all = {0, 1, 2, 3, 4, 5, 10, 11};
    struct Case {
        TskPropertySettingId Id;
        const char* Name;
        QList<uint8_t> Kinds;
        QVariant Value;      // what is set; an invalid value stands for Stage's choice
        const char* Stored;  // the setting's text afterwards; nullptr: the choice's identifier
    } cases[] = {
        {psEditInActionOnly, "EditInAction", all, true, "True"},
        {psFixed, "Fixed", all, true, "True"},
        {psShowWhenNoValue, "ShowWhenNoValue", all, true, "True"},
        {psSupportProperty, "SupportProperty", all, true, "True"},
        {psUnique, "Unique", all, 2, "2"},
        {psUseInBasedOn, "UseInBasedOn", all, true, "True"},
        {psUseInObjectID, "UseInObjectID", all, false, "False"},
        {psAvailableFormats, "AvlFmts", {11}, 5, "5"},
        {psDefaultFormat, "DefFmt", {11}, 2, "2"},
        {psShowInTab, "ShowInTab", {11}, 1, "1"},
        {psLastValueProperty, "LastValProp", {0}, QStringLiteral("Amount"), "Amount"},
        {psShowLastValue, "ShowLastVal", {0}, 3, "3"},
        {psSortOption, "Sort", {0}, 1, "1"},
        {psSpecialPurpose, "SpclPurp", {0}, 4, "4"},
        {psLines, "Lines", {0, 11}, 3, "3"},
        {psMaxLength, "Max", {0, 11}, 100, "100"},
        {psMinLength, "Min", {0, 11}, 10, "10"},
        {psDefaultSelection, "Default", {3}, QVariant(), nullptr},
        {psMax, "Max", {1}, 7.5, "7.5"},
        {psMin, "Min", {1}, -2, "-2"},
        {psPrecision, "Precision", {1}, 3, "3"},
        {psDateDefault, "Default", {2}, 1, "1"},
        {psDatePosition, "POS", {2}, 1, "1"},
        {psFileDisplayStyle, "DisplayStyle", {5}, 2, "2"},
        {psSupportedFileExtensions, "Extension", {5}, QStringLiteral("pdf docx"), "pdf docx"},
        {psActiveAfterCreate, "ActiveAfterCreate", {4, 10}, true, "True"},
        {psAllowCreate, "AllowCreate", {4, 10}, true, "True"},
        {psAllowOrdering, "AllowOrder", {4}, true, "True"},
        {psAllowSelect, "AllowSelect", {4, 10}, true, "True"},
        {psAutoCreate, "AutoCreate", {4, 10}, true, "True"},
        {psIsAutoDetailLink, "AutoDetail", {4, 10}, true, "True"},
        {psLinkDefault, "Default", {4, 10}, 2, "2"},
        {psLinksDisplayStyle, "DisplayStyle", {4, 10}, 3, "3"},
        {psInlineUse, "Inline", {4, 10}, true, "True"},
        {psInlineEdit, "InlineEdit", {4, 10}, true, "True"},
        {psInlineView, "InlineView", {4, 10}, true, "True"},
        {psMaxNumberOfLinks, "Max", {4, 10}, 4, "4"},
        {psMinNumberOfLinks, "Min", {4, 10}, 2, "2"},
        {psOwner, "Owner", {4, 10}, true, "True"},
        {psResource, "Resource", {4, 10}, true, "True"},
        {psUseInPreview, "UseInPreview", {4, 10}, true, "True"},
        {psLinksWriteOption, "WriteOption", {4, 10}, 1, "1"},
    };
    ASSERT_EQ(std::size(cases), size_t(psCount)) << "every declared setting has a case";
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        EXPECT_EQ(QString::fromLatin1(TskObjectTypePropertySettings::Declaration(k.Id).Name), QString::fromLatin1(k.Name));
        for (auto [kind, id] : PropertiesByKind) {
            SCOPED_TRACE(kind);
            ReadModel();
            TskObjectTypeProperty* property = Property(id);
            TskObjectType* type = TypeOf(id);
            TskObjectTypePropertySettings settings(*property);
            const QVariant value = k.Value.isValid() ? k.Value : QVariant(FChoice);
            const QString stored = k.Stored ? QString::fromLatin1(k.Stored) : QString::number(FChoice);
            const bool has = k.Kinds.contains(kind);
            EXPECT_EQ(settings.Set(k.Id, value, type), has ? 1 : 130) << property->Messages().toStdString();
            QString text;
            EXPECT_EQ(property->GetPropString(QString::fromLatin1(k.Name), text, type), has ? 1 : 133);
            if (has) {
                EXPECT_EQ(text, stored);
            }
            QVariant back;
            EXPECT_EQ(settings.Get(k.Id, back, type), has ? 1 : 130);
            if (has) {
                EXPECT_EQ(back.toString(), value.toString());
            }
            EXPECT_EQ(settings.CanChange(k.Id, type), has && k.Id != psUseInPreview && !(k.Id == psUnique && kind == 11) &&
                                                          !(k.Id == psUseInObjectID && kind == 11));
        }
    }
}

TEST_F(PropertySettingsTest, ReadsAndWritesKeepTheirDeclaredRules)
{
    // Each case works on one property and reports one number: a read's value or minus its code.
    struct Case {
        const char* Name;
        int32_t Property;
        std::function<int64_t(TskObjectTypePropertySettings&, TskObjectType*)> Run;
        int64_t Expected;
    } cases[] = {
        {"nine lines read as five", 301,
         [](auto& S, auto* T) { S.Property().SetPropInteger(QStringLiteral("Lines"), 9, T); return ReadInteger(S, psLines, T); }, 5},
        {"a length of 600 reads as 450", 307,
         [](auto& S, auto* T) { S.Property().SetPropInteger(QStringLiteral("Max"), 600, T); return ReadInteger(S, psMaxLength, T); },
         450},
        {"a missing selection of links reads as allowed", 305, [](auto& S, auto* T) { return ReadInteger(S, psAllowSelect, T); }, 1},
        {"a missing uniqueness reads 0", 301,
         [](auto& S, auto* T) { uint8_t v = 9; const int32_t r = S.GetByte(psUnique, v, T); return r == 133 ? int64_t(v) : -r; }, 0},
        {"a missing date default reads 0", 303,
         [](auto& S, auto* T) { uint8_t v = 9; const int32_t r = S.GetByte(psDateDefault, v, T); return r == 133 ? int64_t(v) : -r; },
         0},
        {"a missing display style leaves the value", 305,
         [](auto& S, auto* T) { uint8_t v = 9; const int32_t r = S.GetByte(psLinksDisplayStyle, v, T); return r == 133 ? int64_t(v) : -r; },
         9},
        {"a date position of 0 removes it", 303,
         [](auto& S, auto* T) { S.SetByte(psDatePosition, 1, T); S.SetByte(psDatePosition, 0, T); return ReadInteger(S, psDatePosition, T); },
         -133},
        {"a link default of 0 removes it", 311,
         [](auto& S, auto* T) { S.SetByte(psLinkDefault, 3, T); S.SetByte(psLinkDefault, 0, T); return ReadInteger(S, psLinkDefault, T); },
         -133},
        {"a precision cleared", 302,
         [](auto& S, auto* T) { S.SetInteger(psPrecision, 2, T); S.Clear(psPrecision, T); return ReadInteger(S, psPrecision, T); },
         -133},
        {"a byte keeps its low byte", 301,
         [](auto& S, auto* T) { S.Property().SetPropInteger(QStringLiteral("Sort"), 258, T); return ReadInteger(S, psSortOption, T); }, 2},
        {"formats 0, 2 and 7 kept as bits", 307,
         [](auto& S, auto* T) { S.SetAvailableFormats({0, 2, 7}, T); return ReadInteger(S, psAvailableFormats, T); }, 133},
        {"formats above 4 do not read as members", 307,
         [](auto& S, auto* T) {
             S.SetAvailableFormats({0, 2, 7}, T);
             QSet<uint8_t> formats;
             S.GetAvailableFormats(formats, T);
             return formats == QSet<uint8_t>{0, 2} ? 1 : 0;
         },
         1},
        {"formats of a text", 301,
         [](auto& S, auto* T) { QSet<uint8_t> f{1}; const int32_t r = S.GetAvailableFormats(f, T); return f.isEmpty() ? -int64_t(r) : 0; },
         -130},
        {"an unconvertible setting", 301,
         [](auto& S, auto* T) { S.Property().SetPropString(QStringLiteral("ShowLastVal"), QStringLiteral("x"), T); return ReadInteger(S, psShowLastValue, T); },
         -132},
        {"a support property", 306,
         [](auto& S, auto* T) { const bool before = S.IsSupportProperty(T); S.SetBoolean(psSupportProperty, true, T);
             return int64_t(before) * 10 + int64_t(S.IsSupportProperty(T)); }, 1},
        {"creating on a link marks it", 305,
         [](auto& S, auto* T) { const bool before = S.Property().IsAutoCreateChanged(); S.SetBoolean(psAutoCreate, false, T);
             return int64_t(before) * 10 + int64_t(S.Property().IsAutoCreateChanged()); }, 1},
        {"without a type", 301, [](auto& S, auto*) { return int64_t(-S.SetBoolean(psEditInActionOnly, true, nullptr)); }, -53051},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        ReadModel();
        TskObjectTypePropertySettings settings(*Property(k.Property));
        EXPECT_EQ(k.Run(settings, TypeOf(k.Property)), k.Expected);
    }
}

TEST_F(PropertySettingsTest, SomeSettingsChangeOnlyUnderTheirCondition)
{
    struct Case {
        const char* Name;
        int32_t Property;
        std::function<void(TskObjectTypeProperty&, TskObjectType*)> Prepare;
        TskPropertySettingId Id;
        bool CanChange;
    } cases[] = {
        {"a new link becomes active after creation", 305, nullptr, psActiveAfterCreate, true},
        {"a mandatory link does not", 305, [](auto& P, auto* T) { P.SetMandatoryState(1, T); }, psActiveAfterCreate, false},
        {"a preview without a maximum", 305, nullptr, psUseInPreview, false},
        {"a preview of one link", 305, [](auto& P, auto* T) { P.SetPropInteger(QStringLiteral("Max"), 1, T); }, psUseInPreview, true},
        {"a preview of two links", 311, [](auto& P, auto* T) { P.SetPropInteger(QStringLiteral("Max"), 2, T); }, psUseInPreview, false},
        {"a text in the object identifier", 301, nullptr, psUseInObjectID, true},
        {"a long text in it", 307, nullptr, psUseInObjectID, false},
        {"a text on the type kept out of it", 301, [](auto&, auto* T) { T->SetKey(TskObjectTypeKey::Create(0, 0, 92)); },
         psUseInObjectID, false},
        {"a unique text", 301, nullptr, psUnique, true},
        {"a unique long text", 307, nullptr, psUnique, false},
        {"a setting the property type fixes", 301,
         [](auto& P, auto*) { P.CLSS = 0; P.PropertyType()->PropertyTypeProp().SetPropBoolean(QStringLiteral("Fixed"), true); },
         psFixed, false},
        {"a system property's own setting", 301, [](auto& P, auto*) { P.CLSS = 0; }, psFixed, true},
        {"a setting of another kind", 301, nullptr, psPrecision, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        ReadModel();
        TskObjectTypeProperty& property = *Property(k.Property);
        if (k.Prepare)
            k.Prepare(property, TypeOf(k.Property));
        TskObjectTypePropertySettings settings(property);
        EXPECT_EQ(settings.CanChange(k.Id, TypeOf(k.Property)), k.CanChange);
        EXPECT_FALSE(settings.CanChange(k.Id, nullptr)) << "never without a type";
    }
    ReadModel();
    EXPECT_TRUE(Property(301)->CanChangeShowInList());
    EXPECT_FALSE(Property(307)->CanChangeShowInList()) << "long texts never show in lists";
    EXPECT_TRUE(Property(301)->CanChangeValueType(FProject));
    EXPECT_FALSE(Property(301)->CanChangeValueType(FTask)) << "only the type that owns it";
    EXPECT_FALSE(Property(301)->CanChangeValueType(nullptr));
}

}  // namespace
}  // namespace kvtest
