#pragma once
// The logic layer's globals: text keys (fixed-width upper-case hexadecimal texts of the store
// keys) and their conversions, key arrays and key-list texts, role keys, property rights and
// small SQL text fragments. Logic-layer code needs only this unit: it includes the store
// layer's key records, date-time conversions and result-code texts.

#include "MSK_Globals.h"
#include "MSK_ReturnCodes.h"

#include <QString>
#include <QStringList>
#include <cstdint>

// The app's security cannot be had (no entry, or its read failed): "App Security Undefined."
inline constexpr int32_t AppSecurityUndefined = mvrcAppSecurityUndefined;

// ---------------------------------------------------------------------------------------
// Text keys. An object key is 8 hexadecimal digits of Birthbase and 16 of Identifier; an
// object-type key 2 of Typ, 8 of Birthbase, 8 of Identifier; an object-type-property key
// (and every other two-part definition key) 8 and 8. Digits are upper case, negative values
// in two's complement.

using TlkMeshvaultObjectKey = QString;
using TlkMeshvaultObjectTypeKey = QString;
using TlkMeshvaultObjectTypePropertyKey = QString;
using TlkMeshvaultObjectKeys = QStringList;
using TlkMeshvaultObjectTypeKeys = QStringList;
using TlkMeshvaultObjectTypePropertyKeys = QStringList;

inline constexpr qsizetype MeshvaultObjectKeyLength = 24;
inline constexpr qsizetype MeshvaultObjectTypeKeyLength = 18;
inline constexpr qsizetype MeshvaultObjectTypePropertyKeyLength = 16;
// A choice key: the property type's Birthbase and Identifier and the choice's Identifier.
inline constexpr qsizetype MeshvaultOTPTCKeyLength = 24;
// Generic type keys and the single key texts: Birthbase and Identifier, no Typ.
inline constexpr qsizetype MeshvaultTwoPartKeyLength = 16;

// A copy of a text key cut to the key's maximum length.
TlkMeshvaultObjectKey CutToMeshvaultObjectKey(const QString& AText);
TlkMeshvaultObjectTypeKey CutToMeshvaultObjectTypeKey(const QString& AText);
TlkMeshvaultObjectTypePropertyKey CutToMeshvaultObjectTypePropertyKey(const QString& AText);

// Key record -> text key.
TlkMeshvaultObjectKey OKeyToMeshvaultOKey(const TskObjectKey& AKey);
TlkMeshvaultObjectTypeKey OTKeyToMeshvaultOTKey(const TskObjectTypeKey& AKey);
TlkMeshvaultObjectTypePropertyKey OTPKeyToMeshvaultOTPKey(const TskObjectTypePropertyKey& AKey);
QString OTPTCKeyToMeshvaultOTPTCKey(const TskObjectTypePropertyTypeChoiceKey& AKey);
QString GenericTypeKeyToMeshvaultGenericTypeKey(const TskGenericTypeKey& AKey);

// Text key -> key record. At most the key's length is read; each part is cut out by
// position and read as a hexadecimal number (lower-case digits accepted). A part that is
// missing, empty or not hexadecimal raises kvp::FormatError.
TskObjectKey MeshvaultOKeyToOKey(const TlkMeshvaultObjectKey& AKey);
TskObjectTypeKey MeshvaultOTKeyToOTKey(const TlkMeshvaultObjectTypeKey& AKey);
TskObjectTypePropertyKey MeshvaultOTPKeyToOTPKey(const TlkMeshvaultObjectTypePropertyKey& AKey);
TskObjectTypePropertyTypeChoiceKey MeshvaultOTPTCKeyToOTPTCKey(const QString& AKey);
// Sets Birthbase and Identifier of AGenericTypeKey; its Typ stays as it was. On a
// conversion error the parts read before the failing one are already written.
void MeshvaultGenericTypeKeyToGenericTypeKey(const QString& AKey, TskGenericTypeKey& AGenericTypeKey);

// Single key texts: 16 characters, 8 hexadecimal digits of Birthbase and 8 of Identifier.
QString IRSetKeyToText(const TskInformationReferenceSetKey& AKey);
TskInformationReferenceSetKey TextToIRSetKey(const QString& AText);
QString ACKeyToText(const TskAssignCommandKey& AKey);
TskAssignCommandKey TextToACKey(const QString& AText);
QString LCKeyToText(const TskLockCommandKey& AKey);
TskLockCommandKey TextToLCKey(const QString& AText);
// Condition and information-reference filter keys: the text omits Typ; reading sets Typ 3
// for a condition and 0 for a filter.
QString ConditionKeyToText(const TskGenericTypeKey& AKey);
TskGenericTypeKey TextToConditionKey(const QString& AText);
QString IRFilterKeyToText(const TskGenericTypeKey& AKey);
TskGenericTypeKey TextToIRFilterKey(const QString& AText);

