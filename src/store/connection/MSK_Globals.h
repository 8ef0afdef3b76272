#pragma once
// Value types every layer passes around: keys of stored things, the store's two-integer
// date-time value, version numbers and small records shared by the definition model, the
// local cache and the generated-value machinery. All are plain values: copied by value, no
// owner. A freshly declared record holds zeros; it is undefined only after its reset
// operation or after assigning one of the Undefined... constants below.
//
// Keys are never compared as raw memory: MatchKeys and the Matches operations compare field
// by field.

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <cstdint>
#include <initializer_list>
#include <type_traits>

// ---------------------------------------------------------------------------------------
// Sets of enumeration values, one bit per ordinal (bit 0 = first value), stored in the
// smallest unsigned integer that holds them.
template <typename E, typename Storage = uint8_t>
class EnumSet {
    static_assert(std::is_enum_v<E> && std::is_unsigned_v<Storage>);

public:
    constexpr EnumSet() = default;
    constexpr EnumSet(std::initializer_list<E> values)
    {
        for (E v : values)
            Include(v);
    }
    static constexpr EnumSet FromBits(Storage bits)
    {
        EnumSet s;
        s.bits_ = bits;
        return s;
    }

    constexpr Storage Bits() const { return bits_; }
    constexpr bool Contains(E v) const { return (bits_ & Mask(v)) != 0; }
    constexpr bool IsEmpty() const { return bits_ == 0; }
    // True when every member of this set is also in AOther.
    constexpr bool IsSubsetOf(EnumSet AOther) const { return (bits_ & ~AOther.bits_) == 0; }
    constexpr void Include(E v) { bits_ = static_cast<Storage>(bits_ | Mask(v)); }
    constexpr void Exclude(E v) { bits_ = static_cast<Storage>(bits_ & ~Mask(v)); }
    friend constexpr bool operator==(EnumSet a, EnumSet b) { return a.bits_ == b.bits_; }

private:
    static constexpr Storage Mask(E v) { return static_cast<Storage>(Storage(1) << static_cast<unsigned>(v)); }
    Storage bits_ = 0;
};

// ---------------------------------------------------------------------------------------
// Store date-time value and definition time stamps.

// A moment as the store keeps it in two integer columns: Date is the whole-day part of the
// date-time serial (days since 1899-12-30), Time the fraction of the day times 10^9.
// (-1, -1) is undefined (serial -1.0), (-2, -2) is unset (serial -2.0: "use the store's
// current time").
struct TskObjectPropertyValueDateTime {
    int32_t Date = 0;
    int32_t Time = 0;

    void SetUndefined();
};

// The store's write time stamp of the definitions (undefined: both -1).
struct TskMeshvaultDateTime {
    int32_t Date = 0;
    int64_t Time = 0;

    int32_t Compare(const TskMeshvaultDateTime& ADateTime) const;
    bool IsUndefined() const;
    void SetUndefined();
};

struct TskHomeOrganizationDefinitionTimeStamp {
    TskMeshvaultDateTime ObjectTypeListWriteTime;
    TskMeshvaultDateTime DynamicGeneratedValueChangeWriteTime;

    int32_t Compare(const TskHomeOrganizationDefinitionTimeStamp& ADateTime) const;
    bool IsUndefined() const;
    void SetUndefined();
};

// ---------------------------------------------------------------------------------------
// Keys made of two parts.

struct TskObjectKey {
    int32_t Birthbase = 0;  // the store in which the object was created
    int64_t Identifier = 0;

    static TskObjectKey Create(int32_t ABirthbase, int64_t AIdentifier);
    bool IsUndefinedKey() const;
    // 24 upper-case hexadecimal digits: 8 of Birthbase, 16 of Identifier (two's complement).
    QString ToString() const;
    // Birthbase and Identifier in decimal, joined by ";" (for example "3;1047").
    QString GetStringPair() const;
};

struct TskObjectPropertyKey {
    int32_t Birthbase = 0;
    int64_t Identifier = 0;
    bool IsUndefinedKey() const;
};

struct TskInstalledAppKey {
    int32_t Birthbase = 0;
    int64_t Identifier = 0;
    bool IsUndefinedKey() const;
};

struct TskAppMapKey {
    int32_t Birthbase = 0;
    int64_t Identifier = 0;
    bool IsUndefinedKey() const;
};

