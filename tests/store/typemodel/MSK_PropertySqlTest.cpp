// The query fragments of properties: each kind, sub-kind, current or point-in-time request,
// link table and security choice gives its template filled in the template's own order.
#include "MSK_ObjectTypeList.h"
#include "MSK_PropertySql.h"

#include "TypeModelTestSupport.h"

namespace kvtest {
namespace {

// The template filled by the C library's formatter, independent of the fill under test.
template <class... TArgs>
QString Filled(int32_t ATemplate, TArgs... AArgs)
{
    const QByteArray text = PropertySqlTemplate(ATemplate).toLatin1();
    return QString::asprintf(text.constData(), AArgs...);
}

const char* const ST = "[IX_VIEW_ST_1_1000]";
const char* const LT = "[IX_VIEW_LT_1_1000]";
const char* const NV = "[IX_VIEW_NDCME_1_1000]";
const char* const OL = "[IX_VIEW_OL_1_1000]";
const char* const PF = "[IX_VIEW_PF_1_1000]";
const char* const OTL = "[IX_VIEW_OTL_1_1000]";
const char* const Alias = "OPV_IX_12_345_1_1000";
const char* const TextTime = " AND (( OPVTT_OPVDAT < @DAT ) OR ( OPVTT_OPVDAT = @DAT AND OPVTT_OPVTIM <= @TIM ))";
const char* const LinkTime = " AND (( OPVOL_OPVDAT < @DAT ) OR ( OPVOL_OPVDAT = @DAT AND OPVOL_OPVTIM <= @TIM ))";

struct SqlCase {
    const char* Name;
    uint8_t Kind;
    int16_t SubType;
    bool Current;
    bool LinkTable;
    bool IgnoreSecurity;
    std::function<QString()> Expected;
};

class PropertySqlTest : public TypeModelTest {};

TEST_F(PropertySqlTest, EveryKindFillsItsTemplateInOrder)
{
    StoreObjectType(30, "Project");
    StoreProperty(301, 30, "Code", 0, 1);
    TskMeshvaultConnection& c = LoggedInModel();
    TskObjectTypeList list(&c);
    ASSERT_EQ(list.Read(), 1);
    TskObjectType* project = list.ItemsByKey(TskObjectTypeKey::Create(0, 1, 30));
    TskObjectTypeProperty* property = project->Properties()->ItemsByKey(TskObjectTypePropertyKey::Create(1, 301));
    property->SetSourceLanguage(English, project);
    const QByteArray english = (QStringLiteral(" AND OPVTT_LANG = ") + QString::number(English)).toLatin1();
    const QByteArray englishAtTime = QByteArray(TextTime) + english;
    const char* const longText = "CASE WHEN OPVTT_TXT IS NOT NULL THEN 1 ELSE NULL END AS OPVTT_TXT, OPVTT_LANG ";
    const SqlCase cases[] = {
        {"text without language", 0, 0, true, false, false,
         [] { return Filled(1, "OPVTT_TXT, OPVTT_LANG ", ST, 345, 12, " AND OPVTT_LANG = 0", Alias); }},
        {"text without language at a time", 0, 0, false, false, false,
         [] {
             const QByteArray c = QByteArray(TextTime) + " AND OPVTT_LANG = 0";
             return Filled(2, "OPVTT_TXT, OPVTT_LANG ", "OPVTT_TXT, OPVTT_LANG ", ST, 345, 12, c.constData(), Alias);
         }},
        {"text in the source language", 0, 1, true, false, false,
         [&] { return Filled(1, "OPVTT_TXT, OPVTT_LANG ", ST, 345, 12, english.constData(), Alias); }},
        {"long text in the source language at a time", 11, 11, false, false, false,
         [&] { return Filled(2, longText, longText, LT, 345, 12, englishAtTime.constData(), Alias); }},
        {"translated text", 0, 2, true, false, false,
         [] { return Filled(3, "OPVTT_TXT", German, English, ST, 345, 12, "", Alias); }},
        {"text in the object's language at a time", 11, 13, false, false, false,
         [] {
             return Filled(4, "CASE WHEN OPVTT_TXT IS NOT NULL THEN 1 ELSE NULL END AS OPVTT_TXT", German, English, LT,
                           345, 12, TextTime, Alias);
         }},
        {"number", 1, 1000, true, false, false, [] { return Filled(6, "OPV_VFLT", NV, NV, 345, NV, 12, NV, NV, "", Alias); }},
        {"multi-choice at a time", 9, 90, false, false, false,
         [] {
             return Filled(7, "OPV_VCHC", "OPV_VCHC", NV, NV, 345, NV, 12,
                           " AND (( OPV_DAT < @DAT ) OR ( OPV_DAT = @DAT AND OPV_TIM <= @TIM ))", Alias);
         }},
        {"link table, no security", 4, 40, true, true, true, [] { return Filled(9, 7, OL, OL, 345, OL, 12, OL, OL, ""); }},
        {"link table, no security, at a time", 4, 40, false, true, true,
         [] { return Filled(10, 7, OL, OL, 345, OL, 12, LinkTime); }},
        {"link table", 10, -1, true, true, false,
         [] { return Filled(11, 7, OL, OL, OL, OL, OL, OL, 345, OL, 12, OL, OL, ""); }},
        {"link table at a time", 4, 40, false, true, false,
         [] { return Filled(12, 7, OL, OL, OL, OL, OL, OL, 345, OL, 12, LinkTime); }},
        {"file", 5, -1, true, false, false, [] { return Filled(13, PF, PF, 345, PF, 12, PF, PF, "", Alias); }},
        {"file at a time", 5, -1, false, false, false,
         [] {
             return Filled(14, PF, PF, 345, PF, 12,
                           " AND (( OPVWF_OPVDAT < @DAT ) OR ( OPVWF_OPVDAT = @DAT AND OPVWF_OPVTIM <= @TIM ))", Alias);
         }},
        {"object-type links", 6, -1, true, false, false, [] { return Filled(15, OTL, 345, 12, "", Alias); }},
        {"object-type links at a time", 6, -1, false, false, false,
         [] {
             return Filled(16, OTL, 345, 12,
                           " AND (( OPVOTL_OPVDAT < @DAT ) OR ( OPVOTL_OPVDAT = @DAT AND OPVOTL_OPVTIM <= @TIM ))", Alias);
         }},
        {"links, no security", 4, 40, true, false, true, [] { return Filled(17, OL, OL, 345, OL, 12, OL, OL, "", Alias); }},
        {"links, no security, at a time", 10, -1, false, false, true,
         [] { return Filled(18, OL, OL, 345, OL, 12, LinkTime, Alias); }},
        {"links", 4, 40, true, false, false,
         [] { return Filled(19, OL, OL, OL, OL, OL, OL, 345, OL, 12, OL, OL, "", Alias); }},
        {"links at a time", 4, 41, false, false, false,
         [] { return Filled(20, OL, OL, OL, OL, OL, OL, 345, OL, 12, LinkTime, Alias); }},
        {"counter", 12, -1, true, false, false, [] { return QString(); }},
        {"text of an unknown sub-kind", 0, 7, true, false, false, [] { return QString(); }},
    };
    for (const SqlCase& k : cases) {
        SCOPED_TRACE(k.Name);
        property->PropertyType()->TYP = k.Kind;
        property->PropertyType()->STYP = k.SubType;
        property->BB = 12;
        property->ID = 345;
        TskPropertySqlRequest request;
        request.DateTimeUTC = k.Current ? TskObjectPropertyValueDateTime{-2, -2} : TskObjectPropertyValueDateTime{46000, 5};
        request.HOKey = TskObjectKey::Create(1, 1000);
        request.ObjectType = project;
        request.Lang = German;
        request.FallbackLang = English;
        request.LinkTableOTP = k.LinkTable;
        request.IgnoreSecurity = k.IgnoreSecurity;
        request.SequenceID = 7;
        const QString expected = k.Expected();
        EXPECT_EQ(GetPropertySQL(*property, request).toStdString(), expected.toStdString());
        EXPECT_TRUE(expected.isEmpty() || expected.endsWith(QStringLiteral("\r\n")));
    }

    // A source language not set gives no fragment.
    property->PropertyType()->TYP = 0;
    property->PropertyType()->STYP = 1;
    property->SetSourceLanguage(-1, project);
    TskPropertySqlRequest request;
    request.DateTimeUTC = {-2, -2};
    request.ObjectType = project;
    EXPECT_TRUE(GetPropertySQL(*property, request).isEmpty());
}

TEST_F(PropertySqlTest, TheSelfPseudoPropertySelectsItsObjectsOrNone)
{
    TskMeshvaultConnection& c = LoggedInModel();
    TskObjectTypeProperty self(&c, nullptr, QUuid());
    self.PropertyType()->TYP = 4;
    self.BB = -2;
    self.ID = -5;
    TskPropertySqlRequest request;
    request.DateTimeUTC = {-2, -2};
    request.LinkTableOTP = true;
    request.SequenceID = 3;
    request.SelfObjectKeys = {TskObjectKey::Create(1, 7), TskObjectKey::Create(1, 9)};
    EXPECT_EQ(GetPropertySQL(self, request),
              Filled(8, 3, "@DAT", "@TIM", "\r\n ( dbo.O.BB = 1 AND dbo.O.ID = 7 )  OR \r\n ( dbo.O.BB = 1 AND dbo.O.ID = 9 ) "));
    request.SelfObjectKeys.clear();
    EXPECT_EQ(GetPropertySQL(self, request), Filled(8, 3, "@DAT", "@TIM", " ( 1 = 0 ) "));
}

TEST_F(PropertySqlTest, NamesOfViewsAndValueColumns)
{
    const TskObjectTypePropertyKey key = TskObjectTypePropertyKey::Create(12, 345);
    EXPECT_EQ(GetIndexedViewName(QStringLiteral("OPV"), key, TskObjectKey::Create(1, -1000), true),
              QStringLiteral("OPV_IX_12_345_1_x1000"));
    EXPECT_EQ(GetIndexedViewName(QStringLiteral("dbo.OPV"), key, TskObjectKey::Create(1, 1000), true),
              QStringLiteral("OPV_IX_12_345_1_1000_ALIAS"));
    EXPECT_EQ(GetIndexedViewName(QStringLiteral("dbo.OPV"), key, TskObjectKey::Create(1, 1000), false),
              QStringLiteral("dbo.OPV_IX_12_345_1_1000"));
    EXPECT_EQ(GetPropertyDBFieldName(11, true), QStringLiteral("OPVTT_TXT"));
    EXPECT_EQ(GetPropertyDBFieldName(12, false), QStringLiteral("OPV_VFLT"));
    EXPECT_EQ(GetPropertyDBFieldName(7, false), QString());
    EXPECT_EQ(PropertySqlTemplate(5), QString());
    for (int32_t t : {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20})
        EXPECT_TRUE(PropertySqlTemplate(t).endsWith(QStringLiteral("\r\n"))) << t;
}

}  // namespace
}  // namespace kvtest
