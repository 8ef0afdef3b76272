// Text values: the text a reader sees per text kind with its fallbacks, versions made by a new
// source text, translations changed in place, empty texts, the short-text cut, rich text, and
// the store's translation procedures.
#include "ObjectTestSupport.h"

#include "MSK_GlobalRoutines.h"
#include "MSK_ObjectPropertyValueTextTranslationList.h"

namespace kvtest {
namespace {

constexpr int32_t TextType = 50;
constexpr int32_t SourceLanguage = 7;
constexpr int32_t ObjectLanguage = 9;
constexpr int32_t CurrentLanguage = 1;
constexpr int32_t FallbackLanguage = 2;

class ObjectTextValueTest : public ObjectTest {
protected:
    void SetUp() override
    {
        ObjectTest::SetUp();
        StoreObjectType(TextType, 1);
        for (int32_t kind : {0, 1, 2, 3})
            StoreProperty(500 + kind, TextType, PropertyKindText, kind);
        for (int32_t kind : {10, 11, 12, 13})
            StoreProperty(500 + kind, TextType, PropertyKindLongText, kind);
        StoreProperty(509, TextType, PropertyKindNumber, 1000);
    }

    TskMeshvaultConnection& Connection() { return *Type(TextType)->MeshvaultConnection(); }

    // The model with every text property's source language set, and the session's languages.
    void TextModel()
    {
        Model();
        TskObjectType* type = Type(TextType);
        for (int32_t id : {500, 501, 502, 503, 510, 511, 512, 513})
            type->Properties()->ItemsByKey(P(id))->SetSourceLanguage(SourceLanguage, type);
        Connection().SetLanguage(CurrentLanguage, FallbackLanguage);
        ASSERT_EQ(Connection().GetFallbackLanguage(), FallbackLanguage);
    }

    std::unique_ptr<TskObject> NewTextObject()
    {
        auto object = NewObject(TextType);
        object->SetObjectLanguage(ObjectLanguage);
        // A number keeps the object from being empty whatever its texts.
        EXPECT_EQ(object->SetValueNumberFloat(P(509), 1.0), 1);
        return object;
    }

    static TskObjectPropertyValue& Value(TskObject& AObject, int32_t AProperty)
    {
        return *AObject.PropertyByTypeKey(P(AProperty))->PropertyValue();
    }
    static TskObjectPropertyValueTextTranslationList& Texts(TskObject& AObject, int32_t AProperty)
    {
        return *Value(AObject, AProperty).TextTranslations();
    }

    int32_t Write(TskObject& AObject, const TskObjectPropertyValueDateTime& AAt)
    {
        TestObjectWriter writer(Connection());
        const int32_t result = writer.Write({&AObject}, AAt);
        EXPECT_EQ(result, 1) << AObject.Messages().toStdString();
        return result;
    }