struct TskObjectTypePropertyKey {
    int32_t Birthbase = 0;
    int32_t Identifier = 0;

    static TskObjectTypePropertyKey Create(int32_t ABirthbase, int32_t AIdentifier);
    bool IsUndefinedKey() const;
    // Birthbase and Identifier in decimal, joined by ";" (for example "12;7").
    QString ToString() const;
};

struct TskTextKey {
    int32_t Birthbase = 0;
    int32_t Identifier = 0;
    bool IsUndefinedKey() const;
};

struct TskObjectTypePropertyTypeKey {
    int32_t Birthbase = 0;
    int32_t Identifier = 0;
    bool IsUndefinedKey() const;
};

struct TskInformationReferenceSetKey {
    int32_t Birthbase = 0;
    int32_t Identifier = 0;
    bool IsUndefinedKey() const;
};

struct TskGeneratedValueKey {
    int32_t Birthbase = 0;
    int32_t Identifier = 0;
    bool IsUndefinedKey() const;
    bool Matches(const TskGeneratedValueKey& AKey) const;
};

struct TskIRRuleGroupKey {
    int32_t Birthbase = 0;
    int32_t Identifier = 0;
    bool IsUndefinedKey() const;
    bool Matches(const TskIRRuleGroupKey& AKey) const;
};

struct TskIRRuleGroupRuleKey {
    int32_t Birthbase = 0;
    int32_t Identifier = 0;
    bool IsUndefinedKey() const;
};

struct TskIRFilterParameterKey {
    int32_t Birthbase = 0;
    int32_t Identifier = 0;
    bool IsUndefinedKey() const;
    bool Matches(const TskIRFilterParameterKey& AKey) const;
};

struct TskAssignCommandKey {
    int32_t Birthbase = 0;
    int32_t Identifier = 0;
    bool IsUndefinedKey() const;
};

struct TskLockCommandKey {
    int32_t Birthbase = 0;
    int32_t Identifier = 0;
    bool IsUndefinedKey() const;
};

struct TskFullQualifiedObjectTypePropertySetKey {
    int32_t SBB = 0;
    int32_t SID = 0;
    bool IsUndefinedKey() const;
    bool operator==(const TskFullQualifiedObjectTypePropertySetKey&) const = default;
};

// Typ: 0 an ordinary object type, 1 a virtual one, -1 undefined (the byte FF).
struct TskObjectTypeKey {
    int8_t Typ = 0;
    int32_t Birthbase = 0;
    int32_t Identifier = 0;

    static TskObjectTypeKey Create(int8_t ATyp, int32_t ABirthbase, int32_t AIdentifier);
    // Birthbase and Identifier both -1; Typ is not examined.
    bool IsUndefinedKey() const;
};

// Key of a definition of some kind; Typ names the kind (0 an information-reference filter,
// 3 a condition).
struct TskGenericTypeKey {
    int32_t Birthbase = 0;
    int32_t Identifier = 0;
    uint8_t Typ = 0;

    bool IsUndefinedBirthbaseAndIdentifier() const;
    // Birthbase, Identifier and Typ all equal (MatchKeys ignores Typ).
    bool Matches(const TskGenericTypeKey& AKey) const;
};

// ---------------------------------------------------------------------------------------
// Composite keys.

struct TskObjectPropertyValueKey {
    TskObjectPropertyKey ObjectPropertyKey;
    TskObjectPropertyValueDateTime DateTimeUTC;
};

struct TskObjectPropertyValueTextTranslationKey {
    TskObjectPropertyValueKey ObjectPropertyValueKey;
    int32_t Language = 0;
};

struct TskObjectPropertyValueObjectLinkKey {
    TskObjectPropertyValueKey ObjectPropertyValueKey;
    TskObjectKey ObjectKey;
    int32_t Language = 0;
};

struct TskObjectPropertyValueObjectTypeLinkKey {
    TskObjectPropertyValueKey ObjectPropertyValueKey;
    TskObjectTypeKey ObjectTypeKey;
};

struct TskObjectPropertyValueObjectTypePropertyLinkKey {
    TskObjectPropertyValueKey ObjectPropertyValueKey;
    TskObjectTypePropertyKey ObjectTypePropertyKey;
};

struct TskVirtualObjectTypePropertyValueKey {
    TskObjectTypeKey VirtualObjectTypeKey;
    TskObjectTypePropertyKey ObjectTypePropertyKey;
};

