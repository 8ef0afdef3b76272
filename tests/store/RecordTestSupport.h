#pragma once
// Support for the tests of the record classes: a spy on store procedures (which arguments each
// call brought), record states set directly, rows as datasets, script-line parameters, and a
// fixture logged in with a home organization of its own.
#include "MSK_RecordMachinery.h"

#include "StoreConnectionTestSupport.h"

#include <QMap>
#include <QRegularExpression>

namespace kvtest {

// While alive, records every call of the named procedures (arguments by declared name,
// converted to the declared types) and then runs the procedure as before.
class ProcedureSpy {
public:
    struct Call {
        QString Procedure;
        QMap<QString, QVariant> Args;
        QVariant Arg(const char* AName) const { return Args.value(QString::fromLatin1(AName)); }
    };

    explicit ProcedureSpy(const QStringList& AProcedures)
    {
        kves::ProcedureRegistry& registry = kves::ProcedureRegistry::instance();
        for (const QString& name : AProcedures) {
            const kves::ProcedureDef* def = registry.find(name);
            if (!def) {
                ADD_FAILURE() << "no procedure " << name.toStdString();
                continue;
            }
            FOriginals.push_back(*def);
            kves::ProcedureDef spy = *def;
            spy.handler = [this, inner = def->handler](kves::ProcedureCall& call) {
                Call seen;
                seen.Procedure = call.def.name;
                for (size_t i = 0; i < call.def.params.size() && i < call.args.size(); ++i)
                    seen.Args.insert(call.def.params[i].name.toUpper(), call.args[i]);
                FCalls.push_back(seen);
                inner(call);
            };
            registry.add(spy);
        }
    }
    ~ProcedureSpy()
    {
        for (const kves::ProcedureDef& def : FOriginals)
            kves::ProcedureRegistry::instance().add(def);
    }
    ProcedureSpy(const ProcedureSpy&) = delete;
    ProcedureSpy& operator=(const ProcedureSpy&) = delete;

    const std::vector<Call>& Calls() const { return FCalls; }
    void Clear() { FCalls.clear(); }

private:
    std::vector<kves::ProcedureDef> FOriginals;
    std::vector<Call> FCalls;
};

// Puts ARecord into AState whatever state it had.
inline void SetState(TdbBaseObject& ARecord, TdbRecordState AState)
{
    ARecord.SetRecordUndefined();
    switch (AState) {
    case drsNew: ARecord.SetRecordNew(); break;
    case drsSync: ARecord.SetRecordSync(); break;
    case drsChanged: ARecord.SetRecordChanged(true); break;
    case drsDelete: ARecord.SetRecordDelete(); break;
    case drsDeleted: ARecord.SetRecordDeleted(); break;
    case drsUndefined: break;
    }
}

inline const char* StateName(TdbRecordState AState)
{
    static const char* const names[] = {"undefined", "new", "sync", "changed", "delete", "deleted"};
    return names[AState];
}

// A dataset of one row (NULL where the variant is invalid), positioned on it.
inline kvp::db::Dataset OneRow(const QList<kvp::db::FieldDef>& AFields, const std::vector<QVariant>& AValues)
{
    auto set = std::make_shared<kvp::db::RecordSet>();
    set->fields = AFields;
    set->rows.push_back(AValues);
    kvp::db::Dataset dataset({set});
    dataset.first();
    return dataset;
}

// The procedure name of a script line ("   EXEC dbo.X   @A=1, ...").
inline QString LineProcedure(const QString& ALine)
{
    return ALine.mid(8).section(u' ', 0, 0);
}

// The value texts of a script line by parameter name ("NULL", "-2", "N'text'" ...). Values
// are split at ", @", which the record lines of these tests never hold inside a text.
inline QMap<QString, QString> LineParameters(const QString& ALine)
{
    QMap<QString, QString> parameters;
    const qsizetype first = ALine.indexOf(u'@');
    if (first < 0)
        return parameters;
    for (const QString& part : ALine.mid(first + 1).split(QStringLiteral(", @"))) {
        const qsizetype equals = part.indexOf(u'=');
        parameters.insert(part.left(equals), part.mid(equals + 1));
    }
    return parameters;
}

// The names of a script line's parameters, in order.
inline QStringList LineParameterNames(const QString& ALine)
{
    QStringList names;
    static const QRegularExpression name(QStringLiteral("@([A-Z]+)="));
    for (auto match = name.globalMatch(ALine); match.hasNext();)
        names << match.next().captured(1);
    return names;
}

// A logged-in connection whose home organization is (7, 1) and which has no current
// associate unless a test sets one.
class RecordTest : public StoreConnectionTest {
protected:
    TskMeshvaultConnection& Session()
    {
        TskMeshvaultConnection& c = LoggedIn();
        c.HomeOrganizationKey = TskObjectKey::Create(7, 1);
        c.ClearMessages();
        return c;
    }

    // The record's own message lines.
    static QStringList MessagesOf(const TKernObject& ARecord)
    {
        QStringList lines;
        ARecord.GetMessageList(lines);
        return lines;
    }
};

}  // namespace kvtest
