#include "MSK_GlobalRoutines.h"

#include "CaptionValueTestSupport.h"
#include "StoreConnectionTestSupport.h"

#include <gtest/gtest.h>

namespace {

class ObjectCaptionTest : public kvtest::StoreConnectionTest {};

}  // namespace

TEST_F(ObjectCaptionTest, CaptionInTheLanguageElseTheFallbackElseEmpty)
{
    auto store = OpenStoreSession();
    kvtest::StoreCaptionValue(*store, {3, 1047}, 1033, QStringLiteral("Invoice"));
    kvtest::StoreCaptionValue(*store, {3, 1047}, 1031, QStringLiteral("Rechnung"));
    kvtest::StoreCaptionValue(*store, {3, 1048}, 1033, QStringLiteral("Order"));
    TskMeshvaultConnection& c = LoggedIn();
    kvp::db::Connection* connection = c.GetADOConnection();
    struct Case {
        TskObjectKey Key;
        int32_t Language;
        int32_t Fallback;
        QString Caption;
    };
    const Case cases[] = {
        {{3, 1047}, 1031, 1033, "Rechnung"},
        {{3, 1047}, 1036, 1033, "Invoice"},
        {{3, 1048}, 1031, 1036, ""},
        {{9, 9}, 1033, 1033, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Key.ToString().toStdString());
        EXPECT_EQ(ObjectCaption(k.Key, k.Language, k.Fallback, connection), k.Caption);
    }
    c.CloseSession();
    EXPECT_EQ(ObjectCaption({3, 1047}, 1031, 1033, connection), QStringLiteral("<!>")) << "a closed connection";
    EXPECT_EQ(ObjectCaption({3, 1047}, 1031, 1033, nullptr), QStringLiteral("<!>"));
}