struct TskObjectTypeExportModelKey {
    TskObjectTypeKey ObjectTypeKey;
    TskFullQualifiedObjectTypePropertySetKey ExportModelKey;
    bool IsUndefinedKey() const;
};

struct TskObjectTypePropertyTypeChoiceKey {
    TskObjectTypePropertyTypeKey ObjectTypePropertyTypeKey;
    int32_t Identifier = 0;
    bool IsUndefinedKey() const;
};

struct TskObjectTypePropertyRuleGroupKey {
    TskObjectTypePropertyTypeKey ObjectTypePropertyTypeKey;
    int32_t Identifier = 0;
    bool IsUndefinedKey() const;
};

struct TskObjectTypePropertyRuleGroupRuleKey {
    TskObjectTypePropertyRuleGroupKey RuleGroupKey;
    int32_t Identifier = 0;
    bool IsUndefinedKey() const;
};

struct TskObjectTypeObjectTypePropertyKey {
    TskObjectTypeKey ObjectTypeKey;
    TskObjectTypePropertyKey ObjectTypePropertyKey;

    // Matches the undefined constants, type byte included (so Typ must be -1).
    bool IsUndefined() const;
    bool Matches(const TskObjectTypeObjectTypePropertyKey& AOTOTPKey) const;
    void SetUndefined();
};

struct TskGVOTOTPKey {
    TskObjectTypeObjectTypePropertyKey OTOTPKey;
    uint8_t TargetAction = 0;  // generator target action id; 255 undefined

    bool Matches(const TskGVOTOTPKey& AKey) const;
    // Note: the object-type part becomes (0, -1, -1), not the undefined (-1, -1, -1).
    void SetUndefined();
};

struct TskObjectTypeObjectTypePropertyGuid {
    QUuid ObjectTypeGuid;
    QUuid ObjectTypePropertyGuid;

    bool IsUndefined() const;
    bool Matches(const TskObjectTypeObjectTypePropertyGuid& AOTOTPGuid) const;
    void SetUndefined();
};

struct TskObjectObjectTypePropertyKey {
    TskObjectKey ObjectKey;
    TskObjectTypePropertyKey ObjectTypePropertyKey;

    bool Matches(const TskObjectObjectTypePropertyKey& AOOTPKey) const;
    void SetUndefined();
};

struct TskObjectTypeObjectKey {
    TskObjectTypeKey ObjectTypeKey;
    TskObjectKey ObjectKey;

    bool IsUndefined() const;
    bool Matches(const TskObjectTypeObjectKey& AOTOKey) const;
    void SetUndefined();
};

struct TskInformationReferencePathObjectTypePropertyKey {
    TskObjectTypeKey ObjectTypeKey;
    TskObjectTypeKey IncludedObjectTypeKey;
    TskObjectTypePropertyKey ObjectTypePropertyKey;
    uint8_t StartingPoint = 0;  // 255 undefined
    TskObjectTypeKey StartingPointObjectTypeKey;

    void Initialize();
    bool Matches(const TskInformationReferencePathObjectTypePropertyKey& AIROTPKey) const;
};

struct TskIdentifierTagKey {
    TskTextKey TextKey;
    QUuid Guid;

    // The text key is undefined and the GUID is empty.
    bool IsEmpty() const;
    // The text key is undefined or the GUID is empty.
    bool IsUndefined() const;
    bool KeyMatches(const TskIdentifierTagKey& AKey) const;
    // With an undefined own text key only the GUIDs count; otherwise equal text keys or
    // equal GUIDs.
    bool Matches(const TskIdentifierTagKey& AKey) const;
    void SetUndefined();
};

// ---------------------------------------------------------------------------------------
// Version numbers.

struct TskVersionNumber {
    int32_t Major = 0;
    int32_t Minor = 0;
    int32_t Release = 0;
    int32_t Build = 0;

    void Encode(int32_t AMajor, int32_t AMinor, int32_t ARelease, int32_t ABuild);
    // Four "."-separated 32-bit integers (blanks around each allowed); anything else makes
    // the record undefined.
    void Decode(const QString& AVersionNumberText);
    QString ToString() const;
    bool Matches(const TskVersionNumber& AVersionNumber) const;
    // -1, 0 or 1: the first differing part (Major, Minor, Release, Build) decides.
    int32_t Compare(const TskVersionNumber& AVersionNumber) const;
    bool IsNull() const;
    bool IsUndefined() const;
    void SetUndefined();
};

