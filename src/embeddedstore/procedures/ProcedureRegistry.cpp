#include "ProcedureRegistry.h"

#include "FilterProcedures.h"
#include "HomeOrganizationProcedures.h"
#include "ModuleCatalogue.h"
#include "TsqlInterpreter.h"
#include "PersonProcedures.h"
#include "SessionQueryProcedures.h"

#include "AppLocks.h"
#include "ConnectionProcedures.h"
#include "ErrorLogProcedures.h"
#include "DefinitionChangeLogProcedures.h"
#include "DefinitionChangeProcedures.h"
#include "DefinitionDataSetProcedures.h"
#include "DefinitionLinkProcedures.h"
#include "DefinitionTables.h"
#include "FileContentProcedures.h"
#include "GenericTableProcedures.h"
#include "HistoryProcedures.h"
#include "IdReservations.h"
#include "LoginProcedures.h"
#include "ObjectProcedures.h"
#include "ObjectTables.h"
#include "ObjectTypeModelProcedures.h"
#include "ObjectTypeProcedures.h"
#include "ParameterConversion.h"
#include "HomeOrganizationProcedures.h"
#include "PersonProcedures.h"
#include "QueryProcedures.h"
#include "QueryTables.h"
#include "AppRightsProcedures.h"
#include "DefinitionRightsProcedures.h"
#include "SecurityStateProcedures.h"
#include "InstanceRightsProcedures.h"
#include "SecurityDataProcedures.h"
#include "RightsProcedures.h"
#include "TwoFactorProcedures.h"
#include "ReferenceTables.h"
#include "SqlErrors.h"
#include "SessionProcedures.h"
#include "SqliteValues.h"
#include "DerivedObjectsProcedures.h"
#include "StandardDefinitionProcedures.h"
#include "HomeOrganizationConfiguration.h"
#include "ViewProcedures.h"
#include "ObjectReferenceProcedures.h"
#include "ViewedMarkProcedures.h"
#include "ObjectCaptionProcedures.h"
#include "ObjectInstanceProcedures.h"
#include "IndexDefragmentation.h"
#include "StoreStatistics.h"
#include "TextCompare.h"
#include "SystemProcedures.h"
#include "TextProcedures.h"
#include "ValueTextProcedures.h"
#include "ObjectLinkProcedures.h"
#include "WriteMarkerProcedures.h"
#include "UniquenessProcedures.h"

#include "ViewCatalogue.h"

#include <QHash>
#include <QVarLengthArray>

#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace kves {

using namespace kvp::db;

namespace {

using DefPtr = std::shared_ptr<const ProcedureDef>;

// Splits "a.b.[c]" into its parts; brackets and double quotes enclose a part ("]]" and "\"\""
// stand for the closing character). Returns false for an unclosed part.
bool splitName(const QString& name, QStringList& parts) {
    QString part;
    const qsizetype n = name.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = name[i];
        if (c == u'[' || c == u'"') {
            const QChar close = c == u'[' ? u']' : u'"';
            for (++i;; ++i) {
                if (i >= n) return false;
                if (name[i] == close) {
                    if (i + 1 < n && name[i + 1] == close) {
                        part += close;
                        ++i;
                        continue;
                    }
                    break;
                }
                part += name[i];
            }
        } else if (c == u'.') {
            parts << part;
            part.clear();
        } else if (!c.isSpace()) {
            part += c;
        }
    }
    parts << part;
    return true;
}

// The registry key of a procedure name, lower case: the bare name for dbo (and sys, where the
// system procedures live, and no schema), "schema.name" for another schema, so that a name
// resolves only in its own schema. Empty when the name is malformed.
QString procedureKey(const QString& name) {
    QStringList parts;
    if (!splitName(name, parts) || parts.size() > 3 || parts.last().isEmpty()) return {};
    if (parts.size() >= 2) {
        const QString& schema = parts[parts.size() - 2];
        if (!schema.isEmpty() && schema.compare(u"dbo", Qt::CaseInsensitive) != 0 &&
            schema.compare(u"sys", Qt::CaseInsensitive) != 0)
            return schema.toLower() + u'.' + parts.last().toLower();
    }
    return parts.last().toLower();
}

QString bareName(const ProcedureDef& def) {
    QStringList parts;
    splitName(def.name, parts);
    return parts.isEmpty() ? def.name : parts.last();
}

QStringView withoutAt(const QString& name) { return name.startsWith(u'@') ? QStringView(name).mid(1) : QStringView(name); }

