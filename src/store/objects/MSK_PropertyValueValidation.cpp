#include "MSK_PropertyValueValidation.h"

#include "MSK_ErrorLog.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"
#include "MSK_Object.h"
#include "MSK_ObjectProperty.h"
#include "MSK_ObjectPropertyValueWindowsFile.h"
#include "MSK_ObjectType.h"
#include "MSK_ObjectTypeAnswers.h"
#include "MSK_ObjectTypeProperty.h"
#include "MSK_PropertyTypeChoices.h"
#include "MSK_PropertyTypes.h"
#include "MSK_PropertyValue.h"
#include "MSK_RecordMachinery.h"

#include <QRegularExpression>

#include <mutex>

namespace {

// Codes and sites of a missing object property, by kind.
struct TMissingProperty {
    int32_t Code;
    const char16_t* Site;  // nullptr: no message
};

std::mutex GProvidersLock;
TskTextTranslationsOf GTextTranslations;
TskLinkValueLinksOf GLinks;
TskLinkValueLinksOf GReverseLinks;

template <typename T>
T Provider(const T& AProvider)
{
    std::lock_guard<std::mutex> lock(GProvidersLock);
    return AProvider;
}

int32_t Logged(int32_t ACode, TskObjectProperty& AProperty)
{
    TskMeshvaultErrorLog::LogErrorDetails(ACode, AProperty);
    return ACode;
}

// The "Unique" mode: 0 when not set; a value that is no mode asks nothing either.
int64_t UniqueMode(const TskObjectTypeProperty& ADefinition, TskObjectType* AObjectType, bool& ASet)
{
    int64_t mode = 0;
    ASet = ADefinition.GetPropInteger(QStringLiteral("Unique"), mode, AObjectType) == 1;
    return ASet && (mode == 1 || mode == 2) ? mode : 0;
}

// A bound setting of the property for the type: true with the bound when it is set.
using TBoundReader = std::function<bool(const QString& AName, double& ABound)>;

TBoundReader FloatBounds(const TskObjectTypeProperty& D, TskObjectType* T)
{
    return [&D, T](const QString& AName, double& ABound) { return D.GetPropFloat(AName, ABound, T) == 1; };
}

TBoundReader IntegerBounds(const TskObjectTypeProperty& D, TskObjectType* T)
{
    return [&D, T](const QString& AName, double& ABound) {
        int64_t bound = 0;
        const bool set = D.GetPropInteger(AName, bound, T) == 1;
        ABound = double(bound);
        return set;
    };
}

// "Max" below AHighest gives 25, "Min" above ALowest 26 (both logged); 1 within the bounds.
int32_t CheckBounds(TskObjectProperty& P, const TBoundReader& ARead, double AHighest, double ALowest)
{
    double bound = 0;
    if (ARead(QStringLiteral("Max"), bound) && bound < AHighest)
        return Logged(ValueAboveMaximum, P);
    if (ARead(QStringLiteral("Min"), bound) && bound > ALowest)
        return Logged(ValueBelowMinimum, P);
    return 1;
}

// ---- kinds ----------------------------------------------------------------------------------

int32_t IsNumberValueValid(TskObjectTypeProperty& D, TskObjectType* T, TskObjectProperty& P)
{
    const TskObjectPropertyValue& value = *P.PropertyValue();
    if (value.IsNoValue())
        return 1;
    const double number = value.ValueNumber();
    if (const int32_t bounds = CheckBounds(P, FloatBounds(D, T), number, number); bounds != 1)
        return bounds;
    bool set = false;
    const int64_t mode = UniqueMode(D, T, set);
    if (!set)
        return 1;
    return IsNumberUnique(D, number, D.Key(), P.Key(), mode);
}

int32_t IsTextValueValid(TskObjectTypeProperty& D, TskObjectType* T, TskObjectProperty& P, int16_t ATranslatedFrom)
{
    TskObjectPropertyValue& value = *P.PropertyValue();
    const TskTextTranslationsOf provider = Provider(GTextTranslations);
    IskTextValueTranslations* texts = provider ? provider(value) : nullptr;
    const int16_t subType = D.PropertyType()->_GetSubType();
    if (value.IsNoValue()) {
        const bool translated = subType == ATranslatedFrom || subType == ATranslatedFrom + 1;
        return translated && texts && texts->TranslationCount() > 0 ? ValueTranslationsWithoutValue : 1;
    }
    // A long text asks nothing more.
    if (ATranslatedFrom != 2 || !texts)
        return 1;
    if (const int32_t bounds =
            CheckBounds(P, FloatBounds(D, T), texts->LongestTranslationLength(), texts->ShortestTranslationLength());
        bounds != 1)
        return bounds;
    bool set = false;
    const int64_t mode = UniqueMode(D, T, set);
    if (!set)
        return 1;
    return IsShortTextUnique(D, texts->SourceText(), texts->SourceLanguage(), D.Key(), P.Key(), mode);
}

int32_t IsDateTimeValueValid(TskObjectTypeProperty& D, TskObjectProperty& P)
{
    const TskObjectPropertyValue& value = *P.PropertyValue();
    const TdbRecordState state = P.RecordState();
    if ((state != drsNew && state != drsChanged) || value.STAT == 0)
        return 1;
    int64_t position = 0;
    const int32_t read = D.GetPropInteger(QStringLiteral("POS"), position, D.ParentObjectType());
    if (read == 53050 || read == 133)
        position = 0;
    else if (read != 1)
        return read;
    if (position != 1)
        return 1;
    const TskObjectPropertyValueDateTime own = DateTimeToObjectPropertyValueDateTime(value.ValueDateTime());
    const TskObjectPropertyValueDateTime object = P.Parent()->DateTimeUTC();
    bool before = false;
    switch (D.PropertyType()->_GetSubType()) {
    case 20: before = own.Time < object.Time; break;
    case 21: before = own.Date < object.Date; break;
    case 22: before = CompareOPVDateTime(own, object) < 0; break;
    default: break;
    }
    return before ? ValueBeforeObjectDateTime : 1;
}

QString ChoiceRefusal(TskObjectTypeProperty& D, int64_t AID, bool AMissing)
{
    const TskObjectType* parent = D.ParentObjectType();
    return (AMissing ? QStringLiteral("Property Value Choice Not Available. Choice Id : ")
                     : QStringLiteral("Property Value Choice Not Enabled. Choice Id : ")) +
           QString::number(AID) + QStringLiteral("Property : ") + D.GetNameText() + QStringLiteral(", Object Type : ") +
           (parent ? const_cast<TskObjectType*>(parent)->GetNameText() : QString());
}

// 1 when the choice exists and is enabled; else 31, logged, with the message when asked.
int32_t CheckChoice(TskObjectTypeProperty& D, TskObjectProperty& P, int64_t AID, bool AWithMessage)
{
    const TskObjectTypePropertyTypeChoice* choice = D.PropertyType()->Choices()->ItemsByID(int32_t(AID));
    if (choice && choice->Enabled())
        return 1;
    if (AWithMessage)
        D.AddMessage(ChoiceRefusal(D, AID, !choice), QStringLiteral("IVC"));
    return Logged(ValueChoiceNotAvailable, P);
}

int32_t IsChoiceValueValid(TskObjectTypeProperty& D, TskObjectProperty& P)
{
    const TskObjectPropertyValue& value = *P.PropertyValue();
    if (value.IsNoValue())
        return 1;
    const TskObjectTypeProperty* own = P.ObjectTypeProperty();
    if (own && (own->CLSS == 0 || own->CLSS == 2))
        return 1;
    return CheckChoice(D, P, value.ValueChoice(), true);
}

int32_t IsMultiChoiceValueValid(TskObjectTypeProperty& D, TskObjectProperty& P)
{
    const TskObjectPropertyValue& value = *P.PropertyValue();
    if (value.IsNoValue())
        return 1;
    const int32_t largest = std::min(D.PropertyType()->Choices()->GetMaxID(), 63);
    for (int32_t id = 0; id <= largest; ++id)
        if (IsBitSet(value.ValueBitRange().Bits0, id))
            if (const int32_t checked = CheckChoice(D, P, id, false); checked != 1)
                return checked;
    return 1;
}

int32_t IsCounterValueValid(TskObjectTypeProperty& D, TskObjectType* T, TskObjectProperty& P)
{
    const TskObjectPropertyValue& value = *P.PropertyValue();
    if (value.IsNoValue())
        return 1;
    int64_t start = 0;
    const int32_t read = D.GetPropInteger(QStringLiteral("CounterStartValue"), start, T);
    if (read == 133)
        return 1;
    if (read != 1)
        return read;
    return value.ValueCounter() < start ? Logged(ValueCounterBelowStart, P) : 1;
}

int32_t IsLinksValueValid(TskObjectTypeProperty& D, TskObjectType* T, TskObjectProperty& P, const TskLinkValueLinksOf& AProvider,
                          int32_t AMissingCode, bool AReverse)
{
    TskObjectPropertyValue& value = *P.PropertyValue();
    if (value.IsNoValue())
        return 1;
    IskLinkValueLinks* links = AProvider ? AProvider(value) : nullptr;
    if (!links)
        return AMissingCode;
    if (AReverse && D.PropertyType()->_GetSubType() == 40 && links->CheckObjectTypes() == ValueLinkOfWrongObjectType) {
        D.AddMessage(QStringLiteral("One or more links have a wrong ObjectType"), QStringLiteral("IVOL2"));
        return ValueLinkOfWrongObjectType;
    }
    const double count = links->ActiveLinkCount();
    if (const int32_t bounds = CheckBounds(P, IntegerBounds(D, T), count, count); bounds != 1)
        return bounds;
    bool set = false;
    const int64_t mode = UniqueMode(D, T, set);
    if (!set)
        return 1;
    int32_t result = 1;
    for (const TskObjectKey& linked : links->NewLinkedObjects())
        if (result == 1)
            result = IsObjectLinkUnique(D, linked, D.Key(), P.Parent()->Key(), mode);
    return result;
}

int32_t IsWindowsFileValueValid(TskObjectTypeProperty& D, TskObjectType* T, TskObjectProperty& P)
{
    const TskObjectPropertyValue& value = *P.PropertyValue();
    const TskObjectPropertyValueWindowsFile* file = value.WindowsFile();
    QString setting;
    if (!value.IsNoValue() && file && D.GetPropString(QStringLiteral("Extension"), setting, T) == 1 &&
        file->RecordState() != drsSync && !FileExtensionAllowed(file->FNAM, AllowedFileExtensions(setting)))
        return Logged(ValueFileExtensionNotAllowed, P);
    // The pictures of organisations are PNG files.
    const TskObjectTypeKey type = T ? T->Key() : UndefinedObjectTypeKey;
    if (D.BB == 0 && D.ID == 38 && type.Typ == 0 && type.Birthbase == 0 && type.Identifier == 3) {
        const QString source = file ? file->GetSourceFileName() : QString();
        const QString name = source.trimmed().isEmpty() ? (file ? file->FNAM : QString()) : source;
        if (!name.endsWith(QStringLiteral(".PNG"), Qt::CaseInsensitive))
            return Logged(ValueFileExtensionNotAllowed, P);
    }
    return 1;
}

// ---- uniqueness -----------------------------------------------------------------------------

// Runs the question (AParameters, then the property and the scope of the mode) and counts the
// colliding rows: 1 without, 28 (logged for the property) with.
int32_t CountCollisions(TskObjectTypeProperty& D, const QString& AProcedure, TdbParameterList AParameters,
                        const TskObjectTypePropertyKey& AOTPKey, int64_t AUniqueMode, const QString& ASite)
{
    const TskObjectKey scope = AUniqueMode == 2 ? D.MeshvaultConnection()->HomeOrganizationKey : TskObjectKey::Create(0, 0);
    AParameters.Integer(QStringLiteral("OTPBB"), AOTPKey.Birthbase)
        .Integer(QStringLiteral("OTPID"), AOTPKey.Identifier)
        .Integer(QStringLiteral("HOBB"), scope.Birthbase)
        .Largeint(QStringLiteral("HOID"), scope.Identifier);
    try {
        const std::unique_ptr<TskMeshvaultADOStoredProc> procedure =
            PreparedProcedure(D.MeshvaultConnection(), AProcedure, AParameters);
        procedure->Open();
        const int32_t rows = procedure->Dataset().recordCount();
        procedure->Close();
        if (rows == 0)
            return 1;
        TskMeshvaultErrorLog::LogErrorDetails(ValueNotUnique, D);
        return ValueNotUnique;
    } catch (const std::exception& E) {
        return D.HandleException(E, ASite);
    }
}

}  // namespace

