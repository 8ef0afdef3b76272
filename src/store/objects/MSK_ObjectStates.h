#pragma once
// Per-object overrides of a property's states: mandatory, visibility and lock. Rules
// (generated values) and commands set them; an entry never set answers its kind's default. A
// command marks its state as overridden; whether a rule may change such a state, or take a
// state back, is the property's generator target action's to say (its OVRD and PRSST).
#include "MSK_GlobalRoutines.h"
#include "MSK_ObjectRecords.h"

class TskObjectProperty;

inline constexpr TskObjectPropertyStateTypeId ObjectPropertyStateMandatory = 0;
inline constexpr TskObjectPropertyStateTypeId ObjectPropertyStateVisibility = 1;
inline constexpr TskObjectPropertyStateTypeId ObjectPropertyStateArchive = 2;
inline constexpr TskObjectPropertyStateTypeId ObjectPropertyStateLock = 3;

// Codes of the state editors.
inline constexpr int32_t ObjectPropertyStateNoProperty = 94;
inline constexpr int32_t ObjectPropertyStateNoTargetAction = 53362;
inline constexpr int32_t ObjectPropertyStateNoEntry = 53600;
inline constexpr int32_t ObjectPropertyStateUndefined = 53601;
inline constexpr int32_t ObjectPropertyStateOverridden = 53602;
inline constexpr int32_t ObjectPropertyStatePersistent = 53603;
inline constexpr int32_t ObjectPropertyStateNotOverridable = 53604;
inline constexpr int32_t ObjectPropertyStateRuleCannotClear = 53605;

class TskObjectPropertyStateType : public TdbObjectPropertyBaseState {
public:
    TskObjectPropertyStateType(TskMeshvaultConnection* AMeshvaultConnection, TskObjectProperty* AParentObjectProperty);

    void SetRecordChanged(bool Forced = false) override;
    void WriteSucceeded() override;
    void WriteFailed() override;

    virtual TskObjectPropertyStateTypeId GetType() const = 0;
    // The effective state of a stored value: the kind's default for 255.
    virtual int8_t ResolveState(int8_t AState) const = 0;
    static int8_t ResolveOverriden(int8_t AOverriden) { return AOverriden == -1 ? 0 : AOverriden; }
    virtual int32_t ReadFromDataset(const kvp::db::Dataset& ADataSet);
    int32_t Write(const TskObjectPropertyValueDateTime& ADateTime, TskMeshvaultScript* AScript);

    int8_t GetState() const { return ResolveState(STAT); }
    int8_t GetOverriden() const { return ResolveOverriden(OVRDN); }
    void SetState(int8_t AState);
    void ForceSetState(int8_t AState);
    void ForceSetOverriden(int8_t AOverriden);
    // Whether the effective values differ from those last read or written.
    bool NeedToWrite() const;
    void ReadSucceeded();

protected:
    // The state columns of the data-set row and the procedure that writes the entry.
    virtual QString StateColumn() const = 0;
    virtual QString WriteProcedure() const = 0;
    virtual bool WritesOverride() const { return false; }

    TskObjectProperty* FParentObjectProperty = nullptr;
};

class TskObjectPropertyMandatoryState : public TskObjectPropertyStateType {
public:
    using TskObjectPropertyStateType::TskObjectPropertyStateType;
    TskObjectPropertyStateTypeId GetType() const override { return ObjectPropertyStateMandatory; }
    int8_t ResolveState(int8_t AState) const override { return AState == -1 ? 0 : AState; }

protected:
    QString StateColumn() const override { return QStringLiteral("OPSM_STAT"); }
    QString WriteProcedure() const override { return QStringLiteral("dbo.OPSM_WN"); }
};

class TskObjectPropertyVisibilityState : public TskObjectPropertyStateType {
public:
    using TskObjectPropertyStateType::TskObjectPropertyStateType;
    TskObjectPropertyStateTypeId GetType() const override { return ObjectPropertyStateVisibility; }
    int8_t ResolveState(int8_t AState) const override { return AState == -1 ? 1 : AState; }

protected:
    QString StateColumn() const override { return QStringLiteral("OPSA_STAT"); }
    QString WriteProcedure() const override { return QStringLiteral("dbo.OPSA_WN"); }
};

class TskObjectPropertyLockState : public TskObjectPropertyStateType {
public:
    using TskObjectPropertyStateType::TskObjectPropertyStateType;
    TskObjectPropertyStateTypeId GetType() const override { return ObjectPropertyStateLock; }
    int8_t ResolveState(int8_t AState) const override { return AState == -1 ? 0 : AState; }
    int32_t ReadFromDataset(const kvp::db::Dataset& ADataSet) override;
    // Unlocked as read, or the lock being lifted in this edit.
    bool IsOpenToMutatePropertyValue() const;

protected:
    QString StateColumn() const override { return QStringLiteral("OPSL_STAT"); }
    QString WriteProcedure() const override { return QStringLiteral("dbo.OPSL_WN"); }
    bool WritesOverride() const override { return true; }
};

class TskObjectPropertyStates : public TdbBaseList {
public:
    using TdbBaseList::TdbBaseList;
    QString GetMessageClassCode() const override { return QStringLiteral("SK_OPSL"); }

    TskObjectPropertyStateType* ItemsByIndex(int32_t AIndex) const
    {
        return static_cast<TskObjectPropertyStateType*>(Items(AIndex));
    }
    TskObjectPropertyStateType* ItemsByType(TskObjectPropertyStateTypeId AType) const;
    int32_t ReadFromDataset(const kvp::db::Dataset& ADataSet);
    void ReadSucceeded();
    bool NeedToWrite() const;
    int32_t Write(const TskObjectPropertyValueDateTime& ADateTime, TskMeshvaultScript* AScript);
    void WriteSucceeded() override;
    void Assign(const TskObjectPropertyStates& Source);
    void Copy(const TskObjectPropertyStates& Source);
};

// Applies a new state of one kind to a property.
class TskOPSEditor {
public:
    explicit TskOPSEditor(TskObjectPropertyStateTypeId AStateType) : FStateType(AStateType) {}
    virtual ~TskOPSEditor() = default;
    virtual int32_t Edit(TskObjectProperty* AObjectProperty, int8_t AState) = 0;
    virtual int32_t ClearOverride(TskObjectProperty* AObjectProperty) = 0;

protected:
    TskObjectPropertyStateTypeId FStateType;
};

// A rule's result: never over a command's override where the action allows overriding, never
// taking a persistent action's state back.
class TskRuleOPSEditor : public TskOPSEditor {
public:
    using TskOPSEditor::TskOPSEditor;
    int32_t Edit(TskObjectProperty* AObjectProperty, int8_t AState) override;
    int32_t ClearOverride(TskObjectProperty*) override { return ObjectPropertyStateRuleCannotClear; }
};

// A command: sets the state and, where an action governs it, marks it overridden.
class TskCommandOPSEditor : public TskOPSEditor {
public:
    using TskOPSEditor::TskOPSEditor;
    int32_t Edit(TskObjectProperty* AObjectProperty, int8_t AState) override;
    int32_t ClearOverride(TskObjectProperty* AObjectProperty) override;
};
