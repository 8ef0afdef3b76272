#pragma once
// Builds the generated value of an object type's caption property: a formula that joins, with
// blanks, the values of the properties the type marks as part of its caption. It changes only
// the in-memory definitions (target action, generated-value set, generated values, their
// filters and information references); the caller writes them with the definitions.

#include "MSK_BaseClasses.h"
#include "MSK_CaptionModel.h"

#include "FormatSettings.h"

class TskCaptionGenerator : public TKernObject {
public:
    // AObjectTypeList (not owned) is where the targets of link properties are looked up.
    TskCaptionGenerator(TskMeshvaultConnection* AMeshvaultConnection, IskCaptionObjectTypeList* AObjectTypeList);

    // 1 when the type's caption properties are unchanged since loading; otherwise
    // GenerateCaption.
    int32_t Execute(IskCaptionObjectType* AObjectType);
    // 1; 47001 when the type has no caption property; otherwise the first failing code.
    int32_t GenerateCaption(IskCaptionObjectType* AObjectType);

    // The number format the formula is written in: the user's locale unless set.
    void SetFormatSettings(const kvp::FormatSettings& AFormatSettings) { FFormatSettings = AFormatSettings; }
    // The formula's list separator: the locale's, unless it equals the decimal separator
    // (then ";" after a decimal ",", "," otherwise).
    static QChar CaptionListSeparator(const kvp::FormatSettings& AFormatSettings);

    IskCaptionObjectTypeList* FObjectTypeList;

private:
    // The caption value of owner link AOwnerLink: found in, or added to, the value set of the
    // caption property's value action.
    IskGeneratedValue* CaptionValue(IskGeneratorTargetActionList& AActions,
                                    const TskObjectTypeObjectTypePropertyGuid& AOwnerLink);
    // One item per caption part of AObjectType in ASet; 1.
    int32_t FillCaptionParts(IskCaptionObjectType* AObjectType, IskInformationReferenceSet& ASet);
    // Writes the formula joining the parts of AValue's first information-reference set.
    int32_t WriteCaptionFormula(IskGeneratedValue& AValue);
    // The link target of a link property type, or nullptr.
    IskCaptionObjectType* LinkedObjectType(IskCaptionPropertyType& APropertyType);

    kvp::FormatSettings FFormatSettings;
};
