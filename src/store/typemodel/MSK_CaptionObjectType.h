#pragma once
// An object type as the caption generator sees it: its properties, its caption property, the
// order of its properties and the links that own objects of it. The type's own interface
// already names its property list GetProperties, so this view stands beside the type.

#include "MSK_CaptionModel.h"

class TskObjectType;

class TskCaptionObjectType : public IskCaptionObjectType {
public:
    explicit TskCaptionObjectType(TskObjectType& AObjectType) : FObjectType(AObjectType) {}

    TskObjectType& ObjectType() const { return FObjectType; }
    // The type behind a caption type given by the generator; nullptr for another kind.
    static TskObjectType* TypeOf(IskCaptionObjectType* AObjectType);

    std::vector<IskCaptionObjectTypeProperty*> GetProperties() override;
    IskCaptionObjectTypeProperty* GetCaptionProperty() override;
    bool IsCaptionProperiesChanged() const override;
    bool UseOnlyLinkBasedGenerators() const override;
    // The live link and reverse-link properties of live custom types that own objects of this
    // type ("Owner" set) and point to it.
    void GetOwnerLinks(TskObjectTypeObjectTypePropertyGuids& AOwnerLinks) override;
    // The type's sets; they hold no items yet, so AddItem gives nothing.
    IskGeneratedValueSetList& GeneratedValueSetList() override;
    // By the properties' orders in this type (positions), those marked delete last.
    int CompareOTPOrder(const IskCaptionObjectTypeProperty* A, const IskCaptionObjectTypeProperty* B) const override;

private:
    TskObjectType& FObjectType;
};
