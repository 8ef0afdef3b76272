#pragma once
// The fragments every rule operator writes its function body from: the active path of a
// reference, the indexed view and the join and filter lines of each path step, the objects
// view at a link's end, the value column of a property kind and the operator table.
//
// A step runs forward from the object holding the property (OP_OID, OP_OBB) to the linked
// object (OPVOL_OID, OPVOL_OBB), or in reverse the other way.

#include "MSK_IRRuleModel.h"

#include <QString>
#include <QStringList>
#include <cstdint>

// The first expanded path, in list order, that is neither marked for deletion nor deleted and
// has at least one live step; nullptr without one. 1, or the expansion's code.
int32_t GetActivePath(IskIRRuleInformationReference* AReference, IskIRRulePath*& APath);

bool IsReverseStep(const IskIRRulePathStep& AStep);
QString StepStartID(const IskIRRulePathStep& AStep);
QString StepStartBB(const IskIRRulePathStep& AStep);
QString StepEndID(const IskIRRulePathStep& AStep);
QString StepEndBB(const IskIRRulePathStep& AStep);
// The alias prefix ("T", "TL", "TR") with the step index.
QString StepAlias(const QString& APrefix, int32_t AIndex);

// The step's view line: view + " " + alias + " WITH (NOEXPAND) ".
QString StepViewLine(const IskIRRulePathStep& AStep, const QString& AAlias, const TskObjectKey& AHome);
// The first step joined to the key table (or objects view columns) AKeys by its start columns.
QString KeyJoinLine(const QString& AKeys, const QString& AAlias, const IskIRRulePathStep& AStep);
// The first step joined to the objects view AObjects by its start columns.
QString ObjectsJoinLine(const QString& AObjects, const QString& AAlias, const IskIRRulePathStep& AStep);
// Step AStep joined to the step before it (APrevious, alias APreviousAlias).
QString StepJoinLine(const QString& APreviousAlias, const IskIRRulePathStep& APrevious, const QString& AAlias,
                     const IskIRRulePathStep& AStep);
// The step's property and the live states of value and object.
QString StepFilterLine(const QString& AAlias, const IskIRRulePathStep& AStep);

// "[IX_VIEW_O_<home BB>_<home ID>]".
QString ObjectsViewName(const TskObjectKey& AHome);
// The objects view is joined after a last step of links (4) or reverse links (10).
bool JoinsEndObject(const IskIRRulePathStep& ALast);
QString EndObjectViewLine(const TskObjectKey& AHome, const QString& AObjects = QStringLiteral("IXO"));
QString EndObjectJoinLine(const QString& AAlias, const IskIRRulePathStep& ALast, const QString& AObjects = QStringLiteral("IXO"));
// The object type at the link's end: a reverse step's parent type, else the link target.
TskObjectTypeKey EndObjectType(const IskIRRulePathStep& ALast);
QString EndObjectFilterLine(const IskIRRulePathStep& ALast, const QString& AObjects = QStringLiteral("IXO"));
// "<objects>.O_OTID = <id> AND <objects>.O_OTBB = <bb>".
QString ObjectTypeCondition(const QString& AObjects, const TskObjectTypeKey& AType);

// The columns a property kind is compared in.
struct TskIRRuleValueColumn {
    QString Column;          // the value (the BB column of links)
    QString IDColumn;        // links: the ID column
    QString LanguageColumn;  // texts: the language column
};
// For a value or has comparison (APathComparison false: a day-compared date in FLOOR) or the
// comparison of two paths (true: files and object-type links refused). 121 for the undefined
// kind, 39008 for a kind without value column.
int32_t GetValueColumn(const IskIRRulePathStep& ALast, const QString& AAlias, bool APathComparison,
                       TskIRRuleValueColumn& AColumn);

// The operator table.
QString GetComparisonText(uint8_t AOperator);
QString GetValuePrefix(uint8_t AOperator);
QString GetValueSuffix(uint8_t AOperator);
bool IncludesNullValues(uint8_t AOperator);
// AColumn + " " + comparison + " " + prefix + AValue + suffix; the list operators (14, 15)
// enclose the value in parentheses, which the server requires.
QString ComparisonLine(const QString& AColumn, uint8_t AOperator, const QString& AValue);