    int64_t Versions(int32_t AProperty)
    {
        return StoredCount(QStringLiteral("SELECT COUNT(*) FROM OPV JOIN OP ON OP_BB = OPV_OPBB AND OP_ID = OPV_OPID"
                                          " WHERE OP_OTPID = %1")
                               .arg(AProperty));
    }
};

// One text kind: the translations written (language, text) and what a reader then sees.
struct TextKindRow {
    const char* Case;
    int32_t Property;
    std::vector<std::pair<int32_t, QString>> Translations;
    int32_t SourceTextLanguage;
    int32_t ShownLanguage;  // -1: no text
};

std::vector<TextKindRow> TextKindRows()
{
    const QString a = QStringLiteral("a"), b = QStringLiteral("b");
    return {
        {"kind 0 has language 0 only", 500, {{0, a}}, 0, 0},
        {"kind 1 has no fallbacks", 501, {{FallbackLanguage, a}}, SourceLanguage, -1},
        {"kind 0 has no fallbacks", 500, {{0, QString()}}, 0, -1},
        {"kind 1 shows the source language", 501, {{SourceLanguage, a}, {CurrentLanguage, b}}, SourceLanguage, SourceLanguage},
        {"kind 2 shows the current language", 502, {{SourceLanguage, a}, {CurrentLanguage, b}}, SourceLanguage, CurrentLanguage},
        {"kind 2 falls back to the fallback language", 502, {{SourceLanguage, a}, {FallbackLanguage, b}}, SourceLanguage,
         FallbackLanguage},
        {"kind 2 falls back to the source text", 502, {{SourceLanguage, a}}, SourceLanguage, SourceLanguage},
        {"kind 3 falls back to the object's language", 503, {{SourceLanguage, a}, {ObjectLanguage, b}}, ObjectLanguage,
         ObjectLanguage},
        {"kind 3 shows the current language", 503, {{ObjectLanguage, a}, {CurrentLanguage, b}}, ObjectLanguage, CurrentLanguage},
        {"kind 10 has language 0 only", 510, {{0, a}}, 0, 0},
        {"kind 11 shows the source language", 511, {{SourceLanguage, a}, {CurrentLanguage, b}}, SourceLanguage, SourceLanguage},
        {"kind 12 falls back to the fallback language", 512, {{SourceLanguage, a}, {FallbackLanguage, b}}, SourceLanguage,
         FallbackLanguage},
        {"kind 12 falls back to the source text", 512, {{SourceLanguage, a}}, SourceLanguage, SourceLanguage},
        {"kind 13 falls back to the object's language", 513, {{SourceLanguage, a}, {ObjectLanguage, b}}, ObjectLanguage,
         ObjectLanguage},
    };
}

TEST_F(ObjectTextValueTest, EachKindShowsItsLanguageWithItsFallbacks)
{
    TextModel();
    for (const TextKindRow& row : TextKindRows()) {
        SCOPED_TRACE(row.Case);
        auto object = NewTextObject();
        TskObjectPropertyValueTextTranslationList& texts = Texts(*object, row.Property);
        EXPECT_EQ(texts.GetSourceTextLanguage(), row.SourceTextLanguage);
        for (const auto& [language, text] : row.Translations)
            texts.SetTranslation(language, text, false, 0);
        EXPECT_EQ(texts.GetTextLanguage(), row.ShownLanguage);
        ASSERT_EQ(Write(*object, Earlier), 1);
        // Read back through the store: the short texts come with the object, the long ones on demand.
        auto read = ReadObject(TextType, object->Key(), UnsetObjectPropertyValueDateTime);
        TskObjectPropertyValueTextTranslationList& stored = Texts(*read, row.Property);
        EXPECT_EQ(stored.GetTextLanguage(), row.ShownLanguage);
        for (const auto& [language, text] : row.Translations)
            if (language == row.ShownLanguage) {
                EXPECT_EQ(stored.GetText(), text);
            }
        EXPECT_TRUE(stored.GetIsTextSource() == (row.ShownLanguage == row.SourceTextLanguage));
    }
}

TEST_F(ObjectTextValueTest, KindZeroTakesLanguageZeroOnlyButRecordsTheChange)
{
    TextModel();
    auto object = NewTextObject();
    TskObjectPropertyValue& value = Value(*object, 500);
    const int32_t before = value.Changes()->Count();
    value.TextTranslations()->SetTranslation(CurrentLanguage, QStringLiteral("x"), false, 0);
    EXPECT_EQ(value.TextTranslations()->ItemsByLanguage(CurrentLanguage), nullptr);
    EXPECT_TRUE(value.IsNoValue());
    EXPECT_EQ(value.Changes()->Count(), before + 1);
}

TEST_F(ObjectTextValueTest, ANewSourceTextMakesAVersionAnotherTranslationChangesInPlace)
{
    TextModel();
    auto object = NewTextObject();
    TskObjectPropertyValueTextTranslationList& texts = Texts(*object, 502);
    texts.SetSourceText(QStringLiteral("A"));
    texts.SetTranslation(CurrentLanguage, QStringLiteral("B"), false, 0);
    ASSERT_EQ(Write(*object, Earlier), 1);
    EXPECT_EQ(Versions(502), 1);

    // Another translation: updated in place, no new value row, the same date-time.
    texts.SetTranslation(CurrentLanguage, QStringLiteral("B2"), false, 0);
    EXPECT_EQ(texts.ItemsByLanguage(CurrentLanguage)->RecordState(), drsChanged);
    ASSERT_EQ(Write(*object, Later), 1);
    EXPECT_EQ(Versions(502), 1);
    EXPECT_EQ(CompareOPVDateTime(Value(*object, 502).DateTime(), Earlier), 0);
    QString text;
    EXPECT_EQ(Texts(*ReadObject(TextType, object->Key(), Earlier), 502).GetTranslation(CurrentLanguage, text), 1);
    EXPECT_EQ(text, QStringLiteral("B2"));

    // A new source text: every available translation is new and goes into the new version.
    texts.SetSourceText(QStringLiteral("A2"));
    for (int32_t i = 0; i < texts.Count(); ++i)
        if (texts.ItemsByIndex(i)->FStatus == TranslationStatusPresent) {
            EXPECT_EQ(texts.ItemsByIndex(i)->RecordState(), drsNew) << texts.ItemsByIndex(i)->GetLanguage();
        }
    ASSERT_EQ(Write(*object, Later), 1);
    EXPECT_EQ(Versions(502), 2);
    auto before = ReadObject(TextType, object->Key(), Earlier);
    auto after = ReadObject(TextType, object->Key(), Later);
    EXPECT_EQ(Texts(*before, 502).GetSourceText(), QStringLiteral("A"));
    EXPECT_EQ(Texts(*after, 502).GetSourceText(), QStringLiteral("A2"));
    EXPECT_EQ(Texts(*after, 502).GetTranslation(CurrentLanguage, text), 1);
    EXPECT_EQ(text, QStringLiteral("B2"));
}

TEST_F(ObjectTextValueTest, AnEmptySourceTextLeavesNoValue)
{
    TextModel();
    auto object = NewTextObject();
    Texts(*object, 501).SetSourceText(QStringLiteral("A"));
    // Another value keeps the object from being empty.
    Texts(*object, 500).SetSourceText(QStringLiteral("kept"));
    ASSERT_EQ(Write(*object, Earlier), 1);
    Texts(*object, 501).SetSourceText(QString());
    EXPECT_TRUE(Value(*object, 501).IsNoValue());
    ASSERT_EQ(Write(*object, Later), 1);
    bool noValue = false;
    EXPECT_EQ(ReadObject(TextType, object->Key(), Later)->GetNoValue(P(501), noValue), 1);
    EXPECT_TRUE(noValue);
    EXPECT_EQ(ReadObject(TextType, object->Key(), Earlier)->GetNoValue(P(501), noValue), 1);
    EXPECT_FALSE(noValue);
}

TEST_F(ObjectTextValueTest, AnEmptyOtherTranslationIsDeletedAndReadsAsMissing)
{
    TextModel();
    auto object = NewTextObject();
    TskObjectPropertyValueTextTranslationList& texts = Texts(*object, 502);
    texts.SetSourceText(QStringLiteral("A"));
    texts.SetTranslation(CurrentLanguage, QStringLiteral("B"), false, 0);
    ASSERT_EQ(Write(*object, Earlier), 1);
    texts.SetTranslation(CurrentLanguage, QString(), false, 0);
    EXPECT_EQ(texts.ItemsByLanguage(CurrentLanguage)->RecordState(), drsDelete);
    ASSERT_EQ(Write(*object, Later), 1);
    QString text;
    EXPECT_EQ(Texts(*ReadObject(TextType, object->Key(), Earlier), 502).GetTranslation(CurrentLanguage, text), 22);
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT COUNT(*) FROM OPVTT WHERE OPVTT_LANG = %1").arg(CurrentLanguage)), 0);
}

// A short text read with its object holds the current and the fallback language at once, read
// singly when the object's rows lack them; a long text waits for its first use.
TEST_F(ObjectTextValueTest, TheObjectReadSecuresTheCurrentAndTheFallbackLanguage)
{
    TextModel();
    auto object = NewTextObject();
    Texts(*object, 502).SetTranslation(SourceLanguage, QStringLiteral("s"), false, 0);
    Texts(*object, 512).SetTranslation(SourceLanguage, QStringLiteral("s"), false, 0);
    ASSERT_EQ(Write(*object, Earlier), 1);
    auto read = ReadObject(TextType, object->Key(), Earlier);
    TskObjectPropertyValueTextTranslationList& shortTexts = Texts(*read, 502);
    for (int32_t language : {CurrentLanguage, FallbackLanguage}) {
        const TskObjectPropertyValueTextTranslation* secured = shortTexts.ItemsByLanguage(language);
        ASSERT_NE(secured, nullptr) << language;
        EXPECT_EQ(secured->FStatus, TranslationStatusMissing);
        EXPECT_EQ(secured->RecordState(), drsSync);
    }
    EXPECT_EQ(shortTexts.ItemsByLanguage(SourceLanguage)->FStatus, TranslationStatusPresent);
    EXPECT_EQ(Texts(*read, 512).Count(), 0);
    EXPECT_EQ(Texts(*read, 512).GetText(), QStringLiteral("s"));
    EXPECT_EQ(Texts(*read, 512).ItemsByLanguage(SourceLanguage)->FStatus, TranslationStatusPresent);
}

// The cut to 450 characters applies to short texts only; format 1 makes plain text rich.
struct TextShapeRow {
    const char* Case;
    int32_t Property;
    QString Input;
    uint8_t Format;
    int32_t Length;   // -1: not checked
    bool Rich;
};

TEST_F(ObjectTextValueTest, ShortTextsAreCutAndFormatOneGivesRichText)
{
    TextModel();
    const QString rich = PlainTextToRtfText(QStringLiteral("already rich"));
    const std::vector<TextShapeRow> rows = {
        {"short text of 451 characters", 501, QString(451, QLatin1Char('x')), 0, 450, false},
        {"short text of 450 characters", 501, QString(450, QLatin1Char('x')), 0, 450, false},
        {"long text of 451 characters", 511, QString(451, QLatin1Char('x')), 0, 451, false},
        {"plain text with format 1", 511, QStringLiteral("plain"), 1, -1, true},
        {"rich text with format 1 stays", 511, rich, 1, int32_t(rich.size()), true},
        {"plain text with format 0 stays plain", 511, QStringLiteral("plain"), 0, 5, false},
    };
    for (const TextShapeRow& row : rows) {
        SCOPED_TRACE(row.Case);
        auto object = NewTextObject();
        Texts(*object, row.Property).SetTranslation(SourceLanguage, row.Input, true, row.Format);
        if (row.Length >= 0) {
            EXPECT_EQ(Texts(*object, row.Property).GetSourceText().size(), row.Length);
        }
        ASSERT_EQ(Write(*object, Earlier), 1);
        const QString stored = Texts(*ReadObject(TextType, object->Key(), Earlier), row.Property).GetSourceText();
        if (row.Length >= 0) {
            EXPECT_EQ(stored.size(), row.Length);
        }
        EXPECT_EQ(IsRtfText(stored), row.Rich);
        if (row.Input == rich) {
            EXPECT_EQ(stored, rich);
        }
    }
}

TEST_F(ObjectTextValueTest, ReadAllTranslationsWithTheListenerOffThenRestored)
{
    TextModel();
    auto object = NewTextObject();
    TskObjectPropertyValueTextTranslationList& texts = Texts(*object, 512);
    for (int32_t language : {SourceLanguage, 3, 4, 5})
        texts.SetTranslation(language, QStringLiteral("t%1").arg(language), false, 0);
    ASSERT_EQ(Write(*object, Earlier), 1);
    auto read = ReadObject(TextType, object->Key(), Earlier);
    read->ActivateChangeListener(true);
    TskObjectPropertyValue& value = Value(*read, 512);
    const int32_t changes = value.Changes()->Count();
    TskObjectPropertyValueTextTranslationList& stored = *value.TextTranslations();
    ASSERT_EQ(stored.ReadAllTranslations(), 1);
    EXPECT_TRUE(stored.AllTranslationsRead());
    EXPECT_TRUE(read->ChangeListenerActive());
    EXPECT_EQ(value.Changes()->Count(), changes);
    for (int32_t language : {SourceLanguage, 3, 4, 5}) {
        ASSERT_NE(stored.ItemsByLanguage(language), nullptr) << language;
        EXPECT_EQ(stored.ItemsByLanguage(language)->GetText(), QStringLiteral("t%1").arg(language));
    }
    // A listener that was off stays off.
    read->ActivateChangeListener(false);
    auto again = ReadObject(TextType, object->Key(), Earlier);
    again->ActivateChangeListener(false);
    ASSERT_EQ(Texts(*again, 512).ReadAllTranslations(), 1);
    EXPECT_FALSE(again->ChangeListenerActive());
}

TEST_F(ObjectTextValueTest, AvailabilityAndTheStoreProcedures)
{
    TextModel();
    auto object = NewTextObject();
    TskObjectPropertyValueTextTranslationList& texts = Texts(*object, 512);
    bool available = true;
    EXPECT_EQ(texts.IsTranslationAvailable(4, available), 53014);
    texts.SetTranslation(SourceLanguage, QStringLiteral("s"), false, 0);
    texts.SetTranslation(4, QStringLiteral("four"), false, 0);
    ASSERT_EQ(Write(*object, Earlier), 1);
    auto read = ReadObject(TextType, object->Key(), Earlier);
    TskObjectPropertyValueTextTranslationList& stored = Texts(*read, 512);
    stored.Clear();
    // After Clear a missing language answers 22 without asking the store.
    QString text;
    EXPECT_EQ(stored.GetTranslation(4, text), 22);
    EXPECT_EQ(stored.ItemsByLanguage(4), nullptr);
    auto fresh = ReadObject(TextType, object->Key(), Earlier);
    for (const auto& [language, expected] : {std::pair{4, true}, std::pair{5, false}}) {
        EXPECT_EQ(Texts(*fresh, 512).IsTranslationAvailable(language, available), 1);
        EXPECT_EQ(available, expected) << language;
    }
    // Deleting a translation removes its row and its long text.
    TskObjectPropertyValueTextTranslation* four = nullptr;
    EXPECT_EQ(Texts(*fresh, 512).ReadTranslation(4), 1);
    four = Texts(*fresh, 512).ItemsByLanguage(4);
    ASSERT_NE(four, nullptr);
    const int64_t longTexts = StoredCount(QStringLiteral("SELECT COUNT(*) FROM OPVLT"));
    EXPECT_EQ(four->Delete(nullptr), 1);
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT COUNT(*) FROM OPVLT")), longTexts - 1);
    EXPECT_EQ(Texts(*ReadObject(TextType, object->Key(), Earlier), 512).IsTranslationAvailable(4, available), 1);
    EXPECT_FALSE(available);
}

TEST_F(ObjectTextValueTest, CopyTextsTakesEveryTranslationAsNew)
{
    TextModel();
    auto source = NewTextObject();
    Texts(*source, 502).SetTranslation(SourceLanguage, QStringLiteral("s"), false, 0);
    Texts(*source, 502).SetTranslation(4, QStringLiteral("four"), false, 0);
    ASSERT_EQ(Write(*source, Earlier), 1);
    auto read = ReadObject(TextType, source->Key(), Earlier);
    auto target = NewTextObject();
    ASSERT_EQ(Texts(*target, 502).CopyTexts(Texts(*read, 502), true), 1);
    EXPECT_FALSE(Value(*target, 502).IsNoValue());
    TskObjectPropertyValueTextTranslation* four = Texts(*target, 502).ItemsByLanguage(4);
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(four->RecordState(), drsNew);
    ASSERT_EQ(Write(*target, Later), 1);
    QString text;
    EXPECT_EQ(Texts(*ReadObject(TextType, target->Key(), Later), 502).GetTranslation(4, text), 1);
    EXPECT_EQ(text, QStringLiteral("four"));
}

}  // namespace
}  // namespace kvtest
