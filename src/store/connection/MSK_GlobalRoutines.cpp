#include "MSK_GlobalRoutines.h"

#include "MSK_SqlLiteral.h"

#include "DbCommand.h"
#include "Exception.h"
#include "FormatSettings.h"
#include "FormatUtils.h"
#include "Version.h"

#include <QFile>
#include <QImage>

#include <array>
#include <cerrno>
#include <cmath>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// "." as decimal separator and nothing else: no grouping, no locale.
const kvp::FormatSettings& FixedFormatSettings()
{
    static const kvp::FormatSettings settings = [] {
        kvp::FormatSettings s;
        s.DecimalSeparator = u'.';
        return s;
    }();
    return settings;
}

constexpr int32_t kBitCount = 64;

bool IsValidBitNumber(int32_t ABitNumber)
{
    return ABitNumber >= 0 && ABitNumber < kBitCount;
}

uint64_t BitMask(int32_t ABitNumber)
{
    return uint64_t(1) << static_cast<unsigned>(ABitNumber);
}

void CheckBitNumber(int32_t ABitNumber)
{
    if (!IsValidBitNumber(ABitNumber))
        throw kvp::Exception(QStringLiteral("Bit number out of range!"));
}

// Characters a file name may not hold on any platform the files travel to.
bool IsForbiddenFileNameChar(QChar c)
{
    static const QString forbidden = QStringLiteral("\"*/:<>?\\|");
    return c.unicode() < 0x20 || forbidden.contains(c);
}

bool IsReservedDeviceName(const QString& AName)
{
    static const std::array<QString, 22> names = [] {
        std::array<QString, 22> n{QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                  QStringLiteral("NUL")};
        for (int i = 1; i <= 9; ++i) {
            n[3 + i] = QStringLiteral("COM") + QString::number(i);
            n[12 + i] = QStringLiteral("LPT") + QString::number(i);
        }
        return n;
    }();
    for (const QString& name : names) {
        if (AName == name)
            return true;
    }
    return false;
}

constexpr qsizetype kMaxFileNameLength = 255;

// The last kMaxFileNameLength UTF-16 units, without a lone low surrogate at the start.
QString KeepFileNameTail(const QString& AText)
{
    if (AText.size() <= kMaxFileNameLength)
        return AText;
    QString tail = AText.right(kMaxFileNameLength);
    if (tail.front().isLowSurrogate())
        tail.remove(0, 1);
    return tail;
}

// True while another holder keeps the open file locked against readers.
bool IsLockedForWriting(int fd)
{
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0)
        return errno == EWOULDBLOCK;
    struct flock probe {};
    probe.l_type = F_RDLCK;
    probe.l_whence = SEEK_SET;
    return ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

void AppendRtfChar(QString& ARtf, QChar c)
{
    switch (c.unicode()) {
    case u'\\':
    case u'{':
    case u'}':
        ARtf += u'\\';
        ARtf += c;
        return;
    case u'\t':
        ARtf += QStringLiteral("\\tab ");
        return;
    default:
        break;
    }
    if (c.unicode() >= 0x20 && c.unicode() < 0x7F) {
        ARtf += c;
        return;
    }
    ARtf += QStringLiteral("\\u");
    ARtf += QString::number(static_cast<int16_t>(c.unicode()));
    ARtf += u'?';
}

}  // namespace

// ---------------------------------------------------------------------------------------

QString FloatToStr(double AValue)
{
    return kvp::FloatToStr(AValue, FixedFormatSettings());
}

QString NumberToString(double AValue)
{
    // Only values inside [-2^63, 2^63) convert to a 64-bit integer without overflow.
    constexpr double kTwoTo63 = 9223372036854775808.0;
    if (std::isfinite(AValue) && std::trunc(AValue) == AValue && AValue >= -kTwoTo63 && AValue < kTwoTo63)
        return QString::number(static_cast<int64_t>(AValue));
    return FloatToStr(AValue);
}

int16_t ObjectTypeIconSizeFromImage(const QImage& AImage)
{
    if (AImage.width() != AImage.height())
        return -1;
    switch (AImage.height()) {
    case 16:
    case 24:
    case 32:
    case 48:
    case 64:
    case 128:
    case 256:
        return static_cast<int16_t>(AImage.height());
    default:
        return -1;
    }
}

void SetBitStateInBitRange(TskBitRange& ARange, int32_t ABitNumber, uint8_t ANewState)
{
    if (ANewState != BitStateCleared && ANewState != BitStateSet)
        throw kvp::Exception(QStringLiteral("NewState cannot be bsUndefined!"));
    CheckBitNumber(ABitNumber);
    uint64_t bits = static_cast<uint64_t>(ARange.Bits0);
    if (ANewState == BitStateSet)
        bits |= BitMask(ABitNumber);
    else
        bits &= ~BitMask(ABitNumber);
    ARange.Bits0 = static_cast<int64_t>(bits);
}

bool GetBitStateInBitRange(const TskBitRange& ARange, int32_t ABitNumber)
{
    CheckBitNumber(ABitNumber);
    return IsBitSet(ARange.Bits0, ABitNumber);
}

bool IsBitSet(int64_t AValue, int32_t ABitNumber)
{
    return IsValidBitNumber(ABitNumber) && (static_cast<uint64_t>(AValue) & BitMask(ABitNumber)) != 0;
}

bool AreAllBitsSet(int64_t AValue, int64_t AMask)
{
    return (AValue & AMask) == AMask;
}

bool AnyBitSet(int64_t AValue, int64_t AMask)
{
    return (AValue & AMask) != 0;
}

// ---------------------------------------------------------------------------------------

