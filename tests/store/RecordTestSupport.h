#pragma once
// One table of cases per record class, run by the same checks: the validations in their order
// with their site codes and texts, the record states that write, the exact script line of a
// valid record, each optional field or pair (NULL versus -1), and the way through the
// embedded store and back (script lines executed, the row read back equal).
#include "MSK_MeshvaultClasses.h"

#include "StoreConnectionTestSupport.h"

#include <QMap>
#include <QRegularExpression>

#include <functional>
#include <memory>
#include <type_traits>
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

template <typename TRecord, typename TFields>
struct RecordCases {
    struct Validation {
        const char* Site;
        const char* Message;
        std::function<void(TRecord&)> Break;
    };
    struct Optional {
        const char* Name;
        std::function<void(TRecord&)> Set;
        QStringList Fragments;                     // each must appear in the script line
        std::function<void(TRecord&)> AsReadBack;  // what the store gives back instead (may be empty)
    };

    QString ClassCode;
    int32_t WriteFailed = 0;
    // A record that passes every check, for the connection's home organization.
    std::function<std::unique_ptr<TRecord>(TskMeshvaultConnection&)> MakeValid;
    // A record as created, with nothing set.
    std::function<std::unique_ptr<TRecord>(TskMeshvaultConnection&)> MakeBlank = [](TskMeshvaultConnection& c) {
        if constexpr (std::is_constructible_v<TRecord, TskMeshvaultConnection*>)
            return std::make_unique<TRecord>(&c);
        else
            return std::unique_ptr<TRecord>();  // the case table gives its own
    };
    std::vector<Validation> Validations;  // in the order the write checks them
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

    // Every validation alone, then each with all later ones broken too: the first failing one
    // speaks, with one message in the record's and the connection's lists, no line, and the
    // record untouched.
    template <typename TRecord, typename TFields>
    void CheckValidations(TskMeshvaultConnection& c, const RecordCases<TRecord, TFields>& cases)
    {
        for (size_t first = 0; first < cases.Validations.size(); ++first) {
            for (const bool alone : {true, false}) {
                auto record = cases.MakeValid(c);
                for (size_t i = first; i < (alone ? first + 1 : cases.Validations.size()); ++i)
                    cases.Validations[i].Break(*record);
                auto before = cases.MakeBlank(c);
                CopyRecord<TFields>(*before, *record);
                c.ClearMessages();
                TskMeshvaultScript script;
                const auto& v = cases.Validations[first];
                SCOPED_TRACE(std::string(v.Site) + (alone ? " alone" : " with the later ones"));
                EXPECT_EQ(record->Write(&script), cases.WriteFailed);
                const QString expected =
                    QStringLiteral(" [%1.%2] \t%3").arg(cases.ClassCode, QLatin1String(v.Site), QString::fromUtf8(v.Message));
                EXPECT_EQ(OwnMessages(*record), QStringList{expected});
                EXPECT_EQ(c.MessageList(), QStringList{expected});
                EXPECT_TRUE(script.isEmpty());
                EXPECT_TRUE(SameFields<TFields>(*record, *before)) << "a failed check changes no field";
                EXPECT_EQ(record->RecordState(), before->RecordState());
            }
        }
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
            SCOPED_TRACE("validations");
            CheckValidations(c, cases);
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
