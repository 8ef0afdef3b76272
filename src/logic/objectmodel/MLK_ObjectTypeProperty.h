#pragma once
// A property of an object type as the logic layer sees it: the store property with, for one
// object, its visible, mandatory and lock answers and its rule groups; the checks that guard a
// value; and the store questions the user interface asks about it (linked objects, search
// lists, value selections, the security roles that use it). It adds no fields of its own.

#include "MSK_MeshvaultDatasets.h"
#include "MSK_ObjectLinkValueOf.h"
#include "MSK_ObjectTypeProperty.h"

#include <QList>

#include <functional>

class TlkMeshvault;
class TlkMeshvaultObject;
class TskObjectProperty;

// Codes of the property.
inline constexpr int32_t PropertyValueMandatoryMissing = 27;
inline constexpr int32_t PropertyValueEditDenied = 1015;
// Rule-group classes beyond visibility (0) and mandatory (1).
inline constexpr int8_t RuleGroupClassValueSelection = 7;
inline constexpr int8_t RuleGroupClassNone = int8_t(255);

class TlkObjectTypeProperty : public TskObjectTypeProperty {
public:
    using TskObjectTypeProperty::TskObjectTypeProperty;

    // --- per object: 53267 without session or object
    int32_t GetIsVisible(TlkMeshvault* AMeshvault, TlkMeshvaultObject* AObject, bool& AFlag);
    int32_t GetIsMandatory(TlkMeshvault* AMeshvault, TlkMeshvaultObject* AObject, bool& AFlag);
    int32_t GetIsLocked(TlkMeshvault* AMeshvault, TlkMeshvaultObject* AObject, bool& AFlag);
    // The root rule group of the class (any class but 255) for the object.
    int32_t GetRulesResult(TlkMeshvault* AMeshvault, TlkMeshvaultObject* AObject, int8_t AClass, bool& AFlag);

    // --- guarding a value of the property's object (AObjectProperty's parent)
    // 1 when the value may be written as it is, 1015 when the user may not change it, or the
    // failure of the value's validation.
    int32_t CanWriteValue(TlkMeshvault* AMeshvault, TskObjectType* AObjectType, TskObjectProperty* AObjectProperty);
    // 1, or 27 for a visible mandatory property without value (with messages: a message and
    // an entry in the store error log), or the failing check's code.
    int32_t ValidateValue(TlkMeshvault* AMeshvault, TskObjectType* AObjectType, TskObjectProperty* AObjectProperty,
                          bool AWithMessages);

    // --- definition changes
    // Whether the property may take ANewState in its parent type: never without AList or for
    // classes other than 1, 3, 4 and 5; always when it is not active there or becomes active;
    // else the live properties whose rules use it are added to AList and block the change.
    bool CanChangeState(uint8_t ANewState, QList<TskObjectTypeProperty*>* AList);
    // Another live property's rules use it, or (for a link) a live reverse link shows it; else
    // the store's answer whether values of it exist.
    int32_t IsInUse(bool& AInUse);

    // --- value selection
    bool ValueSelectionRulesExist() const { return GetValueSelectionRuleGroup() != nullptr; }
    // The first group of class 7 in list order, root or not; nullptr without.
    TskObjectTypePropertyRuleGroup* GetValueSelectionRuleGroup() const;
    // The objects the property may link to, through the query handler into ADataSet.
    int32_t GetValueSelectionDataSet(TlkMeshvault* AMeshvault, TlkMeshvaultObject* AObject,
                                     TskMeshvaultADODataset* ADataSet, const QString& AColumnMetadata,
                                     const TskObjectPropertyValueDateTime& ADateTime, uint8_t AExecuteMode,
                                     TskObjectTypePropertyRuleGroup* ARuleGroup);
    int32_t GetValueSelectionKeysDataSet(TlkMeshvault* AMeshvault, TlkMeshvaultObject* AObject,
                                         TskMeshvaultADODataset* ADataSet, bool AFlag);
    // The rule group's SQL, which a filter takes as its identifiers SQL.
    int32_t GetValueSelectionRulesSQL(TlkMeshvault* AMeshvault, TskObjectTypePropertyRuleGroup* ARuleGroup,
                                      TlkMeshvaultObject* AObject, const TskObjectPropertyValueDateTime& ADateTime,
                                      QString& AIDsSQL);

    // --- store questions
    // The linked objects of the object under this property (dbo.LKMV_GCLO), keyed by the
    // linked object's key text; 12 logged out.
    int32_t GetLinkedObjectsInfo(TlkMeshvault* AMeshvault, const TskObjectKey& AObjectKey, TskObjectLinkInfos& AInfos);
    // The objects a value of the property may link to whose texts begin with ASearchText
    // (dbo.LKMV_GSOL). Without a data set nothing is opened ("No DataSet supplied").
    int32_t GetSearchObjectList(TlkMeshvault* AMeshvault, const QString& ASearchText, uint8_t AExecuteMode,
                                TskObjectProperty* AValue, int32_t ATopCount, const TskObjectKey& AAppKey,
                                TskMeshvaultADOStoredProc* ADataSet);
    // The security roles that use the property (dbo.LKMV_GOTPUR) and a role's paths to it
    // (dbo.LKMV_GOTPPIR).
    int32_t GetSecurityRoles(TlkMeshvault* AMeshvault, uint8_t AExecuteMode, TskMeshvaultADOStoredProc& ADataSet);
    int32_t GetSecurityRolePaths(TlkMeshvault* AMeshvault, const TskObjectKey& ARoleKey, uint8_t AExecuteMode,
                                 TskMeshvaultADOStoredProc& ADataSet);
    // The search term the store matches at the beginning of words: double quotes removed, the
    // rest as "text*" (empty stays empty).
    static QString PrepareSearchText(const QString& AText);
    // The property of that key in the session's model, found through its type; nullptr else.
    static TlkObjectTypeProperty* GetObjectTypeProperty(TlkMeshvault* AMeshvault, const TskObjectTypePropertyKey& AOTPKey);

    // --- system properties: the name text of the key, read from the store, and a copy of the
    // session's property type of that purpose. 1, or the failure with its message (53046 for
    // a name text the store does not hold, 53202 without the session's property type).
    int32_t SetAsEvent(TlkMeshvault* AMeshvault);
    int32_t SetAsObjectIsInCreationState(TlkMeshvault* AMeshvault);
    int32_t SetAsLogin(TlkMeshvault* AMeshvault);
    // The caption: a text property of the system whose value the caption generator fills.
    int32_t SetAsCaption(TlkMeshvault* AMeshvault);

private:
    // Every other property of an active type that is active in its own type and alive, in list
    // order, until AStep gives true; true then.
    bool AnyOtherLiveProperty(const std::function<bool(TskObjectTypeProperty&)>& AStep);
    // The name text of the key read from the store: 53046 when the store does not hold it.
    int32_t ReadSystemName(const TskTextKey& ANameKey);
    int32_t SetAsSystemProperty(TlkMeshvault* AMeshvault, const TskTextKey& ANameKey,
                                const TskObjectTypePropertyTypeKey& APropertyTypeKey, const QString& AFailure,
                                const QString& ASite);
    // Sets up a stored-procedure data set on the calling thread's connection.
    void PrepareProcedure(TskMeshvaultADOStoredProc& ADataSet, const QString& AName, uint8_t AExecuteMode) const;
};