void SetTextValueTranslationsProvider(TskTextTranslationsOf AProvider)
{
    std::lock_guard<std::mutex> lock(GProvidersLock);
    GTextTranslations = std::move(AProvider);
}

void SetLinkValueLinksProvider(TskLinkValueLinksOf AProvider)
{
    std::lock_guard<std::mutex> lock(GProvidersLock);
    GLinks = std::move(AProvider);
}

void SetReverseLinkValueLinksProvider(TskLinkValueLinksOf AProvider)
{
    std::lock_guard<std::mutex> lock(GProvidersLock);
    GReverseLinks = std::move(AProvider);
}

QStringList AllowedFileExtensions(const QString& ASetting)
{
    QStringList allowed;
    for (QString item : ASetting.split(QRegularExpression(QStringLiteral("[\\s;,]+")), Qt::SkipEmptyParts)) {
        while (item.startsWith(u'.'))
            item.remove(0, 1);
        if (!item.isEmpty())
            allowed << item;
    }
    return allowed;
}

bool FileExtensionAllowed(const QString& AFileName, const QStringList& AAllowed)
{
    const qsizetype dot = AFileName.lastIndexOf(u'.');
    if (dot < 0 || dot == AFileName.size() - 1)
        return false;
    return AAllowed.contains(AFileName.mid(dot + 1), Qt::CaseInsensitive);
}

