#include "MSK_RecordMachinery.h"

#include "MSK_MeshvaultConnection.h"
#include "MSK_SqlLiteral.h"

#include "DateTimeUtils.h"
#include "Exception.h"
#include "FormatUtils.h"

#include <QUuid>

#include <memory>

using namespace kvp::db;

namespace {

Parameter MakeParameter(const QString& AName, FieldType AType, int32_t ASize, const QVariant& AValue)
{
    Parameter parameter;
    parameter.name = AName;
    parameter.type = AType;
    parameter.direction = pdInput;
    parameter.size = ASize;
    parameter.value = AValue;
    return parameter;
}

QVariant NullOr(bool AIsNull, const QVariant& AValue)
{
    return AIsNull ? QVariant() : AValue;
}

QString BytesToText(const QByteArray& ABytes, int32_t ASize)
{
    const qsizetype count = ASize > 0 ? std::min<qsizetype>(ASize, ABytes.size()) : ABytes.size();
    return QStringLiteral("0x") + QString::fromLatin1(ABytes.left(count).toHex().toUpper());
}

QString DateTimeToText(double AValue)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
    kvp::DecodeDateTime(AValue, year, month, day, hour, minute, second, millisecond);
    return QStringLiteral("'%1-%2-%3T%4:%5:%6.%7'")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'))
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(minute, 2, 10, QLatin1Char('0'))
        .arg(second, 2, 10, QLatin1Char('0'))
        .arg(millisecond, 3, 10, QLatin1Char('0'));
}

// The kind a value without a declared type is written as.
FieldType TypeOfValue(const QVariant& AValue)
{
    switch (AValue.metaType().id()) {
    case QMetaType::Bool: return ftBoolean;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: return ftInteger;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong: return ftLargeint;
    case QMetaType::Double:
    case QMetaType::Float: return ftFloat;
    case QMetaType::QByteArray: return ftBlob;
    case QMetaType::QUuid: return ftGuid;
    default: return ftWideString;
    }
}

// Runs AOperation; an exception goes to the record's HandleException with ASiteCode.
int32_t Guarded(TdbBaseObject& ARecord, const QString& ASiteCode, const std::function<int32_t()>& AOperation)
{
    try {
        return AOperation();
    } catch (const std::exception& E) {
        return ARecord.HandleException(E, ASiteCode, false);
    } catch (...) {
        return ARecord.HandleException(kvp::Exception(QStringLiteral("Unknown exception")), ASiteCode, false);
    }
}

std::unique_ptr<TskMeshvaultADOStoredProc> PreparedProcedure(const TdbBaseObject& ARecord, const QString& AProcedure,
                                                             const TdbParameterList& AParameters)
{
    return PreparedProcedure(ARecord.MeshvaultConnection(), AProcedure, AParameters);
}

}  // namespace

std::unique_ptr<TskMeshvaultADOStoredProc> PreparedProcedure(TskMeshvaultConnection* AMeshvaultConnection,
                                                             const QString& AProcedure, const TdbParameterList& AParameters)
{
    auto procedure = std::make_unique<TskMeshvaultADOStoredProc>(AMeshvaultConnection->GetADOConnection());
    procedure->SetProcedureName(AProcedure);
    AParameters.ApplyTo(*procedure);
    return procedure;
}

// ---------------------------------------------------------------------------------------
// TdbParameterList

TdbParameterList& TdbParameterList::Add(const QString& AName, FieldType AType, int32_t ASize, const QVariant& AValue)
{
    FItems.push_back(MakeParameter(AName, AType, ASize, AValue));
    return *this;
}

TdbParameterList& TdbParameterList::Integer(const QString& AName, int32_t AValue)
{
    return Add(AName, ftInteger, 0, QVariant(qint32(AValue)));
}

TdbParameterList& TdbParameterList::IntegerOrNull(const QString& AName, int32_t AValue)
{
    return Add(AName, ftInteger, 0, NullOr(AValue == RecordNotSet, QVariant(qint32(AValue))));
}

TdbParameterList& TdbParameterList::IntegerPair(const QString& ABBName, const QString& AIDName, int32_t ABB,
                                                int32_t AID)
{
    const bool undefined = IsUndefinedPair(ABB, AID);
    Add(ABBName, ftInteger, 0, NullOr(undefined, QVariant(qint32(ABB))));
    return Add(AIDName, ftInteger, 0, NullOr(undefined, QVariant(qint32(AID))));
}

TdbParameterList& TdbParameterList::Smallint(const QString& AName, int32_t AValue)
{
    return Add(AName, ftSmallint, 0, QVariant(qint32(AValue)));
}

