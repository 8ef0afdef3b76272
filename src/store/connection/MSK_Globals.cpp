#include "MSK_Globals.h"

#include "MSK_ReturnCodes.h"

#include <cmath>
#include <limits>
#include <unordered_set>

namespace {

constexpr double kTimeUnitsPerDay = 1000000000.0;
constexpr double kMillisecondsPerDay = 86400000.0;

template <typename Key>
bool IsUndefinedPair(const Key& AKey)
{
    return AKey.Birthbase == -1 && AKey.Identifier == -1;
}

template <typename Key>
bool SamePair(const Key& A, const Key& B)
{
    return A.Birthbase == B.Birthbase && A.Identifier == B.Identifier;
}

template <typename T>
int32_t CompareValues(T A, T B)
{
    return A < B ? -1 : (A > B ? 1 : 0);
}

QString DecimalPair(int64_t ABirthbase, int64_t AIdentifier)
{
    return QString::number(ABirthbase) + u';' + QString::number(AIdentifier);
}

QString ObjectKeyText(int32_t ABirthbase, int64_t AIdentifier)
{
    return IntToHex(static_cast<uint32_t>(ABirthbase), 8) + IntToHex(static_cast<uint64_t>(AIdentifier), 16);
}

// Rounds to the nearest integer, ties to even, independent of the floating-point rounding mode.
double RoundHalfToEven(double AValue)
{
    const double lower = std::floor(AValue);
    const double diff = AValue - lower;
    if (diff > 0.5)
        return lower + 1.0;
    if (diff < 0.5)
        return lower;
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

int HexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

// Reads the digits from position i on; Signed is int32_t or int64_t.
template <typename Signed>
bool TryTextToInt(const QString& AText, Signed& AValue)
{
    using Unsigned = std::make_unsigned_t<Signed>;
    const qsizetype n = AText.size();
    qsizetype i = 0;
    while (i < n && AText[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (AText[i] == u'-' || AText[i] == u'+')) {
        negative = AText[i] == u'-';
        ++i;
    }
    bool hex = false;
    if (i < n && (AText[i] == u'$' || AText[i] == u'x' || AText[i] == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && AText[i] == u'0' && (AText[i + 1] == u'x' || AText[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    if (i >= n)
        return false;

    const unsigned base = hex ? 16 : 10;
    // Hexadecimal fills the whole unsigned width; decimal stays within the signed range.
    const uint64_t limit = hex ? std::numeric_limits<Unsigned>::max()
                               : static_cast<uint64_t>(std::numeric_limits<Signed>::max()) + (negative ? 1 : 0);
    uint64_t accumulated = 0;
    for (; i < n; ++i) {
        const int digit = HexDigitValue(AText[i]);
        if (digit < 0 || static_cast<unsigned>(digit) >= base)
            return false;
        if (accumulated > (limit - static_cast<unsigned>(digit)) / base)
            return false;
        accumulated = accumulated * base + static_cast<unsigned>(digit);
    }
    Unsigned bits = static_cast<Unsigned>(accumulated);
    if (negative)
        bits = static_cast<Unsigned>(Unsigned(0) - bits);
    AValue = static_cast<Signed>(bits);
    return true;
}

struct ObjectKeyHash {
    size_t operator()(const TskObjectKey& AKey) const noexcept
    {
        const uint64_t mixed = static_cast<uint64_t>(AKey.Identifier) * 0x9E3779B97F4A7C15ULL
                               ^ static_cast<uint32_t>(AKey.Birthbase);
        return static_cast<size_t>(mixed ^ (mixed >> 29));
    }
};

struct ObjectKeyEqual {
    bool operator()(const TskObjectKey& A, const TskObjectKey& B) const noexcept { return MatchKeys(A, B); }
};

bool NeedsQuotes(const QString& AEntry, const DelimitedTextList& AList)
{
    for (const QChar c : AEntry) {
        if (c == AList.QuoteChar || c == AList.Delimiter || c.unicode() == 0)
            return true;
        if (!AList.StrictDelimiter && c.unicode() <= u' ')
            return true;
    }
    return false;
}

QString Quoted(const QString& AEntry, QChar AQuote)
{
    QString doubled = AEntry;
    doubled.replace(AQuote, QString(2, AQuote));
    return AQuote + doubled + AQuote;
}

bool IsBlankOrControl(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= u' ';
}

// Reads a quoted entry starting at the opening quote; a doubled quote stands for one quote.
// Leaves i after the closing quote (or at the end of the text).
QString ExtractQuoted(const QString& AText, qsizetype& i, QChar AQuote)
{
    QString result;
    ++i;
    while (i < AText.size()) {
        if (AText[i] == AQuote) {
            if (i + 1 < AText.size() && AText[i + 1] == AQuote) {
                result += AQuote;
                i += 2;
                continue;
            }
            ++i;
            break;
        }
        result += AText[i++];
    }
    return result;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Date-time values.

void TskObjectPropertyValueDateTime::SetUndefined()
{
    *this = UndefinedObjectPropertyValueDateTime;
}

int32_t TskMeshvaultDateTime::Compare(const TskMeshvaultDateTime& ADateTime) const
{
    const int32_t byDate = CompareValues(Date, ADateTime.Date);
    return byDate != 0 ? byDate : CompareValues(Time, ADateTime.Time);
}

bool TskMeshvaultDateTime::IsUndefined() const
{
    return Date == -1 && Time == -1;
}

void TskMeshvaultDateTime::SetUndefined()
{
    Date = -1;
    Time = -1;
}

int32_t TskHomeOrganizationDefinitionTimeStamp::Compare(const TskHomeOrganizationDefinitionTimeStamp& ADateTime) const
{
    const int32_t byList = ObjectTypeListWriteTime.Compare(ADateTime.ObjectTypeListWriteTime);
    return byList != 0 ? byList
                       : DynamicGeneratedValueChangeWriteTime.Compare(ADateTime.DynamicGeneratedValueChangeWriteTime);
}

bool TskHomeOrganizationDefinitionTimeStamp::IsUndefined() const
{
    return ObjectTypeListWriteTime.IsUndefined() || DynamicGeneratedValueChangeWriteTime.IsUndefined();
}

void TskHomeOrganizationDefinitionTimeStamp::SetUndefined()
{
    ObjectTypeListWriteTime.SetUndefined();
    DynamicGeneratedValueChangeWriteTime.SetUndefined();
}

// ---------------------------------------------------------------------------------------
// Two-part keys.

TskObjectKey TskObjectKey::Create(int32_t ABirthbase, int64_t AIdentifier)
{
    return {ABirthbase, AIdentifier};
}

bool TskObjectKey::IsUndefinedKey() const { return IsUndefinedPair(*this); }

QString TskObjectKey::ToString() const
{
    return ObjectKeyText(Birthbase, Identifier);
}

QString TskObjectKey::GetStringPair() const
{
    return DecimalPair(Birthbase, Identifier);
}

bool TskObjectPropertyKey::IsUndefinedKey() const { return IsUndefinedPair(*this); }
bool TskInstalledAppKey::IsUndefinedKey() const { return IsUndefinedPair(*this); }
bool TskAppMapKey::IsUndefinedKey() const { return IsUndefinedPair(*this); }

TskObjectTypePropertyKey TskObjectTypePropertyKey::Create(int32_t ABirthbase, int32_t AIdentifier)
{
    return {ABirthbase, AIdentifier};
}

bool TskObjectTypePropertyKey::IsUndefinedKey() const { return IsUndefinedPair(*this); }

QString TskObjectTypePropertyKey::ToString() const
{
    return DecimalPair(Birthbase, Identifier);
}

bool TskTextKey::IsUndefinedKey() const { return IsUndefinedPair(*this); }
bool TskObjectTypePropertyTypeKey::IsUndefinedKey() const { return IsUndefinedPair(*this); }
bool TskInformationReferenceSetKey::IsUndefinedKey() const { return IsUndefinedPair(*this); }
bool TskGeneratedValueKey::IsUndefinedKey() const { return IsUndefinedPair(*this); }
bool TskGeneratedValueKey::Matches(const TskGeneratedValueKey& AKey) const { return SamePair(*this, AKey); }
bool TskIRRuleGroupKey::IsUndefinedKey() const { return IsUndefinedPair(*this); }
bool TskIRRuleGroupKey::Matches(const TskIRRuleGroupKey& AKey) const { return SamePair(*this, AKey); }
bool TskIRRuleGroupRuleKey::IsUndefinedKey() const { return IsUndefinedPair(*this); }
bool TskIRFilterParameterKey::IsUndefinedKey() const { return IsUndefinedPair(*this); }
bool TskIRFilterParameterKey::Matches(const TskIRFilterParameterKey& AKey) const { return SamePair(*this, AKey); }
bool TskAssignCommandKey::IsUndefinedKey() const { return IsUndefinedPair(*this); }
bool TskLockCommandKey::IsUndefinedKey() const { return IsUndefinedPair(*this); }

bool TskFullQualifiedObjectTypePropertySetKey::IsUndefinedKey() const
{
    return SBB == -1 && SID == -1;
}

TskObjectTypeKey TskObjectTypeKey::Create(int8_t ATyp, int32_t ABirthbase, int32_t AIdentifier)
{
    return {ATyp, ABirthbase, AIdentifier};
}

bool TskObjectTypeKey::IsUndefinedKey() const { return IsUndefinedPair(*this); }

bool TskGenericTypeKey::IsUndefinedBirthbaseAndIdentifier() const { return IsUndefinedPair(*this); }

bool TskGenericTypeKey::Matches(const TskGenericTypeKey& AKey) const
{
    return SamePair(*this, AKey) && Typ == AKey.Typ;
}

// ---------------------------------------------------------------------------------------
// Composite keys.

bool TskObjectTypeExportModelKey::IsUndefinedKey() const
{
    return ObjectTypeKey.IsUndefinedKey() || ExportModelKey.IsUndefinedKey();
}

bool TskObjectTypePropertyTypeChoiceKey::IsUndefinedKey() const
{
    return ObjectTypePropertyTypeKey.IsUndefinedKey() || Identifier == -1;
}

bool TskObjectTypePropertyRuleGroupKey::IsUndefinedKey() const
{
    return ObjectTypePropertyTypeKey.IsUndefinedKey() || Identifier == -1;
}

bool TskObjectTypePropertyRuleGroupRuleKey::IsUndefinedKey() const
{
    return RuleGroupKey.IsUndefinedKey() || Identifier == -1;
}

bool TskObjectTypeObjectTypePropertyKey::IsUndefined() const
{
    return MatchKeys(ObjectTypeKey, UndefinedObjectTypeKey)
           && MatchKeys(ObjectTypePropertyKey, UndefinedObjectTypePropertyKey);
}

bool TskObjectTypeObjectTypePropertyKey::Matches(const TskObjectTypeObjectTypePropertyKey& AOTOTPKey) const
{
    return MatchKeys(ObjectTypeKey, AOTOTPKey.ObjectTypeKey)
           && MatchKeys(ObjectTypePropertyKey, AOTOTPKey.ObjectTypePropertyKey);
}

void TskObjectTypeObjectTypePropertyKey::SetUndefined()
{
    ObjectTypeKey = UndefinedObjectTypeKey;
    ObjectTypePropertyKey = UndefinedObjectTypePropertyKey;
}

bool TskGVOTOTPKey::Matches(const TskGVOTOTPKey& AKey) const
{
    return OTOTPKey.Matches(AKey.OTOTPKey) && TargetAction == AKey.TargetAction;
}

void TskGVOTOTPKey::SetUndefined()
{
    OTOTPKey.ObjectTypeKey = TskObjectTypeKey::Create(0, -1, -1);
    OTOTPKey.ObjectTypePropertyKey = UndefinedObjectTypePropertyKey;
    TargetAction = 255;
}

bool TskObjectTypeObjectTypePropertyGuid::IsUndefined() const
{
    return ObjectTypeGuid.isNull() && ObjectTypePropertyGuid.isNull();
}

bool TskObjectTypeObjectTypePropertyGuid::Matches(const TskObjectTypeObjectTypePropertyGuid& AOTOTPGuid) const
{
    return ObjectTypeGuid == AOTOTPGuid.ObjectTypeGuid && ObjectTypePropertyGuid == AOTOTPGuid.ObjectTypePropertyGuid;
}

void TskObjectTypeObjectTypePropertyGuid::SetUndefined()
{
    ObjectTypeGuid = QUuid();
    ObjectTypePropertyGuid = QUuid();
}

bool TskObjectObjectTypePropertyKey::Matches(const TskObjectObjectTypePropertyKey& AOOTPKey) const
{
    return MatchKeys(ObjectKey, AOOTPKey.ObjectKey) && MatchKeys(ObjectTypePropertyKey, AOOTPKey.ObjectTypePropertyKey);
}

void TskObjectObjectTypePropertyKey::SetUndefined()
{
    ObjectKey = UndefinedObjectKey;
    ObjectTypePropertyKey = UndefinedObjectTypePropertyKey;
}

bool TskObjectTypeObjectKey::IsUndefined() const
{
    return MatchKeys(ObjectTypeKey, UndefinedObjectTypeKey) && MatchKeys(ObjectKey, UndefinedObjectKey);
}

bool TskObjectTypeObjectKey::Matches(const TskObjectTypeObjectKey& AOTOKey) const
{
    return MatchKeys(ObjectTypeKey, AOTOKey.ObjectTypeKey) && MatchKeys(ObjectKey, AOTOKey.ObjectKey);
}

void TskObjectTypeObjectKey::SetUndefined()
{
    ObjectTypeKey = UndefinedObjectTypeKey;
    ObjectKey = UndefinedObjectKey;
}

void TskInformationReferencePathObjectTypePropertyKey::Initialize()
{
    ObjectTypeKey = UndefinedObjectTypeKey;
    IncludedObjectTypeKey = UndefinedObjectTypeKey;
    ObjectTypePropertyKey = UndefinedObjectTypePropertyKey;
    StartingPoint = 255;
    StartingPointObjectTypeKey = UndefinedObjectTypeKey;
}

bool TskInformationReferencePathObjectTypePropertyKey::Matches(
    const TskInformationReferencePathObjectTypePropertyKey& AIROTPKey) const
{
    return MatchKeys(ObjectTypeKey, AIROTPKey.ObjectTypeKey)
           && MatchKeys(IncludedObjectTypeKey, AIROTPKey.IncludedObjectTypeKey)
           && MatchKeys(ObjectTypePropertyKey, AIROTPKey.ObjectTypePropertyKey)
           && StartingPoint == AIROTPKey.StartingPoint
           && MatchKeys(StartingPointObjectTypeKey, AIROTPKey.StartingPointObjectTypeKey);
}

bool TskIdentifierTagKey::IsEmpty() const
{
    return TextKey.IsUndefinedKey() && Guid.isNull();
}

bool TskIdentifierTagKey::IsUndefined() const
{
    return TextKey.IsUndefinedKey() || Guid.isNull();
}

bool TskIdentifierTagKey::KeyMatches(const TskIdentifierTagKey& AKey) const
{
    return MatchKeys(TextKey, AKey.TextKey);
}

bool TskIdentifierTagKey::Matches(const TskIdentifierTagKey& AKey) const
{
    if (TextKey.IsUndefinedKey())
        return Guid == AKey.Guid;
    return KeyMatches(AKey) || Guid == AKey.Guid;
}

void TskIdentifierTagKey::SetUndefined()
{
    TextKey = UndefinedTextKey;
    Guid = QUuid();
}

// ---------------------------------------------------------------------------------------
// Version numbers.

void TskVersionNumber::Encode(int32_t AMajor, int32_t AMinor, int32_t ARelease, int32_t ABuild)
{
    Major = AMajor;
    Minor = AMinor;
    Release = ARelease;
    Build = ABuild;
}

void TskVersionNumber::Decode(const QString& AVersionNumberText)
{
    const QStringList parts = AVersionNumberText.split(u'.');
    int32_t values[4] = {};
    bool ok = parts.size() == 4;
    for (qsizetype i = 0; ok && i < 4; ++i)
        ok = TryTextToInt32(TrimBlanks(parts[i]), values[i]);
    if (ok)
        Encode(values[0], values[1], values[2], values[3]);
    else
        SetUndefined();
}

QString TskVersionNumber::ToString() const
{
    return QStringLiteral("%1.%2.%3.%4").arg(Major).arg(Minor).arg(Release).arg(Build);
}

bool TskVersionNumber::Matches(const TskVersionNumber& AVersionNumber) const
{
    return Compare(AVersionNumber) == 0;
}

int32_t TskVersionNumber::Compare(const TskVersionNumber& AVersionNumber) const
{
    const int32_t own[4] = {Major, Minor, Release, Build};
    const int32_t other[4] = {AVersionNumber.Major, AVersionNumber.Minor, AVersionNumber.Release,
                              AVersionNumber.Build};
    for (int i = 0; i < 4; ++i) {
        if (const int32_t c = CompareValues(own[i], other[i]); c != 0)
            return c;
    }
    return 0;
}

bool TskVersionNumber::IsNull() const { return Matches(NullVersionNumber); }
bool TskVersionNumber::IsUndefined() const { return Matches(UndefinedVersionNumber); }
void TskVersionNumber::SetUndefined() { *this = UndefinedVersionNumber; }

void TskMeshvaultVersion::SetUndefined()
{
    for (TskVersionNumber* v : {&TablesVersionNumber, &StoredProceduresVersionNumber, &ProductVersionNumber,
                                &ObjectTypeVersionNumber, &ObjectVersionNumber, &AppCompatibilityVersionNumber})
        v->SetUndefined();
}

bool TskMeshvaultVersion::Matches(const TskMeshvaultVersion& AMeshvaultVersionNumber) const
{
    return TablesVersionNumber.Matches(AMeshvaultVersionNumber.TablesVersionNumber)
           && StoredProceduresVersionNumber.Matches(AMeshvaultVersionNumber.StoredProceduresVersionNumber);
}

// ---------------------------------------------------------------------------------------
// Other records.

void TskGVFormulaInputOutputIR::SetUndefined()
{
    InputIRId = -1;
    OutputIRId = -1;
    InputIsAll = false;
}

bool TskOTPChangeTrigger::ContainsObjectKey(const TskObjectKey& AObjectKey) const
{
    for (const TskObjectKey& key : ObjectKeys) {
        if (MatchKeys(key, AObjectKey))
            return true;
    }
    return false;
}

void TskOTPChangeTrigger::SetUndefined()
{
    ObjectTypePropertyKey = UndefinedObjectTypePropertyKey;
    ObjectTypeKey = UndefinedObjectTypeKey;
    ObjectKeys.clear();
    DateTimeUTC.SetUndefined();
    DonotCheckInSameOT = true;
    RecursionIndex = 0;
    EffectsONThisChange = false;
    Notified = false;
}

void TskCacheObjectInfo::SetUndefined()
{
    ObjectKey = UndefinedObjectKey;
    ObjectTypeKey = UndefinedObjectTypeKey;
    Guid = QUuid();
    DateTime.SetUndefined();
    ProcessingStatus = 255;
}

void TskTrustedDeviceInfo::SetUndefined()
{
    DeviceID.clear();
    Name.clear();
    PersonKey = UndefinedObjectKey;
    HomeOrganizationKey = UndefinedObjectKey;
}

void TskUserSessionInfo::SetInfo(const QString& AUserName, const QString& ADeviceName)
{
    UserName = AUserName;
    DeviceName = ADeviceName;
}

void TskUserSessionInfo::SetUndefined()
{
    UserName.clear();
    DeviceName.clear();
}

bool TskUserSessionInfo::Same(const TskUserSessionInfo& AInfo) const
{
    return UserName == AInfo.UserName && DeviceName == AInfo.DeviceName;
}

bool TskBitRange::IsEmpty() const { return Bits0 == 0; }

// ---------------------------------------------------------------------------------------
// MatchKeys.

bool MatchKeys(const TskObjectKey& A, const TskObjectKey& B) { return SamePair(A, B); }
bool MatchKeys(const TskObjectPropertyKey& A, const TskObjectPropertyKey& B) { return SamePair(A, B); }
bool MatchKeys(const TskAppMapKey& A, const TskAppMapKey& B) { return SamePair(A, B); }
bool MatchKeys(const TskObjectTypePropertyKey& A, const TskObjectTypePropertyKey& B) { return SamePair(A, B); }
bool MatchKeys(const TskTextKey& A, const TskTextKey& B) { return SamePair(A, B); }
bool MatchKeys(const TskObjectTypePropertyTypeKey& A, const TskObjectTypePropertyTypeKey& B) { return SamePair(A, B); }

bool MatchKeys(const TskFullQualifiedObjectTypePropertySetKey& A, const TskFullQualifiedObjectTypePropertySetKey& B)
{
    return A.SBB == B.SBB && A.SID == B.SID;
}

bool MatchKeys(const TskInformationReferenceSetKey& A, const TskInformationReferenceSetKey& B) { return SamePair(A, B); }
bool MatchKeys(const TskAssignCommandKey& A, const TskAssignCommandKey& B) { return SamePair(A, B); }
bool MatchKeys(const TskLockCommandKey& A, const TskLockCommandKey& B) { return SamePair(A, B); }
bool MatchKeys(const TskGenericTypeKey& A, const TskGenericTypeKey& B) { return SamePair(A, B); }

bool MatchKeys(const TskObjectTypeKey& A, const TskObjectTypeKey& B)
{
    return A.Typ == B.Typ && SamePair(A, B);
}

bool MatchKeys(const TskObjectPropertyValueKey& A, const TskObjectPropertyValueKey& B)
{
    return MatchKeys(A.ObjectPropertyKey, B.ObjectPropertyKey) && A.DateTimeUTC.Date == B.DateTimeUTC.Date
           && A.DateTimeUTC.Time == B.DateTimeUTC.Time;
}

bool MatchKeys(const TskObjectPropertyValueTextTranslationKey& A, const TskObjectPropertyValueTextTranslationKey& B)
{
    return MatchKeys(A.ObjectPropertyValueKey, B.ObjectPropertyValueKey) && A.Language == B.Language;
}

bool MatchKeys(const TskObjectPropertyValueObjectLinkKey& A, const TskObjectPropertyValueObjectLinkKey& B)
{
    return MatchKeys(A.ObjectPropertyValueKey, B.ObjectPropertyValueKey) && MatchKeys(A.ObjectKey, B.ObjectKey)
           && A.Language == B.Language;
}

bool MatchKeys(const TskVirtualObjectTypePropertyValueKey& A, const TskVirtualObjectTypePropertyValueKey& B)
{
    return MatchKeys(A.VirtualObjectTypeKey, B.VirtualObjectTypeKey)
           && MatchKeys(A.ObjectTypePropertyKey, B.ObjectTypePropertyKey);
}

bool MatchKeys(const TskObjectTypeExportModelKey& A, const TskObjectTypeExportModelKey& B)
{
    return MatchKeys(A.ObjectTypeKey, B.ObjectTypeKey) && MatchKeys(A.ExportModelKey, B.ExportModelKey);
}

bool MatchKeys(const TskObjectTypePropertyTypeChoiceKey& A, const TskObjectTypePropertyTypeChoiceKey& B)
{
    return MatchKeys(A.ObjectTypePropertyTypeKey, B.ObjectTypePropertyTypeKey) && A.Identifier == B.Identifier;
}

bool MatchKeys(const TskObjectTypePropertyRuleGroupKey& A, const TskObjectTypePropertyRuleGroupKey& B)
{
    return MatchKeys(A.ObjectTypePropertyTypeKey, B.ObjectTypePropertyTypeKey) && A.Identifier == B.Identifier;
}

bool MatchKeys(const TskObjectTypePropertyRuleGroupRuleKey& A, const TskObjectTypePropertyRuleGroupRuleKey& B)
{
    return MatchKeys(A.RuleGroupKey, B.RuleGroupKey) && A.Identifier == B.Identifier;
}

// ---------------------------------------------------------------------------------------
// Store date-time value <-> serial.

double ObjectPropertyValueDateTimeToDateTime(const TskObjectPropertyValueDateTime& AValue)
{
    if (CompareOPVDateTime(AValue, UndefinedObjectPropertyValueDateTime) == 0)
        return -1.0;
    if (CompareOPVDateTime(AValue, UnsetObjectPropertyValueDateTime) == 0)
        return -2.0;
    return static_cast<double>(AValue.Date) + static_cast<double>(AValue.Time) / kTimeUnitsPerDay;
}

TskObjectPropertyValueDateTime DateTimeToObjectPropertyValueDateTime(double ADateTime)
{
    if (ADateTime == -1.0)
        return UndefinedObjectPropertyValueDateTime;
    if (ADateTime == -2.0)
        return UnsetObjectPropertyValueDateTime;
    if (!std::isfinite(ADateTime))
        return UndefinedObjectPropertyValueDateTime;
    const double days = std::trunc(ADateTime);
    if (days < static_cast<double>(std::numeric_limits<int32_t>::min())
        || days > static_cast<double>(std::numeric_limits<int32_t>::max()))
        return UndefinedObjectPropertyValueDateTime;
    // |fraction| < 1, so the rounded time lies within +-10^9 and fits in 32 bits.
    const double fraction = ADateTime - days;
    return {static_cast<int32_t>(days), static_cast<int32_t>(RoundHalfToEven(fraction * kTimeUnitsPerDay))};
}

int32_t CompareOPVDateTime(const TskObjectPropertyValueDateTime& A, const TskObjectPropertyValueDateTime& B)
{
    const int32_t byDate = CompareValues(A.Date, B.Date);
    return byDate != 0 ? byDate : CompareValues(A.Time, B.Time);
}

int64_t DifferenceOPVDateTime(const TskObjectPropertyValueDateTime& A, const TskObjectPropertyValueDateTime& B)
{
    // 32-bit differences wrap around like the store's own arithmetic.
    const auto wrapped = [](int32_t x, int32_t y) {
        return static_cast<int32_t>(static_cast<uint32_t>(x) - static_cast<uint32_t>(y));
    };
    const double days = static_cast<double>(wrapped(A.Date, B.Date))
                        + static_cast<double>(wrapped(A.Time, B.Time)) / kTimeUnitsPerDay;
    // At most about 2^31 days, far inside the 64-bit range once in milliseconds.
    return static_cast<int64_t>(std::trunc(days * kMillisecondsPerDay));
}

// ---------------------------------------------------------------------------------------
// Key lists.

void EliminateDuplicateKeys(TskObjectKeys& AKeys)
{
    if (AKeys.size() < 2)
        return;
    std::unordered_set<TskObjectKey, ObjectKeyHash, ObjectKeyEqual> seen;
    seen.reserve(static_cast<size_t>(AKeys.size()));
    qsizetype write = 0;
    for (qsizetype read = 0; read < AKeys.size(); ++read) {
        if (seen.insert(AKeys[read]).second)
            AKeys[write++] = AKeys[read];
    }
    AKeys.resize(write);
}

TskMeshvaultLockIdentifier KeyToMeshvaultLockIdentifier(const TskObjectKey& AKey)
{
    return ObjectKeyText(AKey.Birthbase, AKey.Identifier);
}

TskMeshvaultLockIdentifier KeyToMeshvaultLockIdentifier(const TskObjectPropertyKey& AKey)
{
    return ObjectKeyText(AKey.Birthbase, AKey.Identifier);
}

QString DelimitedTextList::DelimitedText() const
{
    if (Strings.size() == 1 && Strings.first().isEmpty())
        return QString(2, QuoteChar);
    QString result;
    for (qsizetype i = 0; i < Strings.size(); ++i) {
        if (i > 0)
            result += Delimiter;
        const QString& entry = Strings[i];
        result += NeedsQuotes(entry, *this) ? Quoted(entry, QuoteChar) : entry;
    }
    return result;
}

void DelimitedTextList::SetDelimitedText(const QString& AText)
{
    Strings.clear();
    const qsizetype n = AText.size();
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (!StrictDelimiter && i < n && IsBlankOrControl(AText[i]))
            ++i;
    };
    skipBlanks();
    while (i < n) {
        if (AText[i] == QuoteChar) {
            Strings.append(ExtractQuoted(AText, i, QuoteChar));
        } else {
            const qsizetype start = i;
            while (i < n && AText[i] != Delimiter && (StrictDelimiter || !IsBlankOrControl(AText[i])))
                ++i;
            Strings.append(AText.mid(start, i - start));
        }
        skipBlanks();
        if (i < n && AText[i] == Delimiter) {
            if (i + 1 == n)
                Strings.append(QString());
            ++i;
            skipBlanks();
        }
    }
}

void ObjectKeysToText(const TskObjectKeys& AKeys, QChar ADelimiter, DelimitedTextList& AList)
{
    AList.Delimiter = ADelimiter;
    for (const TskObjectKey& key : AKeys) {
        AList.Strings.append(QString::number(key.Birthbase));
        AList.Strings.append(QString::number(key.Identifier));
    }
}

QString ObjectKeysToText(const TskObjectKeys& AKeys)
{
    DelimitedTextList list;
    ObjectKeysToText(AKeys, u';', list);
    return list.DelimitedText();
}

// ---------------------------------------------------------------------------------------
// Text helpers.

bool TryTextToInt32(const QString& AText, int32_t& AValue)
{
    return TryTextToInt(AText, AValue);
}

bool TryTextToInt64(const QString& AText, int64_t& AValue)
{
    return TryTextToInt(AText, AValue);
}

QString IntToHex(uint64_t AValue, int32_t ADigits)
{
    return QString::number(AValue, 16).toUpper().rightJustified(ADigits, u'0');
}

QString TrimBlanks(const QString& AText)
{
    qsizetype first = 0;
    qsizetype last = AText.size();
    while (first < last && AText[first].unicode() <= u' ')
        ++first;
    while (last > first && AText[last - 1].unicode() <= u' ')
        --last;
    return AText.mid(first, last - first);
}

// ---------------------------------------------------------------------------------------
// Spreadsheet formula errors.

int32_t SSErrorCodeToMeshvaultReturnCode(TskSSFormulaError AErrorCode)
{
    switch (AErrorCode) {
    case ssfeNone:
    case ssfeNotAvailable:
        return mvrcOK;
    case ssfeNull:
        return mvrcObjectPropertyValueGeneratorSpreadSheetErrorNull;
    case ssfeDivisionByZero:
        return mvrcObjectPropertyValueGeneratorSpreadSheetErrorDivZero;
    case ssfeValue:
        return mvrcObjectPropertyValueGeneratorSpreadSheetErrorValueErr;
    case ssfeReference:
        return mvrcObjectPropertyValueGeneratorSpreadSheetErrorRefErr;
    case ssfeName:
        return mvrcObjectPropertyValueGeneratorSpreadSheetErrorName;
    case ssfeNumber:
        return mvrcObjectPropertyValueGeneratorSpreadSheetErrorNUM;
    }
    return mvrcObjectPropertyValueGeneratorSpreadSheetErrorValue;
}
