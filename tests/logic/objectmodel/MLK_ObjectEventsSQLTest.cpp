// The event queries of an object: the parts of a small type against their golden texts, the
// choice CASE list, the EVENT texts and their fallbacks, and which properties have events.
#include "MLK_ObjectEventsSQL.h"

#include <gtest/gtest.h>

namespace {

const TskObjectKey Object = TskObjectKey::Create(7, 7001);
const TskObjectPropertyValueDateTime ReadAt{45001, 500};
const TlkEventTexts Texts{QStringLiteral("linked"), QStringLiteral("changed")};

TlkEventProperty Property(uint8_t AKind, int8_t AClass, const char* AName, int64_t AObjectProperty, int32_t ATypeProperty,
                          QList<TlkEventChoice> AChoices = {})
{
    return {AKind, AClass, QString::fromUtf8(AName), AChoices, {7, AObjectProperty}, {1, ATypeProperty}};
}

// A text whose name holds a quote, a number, a link, a choice event with two choices and a system
// text without events.
const QList<TlkEventProperty> SmallType{
    Property(0, 5, "Customer's name", 9001, 501),
    Property(1, 5, "Amount", 9002, 502),
    Property(4, 5, "Account", 9003, 503),
    Property(8, 0, "Event", 9004, 504, {{0, QStringLiteral("Created")}, {1, QStringLiteral("Closed")}}),
    Property(0, 0, "Internal", 9005, 505),
};

const char* const GoldenPropertyEvents =
    "SELECT CAST(OPV.DAT AS VARCHAR) + ',' +  CAST(OPV.TIM AS VARCHAR) AS DATETIME, N'Customer''s name' AS PROPERTY, "
    "N'changed' AS EVENT, CONVERT(NCHAR(24), CONVERT(VARBINARY(8),OPV.OBB) + CONVERT(VARBINARY(16), OPV.OID), 2)  AS OKEY, "
    "'00' + CONVERT(NCHAR(18), CONVERT(VARBINARY(8), O_1.OTBB) + CONVERT(VARBINARY(16), O_1.OTID), 2) AS OTKEY "
    "FROM OPV INNER JOIN OP ON OP.BB = OPV.OPBB AND OP.ID = OPV.OPID INNER JOIN O ON O.BB = OP.OBB AND O.ID = OP.OID "
    "INNER JOIN O AS O_1 ON O_1.BB = OPV.OBB AND O_1.ID = OPV.OID WHERE (O.BB = 7) AND (O.ID = 7001) AND (OP.BB = 7) "
    "AND (OP.ID = 9001) AND (OPV.OTPBB = 1) AND (OPV.OTPID = 501) AND ((OPV.DAT < 45001) OR ((OPV.DAT = 45001) AND "
    "(OPV.TIM <= 500))) UNION \r\n"
    "SELECT CAST(OPV.DAT AS VARCHAR) + ',' +  CAST(OPV.TIM AS VARCHAR) AS DATETIME, N'Amount' AS PROPERTY, "
    "N'changed' AS EVENT, CONVERT(NCHAR(24), CONVERT(VARBINARY(8),OPV.OBB) + CONVERT(VARBINARY(16), OPV.OID), 2)  AS OKEY, "
    "'00' + CONVERT(NCHAR(18), CONVERT(VARBINARY(8), O_1.OTBB) + CONVERT(VARBINARY(16), O_1.OTID), 2) AS OTKEY "
    "FROM OPV INNER JOIN OP ON OP.BB = OPV.OPBB AND OP.ID = OPV.OPID INNER JOIN O ON O.BB = OP.OBB AND O.ID = OP.OID "
    "INNER JOIN O AS O_1 ON O_1.BB = OPV.OBB AND O_1.ID = OPV.OID WHERE (O.BB = 7) AND (O.ID = 7001) AND (OP.BB = 7) "
    "AND (OP.ID = 9002) AND (OPV.OTPBB = 1) AND (OPV.OTPID = 502) AND ((OPV.DAT < 45001) OR ((OPV.DAT = 45001) AND "
    "(OPV.TIM <= 500))) UNION \r\n"
    "SELECT CAST(OPV.DAT AS VARCHAR) + ',' +  CAST(OPV.TIM AS VARCHAR) AS DATETIME, '' AS PROPERTY, "
    " CASE  OPV.VCHC \r\n WHEN 0 THEN N'Created'\r\n WHEN 1 THEN N'Closed'\r\n\r\n END  AS EVENT, "
    "CONVERT(NCHAR(24), CONVERT(VARBINARY(8),OPV.OBB) + CONVERT(VARBINARY(16), OPV.OID), 2)  AS OKEY, "
    "'00' + CONVERT(NCHAR(18), CONVERT(VARBINARY(8), O_1.OTBB) + CONVERT(VARBINARY(16), O_1.OTID), 2) AS OTKEY "
    "FROM OPV INNER JOIN OP ON OP.BB = OPV.OPBB AND OP.ID = OPV.OPID INNER JOIN O ON O.BB = OP.OBB AND O.ID = OP.OID "
    "INNER JOIN O AS O_1 ON O_1.BB = OPV.OBB AND O_1.ID = OPV.OID WHERE (O.BB = 7) AND (O.ID = 7001) AND (OP.BB = 7) "
    "AND (OP.ID = 9004) AND (OPV.OTPBB = 1) AND (OPV.OTPID = 504) AND ((OPV.DAT < 45001) OR ((OPV.DAT = 45001) AND "
    "(OPV.TIM <= 500)))";

const char* const GoldenLinkEvents =
    "SELECT CAST(OPV.DAT AS VARCHAR) + ',' +  CAST(OPV.TIM AS VARCHAR) AS DATETIME, 'Account' AS PROPERTY, "
    "N'linked' AS EVENT, CONVERT(NCHAR(24), CONVERT(VARBINARY(8),OPV.OBB) + CONVERT(VARBINARY(16), OPV.OID), 2)  AS OKEY, "
    "'00' + CONVERT(NCHAR(18), CONVERT(VARBINARY(8), O_1.OTBB) + CONVERT(VARBINARY(16), O_1.OTID), 2) AS OTKEY "
    "FROM OPV INNER JOIN OP ON OP.BB = OPV.OPBB AND OP.ID = OPV.OPID INNER JOIN O ON O.BB = OP.OBB AND O.ID = OP.OID "
    "INNER JOIN O AS O_1 ON O_1.BB = OPV.OBB AND O_1.ID = OPV.OID WHERE (O.BB = 7) AND (O.ID = 7001) AND (OP.BB = 7) "
    "AND (OP.ID = 9003) AND (OPV.OTPBB = 1) AND (OPV.OTPID = 503) AND ((OPV.DAT < 45001) OR ((OPV.DAT = 45001) AND "
    "(OPV.TIM <= 500)))";

TEST(ObjectEventsSQL, ASmallTypeGivesTheGoldenQueries)
{
    QString query;
    QString links;
    BuildEventsSQL(Object, ReadAt, SmallType, u',', Texts, query, links);
    EXPECT_EQ(query.toStdString(), GoldenPropertyEvents);
    EXPECT_EQ(links.toStdString(), GoldenLinkEvents);
}

TEST(ObjectEventsSQL, PartsAreAppendedToTextsThatHoldSome)
{
    QString query = QStringLiteral("SELECT 1");
    QString links;
    BuildEventsSQL(Object, ReadAt, {SmallType[1]}, u'.', Texts, query, links);
    EXPECT_TRUE(query.startsWith(QStringLiteral("SELECT 1 UNION \r\nSELECT CAST(OPV.DAT AS VARCHAR) + '.' +")));
    EXPECT_TRUE(links.isEmpty());
}

TEST(ObjectEventsSQL, OnlyCustomClassesAndChoiceEventsHaveEvents)
{
    const struct {
        int8_t Class;
        uint8_t Kind;
        bool Events;
    } cases[] = {{0, 0, false}, {1, 0, true}, {2, 1, false}, {3, 2, true}, {4, 4, true}, {5, 11, true}, {0, 8, true},
                 {2, 8, true}, {6, 0, false}};
    for (const auto& c : cases) {
        QString query;
        QString links;
        BuildEventsSQL(Object, ReadAt, {{c.Kind, c.Class, QStringLiteral("P"), {}, {7, 1}, {1, 1}}}, u'.', Texts, query,
                       links);
        EXPECT_EQ(!(query + links).isEmpty(), c.Events) << int(c.Class) << " " << int(c.Kind);
    }
}

TEST(ObjectEventsSQL, EventTextsFallBackWhenTheSystemTextsAreEmpty)
{
    EXPECT_EQ(BuildEventTextSQL(4, Texts), QStringLiteral("N'linked' AS EVENT"));
    EXPECT_EQ(BuildEventTextSQL(1, Texts), QStringLiteral("N'changed' AS EVENT"));
    EXPECT_EQ(BuildEventTextSQL(4, {}), QStringLiteral("N'__EVENT_LINK_TO' AS EVENT"));
    EXPECT_EQ(BuildEventTextSQL(11, {}), QStringLiteral("N'__EVENT_PROPERTY_CHANGE' AS EVENT"));
    EXPECT_EQ(BuildChoiceEventSQL({}), QString()) << "no choices, no CASE";
}

}  // namespace