TdbParameterList& TdbParameterList::SmallintOrNull(const QString& AName, int32_t AValue)
{
    return Add(AName, ftSmallint, 0, NullOr(AValue == RecordNotSet, QVariant(qint32(AValue))));
}

TdbParameterList& TdbParameterList::Shortint(const QString& AName, int8_t AValue)
{
    return Add(AName, ftShortint, 0, QVariant(qint32(AValue)));
}

TdbParameterList& TdbParameterList::Largeint(const QString& AName, int64_t AValue)
{
    return Add(AName, ftLargeint, 0, QVariant(qint64(AValue)));
}

TdbParameterList& TdbParameterList::LargeintOrNull(const QString& AName, int64_t AValue)
{
    return Add(AName, ftLargeint, 0, NullOr(AValue == RecordNotSet, QVariant(qint64(AValue))));
}

TdbParameterList& TdbParameterList::Boolean(const QString& AName, bool AValue)
{
    return Add(AName, ftBoolean, 0, QVariant(AValue));
}

TdbParameterList& TdbParameterList::Float(const QString& AName, double AValue)
{
    return Add(AName, ftFloat, 0, QVariant(AValue));
}

TdbParameterList& TdbParameterList::WideString(const QString& AName, const QString& AValue, int32_t ASize,
                                               bool ANullWhenEmpty, int32_t ANullSize)
{
    if (ANullWhenEmpty && AValue.isEmpty())
        return Add(AName, ftWideString, ANullSize > 0 ? ANullSize : ASize, QVariant());
    return Add(AName, ftWideString, ASize, QVariant(AValue));
}

TdbParameterList& TdbParameterList::String(const QString& AName, const QString& AValue, int32_t ASize,
                                           bool ANullWhenEmpty, int32_t ANullSize)
{
    if (ANullWhenEmpty && AValue.isEmpty())
        return Add(AName, ftString, ANullSize > 0 ? ANullSize : ASize, QVariant());
    return Add(AName, ftString, ASize, QVariant(AValue));
}

TdbParameterList& TdbParameterList::Blob(const QString& AName, const QByteArray& AValue)
{
    // A non-null empty byte array, so that no bytes are not taken for NULL.
    return Add(AName, ftBlob, int32_t(AValue.size()), QVariant(AValue.isNull() ? QByteArray("") : AValue));
}

TdbParameterList& TdbParameterList::Guid(const QString& AName, const kvp::Guid& AValue, bool ANullWhenNull)
{
    return Add(AName, ftGuid, 0, NullOr(ANullWhenNull && AValue.isNull(), QVariant(AValue.uuid())));
}

void TdbParameterList::ApplyTo(TskMeshvaultADOStoredProc& AProcedure) const
{
    AProcedure.ClearParameters();
    for (const Parameter& parameter : FItems)
        AProcedure.CreateParameter(parameter.name, parameter.type, pdInput, parameter.size, parameter.value);
}

// ---------------------------------------------------------------------------------------
// Script lines

QString ParameterValueToText(const Parameter& AParameter)
{
    if (AParameter.isNull())
        return QStringLiteral("NULL");
    const QVariant& value = AParameter.value;
    const FieldType type = AParameter.type == ftUnknown ? TypeOfValue(value) : AParameter.type;
    switch (type) {
    case ftString:
    case ftMemo: return QuotedSqlText(value.toString(), QString());
    case ftWideString:
    case ftWideMemo: return QuotedSqlText(value.toString(), QStringLiteral("N"));
    case ftInteger:
    case ftLargeint:
    case ftSmallint:
    case ftShortint:
    case ftByte: return QString::number(value.toLongLong());
    case ftBoolean: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case ftFloat: return kvp::FloatToSqlText(value.toDouble());
    case ftBlob:
    case ftVarBytes: return BytesToText(value.toByteArray(), AParameter.size);
    case ftGuid: return QuotedSqlText(kvp::Guid(value.toUuid()).toString(), QString());
    case ftDateTime: return DateTimeToText(value.toDouble());
    case ftUnknown: break;
    }
    return QuotedSqlText(value.toString(), QStringLiteral("N"));
}