struct TskMeshvaultVersion {
    TskVersionNumber TablesVersionNumber;
    TskVersionNumber StoredProceduresVersionNumber;
    TskVersionNumber ProductVersionNumber;
    TskVersionNumber ObjectTypeVersionNumber;
    TskVersionNumber ObjectVersionNumber;
    TskVersionNumber AppCompatibilityVersionNumber;

    void SetUndefined();
    // Only the tables and stored-procedures versions are compared.
    bool Matches(const TskMeshvaultVersion& AMeshvaultVersionNumber) const;
};

// ---------------------------------------------------------------------------------------
// Enumerations and sets.

enum TskInformationReferenceIDFlag : uint8_t {
    irfTextRepresentation, irfReplaceRepresentation, irfOrderAscending, irfOrderDescending
};
using TskInformationReferenceIDFlags = EnumSet<TskInformationReferenceIDFlag, uint8_t>;

enum TskInformationReferenceIncludeNewValue : uint8_t { irinvNo, irinvYes };
enum TskGVFilterIncludeNewValue : uint8_t { fltinvNo, fltinvYes };
enum TskInformationReferenceOutdateOnlyOfLeafChange : uint8_t { irolcNo, irolcYes };

enum TskObjectPropertyValueFlag : uint8_t { opvfLockedByBirthPlace };
using TskObjectPropertyValueFlags = EnumSet<TskObjectPropertyValueFlag, uint8_t>;

enum TskDebugMode : uint8_t { dmNone, dmMeshvaultKern, dmExecutable, dmSQLText, dmMeshvaultKernFiles };
using TskDebugModes = EnumSet<TskDebugMode, uint8_t>;

enum TskObjectPropertyValueObjectLinksWriteOption : uint8_t { opvolOverride, opvolMerge };
enum TskObjectLinkMoveDirection : uint8_t { olmdUp, olmdDown };
enum TskQueryExecuteOption : uint8_t { qeoSynchronous, qeoAsynchronous };
enum TskFileTransferControlState : uint8_t { ftcsAbort, ftcsContinue, ftcsPause };
enum TskObjectExportControlState : uint8_t { oecsAbort, oecsContinue };
enum TskObjectTypesExportControlState : uint8_t { otecsAbort, otecsContinue };
// A formula error of the spreadsheet engine, in the engine's own order. Generated values
// computed in spreadsheets report these; other values may still arrive from the engine.
enum TskSSFormulaError : int32_t {
    ssfeNone,
    ssfeNull,
    ssfeDivisionByZero,
    ssfeValue,
    ssfeReference,
    ssfeName,
    ssfeNumber,
    ssfeNotAvailable
};

// ---------------------------------------------------------------------------------------
// Dynamic arrays of keys.

using TskObjectKeys = QList<TskObjectKey>;
using TskObjectTypeKeys = QList<TskObjectTypeKey>;
using TskObjectTypePropertyKeys = QList<TskObjectTypePropertyKey>;
using TskGeneratedValueKeys = QList<TskGeneratedValueKey>;
using TskGenericTypeKeys = QList<TskGenericTypeKey>;
using TskIRRuleGroupKeys = QList<TskIRRuleGroupKey>;
using TskAssignCommandKeys = QList<TskAssignCommandKey>;
using TskLockCommandKeys = QList<TskLockCommandKey>;
using TskObjectTypePropertyTypeChoiceKeys = QList<TskObjectTypePropertyTypeChoiceKey>;
using TskObjectTypeObjectTypePropertyKeys = QList<TskObjectTypeObjectTypePropertyKey>;
using TskGVOTOTPKeys = QList<TskGVOTOTPKey>;
using TskObjectTypeObjectTypePropertyGuids = QList<TskObjectTypeObjectTypePropertyGuid>;
using TskObjectTypeObjectKeys = QList<TskObjectTypeObjectKey>;
using TskLanguageCodes = QList<int32_t>;
using TskObjectTypeIconSizes = QList<int16_t>;

// Resource name of an application lock (at most 255 characters).
using TskMeshvaultLockIdentifier = QString;

// ---------------------------------------------------------------------------------------
// Other shared records.

struct TskObjectTypePropertyTypeChoiceOrder {
    int32_t ChoiceID = 0;
    int32_t Order = 0;
};