int32_t IsValueValid(TskObjectTypeProperty& ADefinition, TskObjectType* AObjectType, TskObjectProperty* AObjectProperty)
{
    const uint8_t kind = ObjectPropertyKind(&ADefinition);
    static const std::map<uint8_t, TMissingProperty> missing = {
        {PropertyKindText, {53060, u"IVST"}},        {PropertyKindNumber, {53056, u"IVN"}},
        {PropertyKindChoice, {53052, u"IVC"}},       {PropertyKindObjectLink, {53057, u"IVOL1"}},
        {PropertyKindFile, {53058, u"IVPF"}},        {PropertyKindMultiChoice, {53055, u"IVMC"}},
        {PropertyKindReverseLink, {53059, u"IVOL1"}}, {PropertyKindLongText, {53054, nullptr}},
        {PropertyKindCounter, {53053, u"IVC"}}};
    if (kind > PropertyKindCounter) {
        ADefinition.AddMessage(QStringLiteral("Property Type unknown"), QStringLiteral("IVV"));
        return ValuePropertyTypeUnknown;
    }
    if (kind == PropertyKindObjectTypeLink || kind == PropertyKindObjectTypePropertyLink ||
        kind == PropertyKindChoiceAlternative)
        return 1;
    if (!AObjectProperty) {
        const auto found = missing.find(kind);
        if (found == missing.end())
            return 1;
        if (found->second.Site)
            ADefinition.AddMessage(QStringLiteral("ObjectProperty cannot be nil!"), QString::fromUtf16(found->second.Site));
        return found->second.Code;
    }
    TskObjectProperty& P = *AObjectProperty;
    switch (kind) {
    case PropertyKindText: return IsTextValueValid(ADefinition, AObjectType, P, 2);
    case PropertyKindLongText: return IsTextValueValid(ADefinition, AObjectType, P, 12);
    case PropertyKindNumber: return IsNumberValueValid(ADefinition, AObjectType, P);
    case PropertyKindDateTime: return IsDateTimeValueValid(ADefinition, P);
    case PropertyKindChoice: return IsChoiceValueValid(ADefinition, P);
    case PropertyKindMultiChoice: return IsMultiChoiceValueValid(ADefinition, P);
    case PropertyKindCounter: return IsCounterValueValid(ADefinition, AObjectType, P);
    case PropertyKindFile: return IsWindowsFileValueValid(ADefinition, AObjectType, P);
    case PropertyKindObjectLink:
        return IsLinksValueValid(ADefinition, AObjectType, P, Provider(GLinks), 53057, false);
    case PropertyKindReverseLink:
        return IsLinksValueValid(ADefinition, AObjectType, P, Provider(GReverseLinks), 53059, true);
    default: return 1;
    }
}

