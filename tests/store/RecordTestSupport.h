#pragma once
// One table of cases per record class, run by the same checks: the validations in their order
// with their site codes and texts, the record states that write, the exact script line of a
// valid record, each optional field or pair (NULL versus -1), and the way through the
// embedded store and back (script lines executed, the row read back equal).
#include "MSK_MeshvaultClasses.h"

#include "StoreConnectionTestSupport.h"

#include "FaultInjector.h"

#include <QMap>
#include <QRegularExpression>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace kvtest {

// The home organization of the record tests: its identifier needs more than 32 bits.
inline const TskObjectKey RecordTestHomeOrganization{3, 5000000000LL};

// "   EXEC " + procedure + " " padded to 32 characters, then the parameters.
inline QString ScriptLine(const QString& AProcedure, const QString& AParameters)
{
    return (QStringLiteral("   EXEC ") + AProcedure + u' ').leftJustified(ScriptProcedureColumnWidth) + AParameters;
}

// A record state set on a record, whatever its state before.
inline void PutInState(TdbBaseObject& ARecord, TdbRecordState AState)
{
    switch (AState) {
    case drsUndefined: ARecord.SetRecordUndefined(); break;
    case drsNew: ARecord.SetRecordNew(); break;
    case drsSync: ARecord.SetRecordSync(); break;
    case drsChanged: ARecord.SetRecordChanged(true); break;
    case drsDelete: ARecord.SetRecordDelete(); break;
    case drsDeleted: ARecord.SetRecordDeleted(); break;
    }
}

inline QStringList OwnMessages(const TKernObject& ARecord)
{
    QStringList messages;
    ARecord.GetMessageList(messages);
    return messages;
}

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

struct StateCase {
    TdbRecordState State;
    int32_t Result;          // 0: the failure code of the class
    bool Writes;             // a line (or a store call) is made
    const char* MessageSite;  // the site of the one message, or nullptr for none
};

// New and changed write, sync answers 1, the others the failure code without a message.
inline std::vector<StateCase> CommonStates()
{
    return {{drsNew, 1, true, nullptr},       {drsChanged, 1, true, nullptr},  {drsSync, 1, false, nullptr},
            {drsUndefined, 0, false, nullptr}, {drsDelete, 0, false, nullptr}, {drsDeleted, 0, false, nullptr}};
}

inline int32_t WriteOf(TdbBaseObject& ARecord, TskMeshvaultScript* AScript)
{
    return ARecord.Write(AScript);
}
inline int32_t WriteOf(TdbInformationReferenceSet& ARecord, TskMeshvaultScript* AScript)
{
    return ARecord.Write(uint8_t(0), AScript);
}
// A value of a number property, not forced.
inline int32_t WriteOf(TdbObjectPropertyValue& ARecord, TskMeshvaultScript* AScript)
{
    return ARecord.Write(1, AScript, false);
}

// The call a write left in a script: its text line, or the line of the attached procedure.
inline QString WrittenCall(const TskMeshvaultScript& AScript)
{
    return AScript.Objects(0) ? StoredProcedureToText(*AScript.Objects(0)) : AScript[0];
}

// What a class's write promises, as numbers and texts of its own: the initial failure code,
// the checks in the order they run (each with the code it answers and its message), the site
// under which a failing write procedure is reported, and the key pairs that travel as NULL in
// both halves when either half is not set.
template <typename TRecord>
struct WriteRules {
    struct Validation {
        const char* Site;
        const char* Message;
        std::function<void(TRecord&)> Break;
        int32_t Code = 0;  // 0: the initial failure code
    };
    // Key fields that travel together: clearing any one of them sends all the parameters as NULL.
    struct NullPair {
        QStringList Parameters;
        std::vector<std::function<void(TRecord&)>> Clears;  // one per field
    };

    QString ClassCode;
    int32_t WriteFailed = 0;
    // A record that passes every check.
    std::function<std::unique_ptr<TRecord>(TskMeshvaultConnection&)> MakeValid;
    std::vector<Validation> Validations;  // in the order the write checks them
    const char* ExceptionSite = nullptr;  // nullptr: the class calls no procedure
    // The procedure a fault is armed on; empty: the first one in a valid record's script.
    QString WriteProcedure;
    std::vector<NullPair> NullPairs;
    // True when a record that failed a check holds what it held before (empty: not compared).
    std::function<bool(const TRecord& ABefore, const TRecord& AAfter)> Unchanged;
};