struct TskGVFormulaIRIdInfoItem {
    int16_t IRId = 0;
    TskInformationReferenceIDFlags Flags;
    int32_t Order = 0;
    bool IsOutput = false;
};

struct TskGVFormulaInputOutputIR {
    int16_t InputIRId = 0;
    int16_t OutputIRId = 0;
    bool InputIsAll = false;

    void SetUndefined();
};

struct TskIRFilterInfoItem {
    int16_t Id = 0;
};

struct TskInformationReferenceDefinedName {
    QString SSDefinedName;
    int16_t InformationReferenceID = 0;
    QString R1C1Name;
    int32_t ColIndex = 0;
    int32_t RowIndex = 0;
    bool IsTextRepresentation = false;
    TskInformationReferenceIDFlags Flags;
};

struct TskGVFormulaIRChoiceIdInfoItem {
    int16_t InformationReferenceID = 0;
    uint64_t Identifier = 0;
};

struct TskInformationReferenceChoiceDefinedName {
    QString SSDefinedName;
    int16_t InformationReferenceID = 0;
    uint64_t Identifier = 0;
    QString R1C1Name;
};

struct TskFilterParameterType {
    int16_t ParameterID = 0;
    uint8_t Typ = 0;    // property type code
    int16_t STyp = 0;   // property sub-type code
    QUuid LinkOTGuid;
    bool IsHasOperator = false;
};

struct TskConditionParameterType {
    int16_t ParameterID = 0;
    uint8_t Typ = 0;
    int16_t STyp = 0;
    bool IsHasOperator = false;
};

struct TskIRStoredProcedureInfo {
    TskObjectTypeKey ObjectTypeKey;
    TskObjectTypePropertyKey ObjectTypePropertyKey;
    TskInformationReferenceSetKey InformationReferenceSetKey;
    int16_t InformationReferenceID = 0;
};

struct TskOTPChangeTrigger {
    TskObjectTypePropertyKey ObjectTypePropertyKey;
    TskObjectTypeKey ObjectTypeKey;
    TskObjectKeys ObjectKeys;
    TskObjectPropertyValueDateTime DateTimeUTC;
    bool DonotCheckInSameOT = false;
    uint8_t RecursionIndex = 0;
    bool EffectsONThisChange = false;
    bool Notified = false;

    bool ContainsObjectKey(const TskObjectKey& AObjectKey) const;
    void SetUndefined();
};

struct TskOutdatedObjectDetail {
    TskObjectKey ObjectKey;
    TskObjectTypeKey ObjectTypeKey;
    TskObjectTypePropertyKeys ObjectTypePropertyKeys;
    TskObjectPropertyValueDateTime OutdationDateTime;
};

struct TskCacheObjectInfo {
    TskObjectKey ObjectKey;
    TskObjectTypeKey ObjectTypeKey;
    QUuid Guid;
    TskObjectPropertyValueDateTime DateTime;
    uint8_t ProcessingStatus = 0;  // 255 undefined

    void SetUndefined();
};

struct TskTrustedDeviceInfo {
    QString DeviceID;
    QString Name;
    TskObjectKey PersonKey;
    TskObjectKey HomeOrganizationKey;

    void SetUndefined();
};

struct TskUserSessionInfo {
    QString UserName;
    QString DeviceName;

    void SetInfo(const QString& AUserName, const QString& ADeviceName);
    void SetUndefined();
    // Both texts equal, case-sensitive.
    bool Same(const TskUserSessionInfo& AInfo) const;
};

struct TskApplicationFolders {
    QString DebugFilesFolder;
    QString TempFolder;
    QString ViewFolder;
    QString DictionaryFolder;
    QString CacheFolder;
};

struct TskProgressStep {
    int32_t Identifier = 0;
    QString Text;
    double Min = 0.0;
    double Max = 0.0;
    double Pos = 0.0;
    double Percentage = 0.0;
};

struct TskBitRange {
    int64_t Bits0 = 0;
    bool IsEmpty() const;
};