int32_t IsNumberUnique(TskObjectTypeProperty& ADefinition, double AValue, const TskObjectTypePropertyKey& AOTPKey,
                       const TskObjectPropertyKey& AOPKey, int64_t AUniqueMode)
{
    if (AUniqueMode == 0)
        return 1;
    TdbParameterList p;
    p.Float(QStringLiteral("VFLT"), AValue)
        .Integer(QStringLiteral("OPBB"), AOPKey.Birthbase)
        .Largeint(QStringLiteral("OPID"), AOPKey.Identifier);
    return CountCollisions(ADefinition, QStringLiteral("dbo.SKOTPT_INU"), p, AOTPKey, AUniqueMode, QStringLiteral("INU"));
}

int32_t IsObjectLinkUnique(TskObjectTypeProperty& ADefinition, const TskObjectKey& ALinkedObject,
                           const TskObjectTypePropertyKey& AOTPKey, const TskObjectKey& AObjectKey, int64_t AUniqueMode)
{
    if (AUniqueMode == 0 || ALinkedObject.IsUndefinedKey())
        return 1;
    TdbParameterList p;
    p.Integer(QStringLiteral("OBB"), ALinkedObject.Birthbase)
        .Largeint(QStringLiteral("OID"), ALinkedObject.Identifier)
        .Integer(QStringLiteral("OPOBB"), AObjectKey.Birthbase)
        .Largeint(QStringLiteral("OPOID"), AObjectKey.Identifier);
    return CountCollisions(ADefinition, QStringLiteral("dbo.SKOTPT_IOLU"), p, AOTPKey, AUniqueMode, QStringLiteral("ILOU"));
}

int32_t IsShortTextUnique(TskObjectTypeProperty& ADefinition, const QString& AText, int32_t ALanguage,
                          const TskObjectTypePropertyKey& AOTPKey, const TskObjectPropertyKey& AOPKey, int64_t AUniqueMode)
{
    if (AUniqueMode == 0 || AText.isEmpty())
        return 1;
    TdbParameterList p;
    p.WideString(QStringLiteral("TXT"), AText, 450)
        .Integer(QStringLiteral("LANG"), ALanguage)
        .Integer(QStringLiteral("OPBB"), AOPKey.Birthbase)
        .Largeint(QStringLiteral("OPID"), AOPKey.Identifier);
    return CountCollisions(ADefinition, QStringLiteral("dbo.SKOTPT_ISTU"), p, AOTPKey, AUniqueMode, QStringLiteral("ISTU"));
}