// The write table of a class whose valid record AFill makes from a new record (a class whose
// constructor takes more gives its own MakeValid).
template <typename TRecord>
WriteRules<TRecord> RulesOf(const char* AClassCode, std::function<void(TRecord&)> AFill, const char* AExceptionSite,
                            int32_t AWriteFailed = 0)
{
    WriteRules<TRecord> rules;
    rules.ClassCode = QLatin1String(AClassCode);
    rules.WriteFailed = AWriteFailed;
    rules.ExceptionSite = AExceptionSite;
    if constexpr (std::is_constructible_v<TRecord, TskMeshvaultConnection*>) {
        rules.MakeValid = [AFill](TskMeshvaultConnection& c) {
            auto record = std::make_unique<TRecord>(&c);
            if (AFill)
                AFill(*record);
            return record;
        };
    }
    return rules;
}

// Key fields sent as the parameters of the same names: (name, &R::FIELD) each.
template <typename TRecord, typename... TMembers>
typename WriteRules<TRecord>::NullPair NullGroupOf(std::pair<const char*, TMembers>... AFields)
{
    typename WriteRules<TRecord>::NullPair pair;
    ((pair.Parameters << QLatin1String(AFields.first),
      pair.Clears.push_back([field = AFields.second](TRecord& R) { R.*field = -1; })),
     ...);
    return pair;
}
template <typename TRecord, typename TFirst, typename TSecond>
typename WriteRules<TRecord>::NullPair NullPairOf(const char* AFirstName, const char* ASecondName, TFirst AFirst,
                                                  TSecond ASecond)
{
    return NullGroupOf<TRecord>(std::pair{AFirstName, AFirst}, std::pair{ASecondName, ASecond});
}

// Every check alone, then each with all later ones broken too: the first failing one speaks,
// with its code and one message in the record's and the connection's lists, no call, and
// the record untouched.
template <typename TRecord>
void CheckWriteChecks(TskMeshvaultConnection& c, const WriteRules<TRecord>& rules)
{
    for (size_t first = 0; first < rules.Validations.size(); ++first) {
        for (const bool alone : {true, false}) {
            const size_t end = alone ? first + 1 : rules.Validations.size();
            auto record = rules.MakeValid(c);
            auto before = rules.MakeValid(c);
            for (size_t i = first; i < end; ++i) {
                rules.Validations[i].Break(*record);
                rules.Validations[i].Break(*before);
            }
            c.ClearMessages();
            TskMeshvaultScript script;
            const auto& v = rules.Validations[first];
            SCOPED_TRACE(std::string(v.Site) + " " + v.Message + (alone ? " alone" : " with the later ones"));
            EXPECT_EQ(WriteOf(*record, &script), v.Code ? v.Code : rules.WriteFailed);
            const QString expected =
                QStringLiteral(" [%1.%2] \t%3").arg(rules.ClassCode, QLatin1String(v.Site), QString::fromUtf8(v.Message));
            EXPECT_EQ(OwnMessages(*record), QStringList{expected});
            EXPECT_EQ(c.MessageList(), QStringList{expected});
            EXPECT_TRUE(script.isEmpty());
            if (rules.Unchanged) {
                EXPECT_TRUE(rules.Unchanged(*before, *record)) << "a failed check changes no field";
            }
            EXPECT_EQ(record->RecordState(), before->RecordState());
        }
    }
}

// A valid record written at once while its write procedure fails: the store's code and one
// message with the exception site.
template <typename TRecord>
void CheckExceptionSite(TskMeshvaultConnection& c, const WriteRules<TRecord>& rules)
{
    if (!rules.ExceptionSite)
        return;
    QString procedure = rules.WriteProcedure;
    if (procedure.isEmpty()) {
        auto valid = rules.MakeValid(c);
        TskMeshvaultScript script;
        ASSERT_EQ(WriteOf(*valid, &script), 1) << valid->GetMessages().toStdString();
        ASSERT_FALSE(script.isEmpty());
        procedure = LineProcedure(WrittenCall(script));  // the first of its calls
    }
    auto record = rules.MakeValid(c);
    c.ClearMessages();
    kves::FaultInjector::clear();
    kves::FaultInjector::armFault(procedure, kves::FaultKind::Deadlock);
    const int32_t result = WriteOf(*record, nullptr);
    EXPECT_EQ(kves::FaultInjector::armedCount(), 0) << procedure.toStdString() << " was not called";
    kves::FaultInjector::clear();
    EXPECT_EQ(result, 53005);
    const QStringList messages = OwnMessages(*record);
    ASSERT_EQ(messages.size(), 1);
    const QString head = QStringLiteral(" [%1.%2] \t").arg(rules.ClassCode, QLatin1String(rules.ExceptionSite));
    EXPECT_TRUE(messages[0].startsWith(head)) << messages[0].toStdString() << "\n  expected " << head.toStdString();
}