inline constexpr uint8_t GenericTypeIRFilter = 0;
inline constexpr uint8_t GenericTypeCondition = 3;

// Key lists as text: the single key texts joined by ";". An empty text key adds nothing,
// and no ";" is written while the result is still empty.
QString ACKeysToText(const TskAssignCommandKeys& AKeys);
QString ConditionKeysToText(const TskGenericTypeKeys& AKeys);
QString MeshvaultObjectKeysToText(const TlkMeshvaultObjectKeys& AKeys);

// Text -> key lists: one element per ";"-separated entry (entries may be quoted; they are
// neither trimmed nor skipped when empty). An empty or malformed entry raises
// kvp::FormatError; TextToMeshvaultObjectKeys copies each entry cut to 24 characters.
TskAssignCommandKeys TextToACKeys(const QString& AText);
TskGenericTypeKeys TextToConditionKeys(const QString& AText);
TskLockCommandKeys TextToLCKeys(const QString& AText);
TlkMeshvaultObjectKeys TextToMeshvaultObjectKeys(const QString& AText);

// Append Birthbase and Identifier of every key, in decimal, as two entries each, and set the
// list's delimiter to ";". The list is not cleared first.
void ObjectKeysToText(const TskObjectKeys& AKeys, DelimitedTextList& AList);
void ObjectTypeKeysToText(const TskObjectTypeKeys& AKeys, DelimitedTextList& AList);
void ObjectTypePropertyKeysToText(const TskObjectTypePropertyKeys& AKeys, DelimitedTextList& AList);
void OTPKeysToText(const TskObjectTypePropertyKeys& AKeys, DelimitedTextList& AList);
void ConditionKeysToDelimitedText(const TskGenericTypeKeys& AKeys, DelimitedTextList& AList);

// ---------------------------------------------------------------------------------------
// Role keys (each part an object key).

struct TlkRoleDomainKey {
    TskObjectKey RoleKey;
    TskObjectKey DomainKey;
    TskObjectKey AppKey;

    bool IsUndefinedKey() const;
    void SetAsUndefinedKey();
};

struct TlkDomainRoleKey {
    TskObjectKey DomainKey;
    TskObjectKey RoleKey;

    bool IsUndefinedKey() const;
    void SetAsUndefinedKey();
};

struct TlkRolePositionKey {
    TskObjectKey RoleKey;
    TskObjectKey PositionKey;

    bool IsUndefinedKey() const;
    void SetAsUndefinedKey();
};

struct TlkRoleDomainPositionKey {
    TlkRoleDomainKey DomainRoleKey;
    TskObjectKey PositionKey;

    void SetAsUndefinedKey();
};

using TlkRoleDomainPositionKeys = QList<TlkRoleDomainPositionKey>;
using TlkRoleDomainKeys = QList<TlkRoleDomainKey>;
using TlkRolePositionKeys = QList<TlkRolePositionKey>;

// ---------------------------------------------------------------------------------------
// Array membership. ExistsInArray: an element equals the key; AddToArray appends the key
// unless it exists. Object-type keys compare with the type byte; generic type keys with
// Typ (Matches); text keys by exact, case-sensitive text; role-domain-position keys by role,
// domain and position (not the app).

bool ExistsInArray(const TskObjectKey& AKey, const TskObjectKeys& AArray);
bool ExistsInArray(const TskObjectTypeKey& AKey, const TskObjectTypeKeys& AArray);
bool ExistsInArray(const TskObjectTypePropertyKey& AKey, const TskObjectTypePropertyKeys& AArray);
bool ExistsInArray(const TskAssignCommandKey& AKey, const TskAssignCommandKeys& AArray);
bool ExistsInArray(const TskLockCommandKey& AKey, const TskLockCommandKeys& AArray);
bool ExistsInArray(const TskGenericTypeKey& AKey, const TskGenericTypeKeys& AArray);
bool ExistsInArray(const QString& AKey, const QStringList& AArray);  // TlkMeshvaultObjectKey(s), TlkMeshvaultObjectTypeKey(s)
bool ExistsInArray(const TlkRoleDomainPositionKey& AKey, const TlkRoleDomainPositionKeys& AArray);

