#include "MLK_ObjectWriteProgressTracker.h"

#include <algorithm>

void TlkMeshvaultObjectWriteProgressTracker::StepCompleted()
{
    ++FCurrentStep;
    FCurrentItem = 0;
    FTotalItems = 0;
    Raise();
}

void TlkMeshvaultObjectWriteProgressTracker::ItemProcessed()
{
    ++FCurrentItem;
    Raise();
}

void TlkMeshvaultObjectWriteProgressTracker::StartStep(int32_t ATotalItems)
{
    FTotalItems = ATotalItems;
    FCurrentItem = 0;
}

int32_t TlkMeshvaultObjectWriteProgressTracker::GetProgress() const
{
    if (FTotalSteps == 0)
        return 0;
    const int32_t items = FTotalItems == 0 ? 0 : FCurrentItem * 100 / FTotalItems;
    return std::clamp(FCurrentStep * 100 / FTotalSteps + items / FTotalSteps, 0, 100);
}

void TlkMeshvaultObjectWriteProgressTracker::RewindTo(int32_t AStep)
{
    FCurrentStep = std::min(FCurrentStep, AStep);
    FCurrentItem = 0;
    FTotalItems = 0;
}

void TlkMeshvaultObjectWriteProgressTracker::Raise() const
{
    if (FOnStepComplete)
        FOnStepComplete();
}