// Any field of a pair not set: the record writes, with NULL in all its parameters.
template <typename TRecord>
void CheckNullPairs(TskMeshvaultConnection& c, const WriteRules<TRecord>& rules)
{
    const auto parametersOf = [&c, &rules](const std::function<void(TRecord&)>& AClear) {
        auto record = rules.MakeValid(c);
        if (AClear)
            AClear(*record);
        TskMeshvaultScript script;
        EXPECT_EQ(WriteOf(*record, &script), 1) << record->GetMessages().toStdString();
        return script.size() == 1 ? LineParameters(WrittenCall(script)) : QMap<QString, QString>();
    };
    for (const auto& pair : rules.NullPairs) {
        SCOPED_TRACE(pair.Parameters.join(u'/').toStdString());
        const auto valid = parametersOf({});
        for (const QString& name : pair.Parameters)
            EXPECT_NE(valid.value(name, QStringLiteral("NULL")), QStringLiteral("NULL")) << "the valid record sets " << name.toStdString();
        for (size_t i = 0; i < pair.Clears.size(); ++i) {
            const auto parameters = parametersOf(pair.Clears[i]);
            for (const QString& name : pair.Parameters)
                EXPECT_EQ(parameters.value(name), QStringLiteral("NULL")) << name.toStdString() << " with field " << i << " cleared";
        }
    }
}

// Runs every rule of the table.
template <typename TRecord>
void CheckWriteRules(TskMeshvaultConnection& c, const WriteRules<TRecord>& rules)
{
    SCOPED_TRACE(rules.ClassCode.toStdString());
    {
        SCOPED_TRACE("checks");
        CheckWriteChecks(c, rules);
    }
    {
        SCOPED_TRACE("NULL pairs");
        CheckNullPairs(c, rules);
    }
    {
        SCOPED_TRACE("exception site");
        CheckExceptionSite(c, rules);
    }
    c.ClearMessages();
}

template <typename TRecord, typename TFields>
struct RecordCases : WriteRules<TRecord> {
    struct Optional {
        const char* Name;
        std::function<void(TRecord&)> Set;
        QStringList Fragments;                     // each must appear in the script line
        std::function<void(TRecord&)> AsReadBack;  // what the store gives back instead (may be empty)
    };

    // A record as created, with nothing set.
    std::function<std::unique_ptr<TRecord>(TskMeshvaultConnection&)> MakeBlank = [](TskMeshvaultConnection& c) {
        if constexpr (std::is_constructible_v<TRecord, TskMeshvaultConnection*>)
            return std::make_unique<TRecord>(&c);
        else
            return std::unique_ptr<TRecord>();  // the case table gives its own
    };
    std::vector<StateCase> States = CommonStates();
    QString ValidLine;  // empty: the class never writes a line (it executes at once)
    std::vector<Optional> Optionals;
    // What a written record holds as the store keeps it (fields a write stamps, fields the
    // reader does not take); may be empty.
    std::function<void(TRecord&)> AsWritten;
    // Reads the row of AWritten's key into ABack; its result.
    std::function<int32_t(const TRecord& AWritten, TRecord& ABack)> ReadBack;
};

// The record state and the fields (also for classes without an Assign of their own).
template <typename TFields, typename TRecord>
void CopyRecord(TRecord& ADest, const TRecord& ASource)
{
    ADest.AssignRecordState(ASource);
    static_cast<TFields&>(ADest) = static_cast<const TFields&>(ASource);
}

template <typename TFields>
bool SameFields(const TFields& A, const TFields& B)
{
    return A == B;
}

class RecordTest : public StoreConnectionTest {
protected:
    TskMeshvaultConnection& Store()
    {
        TskMeshvaultConnection& c = LoggedIn();
        c.HomeOrganizationKey = RecordTestHomeOrganization;
        return c;
    }

    // Logged in with the home organization (7, 1), no current associate unless a test sets
    // one, and an empty message list.
    TskMeshvaultConnection& Session()
    {
        TskMeshvaultConnection& c = LoggedIn();
        c.HomeOrganizationKey = TskObjectKey::Create(7, 1);
        c.ClearMessages();
        return c;
    }

    template <typename TRecord, typename TFields>
    void CheckStates(TskMeshvaultConnection& c, const RecordCases<TRecord, TFields>& cases)
    {
        for (const StateCase& k : cases.States) {
            SCOPED_TRACE(int(k.State));
            auto record = cases.MakeValid(c);
            PutInState(*record, k.State);
            TskMeshvaultScript script;
            EXPECT_EQ(record->Write(&script), k.Result ? k.Result : cases.WriteFailed);
            EXPECT_EQ(record->RecordState(), k.State) << "a write never changes the record state";
            if (!cases.ValidLine.isEmpty()) {
                EXPECT_EQ(script.size(), k.Writes ? 1 : 0);
            }
            const QStringList messages = OwnMessages(*record);
            if (k.MessageSite) {
                ASSERT_EQ(messages.size(), 1);
                EXPECT_TRUE(messages[0].startsWith(QStringLiteral(" [%1.%2] \t").arg(cases.ClassCode, QLatin1String(k.MessageSite))))
                    << messages[0].toStdString();
            } else {
                EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
            }
        }
    }