namespace {

// The call line of procedure AName with the parameters AAt(0) .. AAt(ACount - 1).
template <typename TAt>
QString CallText(const QString& AName, int ACount, const TAt& AAt)
{
    // Object writes make tens of thousands of these lines: one allocation each, no temporaries.
    QString text;
    text.reserve(ScriptProcedureColumnWidth + 24 * ACount);
    text += QStringLiteral("   EXEC ");
    text += AName;
    text += u' ';
    if (text.size() < ScriptProcedureColumnWidth)
        text.append(QString(ScriptProcedureColumnWidth - text.size(), u' '));
    for (int i = 0; i < ACount; ++i) {
        const Parameter& parameter = AAt(i);
        if (i > 0)
            text += QStringLiteral(", ");
        text += u'@';
        text += parameter.name;
        text += u'=';
        text += ParameterValueToText(parameter);
    }
    return text;
}

// Whether the parameters go into a command unchanged: names without blanks around them or a
// leading "@", none twice (in any case). Only then may their call line be made without one.
bool TakenAsTheyAre(const std::vector<Parameter>& AParameters)
{
    for (size_t i = 0; i < AParameters.size(); ++i) {
        const QString& name = AParameters[i].name;
        if (name.isEmpty() || name.startsWith(u'@') || name.front().isSpace() || name.back().isSpace())
            return false;
        for (size_t k = 0; k < i; ++k)
            if (AParameters[k].name.size() == name.size() && AParameters[k].name.compare(name, Qt::CaseInsensitive) == 0)
                return false;
    }
    return true;
}

}  // namespace

QString StoredProcedureToText(const TskMeshvaultADOStoredProc& AStoredProc)
{
    const Command& command = AStoredProc.Command();
    return CallText(AStoredProc.ProcedureName(), command.parameterCount(),
                    [&](int i) -> const Parameter& { return command.parameterAt(i); });
}

// ---------------------------------------------------------------------------------------
// TdbRowReader

bool TdbRowReader::IsNull(const QString& AColumn) const
{
    return Column(AColumn).isNull();
}

int32_t TdbRowReader::Integer(const QString& AColumn, int32_t ANotSet) const
{
    const Field field = Column(AColumn);
    return field.isNull() ? ANotSet : int32_t(field.value().toLongLong());
}

int16_t TdbRowReader::Smallint(const QString& AColumn, int16_t ANotSet) const
{
    const Field field = Column(AColumn);
    return field.isNull() ? ANotSet : int16_t(field.value().toLongLong());
}

int8_t TdbRowReader::Code(const QString& AColumn, int8_t ANotSet) const
{
    const Field field = Column(AColumn);
    return field.isNull() ? ANotSet : int8_t(field.value().toLongLong());
}

int64_t TdbRowReader::Largeint(const QString& AColumn, int64_t ANotSet) const
{
    const Field field = Column(AColumn);
    return field.isNull() ? ANotSet : int64_t(field.value().toLongLong());
}

bool TdbRowReader::Boolean(const QString& AColumn, bool ANotSet) const
{
    const Field field = Column(AColumn);
    return field.isNull() ? ANotSet : field.asBoolean();
}

double TdbRowReader::Float(const QString& AColumn, double ANotSet) const
{
    const Field field = Column(AColumn);
    return field.isNull() ? ANotSet : field.asFloat();
}

QString TdbRowReader::Text(const QString& AColumn) const
{
    const Field field = Column(AColumn);
    return field.isNull() ? QString() : field.asString();
}

QByteArray TdbRowReader::Bytes(const QString& AColumn) const
{
    const Field field = Column(AColumn);
    return field.isNull() ? QByteArray() : field.asBytes();
}

kvp::Guid TdbRowReader::Guid(const QString& AColumn) const
{
    const Field field = Column(AColumn);
    return field.isNull() ? kvp::Guid() : kvp::Guid(field.asGuid());
}

void TdbRowReader::Pair(const QString& ABBColumn, const QString& AIDColumn, int32_t& ABB, int32_t& AID) const
{
    const int32_t bb = Integer(ABBColumn);
    const int32_t id = Integer(AIDColumn);
    const bool undefined = IsNull(ABBColumn) || IsNull(AIDColumn);
    ABB = undefined ? RecordNotSet : bb;
    AID = undefined ? RecordNotSet : id;
}

// ---------------------------------------------------------------------------------------
// Reads

int32_t ReadRecordRow(TdbBaseObject& ARecord, const kvp::db::Dataset& ADataset, const QString& ASiteCode,
                      const std::function<void(const TdbRowReader&)>& AReadColumns)
{
    const int32_t result = Guarded(ARecord, ASiteCode, [&]() {
        AReadColumns(TdbRowReader(ADataset));
        return 1;
    });
    if (result == 1)
        ARecord.SetRecordSync();
    else
        ARecord.SetRecordUndefined();
    return result;
}

