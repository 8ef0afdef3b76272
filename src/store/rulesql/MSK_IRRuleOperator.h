#pragma once
// The rule operators write the body of one rule function: a SELECT over the store's indexed
// views that keeps the keys of @LeftKeys whose objects satisfy the rule. The base operator
// compares the value at the end of the rule's property path with a constant or a scalar
// parameter, or relates the left keys to the right keys (another reference's keys, or a
// key-table parameter) through the two references' paths.
//
// The all-objects operator writes the same for a function that may lack the key tables: a
// reference starting at the objects under test has none, and its side starts from the first
// indexed view of its path instead. Whether a key table exists is asked of the function.

#include "MSK_BaseClasses.h"
#include "MSK_IRRuleModel.h"
#include "MSK_IRRuleSqlFragments.h"
#include "MSK_IRSIInlineFunction.h"

#include <memory>

class TskIRRuleHasOperator;

class TskIRRuleOperator : public TKernObject {
public:
    explicit TskIRRuleOperator(TskMeshvaultConnection* AMeshvaultConnection);

    // Appends the body to AFunction's lines; 1 on success.
    int32_t BuildRule(IskIRRuleGroupRule* ARule, const TskObjectTypeKey& AResultObjectTypeKey, TskIRSIInlineFunction& AFunction);

    virtual int32_t BuildValueSQL(IskIRRuleInformationReference* AProperty, uint8_t AOperator, const QString& AValue,
                                  int32_t ALanguage, TskIRSIInlineFunction& AFunction);
    virtual int32_t BuildKeysSQL(TskIRSIInlineFunction& AFunction);
    virtual int32_t BuildPropertyPathSQL(IskIRRulePath& ALeft, TskIRSIInlineFunction& AFunction);
    virtual int32_t BuildValuePathSQL(IskIRRulePath& ARight, TskIRSIInlineFunction& AFunction);
    virtual int32_t BuildPropertyAndValuePathSQL(IskIRRulePath* ALeft, IskIRRulePath* ARight, uint8_t AOperator,
                                                 int32_t ALanguage, bool ASameStart, TskIRSIInlineFunction& AFunction);
    // The operator of rules asking whether a value exists (18).
    virtual std::unique_ptr<TskIRRuleHasOperator> GetHasOperatorClass();
    virtual int32_t BuildPropertyPathParameterSQL(IskIRRulePath& ALeft, const QString& AParameter,
                                                  TskIRSIInlineFunction& AFunction);
    virtual int32_t BuildParameterSQL(const QString& AParameter, TskIRSIInlineFunction& AFunction);

    // Picks the form by the rule's value reference or key-table parameter (empty: none).
    int32_t BuildReferenceSQL(IskIRRuleInformationReference* AProperty, uint8_t AOperator,
                              IskIRRuleInformationReference* AValue, int32_t ALanguage, const QString& AParameter,
                              TskIRSIInlineFunction& AFunction);

protected:
    int32_t BuildRuleSQL(TskIRSIInlineFunction& AFunction);
    // The rule's constant as the value text of its result type.
    QString ConstantValueText(uint8_t AResultType) const;
    TskObjectKey Home() const;

    // --- the forms with and without key tables (the all-objects operator passes false for a
    // key table its function lacks)
    int32_t WriteValueSQL(IskIRRuleInformationReference* AProperty, uint8_t AOperator, const QString& AValue,
                          int32_t ALanguage, bool ALeftKeys, QStringList& ALines);
    // The comparison inside the parentheses, with language, end-object and empty-value lines.
    static void WriteValueCondition(const IskIRRulePathStep& ALast, const TskIRRuleValueColumn& AColumn, uint8_t AOperator,
                                    const QString& AValue, int32_t ALanguage, QStringList& ALines);
    void WriteKeyTableSQL(const QString& ARightTable, QStringList& ALines);
    void WritePropertyPathSQL(IskIRRulePath& ALeft, const QString& ARightTable, bool ALeftKeys, QStringList& ALines);
    void WriteValuePathSQL(IskIRRulePath& ARight, bool ALeftKeys, bool ARightKeys, QStringList& ALines);
    int32_t WritePropertyAndValuePathSQL(IskIRRulePath& ALeft, IskIRRulePath& ARight, uint8_t AOperator, int32_t ALanguage,
                                         bool ASameStart, bool ALeftKeys, bool ARightKeys, QStringList& ALines);

    // The left walk: the first step from "KL" (or as the first source), "INNER JOIN " per step.
    void WriteLeftWalk(IskIRRulePath& APath, const QString& APrefix, const QString& AKeys, QStringList& ALines);
    // The value path from its last step back to its first; AFirstJoin joins the last step.
    void WriteBackwardWalk(IskIRRulePath& APath, const QStringList& AFirstJoin, bool AFirstAsSource, bool ARightKeys,
                           QStringList& ALines);
    // The step filters with "AND" lines between them.
    static void WriteStepFilters(IskIRRulePath& APath, const QString& APrefix, QStringList& ALines);
    // The join of the value path's last step to the left path's last step by value.
    QStringList ValueJoinLines(const IskIRRulePathStep& ARightLast, const QString& ARightAlias,
                               const TskIRRuleValueColumn& ALeft, const TskIRRuleValueColumn& ARight, uint8_t AOperator,
                               int32_t ALanguage, uint8_t ALeftKind);

    IskIRRuleGroupRule* FRule = nullptr;
    TskObjectTypeKey FResultObjectTypeKey;
};

// The body of a rule that names no existing key: no row.
QString NoRowsSelect();

class TskIRRuleOperatorALL : public TskIRRuleOperator {
public:
    using TskIRRuleOperator::TskIRRuleOperator;

    int32_t BuildValueSQL(IskIRRuleInformationReference* AProperty, uint8_t AOperator, const QString& AValue, int32_t ALanguage,
                          TskIRSIInlineFunction& AFunction) override;
    // Key to key and key to parameter cannot be built without the objects' keys: 39501.
    int32_t BuildKeysSQL(TskIRSIInlineFunction& AFunction) override;
    int32_t BuildPropertyPathSQL(IskIRRulePath& ALeft, TskIRSIInlineFunction& AFunction) override;
    int32_t BuildValuePathSQL(IskIRRulePath& ARight, TskIRSIInlineFunction& AFunction) override;
    int32_t BuildPropertyAndValuePathSQL(IskIRRulePath* ALeft, IskIRRulePath* ARight, uint8_t AOperator, int32_t ALanguage,
                                         bool ASameStart, TskIRSIInlineFunction& AFunction) override;
    std::unique_ptr<TskIRRuleHasOperator> GetHasOperatorClass() override;
    int32_t BuildPropertyPathParameterSQL(IskIRRulePath& ALeft, const QString& AParameter,
                                          TskIRSIInlineFunction& AFunction) override;
    int32_t BuildParameterSQL(const QString& AParameter, TskIRSIInlineFunction& AFunction) override;
};

inline const QString LeftKeysParameter = QStringLiteral("@LeftKeys");
inline const QString RightKeysParameter = QStringLiteral("@RightKeys");