using TskIRStoredProcedureInfos = QList<TskIRStoredProcedureInfo>;
using TskOTPChangeTriggers = QList<TskOTPChangeTrigger>;
using TskOutdatedObjectDetails = QList<TskOutdatedObjectDetail>;
using TskProgressSteps = QList<TskProgressStep>;
using TskFilterParameterTypes = QList<TskFilterParameterType>;
using TskConditionParameterTypes = QList<TskConditionParameterType>;
using TskObjectTypePropertyTypeChoiceOrders = QList<TskObjectTypePropertyTypeChoiceOrder>;
using TskGVFormulaIRIdInfo = QList<TskGVFormulaIRIdInfoItem>;
using TskGVFormulaInputOutputIRs = QList<TskGVFormulaInputOutputIR>;
using TskIRFilterInfo = QList<TskIRFilterInfoItem>;
using TskInformationReferenceDefinedNames = QList<TskInformationReferenceDefinedName>;
using TskGVFormulaIRChoiceIdInfo = QList<TskGVFormulaIRChoiceIdInfoItem>;
using TskInformationReferenceChoiceDefinedNames = QList<TskInformationReferenceChoiceDefinedName>;

// ---------------------------------------------------------------------------------------
// Constants.

inline constexpr TskVersionNumber ExpectedTablesVersionNumber{2, 7, 0, 85405};
inline constexpr TskVersionNumber ExpectedStoredProceduresVersionNumber{2, 7, 0, 55905};
inline constexpr TskVersionNumber NullVersionNumber{0, 0, 0, 0};
inline constexpr TskVersionNumber UndefinedVersionNumber{-1, -1, -1, -1};
inline constexpr TskObjectPropertyValueDateTime UndefinedObjectPropertyValueDateTime{-1, -1};
inline constexpr TskObjectPropertyValueDateTime UnsetObjectPropertyValueDateTime{-2, -2};
inline constexpr TskObjectKey UndefinedObjectKey{-1, -1};
// Written as the acting associate when a record has neither an impersonated user nor a
// current associate of the session.
inline constexpr TskObjectKey NoActingAssociateObjectKey{-2, -2};
inline constexpr TskObjectTypeKey UndefinedObjectTypeKey{-1, -1, -1};
inline constexpr TskObjectTypePropertyKey UndefinedObjectTypePropertyKey{-1, -1};
inline constexpr TskTextKey UndefinedTextKey{-1, -1};
inline constexpr TskGeneratedValueKey UndefinedGeneratedValueKey{-1, -1};
// Returned by the object-caption lookup when it fails.
inline constexpr char16_t MissingTextMarker[] = u"<!>";

// ---------------------------------------------------------------------------------------
// Key comparison: true when two keys of one kind are equal, field by field.

bool MatchKeys(const TskObjectKey& A, const TskObjectKey& B);
bool MatchKeys(const TskObjectPropertyKey& A, const TskObjectPropertyKey& B);
bool MatchKeys(const TskAppMapKey& A, const TskAppMapKey& B);
bool MatchKeys(const TskObjectTypePropertyKey& A, const TskObjectTypePropertyKey& B);
bool MatchKeys(const TskTextKey& A, const TskTextKey& B);
bool MatchKeys(const TskObjectTypePropertyTypeKey& A, const TskObjectTypePropertyTypeKey& B);
bool MatchKeys(const TskFullQualifiedObjectTypePropertySetKey& A, const TskFullQualifiedObjectTypePropertySetKey& B);
bool MatchKeys(const TskInformationReferenceSetKey& A, const TskInformationReferenceSetKey& B);
bool MatchKeys(const TskAssignCommandKey& A, const TskAssignCommandKey& B);
bool MatchKeys(const TskLockCommandKey& A, const TskLockCommandKey& B);
// Birthbase and Identifier only; Typ is not compared.
bool MatchKeys(const TskGenericTypeKey& A, const TskGenericTypeKey& B);
// Typ, Birthbase and Identifier.
bool MatchKeys(const TskObjectTypeKey& A, const TskObjectTypeKey& B);
bool MatchKeys(const TskObjectPropertyValueKey& A, const TskObjectPropertyValueKey& B);
bool MatchKeys(const TskObjectPropertyValueTextTranslationKey& A, const TskObjectPropertyValueTextTranslationKey& B);
bool MatchKeys(const TskObjectPropertyValueObjectLinkKey& A, const TskObjectPropertyValueObjectLinkKey& B);
bool MatchKeys(const TskVirtualObjectTypePropertyValueKey& A, const TskVirtualObjectTypePropertyValueKey& B);
bool MatchKeys(const TskObjectTypeExportModelKey& A, const TskObjectTypeExportModelKey& B);
bool MatchKeys(const TskObjectTypePropertyTypeChoiceKey& A, const TskObjectTypePropertyTypeChoiceKey& B);
bool MatchKeys(const TskObjectTypePropertyRuleGroupKey& A, const TskObjectTypePropertyRuleGroupKey& B);
bool MatchKeys(const TskObjectTypePropertyRuleGroupRuleKey& A, const TskObjectTypePropertyRuleGroupRuleKey& B);

