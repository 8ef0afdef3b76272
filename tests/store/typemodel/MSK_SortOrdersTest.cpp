// The orders of the model's ordered lists and the join-index-hints setting.
#include "MSK_SortOrders.h"

#include "Settings.h"
#include "TypeModelTestSupport.h"

#include <gtest/gtest.h>
#include <optional>

namespace kvtest {
namespace {

using SortOrdersTest = TypeModelTest;

int Sign(int AValue)
{
    return (AValue > 0) - (AValue < 0);
}

void SetState(TdbBaseObject& AItem, char AState)
{
    if (AState == 'd')
        AItem.SetRecordDelete();
    else if (AState == 'x')
        AItem.SetRecordDeleted();
    else
        AItem.SetRecordSync();
}

TEST_F(SortOrdersTest, ChoicesMarkedForDeletionLastThenEnabledFirstThenByOrder)
{
    TskMeshvaultConnection& c = Connect();
    struct Case {
        const char* Name;
        char StateA;
        bool EnabledA;
        int16_t OrderA;
        char StateB;
        bool EnabledB;
        int16_t OrderB;
        int Expected;
    } cases[] = {
        {"both marked", 'd', true, 1, 'x', true, 5, 0},
        {"first marked", 'd', true, 0, 's', false, 5, 1},
        {"second deleted", 's', false, 5, 'x', true, 0, -1},
        {"enabled before disabled despite order", 's', true, 5, 's', false, 2, -1},
        {"disabled after enabled", 's', false, 2, 's', true, 5, 1},
        {"both enabled by order", 's', true, 3, 's', true, 1, 1},
        {"both disabled by order", 's', false, 1, 's', false, 3, -1},
        {"equal orders", 's', true, 2, 's', true, 2, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        TdbObjectTypePropertyTypeChoice a(&c), b(&c);
        SetState(a, k.StateA);
        SetState(b, k.StateB);
        a.ENBL = k.EnabledA;
        a.ORDR = k.OrderA;
        b.ENBL = k.EnabledB;
        b.ORDR = k.OrderB;
        EXPECT_EQ(Sign(CompareChoiceOrder(a, b)), k.Expected);
    }
    TdbObjectTypePropertyTypeChoice same(&c);
    EXPECT_EQ(CompareChoiceOrder(same, same), 0);
}

TEST_F(SortOrdersTest, PropertiesBySystemClassGroupThenOrderWithoutOrderLast)
{
    TskMeshvaultConnection& c = Connect();
    struct Case {
        const char* Name;
        char StateA;
        int8_t ClassA;
        int32_t OrderA;
        char StateB;
        int8_t ClassB;
        int32_t OrderB;
        int Expected;
    } cases[] = {
        {"both marked", 'd', 0, 1, 'd', 5, 2, 0},
        {"first marked", 'x', 0, 0, 's', 5, 9, 1},
        {"second marked", 's', 5, 9, 'd', 0, 0, -1},
        {"group A before B", 's', 2, 9, 's', 1, 0, -1},
        {"group B after A", 's', 4, 0, 's', 0, 9, 1},
        {"unknown class ties", 's', 6, 0, 's', 0, 9, 0},
        {"same group by order", 's', 3, 7, 's', 5, 2, 1},
        {"no order after an order", 's', 0, -1, 's', 2, 4, 1},
        {"an order before none", 's', 5, 4, 's', 5, -1, -1},
        {"neither ordered", 's', 5, -1, 's', 1, -1, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        TdbObjectTypeProperty a(&c), b(&c);
        SetState(a, k.StateA);
        SetState(b, k.StateB);
        a.CLSS = k.ClassA;
        b.CLSS = k.ClassB;
        EXPECT_EQ(Sign(ComparePropertyOrder(a, k.OrderA, b, k.OrderB)), k.Expected);
    }
}

TEST_F(SortOrdersTest, PathItemsByOrderDeletedLast)
{
    TskMeshvaultConnection& c = Connect();
    TdbFullQualifiedObjectTypePropertyItem a(&c), b(&c);
    a.SetRecordSync();
    b.SetRecordSync();
    a.ORDR = 3;
    b.ORDR = -2;
    EXPECT_GT(ComparePathItemOrder(a, b), 0);
    b.SetRecordDelete();
    EXPECT_LT(ComparePathItemOrder(a, b), 0);
}

TEST(JoinIndexHintsTest, JoinIndexHintsAreOnUnlessTheSettingIsAnotherNumberThanOne)
{
    struct Case {
        const char* Name;
        std::optional<int32_t> Value;
        bool Expected;
    } cases[] = {
        {"missing", std::nullopt, true},
        {"one", 1, true},
        {"zero", 0, false},
        {"two", 2, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        kvp::SettingsStore::setInstance(kvp::SettingsStore::inMemory());
        if (k.Value) {
            kvp::Registry registry(kvp::SettingsRoot::CurrentUser);
            registry.openKey(QStringLiteral("\\Software\\Kovalin Technologies\\Kovalin Main Organization Admin"), true);
            registry.writeInteger(QStringLiteral("JoinIndexHints"), *k.Value);
        }
        EXPECT_EQ(ReadJoinIndexHints(), k.Expected);
        kvp::SettingsStore::setInstance(nullptr);
    }
}

}  // namespace
}  // namespace kvtest
