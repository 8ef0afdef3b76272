// Languages with their countries and flags, the session's language cache (shared by threads)
// and the icons with their pictures.
#include "DataObjectTestSupport.h"

#include "MLK_LanguageDataObjects.h"

#include "MSK_MeshvaultDatasets.h"

#include <QImage>

#include <thread>

namespace kvtest {
namespace {

const TskObjectKey Germany = TskObjectKey::Create(7, 1200);
const TskObjectKey GermanFlag = TskObjectKey::Create(7, 1300);

class LanguageTest : public DataObjectTest {
protected:
    void SetUp() override
    {
        DataObjectTest::SetUp();
        for (int32_t code : {1031, 1033, 1036})
            AddLanguage(code);
        AddObject(Germany, 13, TskObjectKey::Create(0, 0));
        AddObject(GermanFlag, 14, TskObjectKey::Create(0, 0));
    }
};

TEST_F(LanguageTest, ALanguageReadsItsCountryAndTheCountryItsFlag)
{
    TlkMeshvault& s = LoggedInSession();
    values.LinkValues[{QString(OKeyToMeshvaultOKey(LanguageKey(1031))), QString(OTPKeyToMeshvaultOTPKey(LanguageCountryPropertyKey))}] = {Germany};
    values.LinkValues[{QString(OKeyToMeshvaultOKey(Germany)), QString(OTPKeyToMeshvaultOTPKey(CountryFlagPropertyKey))}] = {GermanFlag};
    TlkLanguageDataObject german(&s);
    ASSERT_EQ(german.ReadByKey(LanguageKey(1031)), 1) << german.Messages().toStdString();
    EXPECT_EQ(german.Code(), 1031);
    ASSERT_NE(german.Country(), nullptr);
    EXPECT_EQ(K(german.Country()->Key()), K(Germany));
    ASSERT_NE(german.Country()->Flag(), nullptr);
    TlkLanguageDataObject english(&s);
    ASSERT_EQ(english.ReadByKey(LanguageKey(1033)), 1);
    EXPECT_EQ(english.Country(), nullptr) << "no country link";
    values.LinkValues[{QString(OKeyToMeshvaultOKey(LanguageKey(1036))), QString(OTPKeyToMeshvaultOTPKey(LanguageCountryPropertyKey))}] = {
        TskObjectKey::Create(7, 4040)};
    TlkLanguageDataObject french(&s);
    EXPECT_NE(french.ReadByKey(LanguageKey(1036)), 1) << "the country's failure is the language's";
    EXPECT_EQ(french.Country(), nullptr);
    EXPECT_EQ(TlkLanguageDataObject(&s).Code(), -1);
}

TEST_F(LanguageTest, TheCacheLoadsOnceAndForgetsFailures)
{
    TlkMeshvault& s = LoggedInSession();
    TlkLanguageCacheList& cache = *s.Languages();
    TlkLanguageDataObject* german = cache._GetItemsByLanguageCode(1031);
    ASSERT_NE(german, nullptr);
    EXPECT_EQ(cache._GetItemsByLanguageCode(1031), german);
    EXPECT_EQ(cache._GetItemsByLanguageKey(LanguageKey(1031)), german);
    EXPECT_EQ(cache._GetItemsByLanguageCode(2052), nullptr);
    EXPECT_EQ(cache.Count(), 1) << "an unknown code is not remembered";
    AddLanguage(2052);
    EXPECT_NE(cache._GetItemsByLanguageCode(2052), nullptr) << "asked again, the store has it now";
    EXPECT_EQ(cache._GetItemsByIndex(1)->Code(), 2052);
    s.LeaveHomeOrganization();
    EXPECT_EQ(cache.Count(), 0);
}

TEST_F(LanguageTest, ThreadsShareTheCache)
{
    TlkMeshvault& s = LoggedInSession();
    TlkLanguageCacheList& cache = *s.Languages();
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&s, &cache, &wrong] {
            if (s.RegisterThread(QStringLiteral("LANGUAGE_READER")) != 1) {
                ++wrong;
                return;
            }
            for (int i = 0; i < 20; ++i)
                for (int32_t code : {1031, 1033, 1036}) {
                    TlkLanguageDataObject* language = cache._GetItemsByLanguageCode(code);
                    if (!language || language->Code() != code)
                        ++wrong;
                }
            s.UnRegisterThread();
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(cache.Count(), 3) << "each language loaded once";
}

TEST_F(LanguageTest, IconsTakeSquarePicturesOfTheirSizesOnly)
{
    TlkMeshvault& s = LoggedInSession();
    TlkIconDataObject icon(&s);
    EXPECT_EQ(icon.ReadIcon(16), 140) << "an icon without key";
    icon.SetKey(GermanFlag);
    for (const auto& [width, height, accepted] : {std::tuple{20, 20, false}, std::tuple{32, 16, false},
                                                  std::tuple{16, 16, true}, std::tuple{256, 256, true}}) {
        SCOPED_TRACE(width);
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(Qt::red);
        icon.ClearMessages();
        EXPECT_EQ(icon.SetIcon(image), accepted);
        EXPECT_EQ(icon.Messages().contains(QStringLiteral("Unsupported bitmap size")), !accepted);
    }
    const DataObjectValuesDouble::Slot icon16{QString(OKeyToMeshvaultOKey(GermanFlag)),
                                              QString(OTPKeyToMeshvaultOTPKey(TskObjectTypePropertyKey{0, 29}))};
    EXPECT_EQ(values.FileNames[icon16], QStringLiteral("Icon16"));
    EXPECT_FALSE(icon.HasIcons());
    for (int16_t size : IconSizes) {
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        ASSERT_TRUE(icon.SetIcon(image));
    }
    TlkIconDataObject reread(&s);
    ASSERT_EQ(reread.ReadByKey(GermanFlag), 1) << reread.Messages().toStdString();
    EXPECT_TRUE(reread.HasIcons()) << "pictures read back from their file values";
    EXPECT_EQ(reread._GetImages(48).width(), 48);
    EXPECT_TRUE(reread._GetImages(20).isNull());
}

TEST_F(LanguageTest, TheIconReaderAsksForObjectsAndSizesAsNumbers)
{
    TlkMeshvault& s = LoggedInSession();
    TlkIconReader reader(&s);
    TskMeshvaultADODataset pictures;
    ASSERT_EQ(reader.Read({TskObjectKey::Create(7, 100), TskObjectKey::Create(7, 101)}, {16, 32}, &pictures, false), 1)
        << reader.Messages().toStdString();
    EXPECT_EQ(pictures.ParamByName(QStringLiteral("ICOKEYS")).value.toString(), QStringLiteral("7;100;7;101"));
    EXPECT_EQ(pictures.ParamByName(QStringLiteral("ICOSIZOTPKEYS")).value.toString(), QStringLiteral("0;29;0;31"));
    EXPECT_TRUE(pictures.Active());
    EXPECT_EQ(reader.Read({}, {16}, nullptr, false), 1);
    EXPECT_TRUE(reader.Messages().contains(QStringLiteral("No DataSet supplied")));
}

}  // namespace
}  // namespace kvtest