int32_t ReadRecordByKey(TdbBaseObject& ARecord, const QString& AProcedure, const TdbParameterList& AKey,
                        int32_t AInitialFailureCode, const std::function<int32_t(const kvp::db::Dataset&)>& ARowReader)
{
    if (!ARecord.MeshvaultConnection()->LoggedIn())
        return MeshvaultNotConnected;
    return Guarded(ARecord, QStringLiteral("R"), [&]() {
        const std::unique_ptr<TskMeshvaultADOStoredProc> procedure = PreparedProcedure(ARecord, AProcedure, AKey);
        procedure->Open();
        kvp::db::Dataset& dataset = procedure->Dataset();
        int32_t result = AInitialFailureCode;
        dataset.first();
        if (dataset.hasCurrentRecord())
            result = ARowReader(dataset);
        procedure->Close();
        return result;
    });
}

// ---------------------------------------------------------------------------------------
// Writes

std::optional<int32_t> BeginRecordWrite(const TdbBaseObject& ARecord, int32_t AInitialFailureCode,
                                        TdbWriteStates AStates)
{
    if (!ARecord.MeshvaultConnection()->LoggedIn())
        return MeshvaultNotConnected;
    switch (ARecord.RecordState()) {
    case drsSync: return 1;
    case drsNew: return std::nullopt;
    case drsChanged:
        if (AStates == TdbWriteStates::NewOrChanged)
            return std::nullopt;
        return AInitialFailureCode;
    default: return AInitialFailureCode;
    }
}

bool FirstFailedValidation(TdbBaseObject& ARecord, std::initializer_list<TdbValidation> AValidations)
{
    for (const TdbValidation& validation : AValidations) {
        if (!validation.Failed)
            continue;
        ARecord.AddMessage(QString::fromUtf16(validation.Message), QString::fromUtf16(validation.SiteCode));
        return true;
    }
    return false;
}

int32_t WriteRecordProcedure(TdbBaseObject& ARecord, const QString& AProcedure, const TdbParameterList& AParameters,
                             TskMeshvaultScript* AScript, const QString& AExceptionSite, TdbScriptForm AForm,
                             int32_t ACommandTimeout)
{
    return Guarded(ARecord, AExceptionSite, [&]() {
        RunOrAppendProcedure(ARecord.MeshvaultConnection(), AProcedure, AParameters, AScript, AForm, ACommandTimeout);
        return 1;
    });
}

void RunOrAppendProcedure(TskMeshvaultConnection* AMeshvaultConnection, const QString& AProcedure,
                          const TdbParameterList& AParameters, TskMeshvaultScript* AScript, TdbScriptForm AForm,
                          int32_t ACommandTimeout)
{
    // A line of text needs no prepared procedure: the same line straight from the parameters.
    const std::vector<Parameter>& items = AParameters.Items();
    if (AScript && AForm == TdbScriptForm::TextLine && TakenAsTheyAre(items)) {
        AScript->append(CallText(AProcedure, int(items.size()), [&](int i) -> const Parameter& { return items[size_t(i)]; }));
        return;
    }
    std::unique_ptr<TskMeshvaultADOStoredProc> procedure = PreparedProcedure(AMeshvaultConnection, AProcedure, AParameters);
    if (ACommandTimeout != -1)
        procedure->SetCommandTimeout(ACommandTimeout);
    if (!AScript || AForm == TdbScriptForm::ExecuteAlways)
        procedure->ExecProc();
    else if (AForm == TdbScriptForm::AttachedObject)
        AScript->AddObject(QString::fromUtf16(ScriptObjectMarkerLine), std::move(procedure));
    else
        AScript->append(StoredProcedureToText(*procedure));
}

void CopyHomeOrganizationKey(const TdbBaseObject& ARecord, int32_t& AHOBB, int64_t& AHOID)
{
    const TskObjectKey& key = ARecord.MeshvaultConnection()->HomeOrganizationKey;
    AHOBB = key.Birthbase;
    AHOID = key.Identifier;
}

bool IsConnectionHomeOrganization(const TdbBaseObject& ARecord, int32_t AHOBB, int64_t AHOID)
{
    const TskObjectKey& key = ARecord.MeshvaultConnection()->HomeOrganizationKey;
    return AHOBB == key.Birthbase && AHOID == key.Identifier;
}

QString ScriptCommentText(const QString& AText)
{
    QString text = AText;
    text.replace(u'\r', u' ').replace(u'\n', u' ');
    // Repeated, so that removing one mark cannot join two halves into a new one.
    while (text.contains(QStringLiteral("*/")) || text.contains(QStringLiteral("/*")))
        text.replace(QStringLiteral("*/"), QStringLiteral("* /")).replace(QStringLiteral("/*"), QStringLiteral("/ *"));
    return text;
}