    // The script line of a valid record; the store untouched until the script runs; after it
    // ran, the row reads back equal.
    template <typename TRecord, typename TFields>
    void CheckScriptRoundTrip(TskMeshvaultConnection& c, const RecordCases<TRecord, TFields>& cases,
                              const std::function<void(TRecord&)>& ASet = {}, const QStringList& AFragments = {},
                              const std::function<void(TRecord&)>& AAsReadBack = {})
    {
        auto record = cases.MakeValid(c);
        if (ASet)
            ASet(*record);
        TskMeshvaultScript script;
        ASSERT_EQ(record->Write(&script), 1) << record->GetMessages().toStdString();
        ASSERT_EQ(script.size(), 1);
        const QString line = script.Objects(0) ? StoredProcedureToText(*script.Objects(0)) : script[0];
        if (!ASet) {
            EXPECT_EQ(line, cases.ValidLine);
        }
        for (const QString& fragment : AFragments)
            EXPECT_TRUE(line.contains(fragment)) << line.toStdString() << "\n  lacks " << fragment.toStdString();

        auto expected = cases.MakeBlank(c);
        CopyRecord<TFields>(*expected, *record);
        if (cases.AsWritten)
            cases.AsWritten(*expected);
        if (AAsReadBack)
            AAsReadBack(*expected);
        auto back = cases.MakeBlank(c);
        EXPECT_NE(cases.ReadBack(*record, *back), 1) << "nothing is stored before the script runs";
        ASSERT_EQ(ExecuteMeshvaultScript(&c, script, 0), 1);
        ASSERT_EQ(cases.ReadBack(*record, *back), 1) << back->GetMessages().toStdString();
        EXPECT_EQ(back->RecordState(), drsSync);
        EXPECT_TRUE(SameFields<TFields>(*back, *expected)) << line.toStdString();
    }

    template <typename TRecord, typename TFields>
    void CheckOptionals(TskMeshvaultConnection& c, const RecordCases<TRecord, TFields>& cases)
    {
        for (const auto& optional : cases.Optionals) {
            SCOPED_TRACE(optional.Name);
            // A fresh store row each time: the key stays, so clear the table's row first.
            c.ClearMessages();
            CheckScriptRoundTrip<TRecord, TFields>(c, cases, optional.Set, optional.Fragments, optional.AsReadBack);
            ClearRecordTables();
        }
    }

    // Empties every definition table, so a key can be written again as new.
    void ClearRecordTables()
    {
        auto session = OpenStoreSession();
        for (const char* table : {"OT", "VOT", "T", "TT", "TI", "ITT", "OTP", "OTPO", "OTPP", "OTPT", "OTPTC", "FQOTPS",
                                  "OTPRG", "OTPRGR", "OMR"})
            session->query(QStringLiteral("DELETE FROM \"%1\"").arg(QLatin1String(table)));
    }

    // Runs every check of the table.
    template <typename TRecord, typename TFields>
    void CheckAll(const RecordCases<TRecord, TFields>& cases)
    {
        TskMeshvaultConnection& c = Store();
        {
            WriteRules<TRecord> rules = cases;
            if (!rules.Unchanged)
                rules.Unchanged = [](const TRecord& A, const TRecord& B) { return SameFields<TFields>(A, B); };
            CheckWriteRules(c, rules);
        }
        {
            SCOPED_TRACE("states");
            CheckStates(c, cases);
        }
        if (cases.ValidLine.isEmpty())
            return;
        {
            SCOPED_TRACE("valid record");
            CheckScriptRoundTrip(c, cases);
            ClearRecordTables();
        }
        CheckOptionals(c, cases);
    }
};

// Opens AProcedure with the given key on the calling thread's session and hands its first
// row to the record's reader; the initial failure code AMissing when there is none.
template <typename TRecord>
int32_t ReadRowInto(TRecord& ABack, const QString& AProcedure, const TdbParameterList& AKey, int32_t AMissing = 99999)
{
    return ReadRecordByKey(ABack, AProcedure, AKey, AMissing,
                           [&ABack](const kvp::db::Dataset& D) { return ABack.ReadFromDataSet(D); });
}

}  // namespace kvtest
