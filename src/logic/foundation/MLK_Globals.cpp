#include "MLK_Globals.h"

#include "Exception.h"

#include <utility>

namespace {

// One switch per thread, so that one thread's query generation never changes the joins of a
// generation running on another thread. Every thread starts with it on.
thread_local bool tMergeJoinOn = true;

QString Hex32(int32_t AValue)
{
    return IntToHex(static_cast<uint32_t>(AValue), 8);
}

QString TwoPartText(int32_t ABirthbase, int32_t AIdentifier)
{
    return Hex32(ABirthbase) + Hex32(AIdentifier);
}

// The characters [AStart, AStart + ACount) of AText (fewer or none when AText is shorter),
// read as a hexadecimal number with the prefix "0x".
QString HexPart(const QString& AText, qsizetype AStart, qsizetype ACount)
{
    return QStringLiteral("0x") + AText.mid(AStart, ACount);
}

[[noreturn]] void RaiseConversionError(const QString& AText)
{
    throw kvp::FormatError(QStringLiteral("'%1' is not a valid integer value").arg(AText));
}

int32_t HexPartToInt32(const QString& AText, qsizetype AStart, qsizetype ACount)
{
    const QString part = HexPart(AText, AStart, ACount);
    int32_t value = 0;
    if (!TryTextToInt32(part, value))
        RaiseConversionError(part);
    return value;
}

int64_t HexPartToInt64(const QString& AText, qsizetype AStart, qsizetype ACount)
{
    const QString part = HexPart(AText, AStart, ACount);
    int64_t value = 0;
    if (!TryTextToInt64(part, value))
        RaiseConversionError(part);
    return value;
}

// Reads the 16-character form: characters 1-8 Birthbase, 9-16 Identifier.
template <typename Key>
Key TwoPartTextToKey(const QString& AText)
{
    const QString text = AText.left(MeshvaultTwoPartKeyLength);
    Key key;
    key.Birthbase = HexPartToInt32(text, 0, 8);
    key.Identifier = HexPartToInt32(text, 8, 8);
    return key;
}

TskGenericTypeKey GenericTypeKeyFromText(const QString& AText, uint8_t ATyp)
{
    TskGenericTypeKey key;
    key.Typ = ATyp;
    MeshvaultGenericTypeKeyToGenericTypeKey(AText, key);
    return key;
}

// Joins the texts with ";" as the key-list texts do: an empty text adds nothing, and no
// separator is written while the result is still empty.
template <typename Array, typename ToText>
QString JoinKeyTexts(const Array& AKeys, ToText AToText)
{
    QString result;
    for (const auto& key : AKeys) {
        if (!result.isEmpty())
            result += u';';
        result += AToText(key);
    }
    return result;
}

QStringList SplitKeyListText(const QString& AText)
{
    DelimitedTextList list;
    list.Delimiter = u';';
    list.StrictDelimiter = true;
    list.SetDelimitedText(AText);
    return list.Strings;
}

template <typename Key, typename FromText>
QList<Key> KeysFromListText(const QString& AText, FromText AFromText)
{
    QList<Key> keys;
    for (const QString& entry : SplitKeyListText(AText))
        keys.append(AFromText(entry));
    return keys;
}

template <typename Array>
void PairsToList(const Array& AKeys, DelimitedTextList& AList)
{
    AList.Delimiter = u';';
    for (const auto& key : AKeys) {
        AList.Strings.append(QString::number(key.Birthbase));
        AList.Strings.append(QString::number(key.Identifier));
    }
}

template <typename Key, typename Equal>
bool ExistsWith(const Key& AKey, const QList<Key>& AArray, Equal AEqual)
{
    for (const Key& element : AArray) {
        if (AEqual(element, AKey))
            return true;
    }
    return false;
}

template <typename Key>
void AppendUnlessExists(const Key& AKey, QList<Key>& AArray)
{
    if (!ExistsInArray(AKey, AArray))
        AArray.append(AKey);
}

const auto kMatchKeys = [](const auto& A, const auto& B) { return MatchKeys(A, B); };

bool SameRoleDomainPosition(const TlkRoleDomainPositionKey& A, const TlkRoleDomainPositionKey& B)
{
    return MatchKeys(A.DomainRoleKey.RoleKey, B.DomainRoleKey.RoleKey)
           && MatchKeys(A.DomainRoleKey.DomainKey, B.DomainRoleKey.DomainKey)
           && MatchKeys(A.PositionKey, B.PositionKey);
}

QString UniqueOTPText(const QString& AText, const TskObjectTypePropertyKey& AKey, const QString& ASeparator)
{
    return u'[' + QString::number(AKey.Birthbase) + u'_' + QString::number(AKey.Identifier) + ASeparator + AText
           + u']';
}

QString JoinKeyword(const char16_t* AWithMerge, const char16_t* AWithoutMerge)
{
    return QString::fromUtf16(IsMergeJoinOn() ? AWithMerge : AWithoutMerge);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Text keys.

TlkMeshvaultObjectKey CutToMeshvaultObjectKey(const QString& AText)
{
    return AText.left(MeshvaultObjectKeyLength);
}

TlkMeshvaultObjectTypeKey CutToMeshvaultObjectTypeKey(const QString& AText)
{
    return AText.left(MeshvaultObjectTypeKeyLength);
}

TlkMeshvaultObjectTypePropertyKey CutToMeshvaultObjectTypePropertyKey(const QString& AText)
{
    return AText.left(MeshvaultObjectTypePropertyKeyLength);
}

TlkMeshvaultObjectKey OKeyToMeshvaultOKey(const TskObjectKey& AKey)
{
    return AKey.ToString();
}

TlkMeshvaultObjectTypeKey OTKeyToMeshvaultOTKey(const TskObjectTypeKey& AKey)
{
    return IntToHex(static_cast<uint8_t>(AKey.Typ), 2) + TwoPartText(AKey.Birthbase, AKey.Identifier);
}

TlkMeshvaultObjectTypePropertyKey OTPKeyToMeshvaultOTPKey(const TskObjectTypePropertyKey& AKey)
{
    return TwoPartText(AKey.Birthbase, AKey.Identifier);
}

QString OTPTCKeyToMeshvaultOTPTCKey(const TskObjectTypePropertyTypeChoiceKey& AKey)
{
    return TwoPartText(AKey.ObjectTypePropertyTypeKey.Birthbase, AKey.ObjectTypePropertyTypeKey.Identifier)
           + Hex32(AKey.Identifier);
}

QString GenericTypeKeyToMeshvaultGenericTypeKey(const TskGenericTypeKey& AKey)
{
    return TwoPartText(AKey.Birthbase, AKey.Identifier);
}

TskObjectKey MeshvaultOKeyToOKey(const TlkMeshvaultObjectKey& AKey)
{
    const QString text = CutToMeshvaultObjectKey(AKey);
    TskObjectKey key;
    key.Birthbase = HexPartToInt32(text, 0, 8);
    key.Identifier = HexPartToInt64(text, 8, 16);
    return key;
}

TskObjectTypeKey MeshvaultOTKeyToOTKey(const TlkMeshvaultObjectTypeKey& AKey)
{
    const QString text = CutToMeshvaultObjectTypeKey(AKey);
    TskObjectTypeKey key;
    // Only the low byte of the type counts (FF is -1).
    key.Typ = static_cast<int8_t>(static_cast<uint8_t>(HexPartToInt32(text, 0, 2) & 0xFF));
    key.Birthbase = HexPartToInt32(text, 2, 8);
    key.Identifier = HexPartToInt32(text, 10, 8);
    return key;
}

TskObjectTypePropertyKey MeshvaultOTPKeyToOTPKey(const TlkMeshvaultObjectTypePropertyKey& AKey)
{
    return TwoPartTextToKey<TskObjectTypePropertyKey>(AKey);
}

TskObjectTypePropertyTypeChoiceKey MeshvaultOTPTCKeyToOTPTCKey(const QString& AKey)
{
    const QString text = AKey.left(MeshvaultOTPTCKeyLength);
    TskObjectTypePropertyTypeChoiceKey key;
    key.ObjectTypePropertyTypeKey.Birthbase = HexPartToInt32(text, 0, 8);
    key.ObjectTypePropertyTypeKey.Identifier = HexPartToInt32(text, 8, 8);
    key.Identifier = HexPartToInt32(text, 16, 8);
    return key;
}

void MeshvaultGenericTypeKeyToGenericTypeKey(const QString& AKey, TskGenericTypeKey& AGenericTypeKey)
{
    const QString text = AKey.left(MeshvaultTwoPartKeyLength);
    AGenericTypeKey.Birthbase = HexPartToInt32(text, 0, 8);
    AGenericTypeKey.Identifier = HexPartToInt32(text, 8, 8);
}

// ---------------------------------------------------------------------------------------
// Single key texts.

QString IRSetKeyToText(const TskInformationReferenceSetKey& AKey) { return TwoPartText(AKey.Birthbase, AKey.Identifier); }
QString ACKeyToText(const TskAssignCommandKey& AKey) { return TwoPartText(AKey.Birthbase, AKey.Identifier); }
QString LCKeyToText(const TskLockCommandKey& AKey) { return TwoPartText(AKey.Birthbase, AKey.Identifier); }
QString ConditionKeyToText(const TskGenericTypeKey& AKey) { return TwoPartText(AKey.Birthbase, AKey.Identifier); }
QString IRFilterKeyToText(const TskGenericTypeKey& AKey) { return TwoPartText(AKey.Birthbase, AKey.Identifier); }

TskInformationReferenceSetKey TextToIRSetKey(const QString& AText)
{
    return TwoPartTextToKey<TskInformationReferenceSetKey>(AText);
}

TskAssignCommandKey TextToACKey(const QString& AText)
{
    return TwoPartTextToKey<TskAssignCommandKey>(AText);
}

TskLockCommandKey TextToLCKey(const QString& AText)
{
    return TwoPartTextToKey<TskLockCommandKey>(AText);
}

TskGenericTypeKey TextToConditionKey(const QString& AText)
{
    return GenericTypeKeyFromText(AText, GenericTypeCondition);
}

TskGenericTypeKey TextToIRFilterKey(const QString& AText)
{
    return GenericTypeKeyFromText(AText, GenericTypeIRFilter);
}

// ---------------------------------------------------------------------------------------
// Key-list texts.

QString ACKeysToText(const TskAssignCommandKeys& AKeys)
{
    return JoinKeyTexts(AKeys, ACKeyToText);
}

QString ConditionKeysToText(const TskGenericTypeKeys& AKeys)
{
    return JoinKeyTexts(AKeys, ConditionKeyToText);
}

QString MeshvaultObjectKeysToText(const TlkMeshvaultObjectKeys& AKeys)
{
    return JoinKeyTexts(AKeys, [](const QString& key) { return key; });
}

TskAssignCommandKeys TextToACKeys(const QString& AText)
{
    return KeysFromListText<TskAssignCommandKey>(AText, TextToACKey);
}

TskGenericTypeKeys TextToConditionKeys(const QString& AText)
{
    return KeysFromListText<TskGenericTypeKey>(AText, TextToConditionKey);
}

TskLockCommandKeys TextToLCKeys(const QString& AText)
{
    return KeysFromListText<TskLockCommandKey>(AText, TextToLCKey);
}

TlkMeshvaultObjectKeys TextToMeshvaultObjectKeys(const QString& AText)
{
    return KeysFromListText<QString>(AText, CutToMeshvaultObjectKey);
}

void ObjectKeysToText(const TskObjectKeys& AKeys, DelimitedTextList& AList) { PairsToList(AKeys, AList); }
void ObjectTypeKeysToText(const TskObjectTypeKeys& AKeys, DelimitedTextList& AList) { PairsToList(AKeys, AList); }
void ObjectTypePropertyKeysToText(const TskObjectTypePropertyKeys& AKeys, DelimitedTextList& AList) { PairsToList(AKeys, AList); }
void OTPKeysToText(const TskObjectTypePropertyKeys& AKeys, DelimitedTextList& AList) { PairsToList(AKeys, AList); }
void ConditionKeysToDelimitedText(const TskGenericTypeKeys& AKeys, DelimitedTextList& AList) { PairsToList(AKeys, AList); }

// ---------------------------------------------------------------------------------------
// Role keys.

bool TlkRoleDomainKey::IsUndefinedKey() const
{
    return RoleKey.IsUndefinedKey() || DomainKey.IsUndefinedKey() || AppKey.IsUndefinedKey();
}

void TlkRoleDomainKey::SetAsUndefinedKey()
{
    RoleKey = UndefinedObjectKey;
    DomainKey = UndefinedObjectKey;
    AppKey = UndefinedObjectKey;
}

bool TlkDomainRoleKey::IsUndefinedKey() const
{
    return DomainKey.IsUndefinedKey() || RoleKey.IsUndefinedKey();
}

void TlkDomainRoleKey::SetAsUndefinedKey()
{
    DomainKey = UndefinedObjectKey;
    RoleKey = UndefinedObjectKey;
}

bool TlkRolePositionKey::IsUndefinedKey() const
{
    return RoleKey.IsUndefinedKey() || PositionKey.IsUndefinedKey();
}

void TlkRolePositionKey::SetAsUndefinedKey()
{
    RoleKey = UndefinedObjectKey;
    PositionKey = UndefinedObjectKey;
}

void TlkRoleDomainPositionKey::SetAsUndefinedKey()
{
    DomainRoleKey.SetAsUndefinedKey();
    PositionKey = UndefinedObjectKey;
}

// ---------------------------------------------------------------------------------------
// Array membership.

bool ExistsInArray(const TskObjectKey& AKey, const TskObjectKeys& AArray) { return ExistsWith(AKey, AArray, kMatchKeys); }
bool ExistsInArray(const TskObjectTypeKey& AKey, const TskObjectTypeKeys& AArray) { return ExistsWith(AKey, AArray, kMatchKeys); }
bool ExistsInArray(const TskObjectTypePropertyKey& AKey, const TskObjectTypePropertyKeys& AArray) { return ExistsWith(AKey, AArray, kMatchKeys); }
bool ExistsInArray(const TskAssignCommandKey& AKey, const TskAssignCommandKeys& AArray) { return ExistsWith(AKey, AArray, kMatchKeys); }
bool ExistsInArray(const TskLockCommandKey& AKey, const TskLockCommandKeys& AArray) { return ExistsWith(AKey, AArray, kMatchKeys); }

bool ExistsInArray(const TskGenericTypeKey& AKey, const TskGenericTypeKeys& AArray)
{
    return ExistsWith(AKey, AArray, [](const TskGenericTypeKey& A, const TskGenericTypeKey& B) { return A.Matches(B); });
}

bool ExistsInArray(const QString& AKey, const QStringList& AArray)
{
    return ExistsWith(AKey, AArray, [](const QString& A, const QString& B) { return A == B; });
}

bool ExistsInArray(const TlkRoleDomainPositionKey& AKey, const TlkRoleDomainPositionKeys& AArray)
{
    return ExistsWith(AKey, AArray, SameRoleDomainPosition);
}

void AddToArray(const TskObjectKey& AKey, TskObjectKeys& AArray) { AppendUnlessExists(AKey, AArray); }
void AddToArray(const TskObjectTypeKey& AKey, TskObjectTypeKeys& AArray) { AppendUnlessExists(AKey, AArray); }
void AddToArray(const TskObjectTypePropertyKey& AKey, TskObjectTypePropertyKeys& AArray) { AppendUnlessExists(AKey, AArray); }
void AddToArray(const TskAssignCommandKey& AKey, TskAssignCommandKeys& AArray) { AppendUnlessExists(AKey, AArray); }
void AddToArray(const TskLockCommandKey& AKey, TskLockCommandKeys& AArray) { AppendUnlessExists(AKey, AArray); }
void AddToArray(const TskGenericTypeKey& AKey, TskGenericTypeKeys& AArray) { AppendUnlessExists(AKey, AArray); }
void AddToArray(const QString& AKey, QStringList& AArray) { AppendUnlessExists(AKey, AArray); }
void AddToArray(const TlkRoleDomainPositionKey& AKey, TlkRoleDomainPositionKeys& AArray) { AppendUnlessExists(AKey, AArray); }

// ---------------------------------------------------------------------------------------
// Rights and SQL texts.

bool ContainsRights(TlkPropertyRightRights ARequired, TlkPropertyRightRights AGranted)
{
    return ARequired.IsSubsetOf(AGranted);
}

QString OKeyToStr(const TskObjectKey& AKey)
{
    return u'[' + QString::number(AKey.Birthbase) + u'_' + QString::number(AKey.Identifier) + u']';
}

QString UniqueOTPStr(const QString& AText, const TskObjectTypePropertyKey& AKey)
{
    return UniqueOTPText(AText, AKey, QStringLiteral("_"));
}

QString UniqueOTPClassifiedStr(const QString& AText, const TskObjectTypePropertyKey& AKey)
{
    return UniqueOTPText(AText, AKey, QStringLiteral("_C_"));
}

QString UniqueOTPOutdatedStr(const QString& AText, const TskObjectTypePropertyKey& AKey)
{
    return UniqueOTPText(AText, AKey, QStringLiteral("_O_"));
}

QString UniqueOTPLockedStr(const QString& AText, const TskObjectTypePropertyKey& AKey)
{
    return UniqueOTPText(AText, AKey, QStringLiteral("_IL_"));
}

QString UniqueOTPLanguageStr(const QString& AText, const TskObjectTypePropertyKey& AKey)
{
    return UniqueOTPText(AText, AKey, QStringLiteral("_L_"));
}

bool IsMergeJoinOn()
{
    return tMergeJoinOn;
}

bool SetMergeJoinOn(bool AOn)
{
    return std::exchange(tMergeJoinOn, AOn);
}

MergeJoinOffScope::MergeJoinOffScope()
    : previous_(SetMergeJoinOn(false))
{
}

MergeJoinOffScope::~MergeJoinOffScope()
{
    SetMergeJoinOn(previous_);
}

QString LeftOuterJoin()
{
    return JoinKeyword(u" LEFT OUTER MERGE JOIN ", u" LEFT OUTER JOIN ");
}

QString RightOuterJoin()
{
    return JoinKeyword(u" RIGHT OUTER MERGE JOIN ", u" RIGHT OUTER JOIN ");
}

QString InnerJoin()
{
    return JoinKeyword(u" INNER MERGE JOIN ", u" INNER JOIN ");
}

QString RemoveSymbols(const QString& AText)
{
    static constexpr char16_t kSymbols[] = u"\\/:;*?\"<>|%,#$!+{}&[]'";
    QString result;
    result.reserve(AText.size());
    for (const QChar c : AText) {
        if (!QStringView(kSymbols).contains(c))
            result += c;
    }
    return result;
}

QString ViewFilterUniqueID(const QString& AText)
{
    const qsizetype dot = AText.indexOf(u'.');
    if (dot < 0)
        return AText;
    int32_t value = 0;
    if (!TryTextToInt32(TrimBlanks(AText.left(dot)), value))
        return {};
    return QString::number(value);
}

// ---------------------------------------------------------------------------------------
// Forwarded store routines.

namespace MLK_Globals {

QString MeshvaultReturnCodeToText(int32_t AReturnCode)
{
    return ::MeshvaultReturnCodeToText(AReturnCode);
}

double ObjectPropertyValueDateTimeToDateTime(const TskObjectPropertyValueDateTime& AValue)
{
    return ::ObjectPropertyValueDateTimeToDateTime(AValue);
}

TskObjectPropertyValueDateTime DateTimeToObjectPropertyValueDateTime(double ADateTime)
{
    return ::DateTimeToObjectPropertyValueDateTime(ADateTime);
}

void EliminateDuplicateKeys(TskObjectKeys& AKeys)
{
    ::EliminateDuplicateKeys(AKeys);
}

}  // namespace MLK_Globals
