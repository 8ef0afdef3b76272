// Texts of the object-type model: which translation a session sees, how a home organization's
// rows override the shared ones, translations and icons edited and written through a script,
// and the text list's merge by key.
#include "MSK_TextList.h"
#include "MSK_Texts.h"

#include "TypeModelTestSupport.h"

#include <QImage>

namespace kvtest {
namespace {

const TskObjectKey Shared = SharedOwner;

QImage Square(int ASize, int AHeight = -1)
{
    QImage image(ASize, AHeight == -1 ? ASize : AHeight, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    return image;
}

class TextModelTest : public TypeModelTest {
protected:
    TskMeshvaultConnection& German_() { return LoggedInModel(); }

    // A translation row written straight into the store.
    void StoreTranslation(int32_t ATID, const TskObjectKey& AOwner, int32_t ALanguage, const QString& AText)
    {
        auto session = OpenStoreSession();
        session->query(QStringLiteral("INSERT OR IGNORE INTO T (T_BB, T_ID) VALUES (1, ?)"), {ATID});
        session->query(QStringLiteral("INSERT INTO TT (TT_TBB, TT_TID, TT_HOBB, TT_HOID, TT_LANG, TT_HB, TT_TXT)"
                                      " VALUES (1, ?, ?, ?, ?, 1, ?)"),
                       {ATID, AOwner.Birthbase, qint64(AOwner.Identifier), ALanguage, AText});
    }

    std::unique_ptr<TskText> StoredText(TskMeshvaultConnection& c, int32_t ATID)
    {
        auto text = std::make_unique<TskText>(&c, Shared);
        text->SetKey({1, ATID});
        return text;
    }
};

TEST_F(TextModelTest, TheSessionSeesItsLanguageThenTheIndependentOneThenTheFallback)
{
    struct Case {
        const char* Name;
        std::vector<std::pair<int32_t, const char*>> Translations;
        const char* Text;
        int32_t Language;
    } cases[] = {
        {"session language first", {{English, "en"}, {0, "any"}, {German, "de"}}, "de", German},
        {"then language-independent", {{English, "en"}, {0, "any"}, {French, "fr"}}, "any", 0},
        {"then the fallback", {{French, "fr"}, {English, "en"}}, "en", English},
        {"none usable", {{French, "fr"}}, "<!>", -1},
        {"no translation at all", {}, "<!>", -1},
    };
    TskMeshvaultConnection& c = German_();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        TskText text(&c, Shared);
        for (const auto& [language, value] : k.Translations)
            text.SetTranslation(language, QString::fromUtf8(value), false);
        EXPECT_EQ(text.Text(), QString::fromUtf8(k.Text));
        EXPECT_EQ(text.Language(), k.Language);
        EXPECT_EQ(text.Available(), k.Language != -1);
    }
}

TEST_F(TextModelTest, ATranslationMarkedForDeletionIsNotShown)
{
    TskMeshvaultConnection& c = German_();
    TskText text(&c, Shared);
    text.SetTranslation(German, QStringLiteral("de"), false);
    text.SetTranslation(English, QStringLiteral("en"), false);
    text.TextTranslations()->ItemsByLanguage(German)->SetRecordDelete();
    EXPECT_EQ(text.Text(), QStringLiteral("en"));
}

TEST_F(TextModelTest, AHomeOrganizationsTranslationWinsInBothReadOrders)
{
    TskMeshvaultConnection& c = German_();
    const TskObjectKey home = c.HomeOrganizationKey;
    const auto row = [&](const TskObjectKey& AOwner, const char* AText) {
        return std::vector<QVariant>{1, 5, 1, 5, AOwner.Birthbase, qint64(AOwner.Identifier), German, 1,
                                     QString::fromUtf8(AText), QString()};
    };
    auto rows = std::make_shared<kvp::db::RecordSet>();
    for (const char* name : {"T_BB", "T_ID", "TT_TBB", "TT_TID", "TT_HOBB", "TT_HOID", "TT_LANG", "TT_HB", "TT_TXT", "TT_LTXT"})
        rows->fields.append(kvp::db::FieldDef{QString::fromLatin1(name), kvp::db::ftWideString});
    for (const bool sharedFirst : {true, false}) {
        SCOPED_TRACE(sharedFirst ? "shared row first" : "home organization's row first");
        rows->rows = sharedFirst ? std::vector{row(Shared, "shared"), row(home, "own")}
                                 : std::vector{row(home, "own"), row(Shared, "shared")};
        kvp::db::Dataset dataset({rows});
        dataset.first();
        TskText text(&c, Shared);
        ASSERT_EQ(text.ReadFromDataSet(dataset), 1) << text.Messages().toStdString();
        EXPECT_EQ(text.Text(), QStringLiteral("own"));
        EXPECT_EQ(text.TextTranslations()->Count(), 1);
    }
}

TEST_F(TextModelTest, ReadThroughTheStoreTakesTheSessionLanguagesAndTheOverride)
{
    TskMeshvaultConnection& c = German_();
    StoreTranslation(5, Shared, German, QStringLiteral("Name"));
    StoreTranslation(5, c.HomeOrganizationKey, German, QStringLiteral("Eigener Name"));
    StoreTranslation(5, Shared, French, QStringLiteral("Nom"));
    StoreTranslation(5, TskObjectKey::Create(9, 9), English, QStringLiteral("another organization's"));
    auto text = StoredText(c, 5);
    ASSERT_EQ(text->Read(), 1) << text->Messages().toStdString();
    EXPECT_EQ(text->Text(), QStringLiteral("Eigener Name"));
    EXPECT_EQ(text->TextTranslations()->Count(), 1);  // French is read only on demand
    EXPECT_EQ(text->RecordState(), drsSync);
    EXPECT_EQ(text->UsedLanguages(), (QList<int32_t>{German, French}));
    QString french;
    EXPECT_EQ(text->GetTranslation(French, french, false), 1);
    EXPECT_EQ(french, QStringLiteral("Nom"));
    QString english;
    EXPECT_EQ(text->GetTranslation(English, english, false), TextTranslationNotAvailable);
    EXPECT_TRUE(english.isEmpty());
}

TEST_F(TextModelTest, ARowOfAnotherTextIsRefused)
{
    TskMeshvaultConnection& c = German_();
    auto rows = std::make_shared<kvp::db::RecordSet>();
    for (const char* name : {"T_BB", "T_ID", "TT_TBB", "TT_TID", "TT_HOBB", "TT_HOID", "TT_LANG", "TT_HB", "TT_TXT", "TT_LTXT"})
        rows->fields.append(kvp::db::FieldDef{QString::fromLatin1(name), kvp::db::ftWideString});
    rows->rows = {{1, 5, 1, 6, 0, 0, German, 1, QStringLiteral("x"), QString()}};
    kvp::db::Dataset dataset({rows});
    dataset.first();
    TskText text(&c, Shared);
    EXPECT_EQ(text.ReadFromDataSet(dataset), TextKeysDoNotMatch);
    EXPECT_TRUE(text.Messages().contains(QStringLiteral("[SK_TTL.RFD] \tText keys do not match")));
    EXPECT_EQ(text.TextTranslations()->Count(), 0);
}

TEST_F(TextModelTest, SettingAnEmptyTranslation)
{
    TskMeshvaultConnection& c = German_();
    TskText text(&c, Shared);
    text.SetTranslation(German, QString(), false);
    EXPECT_EQ(text.TextTranslations()->Count(), 0);  // nothing to delete: nothing changes
    text.SetTranslation(-2, QStringLiteral("neu"), false);  // -2: the session language
    ASSERT_NE(text.TextTranslations()->ItemsByLanguage(German), nullptr);
    text.SetTranslation(German, QString(), false);
    EXPECT_EQ(text.TextTranslations()->Count(), 0);  // an unsaved translation goes at once
    EXPECT_EQ(text.DeleteTranslation(French), KernListItemNotFound);
}

TEST_F(TextModelTest, LanguageConversions)
{
    TskMeshvaultConnection& c = German_();
    {
        SCOPED_TRACE("to language-independent keeps the session language's text");
        TskText text(&c, Shared);
        text.SetTranslation(French, QStringLiteral("fr"), false);
        text.SetTranslation(German, QStringLiteral("de"), false);
        EXPECT_EQ(text.ConvertToLanguageIndependent(), 1);
        ASSERT_EQ(text.TextTranslations()->Count(), 1);
        EXPECT_EQ(text.TextTranslations()->ItemsByIndex(0)->Language(), 0);
        EXPECT_EQ(text.Text(), QStringLiteral("de"));
        SCOPED_TRACE("and back: the independent text becomes the session language's");
        EXPECT_EQ(text.ConvertToMultiLanguage(), 1);
        EXPECT_EQ(text.Language(), German);
    }
    {
        SCOPED_TRACE("to multi-language without an independent text keeps every translation");
        TskText text(&c, Shared);
        text.SetTranslation(French, QStringLiteral("fr"), false);
        text.SetTranslation(German, QStringLiteral("de"), false);
        EXPECT_EQ(text.ConvertToMultiLanguage(), 1);
        EXPECT_EQ(text.TextTranslations()->Count(), 2);
    }
}

TEST_F(TextModelTest, ANewTextWritesKeyTranslationsAndIconsInOrderAndReadsBackEqual)
{
    TskMeshvaultConnection& c = German_();
    TskText text(&c, Shared);
    text.SetKey({1, 77});
    text.SetRecordNew();
    text.SetTranslation(German, QStringLiteral("Zeile eins\ngo\nZeile drei"), false);
    text.SetTranslation(English, QStringLiteral("Name"), false);
    for (int16_t size : TextIconSizes)
        ASSERT_TRUE(text.SetIcon(Square(size), QStringLiteral("cube")));
    TskMeshvaultScript script;
    ASSERT_EQ(text.Write(&script), 1) << text.Messages().toStdString();
    ASSERT_EQ(script.size(), 3 + 7);
    EXPECT_TRUE(script[0].contains(QStringLiteral("dbo.T_W")));
    EXPECT_TRUE(script[1].contains(QStringLiteral("dbo.TT_W")));
    EXPECT_TRUE(script[2].contains(QStringLiteral("dbo.TT_W")));
    for (int i = 3; i < 10; ++i)
        EXPECT_EQ(script[i], QString::fromUtf16(ScriptObjectMarkerLine));
    ASSERT_EQ(ExecuteMeshvaultScript(&c, script, 0), 1);
    text.WriteSucceeded();
    EXPECT_EQ(text.RecordState(), drsSync);

    auto back = StoredText(c, 77);
    ASSERT_EQ(back->Read(), 1);
    EXPECT_EQ(back->Text(), QStringLiteral("Zeile eins\ngo\nZeile drei"));
    QString english;
    EXPECT_EQ(back->GetTranslation(English, english, false), 1);
    EXPECT_EQ(english, QStringLiteral("Name"));
    EXPECT_EQ(back->Icon(48).size(), QSize(48, 48));
    EXPECT_EQ(back->IconName(), QStringLiteral("cube"));
    EXPECT_TRUE(back->HasIcons());
}

TEST_F(TextModelTest, WritingNeedsATranslation)
{
    TskMeshvaultConnection& c = German_();
    TskText text(&c, Shared);
    text.SetKey({1, 78});
    text.SetRecordNew();
    TskMeshvaultScript script;
    EXPECT_EQ(text.Write(&script), 52001);
    EXPECT_EQ(OwnMessages(text), QStringList{QStringLiteral(" [SK_T.W] \tNo Text Translations available")});
    EXPECT_TRUE(script.isEmpty());
}

TEST_F(TextModelTest, IconsOfUnsupportedSizesAreRefused)
{
    TskMeshvaultConnection& c = German_();
    TskText text(&c, Shared);
    for (const QImage& image : {Square(20), Square(32, 16)}) {
        text.ClearMessages();
        EXPECT_FALSE(text.SetIcon(image, QString()));
        EXPECT_EQ(OwnMessages(text), QStringList{QStringLiteral(" [SK_OTIL.SI] \tUnsupported bitmap size")});
    }
    EXPECT_EQ(text.TextIcons()->CountAvailable(), 0);
}

TEST_F(TextModelTest, IconSizesMustBeCompleteAndNoIconsDeleteTheOwnOnes)
{
    TskMeshvaultConnection& c = German_();
    auto text = StoredText(c, 79);
    text->SetRecordNew();
    text->SetTranslation(German, QStringLiteral("x"), false);
    for (int16_t size : TextIconSizes) {
        if (size != 128) {
            ASSERT_TRUE(text->SetIcon(Square(size), QString()));
        }
    }
    TskMeshvaultScript script;
    EXPECT_EQ(text->Write(&script), TextIconSizesIncomplete);
    EXPECT_TRUE(text->Messages().contains(QStringLiteral("[SK_OTIL.W] \tNot all icons sizes are available")));

    // The home organization's own icons are in the store; a text without icons removes them.
    auto session = OpenStoreSession();
    for (int size : {16, 24})
        session->query(QStringLiteral("INSERT INTO TI (TI_TBB, TI_TID, TI_HOBB, TI_HOID, TI_SIZE, TI_HB) VALUES (1, 80, ?, ?, ?, 1)"),
                       {c.HomeOrganizationKey.Birthbase, qint64(c.HomeOrganizationKey.Identifier), size});
    session->query(QStringLiteral("INSERT INTO TI (TI_TBB, TI_TID, TI_HOBB, TI_HOID, TI_SIZE, TI_HB) VALUES (1, 80, 0, 0, 16, 1)"));
    session.reset();
    auto bare = StoredText(c, 80);
    bare->SetRecordSync();
    bare->SetTranslation(German, QStringLiteral("y"), false);
    EXPECT_EQ(bare->TextIcons()->Write(nullptr), 1);
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT COUNT(*) FROM TI WHERE TI_TID = 80")), 1);  // the shared icon stays
}

TEST_F(TextModelTest, DeletesReachTheStore)
{
    TskMeshvaultConnection& c = German_();
    StoreTranslation(81, Shared, German, QStringLiteral("a"));
    StoreTranslation(81, c.HomeOrganizationKey, English, QStringLiteral("b"));
    auto text = StoredText(c, 81);
    ASSERT_EQ(text->Read(), 1);
    ASSERT_EQ(text->TextTranslations()->ReadAllTranslations(), 1);
    TskTextTranslation* english = text->TextTranslations()->ItemsByLanguage(English);
    ASSERT_NE(english, nullptr);
    EXPECT_EQ(english->Delete(nullptr), 1);
    EXPECT_EQ(english->RecordState(), drsDelete);
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT COUNT(*) FROM TT WHERE TT_TID = 81")), 1);
    EXPECT_EQ(text->Delete(nullptr), 1);
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT COUNT(*) FROM TT WHERE TT_TID = 81")), 0);
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT COUNT(*) FROM T WHERE T_ID = 81")), 0);
}

TEST_F(TextModelTest, TheTextListMergesByKey)
{
    TskMeshvaultConnection& c = German_();
    StoreTranslation(90, Shared, German, QStringLiteral("erster"));
    StoreTranslation(91, Shared, 0, QStringLiteral("zweiter"));
    TskTextList list(&c, Shared);
    {
        ProcedureSpy spy({QStringLiteral("dbo.SKTL_R")});
        EXPECT_EQ(list.Read({}), 1);
        EXPECT_EQ(list.ReRead(), 1);
        EXPECT_TRUE(spy.Calls().empty());
    }
    ProcedureSpy spy({QStringLiteral("dbo.SKTL_R")});
    ASSERT_EQ(list.Read({{1, 90}, {1, 91}, {1, 90}, {1, 92}}), 1) << list.Messages().toStdString();
    ASSERT_EQ(spy.Calls().size(), 1u);
    EXPECT_EQ(spy.Calls()[0].Arg("TEXTIDS").toString(), QStringLiteral("1;90;1;91;1;90;1;92"));
    ASSERT_EQ(list.Count(), 2);  // one object per key; no row for (1, 92)
    TskText* first = list.ItemsByTextKey({1, 90});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Text(), QStringLiteral("erster"));
    EXPECT_EQ(list.ItemsByTextKey({1, 91})->Text(), QStringLiteral("zweiter"));
    EXPECT_EQ(list.ItemsByTextKey({1, 92}), nullptr);

    OpenStoreSession()->query(QStringLiteral("UPDATE TT SET TT_TXT = 'neu' WHERE TT_TID = 90"));
    ASSERT_EQ(list.ReRead(), 1);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.ItemsByTextKey({1, 90}), first);  // the first object stays, with the new text
    EXPECT_EQ(first->Text(), QStringLiteral("neu"));
}

TEST_F(TextModelTest, WithoutALoginTheStoreIsNotAsked)
{
    TskMeshvaultConnection& c = Connect();
    TskTextList list(&c, Shared);
    EXPECT_EQ(list.Read({{1, 90}}), MeshvaultNotConnected);
    TskText text(&c, Shared);
    text.SetKey({1, 90});
    EXPECT_EQ(text.Read(), MeshvaultNotConnected);
    EXPECT_EQ(text.Delete(nullptr), MeshvaultNotConnected);
}

}  // namespace
}  // namespace kvtest