void AddToArray(const TskObjectKey& AKey, TskObjectKeys& AArray);
void AddToArray(const TskObjectTypeKey& AKey, TskObjectTypeKeys& AArray);
void AddToArray(const TskObjectTypePropertyKey& AKey, TskObjectTypePropertyKeys& AArray);
void AddToArray(const TskAssignCommandKey& AKey, TskAssignCommandKeys& AArray);
void AddToArray(const TskLockCommandKey& AKey, TskLockCommandKeys& AArray);
void AddToArray(const TskGenericTypeKey& AKey, TskGenericTypeKeys& AArray);
void AddToArray(const QString& AKey, QStringList& AArray);
void AddToArray(const TlkRoleDomainPositionKey& AKey, TlkRoleDomainPositionKeys& AArray);

// ---------------------------------------------------------------------------------------
// Property rights.

enum TlkPropertyRightRight : uint8_t {
    prrView, prrEdit, prrInitialize, prrLink, prrUnlink, prrAllowCreate, prrAllowSelect, prrViewHistory
};
using TlkPropertyRightRights = EnumSet<TlkPropertyRightRight, uint8_t>;

// True when every right of ARequired is in AGranted (an empty ARequired gives true).
bool ContainsRights(TlkPropertyRightRights ARequired, TlkPropertyRightRights AGranted);

// ---------------------------------------------------------------------------------------
// Texts for generated SQL.

// "[" + Birthbase + "_" + Identifier + "]", both in decimal.
QString OKeyToStr(const TskObjectKey& AKey);
// "[" + Birthbase + "_" + Identifier + "_" + AText + "]"; the variants put "_C_", "_O_",
// "_IL_" or "_L_" in place of the second "_".
QString UniqueOTPStr(const QString& AText, const TskObjectTypePropertyKey& AKey);
QString UniqueOTPClassifiedStr(const QString& AText, const TskObjectTypePropertyKey& AKey);
QString UniqueOTPOutdatedStr(const QString& AText, const TskObjectTypePropertyKey& AKey);
QString UniqueOTPLockedStr(const QString& AText, const TskObjectTypePropertyKey& AKey);
QString UniqueOTPLanguageStr(const QString& AText, const TskObjectTypePropertyKey& AKey);

// The merge-join switch of the calling thread, on from the thread's start. While it is on,
// the join keywords carry the merge hint. Each thread has its own, so a generation that turns
// it off never changes the joins another thread generates meanwhile.
bool IsMergeJoinOn();
// Sets the calling thread's switch and returns its previous value.
bool SetMergeJoinOn(bool AOn);

// Turns the calling thread's merge-join switch off for its lifetime and restores the value
// it found, also when the guarded work throws.
class MergeJoinOffScope {
public:
    MergeJoinOffScope();
    ~MergeJoinOffScope();
    MergeJoinOffScope(const MergeJoinOffScope&) = delete;
    MergeJoinOffScope& operator=(const MergeJoinOffScope&) = delete;

private:
    bool previous_;
};

QString LeftOuterJoin();
QString RightOuterJoin();
QString InnerJoin();

// AText without any of the symbols \ / : ; * ? " < > | % , # $ ! + { } & [ ] '.
QString RemoveSymbols(const QString& AText);

// AText unchanged when it holds no "."; otherwise the part before the first "." (blanks
// removed) as a decimal integer ("007.x" gives "7"), or the empty text when it is no integer.
QString ViewFilterUniqueID(const QString& AText);

// ---------------------------------------------------------------------------------------
// Store routines offered unchanged to logic-layer code. Unqualified calls reach the store
// routines themselves; these qualified names exist for callers that spell out the unit.
namespace MLK_Globals {
QString MeshvaultReturnCodeToText(int32_t AReturnCode);
double ObjectPropertyValueDateTimeToDateTime(const TskObjectPropertyValueDateTime& AValue);
TskObjectPropertyValueDateTime DateTimeToObjectPropertyValueDateTime(double ADateTime);
void EliminateDuplicateKeys(TskObjectKeys& AKeys);
}  // namespace MLK_Globals

// The unit's platform utilities (XML nodes, files, processes, shares, small records).
#include "MLK_Utilities.h"
