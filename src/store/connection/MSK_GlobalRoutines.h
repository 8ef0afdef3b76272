#pragma once
// The small free routines of the store globals that every layer above calls: freeing through
// a reference, locale-independent number texts, bit operations on multi-choice bit ranges,
// file-name cleaning, a file-in-use test, the program's version text, plain text wrapped as
// rich text, delimited text split into a list and the conversions between property state
// types and generator target actions. None keeps state; all are reentrant.
//
// MSK_Globals.h includes this header, so users of the globals see these routines too.

#include "MSK_Globals.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <exception>

class QImage;

namespace kvp::db {
class Connection;
}

// ---------------------------------------------------------------------------------------
// Object references.

// Frees the object AObject points to, if any, and sets AObject to nullptr. The reference is
// cleared before the object is destroyed, so a destructor that looks at it sees nullptr.
template <typename T>
void FreeAndNil(T*& AObject)
{
    T* object = AObject;
    AObject = nullptr;
    delete object;
}

// ---------------------------------------------------------------------------------------
// Number texts for SQL and stored texts: always "." as decimal separator, never grouped,
// whatever the user's locale.

// General format with 15 significant digits ("0.5", "-3.25", "1E20", "1E-5"); NaN and the
// infinities give "NAN", "INF", "-INF".
QString FloatToStr(double AValue);
// A value without fractional part that fits in 64 bits as a decimal integer ("42", "-7");
// every other value (fractions, larger magnitudes, NaN, infinities) as FloatToStr.
QString NumberToString(double AValue);

// ---------------------------------------------------------------------------------------
// Object-type icon sizes.

// The edge of a square image when it is one of 16, 24, 32, 48, 64, 128 and 256 pixels;
// -1 for any other size, for a non-square image and for a null image.
int16_t ObjectTypeIconSizeFromImage(const QImage& AImage);

// ---------------------------------------------------------------------------------------
// Bits of 64-bit values (bit 0 the least significant). A multi-choice value keeps one bit
// per choice.

// Bit states for SetBitStateInBitRange; every other value is the undefined state.
inline constexpr uint8_t BitStateCleared = 0;
inline constexpr uint8_t BitStateSet = 1;

// Sets (state 1) or clears (state 0) bit ABitNumber of ARange. Raises kvp::Exception
// "NewState cannot be bsUndefined!" for any other state (checked first), then
// "Bit number out of range!" for a bit number outside 0..63; ARange is unchanged then.
void SetBitStateInBitRange(TskBitRange& ARange, int32_t ABitNumber, uint8_t ANewState);
// Raises kvp::Exception "Bit number out of range!" for a bit number outside 0..63.
bool GetBitStateInBitRange(const TskBitRange& ARange, int32_t ABitNumber);

// False for a bit number outside 0..63, without raising.
bool IsBitSet(int64_t AValue, int32_t ABitNumber);
// Every bit of AMask is set in AValue; an empty mask gives true.
bool AreAllBitsSet(int64_t AValue, int64_t AMask);
// AValue and AMask share at least one set bit.
bool AnyBitSet(int64_t AValue, int64_t AMask);

// ---------------------------------------------------------------------------------------
// Files.

// True when the file exists and cannot be opened for reading, or when another holder keeps
// it locked for writing (an exclusive flock or a POSIX write lock of another process). A
// missing file, and a folder, are not in use.
bool IsFileInUse(const QString& AFileName);

// AText usable as a file name on every platform the files may travel to: control characters
// and " * / : < > ? \ | become "_"; a result that, without surrounding blanks, equals one of
// the reserved device names CON, PRN, AUX, NUL, COM1..COM9, LPT1..LPT9 (case-sensitive) gets
// "_" appended; of a result longer than 255 characters the last 255 are kept (one less when
// the cut would split a surrogate pair).
QString GenerateValidFileName(const QString& AText);

// AText with every \ / : * ? " < > | CR and LF replaced by "_"; the length is not limited.
QString CleanUpFileName(const QString& AText);

