#pragma once
// The progress of one write: a fixed number of steps, each with the items it visits. Every
// step calls StartStep once (its item count, 1 for a single-shot step), ItemProcessed after
// each item and StepCompleted at its end; each of the two raises FOnStepComplete.
//
// A retried batch runs its steps again; the retry handler rewinds the tracker to where the
// first try began, so the percentage stays between 0 and 100 and never runs backwards past
// what the earlier steps completed.
#include <cstdint>
#include <functional>

class TlkMeshvaultObjectWriteProgressTracker {
public:
    explicit TlkMeshvaultObjectWriteProgressTracker(int32_t ATotalSteps) : FTotalSteps(ATotalSteps) {}
    virtual ~TlkMeshvaultObjectWriteProgressTracker() = default;

    virtual void StepCompleted();
    virtual void ItemProcessed();
    virtual void StartStep(int32_t ATotalItems);
    // 0 to 100.
    virtual int32_t GetProgress() const;

    int32_t CurrentStep() const { return FCurrentStep; }
    void RewindTo(int32_t AStep);

    std::function<void()> FOnStepComplete;

protected:
    void Raise() const;

    int32_t FTotalSteps = 0;
    int32_t FCurrentStep = 0;
    int32_t FCurrentItem = 0;
    int32_t FTotalItems = 0;
};

// Reports nothing (a rollback write).
class TlkNoProgressTracker : public TlkMeshvaultObjectWriteProgressTracker {
public:
    TlkNoProgressTracker() : TlkMeshvaultObjectWriteProgressTracker(0) {}
    void StepCompleted() override {}
    void ItemProcessed() override {}
    void StartStep(int32_t) override {}
    int32_t GetProgress() const override { return 0; }
};
