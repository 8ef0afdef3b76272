#pragma once
// The two object sets that the link-set operators compare, written as the common table
// expressions IR_L (per left object LBB, LID the objects OBB, OID of its set) and IR_R (per
// right object RBB, RID), and the layout that puts them before the final SELECT.
//
// A side reads its keys from its key table, or, in an all-objects function without that key
// table, from every object of the result type (keys form), from the first step of its path
// (match family) or from the objects view (not-match family).

#include "MSK_IRRuleModel.h"

#include <QString>
#include <QStringList>

struct TskIRRuleLinkSide {
    QString Keys;      // "KL" or "KR"
    QString KeyBB;     // "LBB" or "RBB"
    QString KeyID;     // "LID" or "RID"
    QString Prefix;    // "TL" or "TR"
    QString KeyTable;  // "@LeftKeys KL", "@RightKeys KR" or parameter + " KR"; empty: missing
};

TskIRRuleLinkSide LeftLinkSide(bool AKeyTable);
TskIRRuleLinkSide RightLinkSide(bool AKeyTable);
TskIRRuleLinkSide ParameterLinkSide(const QString& AParameter);

// How a path side is written.
struct TskIRRuleLinkPathForm {
    bool OuterJoins = false;      // LEFT JOIN with the step filters in the join conditions
    bool CountLine = true;        // the per-object count CNT
    bool CountBeforeSet = false;  // key, count, set columns (all-objects match family)
    bool ObjectsSource = false;   // without key table: from the objects view (else the first step)
    QString Objects = QStringLiteral("IXO");
};

class TskIRRuleLinkSetSql {
public:
    TskIRRuleLinkSetSql(const TskObjectKey& AHome, const TskObjectTypeKey& AResultObjectTypeKey)
        : FHome(AHome), FResultObjectTypeKey(AResultObjectTypeKey)
    {
    }

    // The side's keys as its own set; ATotalCount adds ",COUNT(*) OVER () AS CNT".
    QStringList KeysSelect(const TskIRRuleLinkSide& ASide, bool ATotalCount) const;
    // The objects the side's path reaches from each of its keys.
    QStringList PathSelect(const TskIRRuleLinkSide& ASide, IskIRRulePath& APath, const TskIRRuleLinkPathForm& AForm) const;
    // "WITH", "IR_L", "AS", "(", left, ")", ",", "IR_R", "AS", "(", right, ")".
    static QStringList Expressions(const QStringList& ALeft, const QStringList& ARight);

private:
    QStringList AllObjectsTable(const QString& AKeys) const;
    void WriteSteps(const TskIRRuleLinkSide& ASide, IskIRRulePath& APath, const TskIRRuleLinkPathForm& AForm,
                    QStringList& ALines) const;

    TskObjectKey FHome;
    TskObjectTypeKey FResultObjectTypeKey;
};