// ---------------------------------------------------------------------------------------
// Lists and texts.

// Splits AText at ADelimiter only (blanks do not separate; an entry may be enclosed in double
// quotes), drops entries that are empty after trimming blanks, clears AList and adds each
// remaining entry, untrimmed and in order, unless AList already holds it ignoring letter case.
void CSVKeysToStringList(const QString& AText, QStringList& AList, QChar ADelimiter);

// The program's file version as "major.minor.release.build", or the empty text when the
// program carries none.
QString GetAppVersionStr();

// Plain text as rich text: "{\rtf1" + the escaped text + "\par}". A non-empty text is
// separated from the header by one blank (so that a leading digit or blank stays text); \ { }
// are escaped, line breaks (CR LF, LF or CR) become "\par ", tabs "\tab ", and every other
// control character and every character outside ASCII is written as "\uN?" with N the signed
// 16-bit value of its UTF-16 code unit. The empty text gives "{\rtf1\par}".
QString PlainTextToRtfText(const QString& AText);
// The first five characters, lower-cased, are "{\rtf"; leading blanks are not skipped.
bool IsRtfText(const QString& AText);

// ---------------------------------------------------------------------------------------
// Property state types and generator target actions (one byte each; 255 undefined).

// Property state type: 0 mandatory, 1 visibility, 2 archive, 3 lock.
using TskObjectPropertyStateTypeId = uint8_t;
// Property state value: 1 on, 0 off (255 not set).
using TskObjectPropertyStateId = uint8_t;

inline constexpr uint8_t UndefinedStateOrAction = 255;

// 0 -> 2, 1 -> 1, 2 -> 3, 3 -> 4, anything else -> 255.
uint8_t ObjectPropertyStateTypeToTargetActionId(TskObjectPropertyStateTypeId AStateType);
// 1 -> 1, 2 -> 0, 3 -> 2, 4 -> 3, anything else -> 255.
TskObjectPropertyStateTypeId TargetActionIdToObjectPropertyStateType(uint8_t ATargetActionId);
TskObjectPropertyStateId BoolToTskObjectPropertyStateId(bool AValue);

// ---------------------------------------------------------------------------------------
// Store messages.

// The class name an exception reports in messages: the system's class name of a kvp
// exception ("EDatabaseError", "EOleException", ...), "Exception" for any other.
QString ExceptionClassName(const std::exception& E);
// The message of an exception: a kvp exception's own text, otherwise what() as UTF-8.
QString ExceptionMessage(const std::exception& E);

// One message line: " [" + AClassCode + "." + ASiteCode + "] " + a tab + the body. The body is
// AText when E is nullptr; otherwise the exception's class name, ": " and its message, and for a
// COM exception (kvp::db::ComError) also " (0x" + its code as 8 upper-case hexadecimal
// digits + ")"; AText is then not used.
QString FormatMessage(const QString& AClassCode, const QString& ASiteCode, const std::exception* E,
                      const QString& AText);

// ---------------------------------------------------------------------------------------
// Names and texts inside T-SQL.

// A T-SQL string literal: the text in single quotes, every single quote inside doubled
// ("it's" gives 'it''s'). Passwords and other texts go into statements only this way.
QString QuotedSQLString(const QString& AText);
// A T-SQL delimited identifier: the name in brackets, every "]" inside doubled ("a]b" gives
// [a]]b]). Login, user and role names go into statements only this way.
QString QuotedSQLIdentifier(const QString& AName);

// ---------------------------------------------------------------------------------------
// Object captions.

// The caption of an object in ALanguage (else AFallbackLanguage), asked of dbo.LKMV_GOC on
// AConnection, which must be the calling thread's own connection: the field "TXT" of the
// first row, or the empty text when there is no row. Every failure (no connection, a closed
// one, a failing call) gives MissingTextMarker; nothing is logged and nothing is raised.
QString ObjectCaption(const TskObjectKey& AKey, int32_t ALanguage, int32_t AFallbackLanguage,
                      kvp::db::Connection* AConnection);
