#include "MSK_WindowsFileValueSource.h"

#include "MSK_Object.h"
#include "MSK_ObjectProperty.h"
#include "MSK_ObjectPropertyValueWindowsFile.h"
#include "MSK_PropertyValue.h"

TskWindowsFileValueSource::TskWindowsFileValueSource(TskMeshvaultConnection* AMeshvaultConnection)
    : TKernObject(AMeshvaultConnection)
{
}

TskWindowsFileValueSource::~TskWindowsFileValueSource() = default;

TskObject* TskWindowsFileValueSource::SourceObject() const
{
    if (!FSource || !FSource->ParentObjectPropertyValue())
        return nullptr;
    TskObjectProperty* property = FSource->ParentObjectPropertyValue()->ParentObjectProperty();
    return property ? property->Parent() : nullptr;
}

void TskWindowsFileValueSource::SetSource(TskObjectPropertyValueWindowsFile* ASource)
{
    if (ASource == FSource)
        return;
    FSource = ASource;
    FParentCopy.reset();
    if (TskObject* object = SourceObject()) {
        FParentCopy = std::make_unique<TskObject>(FMeshvaultConnection, object->ObjectType());
        FParentCopy->Assign(*object);
    }
}

void TskWindowsFileValueSource::Clear()
{
    FSource = nullptr;
    FFileName.clear();
    FParentCopy.reset();
}

void TskWindowsFileValueSource::Assign(const TskWindowsFileValueSource* AOther)
{
    if (!AOther)
        return;
    FSource = AOther->FSource;
    FFileName = AOther->FFileName;
}

int32_t TskWindowsFileValueSource::MoveBinaryFileTo(TskObjectPropertyValueWindowsFile* ATarget)
{
    if (!FSource || !ATarget)
        return 1;
    const int32_t result = FSource->MoveBinaryFileTo(ATarget);
    if (result == 1)
        if (TskObject* object = SourceObject())
            object->SetRecordDelete();
    return result;
}

void TskWindowsFileValueSource::ResetSource()
{
    if (FParentCopy && FSource)
        if (TskObject* object = SourceObject())
            object->Assign(*FParentCopy);
}