bool IsFileInUse(const QString& AFileName)
{
    if (AFileName.isEmpty())
        return false;
    const QByteArray path = QFile::encodeName(AFileName);
    struct stat info {};
    if (::stat(path.constData(), &info) != 0 || S_ISDIR(info.st_mode))
        return false;
    // Non-blocking, so that a FIFO or device answers at once.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return true;
    const bool locked = IsLockedForWriting(fd);
    ::close(fd);  // also releases the shared lock the probe may have taken
    return locked;
}

QString GenerateValidFileName(const QString& AText)
{
    QString result;
    result.reserve(AText.size() + 1);
    for (QChar c : AText)
        result += IsForbiddenFileNameChar(c) ? QChar(u'_') : c;
    if (IsReservedDeviceName(TrimBlanks(result)))
        result += u'_';
    return KeepFileNameTail(result);
}

QString CleanUpFileName(const QString& AText)
{
    static const QString replaced = QStringLiteral("\\/:*?\"<>|\r\n");
    QString result = AText;
    for (QChar c : replaced)
        result.replace(c, u'_');
    return result;
}

// ---------------------------------------------------------------------------------------

void CSVKeysToStringList(const QString& AText, QStringList& AList, QChar ADelimiter)
{
    DelimitedTextList entries;
    entries.Delimiter = ADelimiter;
    entries.StrictDelimiter = true;
    entries.SetDelimitedText(AText);
    AList.clear();
    for (const QString& entry : std::as_const(entries.Strings)) {
        if (!TrimBlanks(entry).isEmpty() && !AList.contains(entry, Qt::CaseInsensitive))
            AList.append(entry);
    }
}

QString GetAppVersionStr()
{
    const kvp::VersionNumber v = kvp::executableVersion();
    return QString::asprintf("%d.%d.%d.%d", v.major, v.minor, v.release, v.build);
}

QString PlainTextToRtfText(const QString& AText)
{
    QString rtf = QStringLiteral("{\\rtf1");
    if (!AText.isEmpty())
        rtf += u' ';
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const QChar c = AText[i];
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < AText.size() && AText[i + 1] == u'\n')
                ++i;
            rtf += QStringLiteral("\\par ");
        } else {
            AppendRtfChar(rtf, c);
        }
    }
    rtf += QStringLiteral("\\par}");
    return rtf;
}

bool IsRtfText(const QString& AText)
{
    return AText.left(5).toLower() == QStringLiteral("{\\rtf");
}

// ---------------------------------------------------------------------------------------

uint8_t ObjectPropertyStateTypeToTargetActionId(TskObjectPropertyStateTypeId AStateType)
{
    switch (AStateType) {
    case 0: return 2;  // mandatory
    case 1: return 1;  // visibility
    case 2: return 3;  // archive
    case 3: return 4;  // lock
    default: return UndefinedStateOrAction;
    }
}

TskObjectPropertyStateTypeId TargetActionIdToObjectPropertyStateType(uint8_t ATargetActionId)
{
    switch (ATargetActionId) {
    case 1: return 1;
    case 2: return 0;
    case 3: return 2;
    case 4: return 3;
    default: return UndefinedStateOrAction;
    }
}

TskObjectPropertyStateId BoolToTskObjectPropertyStateId(bool AValue)
{
    return AValue ? 1 : 0;
}

QString ExceptionClassName(const std::exception& E)
{
    if (const auto* own = dynamic_cast<const kvp::Exception*>(&E))
        return own->className();
    return QStringLiteral("Exception");
}

QString ExceptionMessage(const std::exception& E)
{
    if (const auto* own = dynamic_cast<const kvp::Exception*>(&E))
        return own->message();
    return QString::fromUtf8(E.what());
}

QString FormatMessage(const QString& AClassCode, const QString& ASiteCode, const std::exception* E,
                      const QString& AText)
{
    QString body = AText;
    if (E) {
        body = ExceptionClassName(*E) + QStringLiteral(": ") + ExceptionMessage(*E);
        if (const auto* com = dynamic_cast<const kvp::db::ComError*>(E))
            body += QStringLiteral(" (0x") + IntToHex(static_cast<uint32_t>(com->code()), 8) + u')';
    }
    return QStringLiteral(" [") + AClassCode + u'.' + ASiteCode + QStringLiteral("] ") + u'\t' + body;
}

QString ObjectCaption(const TskObjectKey& AKey, int32_t ALanguage, int32_t AFallbackLanguage,
                      kvp::db::Connection* AConnection)
{
    using namespace kvp::db;
    if (!AConnection)
        return QString::fromUtf16(MissingTextMarker);
    try {
        Command proc(AConnection);
        proc.setCommandType(cmdStoredProc);
        proc.setCommandText(QStringLiteral("dbo.LKMV_GOC"));
        proc.createParameter(QStringLiteral("BB"), ftInteger, pdInput, 0, AKey.Birthbase);
        proc.createParameter(QStringLiteral("ID"), ftLargeint, pdInput, 0, qint64(AKey.Identifier));
        proc.createParameter(QStringLiteral("LANG"), ftInteger, pdInput, 0, ALanguage);
        proc.createParameter(QStringLiteral("FBLANG"), ftInteger, pdInput, 0, AFallbackLanguage);
        Dataset result = proc.open();
        if (result.isEmpty())
            return QString();
        result.first();
        return result.fieldByName(QStringLiteral("TXT")).asString();
    } catch (...) {
        return QString::fromUtf16(MissingTextMarker);
    }
}

// ---------------------------------------------------------------------------------------
// Names and texts inside T-SQL.

QString QuotedSQLString(const QString& AText)
{
    return QuotedSqlText(AText, QString());
}

QString QuotedSQLIdentifier(const QString& AName)
{
    QString name = AName;
    return u'[' + name.replace(u']', QStringLiteral("]]")) + u']';
}
