// The captions of linked objects kept by an object: nothing read without single links, a missing
// caption read once on demand and kept.
#include "MeshvaultObjectTestSupport.h"

#include "MLK_SingleLinkCaptions.h"

#include "../../store/CaptionValueTestSupport.h"
#include "../../store/TypeModelTestSupport.h"

#include "ProcedureRegistry.h"

namespace kvtest {
namespace {

class SingleLinkCaptionsTest : public MeshvaultObjectTest {
protected:
    std::unique_ptr<ProcedureOverride> Count(const QString& AName, int& ACalls)
    {
        const kves::ProcedureHandler original = kves::ProcedureRegistry::instance().find(AName)->handler;
        return std::make_unique<ProcedureOverride>(AName, [original, &ACalls](kves::ProcedureCall& ACall) {
            ++ACalls;
            original(ACall);
        });
    }
};

TEST_F(SingleLinkCaptionsTest, WithoutSingleLinksNothingIsRead)
{
    int calls = 0;
    auto counter = Count(QStringLiteral("dbo.LKMV_GMOLC"), calls);
    TlkMeshvaultObject object(&Session(), {0, 0, OwnerType});
    TlkSingleLinkCaptions captions(object);
    EXPECT_EQ(captions.ReadOwnSingleLinkCaptions(), 1);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(captions.Captions().isEmpty());
}

TEST_F(SingleLinkCaptionsTest, AMissingCaptionIsReadOnceOnDemandAndKept)
{
    StoreCaptionValue(*OpenStoreSession(), TskObjectKey::Create(1, 10), 0, QStringLiteral("Invoice"));
    int calls = 0;
    auto counter = Count(QStringLiteral("dbo.LKMV_GOC"), calls);
    TlkMeshvaultObject object(&Session(), {0, 0, PlainType});
    TlkSingleLinkCaptions captions(object);
    const TskObjectTypeKey captioned = TskObjectTypeKey::Create(0, 1, CaptionTypeId);
    EXPECT_EQ(captions.GetLinkCaption(TskObjectKey::Create(1, 10), captioned, false), QString());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(captions.GetLinkCaption(TskObjectKey::Create(1, 10), captioned, true), QStringLiteral("Invoice"))
        << object.Messages().toStdString();
    EXPECT_EQ(captions.GetLinkCaption(TskObjectKey::Create(1, 10), captioned, true), QStringLiteral("Invoice"));
    EXPECT_EQ(calls, 1) << "kept after the first read";
    ASSERT_EQ(captions.Captions().size(), 1);
    EXPECT_EQ(captions.Captions()[0].ObjectTypePropertyKey.Identifier, CaptionPropertyId);
    EXPECT_EQ(captions.ReadLinkCaption(TskObjectKey::Create(1, 10), {0, 0, PlainType}), 1)
        << "a type without caption property reads nothing";
    EXPECT_EQ(calls, 1);
}

TEST(SingleLinkCaptions, FiveBuiltInPropertiesAreReadWithSeveralLinks)
{
    for (int32_t id : {590, 592, 593, 594, 601})
        EXPECT_TRUE(CanReadCaption({0, id})) << id;
    for (const TskObjectTypePropertyKey key : {TskObjectTypePropertyKey{0, 591}, TskObjectTypePropertyKey{1, 590}})
        EXPECT_FALSE(CanReadCaption(key));
}

}  // namespace
}  // namespace kvtest