// The declared parameter of a given name; callers mostly pass parameters in declared order,
// so the parameter at the same position is tried first.
int declaredIndex(const ProcedureDef& def, QStringView name, qsizetype position) {
    const auto& params = def.params;
    if (position < qsizetype(params.size()) && sameTextIgnoringCase(name, params[size_t(position)].name))
        return int(position);
    for (size_t i = 0; i < params.size(); ++i)
        if (sameTextIgnoringCase(name, params[i].name)) return int(i);
    return -1;
}

bool isOutputDirection(ParameterDirection direction) { return direction == pdOutput || direction == pdInputOutput; }

// Matches the given parameters to the declaration and converts them into call.args.
void bindArguments(ProcedureCall& call) {
    const ProcedureDef& def = call.def;
    const auto procedure = [&def] { return bareName(def); };  // named only in errors
    const QList<Parameter>& given = call.params;
    qsizetype passed = 0;
    for (const Parameter& p : given) passed += p.direction != pdReturnValue;
    if (passed > qsizetype(def.params.size())) sqlerr::tooManyArguments(procedure());

    call.args.resize(def.params.size());
    QVarLengthArray<bool, 64> supplied(qsizetype(def.params.size()), false);
    qsizetype position = 0;
    for (const Parameter& p : given) {
        if (p.direction == pdReturnValue) continue;
        const QStringView name = withoutAt(p.name);
        const int index = declaredIndex(def, name, position++);
        if (index < 0) sqlerr::notAParameter(procedure(), name.toString());
        const ProcedureParam& declared = def.params[size_t(index)];
        if (supplied[size_t(index)])
            sqlerr::raise(8143, QStringLiteral("Parameter '@%1' was supplied multiple times.").arg(declared.name));
        if (isOutputDirection(p.direction) && !declared.output)
            sqlerr::raise(8162, QStringLiteral("The formal parameter \"@%1\" was not declared as an OUTPUT parameter, but "
                                               "the actual parameter passed in requested output.")
                                    .arg(declared.name));
        if (!convertValue(p.value, declared.type, declared.size, call.args[size_t(index)]))
            sqlerr::conversion(fieldTypeName(sentType(p)), fieldTypeName(declared.type));
        supplied[size_t(index)] = true;
    }
    for (size_t i = 0; i < def.params.size(); ++i) {
        if (supplied[i]) continue;
        if (!def.params[i].hasDefault) sqlerr::missingParameter(procedure(), def.params[i].name);
        call.args[i] = def.params[i].defaultValue;
    }
}

// Writes outputs and the return value into the caller's parameters.
void writeBack(ProcedureCall& call) {
    for (Parameter& p : call.params) {
        if (p.direction == pdReturnValue) {
            p.value = QVariant(qint32(call.returnValue));
        } else if (isOutputDirection(p.direction)) {
            const int index = declaredIndex(call.def, withoutAt(p.name), 0);
            if (index >= 0) p.value = call.args[size_t(index)];
        }
    }
}

}  // namespace

struct ProcedureRegistry::Impl {
    mutable std::shared_mutex mutex;
    QHash<QString, DefPtr> procedures;     // by procedureKey
    mutable std::unordered_map<QString, DefPtr, TextHash> byText;  // names as callers wrote them, resolved before
    std::vector<DefPtr> retired;           // replaced definitions stay alive: find() handed out pointers
    std::vector<TableDescription> tables;
    std::vector<std::function<void(sqlite3*)>> installers;

    DefPtr lookup(const QString& name) const {
        {
            std::shared_lock lock(mutex);
            const auto it = byText.find(name);
            if (it != byText.end()) return it->second;
        }
        const QString key = procedureKey(name);
        std::unique_lock lock(mutex);
        DefPtr def = procedures.value(key);
        if (def && byText.size() < 10000) byText.emplace(name, def);  // bounded: names come from callers
        return def;
    }
};

