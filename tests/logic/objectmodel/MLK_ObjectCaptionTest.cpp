// An object's own caption from its parts: which properties take part, their positions, the
// later part winning a position, date-time sub-kinds, and "<!>" when nothing shows.
#include "MLK_ObjectCaption.h"

#include "MeshvaultObjectTestSupport.h"

#include "DateTimeUtils.h"

namespace kvtest {
namespace {

// A part that takes part unless told otherwise.
TlkCaptionPart Part(uint8_t AKind, int16_t ASubKind, int16_t AOrder, int8_t AClass = 5, uint8_t AListState = 1,
                    uint8_t AState = 1)
{
    TlkCaptionPart part;
    part.Class = AClass;
    part.Kind = AKind;
    part.SubKind = ASubKind;
    part.ListState = AListState;
    part.State = AState;
    part.Order = AOrder;
    return part;
}

TlkCaptionPart Text(int16_t AOrder, const char* AText, int8_t AClass = 5, uint8_t AListState = 1, uint8_t AState = 1)
{
    TlkCaptionPart part = Part(0, 0, AOrder, AClass, AListState, AState);
    part.Text = QString::fromUtf8(AText);
    return part;
}

TEST(ObjectCaption, PartsInPositionOrderJoinedByOneBlank)
{
    const TlkFormatSettings settings;
    EXPECT_EQ(ComposeObjectCaption({Text(2, "B"), Text(1, "A"), Text(3, ""), Text(4, "C")}, settings),
              QStringLiteral("A B C"));
    EXPECT_EQ(ComposeObjectCaption({Text(1, "first"), Text(1, "second")}, settings), QStringLiteral("second"))
        << "the later part at a position wins";
    EXPECT_EQ(ComposeObjectCaption({Text(5, "A"), Text(-1, "B"), Text(-1, "C")}, settings), QStringLiteral("A B C"))
        << "no order stands one past the highest so far";
}

TEST(ObjectCaption, OnlyListedActiveValuePropertiesTakePart)
{
    const TlkFormatSettings settings;
    TlkCaptionPart link = Text(5, "link");
    link.Kind = 4;
    TlkCaptionPart reverse = Text(6, "reverse");
    reverse.Kind = 10;
    const QList<TlkCaptionPart> parts{Text(1, "listed"),        Text(2, "list three", 5, 3), Text(3, "class six", 6),
                                      Text(4, "unlisted", 5, 2), Text(7, "inactive", 5, 1, 0), link, reverse,
                                      Text(8, "system", 0)};
    EXPECT_EQ(ComposeObjectCaption(parts, settings), QStringLiteral("listed list three system"));
}

TEST(ObjectCaption, NothingToShowGivesTheMarker)
{
    const TlkFormatSettings settings;
    EXPECT_EQ(ComposeObjectCaption({}, settings), QStringLiteral("<!>"));
    EXPECT_EQ(ComposeObjectCaption({Text(1, ""), Text(2, "hidden", 5, 0)}, settings), QStringLiteral("<!>"));
}

TEST(ObjectCaption, NumbersChoicesAndDateTimesBySubKind)
{
    const QTimeZone berlin("Europe/Berlin");
    TlkFormatSettings settings;
    settings.DateTimeSettings.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
    settings.DateTimeSettings.LongTimeFormat = QStringLiteral("hh:nn");
    settings.DateTimeSettings.TimeZone = &berlin;
    const double utc = kvp::EncodeDateTime(2026, 1, 15, 23, 30, 0, 0);
    const struct {
        int16_t SubKind;
        const char* Expected;
    } cases[] = {{20, "00:30"}, {21, "15.01.2026"}, {22, "16.01.2026 00:30"}, {23, "<!>"}};
    for (const auto& c : cases) {
        TlkCaptionPart part = Part(2, c.SubKind, 1);
        part.DateTime = utc;
        EXPECT_EQ(ComposeObjectCaption({part}, settings), QString::fromUtf8(c.Expected)) << c.SubKind;
    }
    TlkCaptionPart number = Part(1, 0, 1);
    number.Number = 2.5;
    TlkCaptionPart choice = Part(3, 0, 2);
    choice.ChoiceText = QStringLiteral("open");
    TlkCaptionPart noNumber = Part(1, 0, 3);
    EXPECT_EQ(ComposeObjectCaption({number, choice, noNumber}, settings), QStringLiteral("2.5 open"));
}

class ObjectCaptionOfObjectTest : public MeshvaultObjectTest {};

TEST_F(ObjectCaptionOfObjectTest, AnObjectWithoutListedPartsShowsTheMarker)
{
    TlkMeshvaultObject object(&Session(), {0, 0, PlainType});
    QString caption;
    EXPECT_EQ(GetObjectCaption(object, TlkFormatSettings(), caption), 1);
    EXPECT_EQ(caption, QStringLiteral("<!>"));
    EXPECT_EQ(CaptionPartsOf(object).size(), 2);
}

}  // namespace
}  // namespace kvtest