// ---------------------------------------------------------------------------------------
// Store date-time value <-> date-time serial (days since 1899-12-30).

// (-1, -1) gives -1.0, (-2, -2) gives -2.0, otherwise Date + Time / 10^9.
double ObjectPropertyValueDateTimeToDateTime(const TskObjectPropertyValueDateTime& AValue);
// -1.0 and -2.0 give the reserved pairs; otherwise Date is the serial truncated toward zero
// and Time the signed fraction times 10^9, rounded half to even, without carry. A serial
// that is not finite or whose whole days do not fit in 32 bits gives the undefined value.
TskObjectPropertyValueDateTime DateTimeToObjectPropertyValueDateTime(double ADateTime);
// -1, 0 or 1: Date first, then Time, as stored (no normalisation).
int32_t CompareOPVDateTime(const TskObjectPropertyValueDateTime& A, const TskObjectPropertyValueDateTime& B);
// A minus B in milliseconds, truncated toward zero.
int64_t DifferenceOPVDateTime(const TskObjectPropertyValueDateTime& A, const TskObjectPropertyValueDateTime& B);

// ---------------------------------------------------------------------------------------
// Key lists.

// Keeps every key once, in the order of its first occurrence.
void EliminateDuplicateKeys(TskObjectKeys& AKeys);

// The same 24-character text as TskObjectKey::ToString.
TskMeshvaultLockIdentifier KeyToMeshvaultLockIdentifier(const TskObjectKey& AKey);
TskMeshvaultLockIdentifier KeyToMeshvaultLockIdentifier(const TskObjectPropertyKey& AKey);

// A list of texts with a delimiter, read and written as one delimited text. An entry is
// quoted in the delimited text only when it holds the delimiter, a double quote or a
// character at or below the blank.
struct DelimitedTextList {
    QStringList Strings;
    QChar Delimiter{u','};
    QChar QuoteChar{u'"'};
    // When false, blanks and control characters also separate entries while reading.
    bool StrictDelimiter = false;

    QString DelimitedText() const;
    // Replaces the entries with those of AText.
    void SetDelimitedText(const QString& AText);
};

// Sets the list's delimiter to ADelimiter and appends Birthbase and Identifier of every key,
// in decimal, as two entries each. Does not clear the list first.
void ObjectKeysToText(const TskObjectKeys& AKeys, QChar ADelimiter, DelimitedTextList& AList);
// "3;1047;3;1048" for the keys (3, 1047) and (3, 1048); the empty text for no keys.
QString ObjectKeysToText(const TskObjectKeys& AKeys);

// ---------------------------------------------------------------------------------------
// Integer conversion of texts, the way stored texts and key texts are read: optional blanks
// before an optional sign, then decimal digits or a hexadecimal number marked "$", "0x" or
// "x". A hexadecimal number fills the type's width in two's complement (FFFFFFFF is -1 for
// 32 bits); a decimal number must lie in the type's range. Nothing may follow the digits.
bool TryTextToInt32(const QString& AText, int32_t& AValue);
bool TryTextToInt64(const QString& AText, int64_t& AValue);

// AValue in upper-case hexadecimal, zero-padded to at least ADigits digits. Pass a signed
// value converted to its unsigned type of the same width to get two's complement.
QString IntToHex(uint64_t AValue, int32_t ADigits);

// AText without leading and trailing blanks and control characters.
QString TrimBlanks(const QString& AText);

// ---------------------------------------------------------------------------------------
// The result code of a spreadsheet formula error: 1 for none and for not available (an
// empty input is no failure), 25502 to 25507 for the others, 25008 for a value the engine
// does not name.
int32_t SSErrorCodeToMeshvaultReturnCode(TskSSFormulaError AErrorCode);

// The unit's free routines (number texts, bit ranges, file names, rich text and the like).
#include "MSK_GlobalRoutines.h"