ProcedureRegistry::ProcedureRegistry() : impl_(std::make_shared<Impl>()) {
    addSystemProcedures(*this);
    addSessionProcedures(*this);
    addAppLockProcedures(*this);
    addLoginProcedures(*this);
    addIdReservationProcedures(*this);
    addStatisticsProcedures(*this);
    addIndexDefragmentationProcedures(*this);
    addDerivedObjectsProcedures(*this);
    addStandardDefinitionProcedures(*this);
    addHomeOrganizationConfiguration(*this);
    addViewProcedures(*this);
    addObjectReferenceProcedures(*this);
    addViewedMarkProcedures(*this);
    addObjectCaptionProcedures(*this);
    addObjectInstanceProcedures(*this);
    addConnectionProcedures(*this);
    addObjectTables(*this);
    addErrorLogProcedures(*this);
    addReferenceTables(*this);
    addDefinitionTables(*this);
    addTextProcedures(*this);
    addDefinitionDataSetProcedures(*this);
    addDefinitionChangeProcedures(*this);
    addDefinitionChangeLogProcedures(*this);
    addObjectTypeProcedures(*this);
    addObjectProcedures(*this);
    addFileContentProcedures(*this);
    addUniquenessProcedures(*this);
    addHistoryProcedures(*this);
    addDefinitionLinkProcedures(*this);
    addValueTextProcedures(*this);
    addObjectLinkProcedures(*this);
    addWriteMarkerProcedures(*this);
    addPersonProcedures(*this);
    addHomeOrganizationProcedures(*this);
    addFilterProcedures(*this);
    addSessionQueryProcedures(*this);
    addObjectTypeModelProcedures(*this);
    addQueryTables(*this);
    addQueryProcedures(*this);
    addRightsProcedures(*this);
    addInstanceRightsProcedures(*this);
    addSecurityDataProcedures(*this);
    addAppRightsProcedures(*this);
    addDefinitionRightsProcedures(*this);
    addSecurityStateProcedures(*this);
    addTwoFactorProcedures(*this);
    addSchemaInstaller(&ViewCatalogue::install);
    addSchemaInstaller(&ModuleCatalogue::install);
}

ProcedureRegistry& ProcedureRegistry::instance() {
    static ProcedureRegistry registry;
    return registry;
}

void ProcedureRegistry::add(ProcedureDef def) {
    const QString key = procedureKey(def.name);
    if (key.isEmpty() || !def.handler)
        throw kvp::FormatError(QStringLiteral("Procedure '%1' has no usable name or no handler").arg(def.name));
    auto shared = std::make_shared<const ProcedureDef>(std::move(def));
    std::unique_lock lock(impl_->mutex);
    if (DefPtr old = impl_->procedures.value(key)) impl_->retired.push_back(std::move(old));
    impl_->procedures.insert(key, std::move(shared));
    impl_->byText.clear();
}

const ProcedureDef* ProcedureRegistry::find(const QString& name) const { return impl_->lookup(name).get(); }

CommandResult ProcedureRegistry::call(SessionContext& session, const QString& name, QList<Parameter>& params) const {
    const DefPtr def = impl_->lookup(name);
    if (!def) sqlerr::unknownProcedure(name);
    ProcedureCall call{session, *def, params, {}, 0, {}};
    bindArguments(call);
    session.checkCancelled();
    {
        const TsqlInterpreter::StoreProcedureScope owner;  // T-SQL the procedure runs has its owner's rights
        def->handler(call);
    }
    writeBack(call);
    return std::move(call.result);
}

void ProcedureRegistry::installSchema(sqlite3* db) const {
    for (const TableDescription& table : tables()) execSql(db, table.createTableSql().constData());
    std::vector<std::function<void(sqlite3*)>> installers;
    {
        std::shared_lock lock(impl_->mutex);
        installers = impl_->installers;
    }
    for (const auto& installer : installers) installer(db);
}

void ProcedureRegistry::addSchemaInstaller(std::function<void(sqlite3*)> installer) {
    if (!installer) throw kvp::FormatError(QStringLiteral("A schema installer without a function"));
    std::unique_lock lock(impl_->mutex);
    impl_->installers.push_back(std::move(installer));
}

void ProcedureRegistry::registerTable(const TableDescription& table) {
    std::vector<ProcedureDef> defs = makeTableProcedures(table);  // validates the description
    for (ProcedureDef& def : defs) add(std::move(def));
    std::unique_lock lock(impl_->mutex);
    auto& tables = impl_->tables;
    const auto same = [&](const TableDescription& t) { return t.name.compare(table.name, Qt::CaseInsensitive) == 0; };
    tables.erase(std::remove_if(tables.begin(), tables.end(), same), tables.end());
    tables.push_back(table);
}

std::vector<TableDescription> ProcedureRegistry::tables() const {
    std::shared_lock lock(impl_->mutex);
    return impl_->tables;
}

}  // namespace kves
