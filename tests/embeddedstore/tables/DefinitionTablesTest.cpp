// The definition tables through the client's road: each record's write procedure called with
// the parameters the record passes (every column, then the optional pairs as NULL), read back
// through the table's read procedure by the column names the record's row reader asks for;
// the same writes as the script lines the client collects and runs later as T-SQL; the reads
// by a leading part of a key; and dbo.SKITT_R's batch read of interface texts.
#include "DbCommand.h"
#include "DbConnection.h"
#include "DbDataset.h"
#include "DefinitionTables.h"
#include "EmbeddedProvider.h"
#include "StoreTestSupport.h"

using namespace kvp::db;
using kvtest::dbErrorOf;

namespace {

constexpr qint64 kBigHomeOrganization = 5000000000LL;  // beyond 32 bits
const QString kApostrophes = QStringLiteral("O'Brien's \"Grüße\" — Ωμέγα ''");

Parameter p(const char* name, FieldType type, const QVariant& value, int32_t size = 0) {
    return Parameter{QString::fromLatin1(name), type, pdInput, size, value};
}
Parameter i32(const char* name, qint32 value) { return p(name, ftInteger, value); }
Parameter i16(const char* name, qint32 value) { return p(name, ftSmallint, value); }
Parameter i64(const char* name, qint64 value) { return p(name, ftLargeint, value); }
Parameter null(const char* name, FieldType type = ftInteger, int32_t size = 0) { return p(name, type, QVariant(), size); }
Parameter hoid() { return i64("HOID", kBigHomeOrganization); }

// One write as the client's record makes it.
struct Write {
    QString procedure;
    QList<Parameter> params;
};

// A table: its column prefix (also the prefix of its procedures), the parameters its read
// takes, a write of every column and a second write of the same key (optional pairs NULL or,
// for a table without optional columns, other values).
struct TableCase {
    QString prefix;
    QStringList readKey;
    Write full;
    Write second;
};

QString longText(int length) {
    QString text;
    while (text.size() < length) text += kApostrophes;
    return text.left(length);
}

std::vector<TableCase> tableCases() {
    const QString ltxt = longText(2000);
    const QByteArray icon = QByteArray::fromHex("89504E470D0A1A0A00FF7F80");
    return {
        {"OT", {"BB", "ID"},
         {"dbo.OT_W", {i32("BB", 1), i32("ID", 10), i32("HB", 7), i32("HOBB", 3), hoid(), i16("CLSS", 5),
                       i16("STAT", 1), i32("TBB", 1), i32("TID", 11), i16("HIST", 0), i32("PSID", 42), i32("DTBB", 1),
                       i32("DTID", 12), i16("CAT", 1)}},
         {"dbo.OT_W", {i32("BB", 1), i32("ID", 10), i32("HB", 7), i32("HOBB", 3), hoid(), i16("CLSS", 4),
                       i16("STAT", 2), i32("TBB", 1), i32("TID", 11), i16("HIST", -1), null("PSID"), null("DTBB"),
                       null("DTID"), i16("CAT", 0)}}},
        {"VOT", {"BB", "ID"},
         {"dbo.VOT_W", {i32("BB", 1), i32("ID", 20), i32("HB", 7), i32("HOBB", 3), hoid(), i16("CLSS", 5),
                        i16("STAT", 1), i32("TBB", 1), i32("TID", 21), i32("OTBB", 1), i32("OTID", 10),
                        i32("PSID", 43), i32("DTBB", 1), i32("DTID", 22)}},
         {"dbo.VOT_W", {i32("BB", 1), i32("ID", 20), i32("HB", 7), i32("HOBB", 3), hoid(), i16("CLSS", 5),
                        i16("STAT", 1), i32("TBB", 1), i32("TID", 21), i32("OTBB", 1), i32("OTID", 10), null("PSID"),
                        null("DTBB"), null("DTID")}}},
        {"T", {"BB", "ID"}, {"dbo.T_W", {i32("BB", 1), i32("ID", 11)}}, {"dbo.T_W", {i32("BB", 1), i32("ID", 11)}}},
        {"TT", {"TBB", "TID", "HOBB", "HOID", "LANG"},
         {"dbo.TT_W", {i32("TBB", 1), i32("TID", 11), i32("HOBB", 3), hoid(), i32("LANG", 1031), i32("HB", 7),
                       p("TXT", ftWideString, kApostrophes, 450), p("LTXT", ftWideString, ltxt, int32_t(ltxt.size() + 1))}},
         {"dbo.TT_W", {i32("TBB", 1), i32("TID", 11), i32("HOBB", 3), hoid(), i32("LANG", 1031), i32("HB", 7),
                       null("TXT", ftWideString, 1), null("LTXT", ftWideString, 1)}}},
        {"TI", {"TBB", "TID", "HOBB", "HOID", "SIZE"},
         {"dbo.TI_W", {i32("TBB", 1), i32("TID", 11), i32("HOBB", 3), hoid(), i16("SIZE", 32), i32("HB", 7),
                       p("ICO", ftBlob, icon, int32_t(icon.size())), p("ICONAM", ftString, "folder's icon", 255)}},
         {"dbo.TI_W", {i32("TBB", 1), i32("TID", 11), i32("HOBB", 3), hoid(), i16("SIZE", 32), i32("HB", 7),
                       p("ICO", ftBlob, QByteArray("\x01", 1), 1), null("ICONAM", ftString, 255)}}},
        {"ITT", {"AMID", "AID", "ID", "HOBB", "HOID", "LANG"},
         {"dbo.ITT_W", {i64("AMID", 17), i16("AID", 3), i32("ID", 1000123), i32("HOBB", 3), hoid(), i32("LANG", 1031),
                        p("TXT", ftWideString, kApostrophes, 450)}},
         {"dbo.ITT_W", {i64("AMID", 17), i16("AID", 3), i32("ID", 1000123), i32("HOBB", 3), hoid(), i32("LANG", 1031),
                        p("TXT", ftWideString, QStringLiteral("Öffnen"), 450)}}},
        {"OTP", {"BB", "ID"},
         {"dbo.OTP_W", {i32("BB", 1), i32("ID", 30), i32("OTBB", 1), i32("OTID", 10), i32("HB", 7), i32("HOBB", 3),
                        hoid(), i16("CLSS", 5), i32("TBB", 1), i32("TID", 31), i32("STBB", 1), i32("STID", 32),
                        i32("DTBB", 1), i32("DTID", 33), i32("OTPTBB", 1), i32("OTPTID", 40), i32("PSID", 44)}},
         {"dbo.OTP_W", {i32("BB", 1), i32("ID", 30), i32("OTBB", 1), i32("OTID", 10), i32("HB", 7), i32("HOBB", 3),
                        hoid(), i16("CLSS", 0), i32("TBB", 1), i32("TID", 31), null("STBB"), null("STID"),
                        null("DTBB"), null("DTID"), i32("OTPTBB", 1), i32("OTPTID", 40), null("PSID")}}},
        {"OTPO", {"OTBB", "OTID", "OTPBB", "OTPID", "HOBB", "HOID"},
         {"dbo.OTPO_W", {i32("OTBB", 1), i32("OTID", 10), i32("OTPBB", 1), i32("OTPID", 30), i32("HOBB", 3), hoid(),
                         i32("HB", 7), i32("STAT", 1), i32("VSBL", 1), i32("MAND", 1), i32("LCK", 0), i32("LST", 2),
                         i16("VTYP", 3), i32("LANG", 1031), i16("HIST", 1), p("PROP", ftString, "<p a='1'/>", 512)}},
         {"dbo.OTPO_W", {i32("OTBB", 1), i32("OTID", 10), i32("OTPBB", 1), i32("OTPID", 30), i32("HOBB", 3), hoid(),
                         i32("HB", 7), null("STAT"), null("VSBL"), null("MAND"), null("LCK"), null("LST"),
                         null("VTYP", ftSmallint), null("LANG"), null("HIST", ftSmallint), null("PROP", ftString, 512)}}},
        {"OTPP", {"OTBB", "OTID", "OTPBB", "OTPID", "HOBB", "HOID"},
         {"dbo.OTPP_W", {i32("OTBB", 1), i32("OTID", 10), i32("OTPBB", 1), i32("OTPID", 30), i32("HOBB", 3), hoid(),
                         i32("HB", 7), i16("ORDR", 4), i32("POTPBB", 1), i32("POTPID", 29)}},
         {"dbo.OTPP_W", {i32("OTBB", 1), i32("OTID", 10), i32("OTPBB", 1), i32("OTPID", 30), i32("HOBB", 3), hoid(),
                         i32("HB", 7), i16("ORDR", -1), null("POTPBB"), null("POTPID")}}},
        {"OTPT", {"BB", "ID"},
         {"dbo.OTPT_W", {i32("BB", 1), i32("ID", 40), i32("HB", 7), i32("HOBB", 0), i64("HOID", 0), i16("TYP", 3),
                         i16("STYP", 30), i16("CLSS", 5), i32("TBB", 1), i32("TID", 41),
                         p("PROP", ftWideString, kApostrophes, 2147483647), i16("VTYP", -1), i32("GVBB", 1),
                         i32("GVID", 50), i32("OTBB", 1), i32("OTID", 10), i32("VOTBB", 1), i32("VOTID", 20),
                         i32("OTPBB", 1), i32("OTPID", 30)}},
         {"dbo.OTPT_W", {i32("BB", 1), i32("ID", 40), i32("HB", 7), i32("HOBB", 3), hoid(), i16("TYP", 9),
                         null("STYP", ftSmallint), i16("CLSS", 1), null("TBB"), null("TID"),
                         null("PROP", ftWideString, 2147483647), i16("VTYP", 2), null("GVBB"), null("GVID"),
                         null("OTBB"), null("OTID"), null("VOTBB"), null("VOTID"), null("OTPBB"), null("OTPID")}}},
        {"OTPTC", {"OTPTBB", "OTPTID", "ID"},
         {"dbo.OTPTC_WN", {i32("OTPTBB", 1), i32("OTPTID", 40), i16("ID", 2), i16("ORDR", -1),
                           p("ENBL", ftBoolean, true), i32("TBB", 1), i32("TID", 42)}},
         {"dbo.OTPTC_WU", {i32("OTPTBB", 1), i32("OTPTID", 40), i16("ID", 2), i16("ORDR", 5),
                           p("ENBL", ftBoolean, false), i32("TBB", 1), i32("TID", 43)}}},
        {"FQOTPS", {"SBB", "SID", "ID", "ORDR"},
         {"dbo.FQOTPS_W", {i32("SBB", 1), i32("SID", 60), i32("ID", 1), i16("ORDR", 0), i32("OTPBB", 1),
                           i32("OTPID", 30), i32("OTBB", 1), i32("OTID", 10), i16("DIR", 0), i32("SUBSBB", 1),
                           i32("SUBSID", 61)}},
         {"dbo.FQOTPS_W", {i32("SBB", 1), i32("SID", 60), i32("ID", 1), i16("ORDR", 0), i32("OTPBB", 1),
                           i32("OTPID", 30), null("OTBB"), null("OTID"), null("DIR", ftSmallint), null("SUBSBB"),
                           null("SUBSID")}}},
        {"OTPRG", {"OTPBB", "OTPID", "ID"},
         {"dbo.OTPRG_W", {i32("OTPBB", 1), i32("OTPID", 30), i16("ID", 1), i32("HB", 7), i32("HOBB", 3), hoid(),
                          i16("CLSS", 7), i16("PGRP", 2), i16("OPER", 1), i16("SEL", 5)}},
         {"dbo.OTPRG_W", {i32("OTPBB", 1), i32("OTPID", 30), i16("ID", 1), i32("HB", 7), i32("HOBB", 3), hoid(),
                          i16("CLSS", 7), null("PGRP", ftSmallint), i16("OPER", 1), null("SEL", ftSmallint)}}},
        {"OTPRGR", {"OTPRGOTPBB", "OTPRGOTPID", "OTPRGID", "ID"},
         {"dbo.OTPRGR_W", {i32("OTPRGOTPBB", 1), i32("OTPRGOTPID", 30), i16("OTPRGID", 1), i16("ID", 1), i32("HB", 7),
                           i32("HOBB", 3), hoid(), i16("ORDR", 0), i32("PFQOTPSSBB", 1), i32("PFQOTPSSID", 60),
                           i16("OPER", 2), p("VFLT", ftFloat, -1234.5625), p("VDAT", ftFloat, 45123.75),
                           i64("VCHC", (qint64(1) << 62) | 5), i32("VFQOTPSSBB", 1), i32("VFQOTPSSID", 62)}},
         {"dbo.OTPRGR_W", {i32("OTPRGOTPBB", 1), i32("OTPRGOTPID", 30), i16("OTPRGID", 1), i16("ID", 1), i32("HB", 7),
                           i32("HOBB", 3), hoid(), i16("ORDR", 0), i32("PFQOTPSSBB", -1), i32("PFQOTPSSID", 60),
                           i16("OPER", 2), p("VFLT", ftFloat, 0.0), p("VDAT", ftFloat, -1.0), i64("VCHC", -1),
                           i32("VFQOTPSSBB", 1), null("VFQOTPSSID")}}},
        {"OMR", {"OTBB", "OTID", "HOBB", "HOID", "GID", "RID"},
         {"dbo.OMR_W", {i32("OTBB", 1), i32("OTID", 10), i64("HB", 7), i32("HOBB", 3), hoid(), i32("SBB", 1),
                        i32("SID", 60), i32("GID", 1), i32("RID", 2), i16("GORDR", 0), i16("RORDR", 1)}},
         {"dbo.OMR_W", {i32("OTBB", 1), i32("OTID", 10), i64("HB", 8), i32("HOBB", 3), hoid(), i32("SBB", 1),
                        i32("SID", 63), i32("GID", 1), i32("RID", 2), i16("GORDR", 3), i16("RORDR", 4)}}},
        // Every column is key: the second write names another set.
        {"OTEM", {"OTBB", "OTID", "MFQOTPSSBB", "MFQOTPSSID"},
         {"dbo.OTEM_W", {i32("OTBB", 1), i32("OTID", 10), i32("MFQOTPSSBB", 1), i32("MFQOTPSSID", 60)}},
         {"dbo.OTEM_W", {i32("OTBB", 1), i32("OTID", 10), i32("MFQOTPSSBB", 1), i32("MFQOTPSSID", 61)}}},
    };
}

using Changes = std::vector<std::pair<const char*, QVariant>>;

Write with(Write w, const Changes& changes) {
    for (const auto& [name, value] : changes)
        for (Parameter& param : w.params)
            if (param.name == QLatin1String(name)) param.value = value;
    return w;
}

TableCase tableCase(const QString& prefix) {
    for (const TableCase& c : tableCases())
        if (c.prefix == prefix) return c;
    throw std::logic_error("no such table case");
}

// The line the client's record write appends to a script: "   EXEC <procedure> " padded to 32
// characters, then "@NAME=value" joined by ", " (NULL, quoted texts with doubled quotes,
// N'' for wide texts, True/False, numbers with "." and 15 significant digits, 0x for bytes).
QString literal(const Parameter& param) {
    const QVariant& v = param.value;
    if (!v.isValid() || v.isNull()) return QStringLiteral("NULL");
    const auto quoted = [&v] { return u'\'' + v.toString().replace(u'\'', QStringLiteral("''")) + u'\''; };
    switch (param.type) {
    case ftString: return quoted();
    case ftWideString: return u'N' + quoted();
    case ftBoolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case ftFloat: return QString::number(v.toDouble(), 'g', 15);
    case ftBlob: return QStringLiteral("0x") + QString::fromLatin1(v.toByteArray().left(param.size).toHex().toUpper());
    default: return QString::number(v.toLongLong());
    }
}

QString scriptLine(const Write& write) {
    QString line = QStringLiteral("   EXEC ") + write.procedure + u' ';
    while (line.size() < 32) line += u' ';
    QStringList arguments;
    for (const Parameter& param : write.params) arguments << u'@' + param.name + u'=' + literal(param);
    return line + arguments.join(QStringLiteral(", "));
}

class DefinitionTablesTest : public kvtest::StoreTest {
protected:
    void SetUp() override {
        kves::registerEmbeddedProvider();
        StoreTest::SetUp();
        connection = connectAdmin();
    }

    Dataset callProcedure(const QString& procedure, const QList<Parameter>& params, bool withRows) {
        Command command(connection.get());
        command.setCommandType(cmdStoredProc);
        command.setCommandText(procedure);
        for (const Parameter& param : params)
            command.createParameter(param.name, param.type, pdInput, param.size, param.value);
        if (withRows) return command.open();
        command.execute();
        return {};
    }
    void write(const Write& w) { callProcedure(w.procedure, w.params, false); }
    void runScriptLine(const Write& w) {
        Command command(connection.get());
        command.setCommandText(scriptLine(w));
        command.execute();
    }

    // The read by key, with the key parameters (names and types) taken from the write.
    Dataset read(const TableCase& table, const Write& w) {
        QList<Parameter> key;
        for (const QString& name : table.readKey)
            for (const Parameter& param : w.params)
                if (param.name == name) key << param;
        EXPECT_EQ(key.size(), table.readKey.size()) << table.prefix.toStdString();
        return callProcedure(QStringLiteral("dbo.%1_R").arg(table.prefix), key, true);
    }

    // The row has exactly the written columns, each under "<PREFIX>_<parameter>", with the
    // written value; texts come back as Unicode texts and 64-bit values as bigint.
    static void expectRow(const TableCase& table, const Write& w, const Dataset& row) {
        const std::string where = table.prefix.toStdString() + " after " + w.procedure.toStdString();
        ASSERT_EQ(row.recordCount(), 1) << where;
        EXPECT_EQ(row.fieldCount(), w.params.size()) << where;
        for (const Parameter& param : w.params) {
            const QString column = table.prefix + u'_' + param.name;
            const std::optional<Field> field = row.findField(column);
            ASSERT_TRUE(field.has_value()) << where << ": no column " << column.toStdString();
            const std::string at = where + ", " + column.toStdString();
            if (param.value.isNull()) {
                EXPECT_TRUE(field->isNull()) << at;
                continue;
            }
            ASSERT_FALSE(field->isNull()) << at;
            switch (param.type) {
            case ftString:
            case ftWideString:
                EXPECT_EQ(field->type(), ftWideString) << at;
                EXPECT_EQ(field->asString().toStdString(), param.value.toString().toStdString()) << at;
                break;
            case ftBlob: EXPECT_EQ(field->asBytes(), param.value.toByteArray()) << at; break;
            case ftBoolean: EXPECT_EQ(field->asBoolean(), param.value.toBool()) << at; break;
            case ftFloat: EXPECT_EQ(field->asFloat(), param.value.toDouble()) << at; break;
            default: EXPECT_EQ(field->asLargeInt(), param.value.toLongLong()) << at; break;
            }
            if (param.name == u"HOID" || param.name == u"VCHC") {
                EXPECT_EQ(field->type(), ftLargeint) << at;
            }
        }
    }

    std::unique_ptr<Connection> connection;
};

TEST_F(DefinitionTablesTest, EveryTableHasItsCase) {
    QStringList described, tested;
    for (const kves::TableDescription& table : kves::definitionTables()) described << table.name;
    for (const TableCase& table : tableCases()) tested << table.prefix;
    described.sort();
    tested.sort();
    EXPECT_EQ(described, tested);
}

TEST_F(DefinitionTablesTest, WritesReadBackThroughTheProcedures) {
    for (const TableCase& table : tableCases()) {
        EXPECT_EQ(read(table, table.full).recordCount(), 0) << table.prefix.toStdString();
        write(table.full);
        expectRow(table, table.full, read(table, table.full));
        write(table.second);
        expectRow(table, table.second, read(table, table.second));
    }
}

TEST_F(DefinitionTablesTest, ScriptLinesReadBackEqual) {
    for (const TableCase& table : tableCases()) {
        runScriptLine(table.full);
        expectRow(table, table.full, read(table, table.full));
        runScriptLine(table.second);
        expectRow(table, table.second, read(table, table.second));
    }
}

TEST_F(DefinitionTablesTest, ScriptOfSeveralLinesRunsInOneTransaction) {
    const std::vector<TableCase> tables = tableCases();
    QStringList lines;
    for (const TableCase& table : tables) lines << scriptLine(table.full);
    connection->beginTrans();
    Command script(connection.get());
    script.setCommandText(lines.join(u'\n'));
    script.execute();
    connection->rollbackTrans();
    for (const TableCase& table : tables) EXPECT_EQ(read(table, table.full).recordCount(), 0) << table.prefix.toStdString();

    connection->beginTrans();
    script.execute();
    connection->commitTrans();
    for (const TableCase& table : tables) expectRow(table, table.full, read(table, table.full));
}

TEST_F(DefinitionTablesTest, ScriptLinePadsTheProcedureNameToColumn33) {
    const QString line = scriptLine({"dbo.OT_W", {i32("BB", 1), i32("ID", 10)}});
    EXPECT_EQ(line.indexOf(u'@'), 32);
    EXPECT_TRUE(line.startsWith(QStringLiteral("   EXEC dbo.OT_W ")));
}

TEST_F(DefinitionTablesTest, ChoicesAreInsertedNewAndUpdatedOnlyWhenThere) {
    const TableCase choices = tableCase(QStringLiteral("OTPTC"));
    const DatabaseError missing = dbErrorOf([&] { write(choices.second); });
    EXPECT_TRUE(missing.message().contains(QStringLiteral("Meshvault Return Code: 53101#"))) << missing.message().toStdString();
    write(choices.full);
    const DatabaseError duplicate = dbErrorOf([&] { write(choices.full); });
    EXPECT_EQ(duplicate.nativeError(), 2627);
    EXPECT_EQ(dbErrorOf([&] { callProcedure(QStringLiteral("dbo.OTPTC_W"), choices.full.params, false); }).nativeError(),
              2812)
        << "choices have no upsert";
}

TEST_F(DefinitionTablesTest, ANullForAColumnTheRowReaderReadsWithoutTestFails) {
    const TableCase objectTypes = tableCase(QStringLiteral("OT"));
    Write objectType = objectTypes.full;
    objectType = with(objectType, {{"CAT", QVariant()}});
    const DatabaseError error = dbErrorOf([&] { write(objectType); });
    EXPECT_EQ(error.nativeError(), 515);
    EXPECT_EQ(read(objectTypes, objectType).recordCount(), 0);
}

}  // namespace

namespace {

// The rows of a dataset as "a/b | c/d" of the given columns.
std::string rowTexts(Dataset& rows, const QStringList& columns) {
    QStringList texts;
    for (rows.first(); !rows.eof(); rows.next()) {
        QStringList values;
        for (const QString& column : columns) values << rows.fieldByName(column).asString();
        texts << values.join(u'/');
    }
    return texts.join(QStringLiteral(" | ")).toStdString();
}
std::string joined(const QStringList& rows) { return rows.join(QStringLiteral(" | ")).toStdString(); }

struct LeadingKeyRead {
    QString prefix;
    QStringList leadingKey;  // the parameters the read is given
    std::vector<Changes> rows;  // changes to the full write, one row each
    QStringList columns;     // shown in the expectation
    QStringList expected;    // rows of the first key's part, in key order
};

TEST_F(DefinitionTablesTest, ReadsByALeadingPartOfTheKeyGiveEveryRowInKeyOrder) {
    const std::vector<LeadingKeyRead> reads = {
        {"OTPO", {"OTBB", "OTID"}, {{{"OTPID", 31}}, {{"OTPID", 30}}, {{"OTID", 11}}}, {"OTPO_OTPID"}, {"30", "31"}},
        {"OTPP", {"OTBB", "OTID"}, {{{"OTPID", 31}}, {{"OTPID", 30}}, {{"OTID", 11}}}, {"OTPP_OTPID"}, {"30", "31"}},
        {"OTPTC", {"OTPTBB", "OTPTID"}, {{{"ID", 3}}, {{"ID", 1}}, {{"OTPTID", 41}}}, {"OTPTC_ID"}, {"1", "3"}},
        {"FQOTPS", {"SBB", "SID"},
         {{{"ID", 2}, {"ORDR", 0}}, {{"ID", 1}, {"ORDR", 1}}, {{"ID", 1}, {"ORDR", 0}}, {{"SID", 61}}},
         {"FQOTPS_ID", "FQOTPS_ORDR"}, {"1/0", "1/1", "2/0"}},
        {"OTPRG", {"OTPBB", "OTPID"}, {{{"ID", 2}}, {{"ID", 1}}, {{"OTPID", 31}}}, {"OTPRG_ID"}, {"1", "2"}},
        {"OTPRGR", {"OTPRGOTPBB", "OTPRGOTPID"},
         {{{"OTPRGID", 2}, {"ID", 1}}, {{"OTPRGID", 1}, {"ID", 2}}, {{"OTPRGID", 1}, {"ID", 1}}, {{"OTPRGOTPID", 31}}},
         {"OTPRGR_OTPRGID", "OTPRGR_ID"}, {"1/1", "1/2", "2/1"}},
        {"OMR", {"OTBB", "OTID"},
         {{{"GID", 2}, {"RID", 1}}, {{"GID", 1}, {"RID", 2}}, {{"GID", 1}, {"RID", 1}}, {{"OTID", 11}}},
         {"OMR_GID", "OMR_RID"}, {"1/1", "1/2", "2/1"}},
    };
    for (const LeadingKeyRead& r : reads) {
        const TableCase& table = tableCase(r.prefix);
        for (const auto& changes : r.rows) write(with(table.full, changes));
        QList<Parameter> key;
        for (const Parameter& param : table.full.params)
            if (r.leadingKey.contains(param.name)) key << param;
        Dataset rows = callProcedure(QStringLiteral("dbo.%1_R").arg(r.prefix), key, true);
        EXPECT_EQ(rowTexts(rows, r.columns), joined(r.expected)) << r.prefix.toStdString();

        // The same read as a line of T-SQL, the later key parameters given as NULL.
        QStringList arguments;
        for (const Parameter& param : table.full.params)
            if (table.readKey.contains(param.name))
                arguments << u'@' + param.name + u'=' + (r.leadingKey.contains(param.name) ? literal(param) : u"NULL"_qs);
        Command line(connection.get());
        line.setCommandText(QStringLiteral("EXEC dbo.%1_R ").arg(r.prefix) + arguments.join(QStringLiteral(", ")));
        Dataset viaLine = line.open();
        EXPECT_EQ(rowTexts(viaLine, r.columns), joined(r.expected)) << r.prefix.toStdString();
    }
}

TEST_F(DefinitionTablesTest, ALeadingKeyReadStillNeedsItsLeadingKey) {
    const TableCase options = tableCase(QStringLiteral("OTPO"));
    write(options.full);
    EXPECT_EQ(dbErrorOf([&] { callProcedure(QStringLiteral("dbo.OTPO_R"), {i32("OTBB", 1)}, true); }).nativeError(), 201);
    EXPECT_EQ(callProcedure(QStringLiteral("dbo.OTPO_R"), {i32("OTBB", 1), null("OTID")}, true).recordCount(), 0)
        << "a NULL in the leading key matches nothing";
    EXPECT_EQ(callProcedure(QStringLiteral("dbo.OTPO_R"), {i32("OTBB", 1), i32("OTID", 10), i32("OTPID", 99)}, true)
                  .recordCount(),
              0)
        << "a given later key part filters";
}

// dbo.SKITT_R: which text answers an id, by language and home organization.
struct InterfaceTextCase {
    const char* name;
    qint32 hobb;
    qint64 hoid;
    QVariant lang, fallbackLang;
    QString textIds;
    QStringList expected;  // "id/lang/hobb/text", in the order of the request
};

TEST_F(DefinitionTablesTest, InterfaceTextsAreReadInOneBatch) {
    const Write text = tableCase(QStringLiteral("ITT")).full;
    const auto add = [&](qint32 id, qint32 lang, qint32 hobb, qint64 hoid, const QString& txt, qint32 aid = 3) {
        write(with(text, {{"ID", id}, {"LANG", lang}, {"HOBB", hobb}, {"HOID", hoid}, {"TXT", txt}, {"AID", aid}}));
    };
    const qint64 own = kBigHomeOrganization;
    add(10, 1031, 3, own, QStringLiteral("Zehn eigen"));
    add(10, 1031, 0, 0, QStringLiteral("Zehn allgemein"));
    add(10, 1033, 3, own, QStringLiteral("Ten own"));
    add(30, 1033, 0, 0, QStringLiteral("Thirty general"));
    add(40, 1031, 0, 0, QStringLiteral("Vierzig's allgemein"));
    add(40, 1033, 3, own, QStringLiteral("Forty own"));
    add(50, 1031, 9, 9, QStringLiteral("Fünfzig fremd"));
    add(60, 1031, 0, 0, QStringLiteral("Sechzig andere Anwendung"), 4);

    const std::vector<InterfaceTextCase> cases = {
        {"own organization, language before fallback", 3, own, 1031, 1033, "40;10;30;10;50;60;70",
         {"40/1031/0/Vierzig's allgemein", "10/1031/3/Zehn eigen", "30/1033/0/Thirty general"}},
        {"system home organization", 0, 0, 1031, 1033, "10;40", {"10/1031/0/Zehn allgemein", "40/1031/0/Vierzig's allgemein"}},
        {"fallback language first in line", 3, own, 1033, 1031, "10;40;30",
         {"10/1033/3/Ten own", "40/1033/3/Forty own", "30/1033/0/Thirty general"}},
        {"no fallback language", 3, own, 1033, QVariant(), "10;50", {"10/1033/3/Ten own"}},
        {"blanks and empty entries", 3, own, 1031, 1033, " 30 ;;", {"30/1033/0/Thirty general"}},
        {"empty request", 3, own, 1031, 1033, "", {}},
    };
    const QStringList columns = {"ITT_ID", "ITT_LANG", "ITT_HOBB", "ITT_TXT"};
    for (const InterfaceTextCase& c : cases) {
        Dataset rows = callProcedure(
            QStringLiteral("dbo.SKITT_R"),
            {i32("AMID", 17), i32("AID", 3), p("TEXTIDS", ftString, c.textIds, int32_t(c.textIds.size())),
             i32("HOBB", c.hobb), i64("HOID", c.hoid), p("LANG", ftInteger, c.lang), p("FBLANG", ftInteger, c.fallbackLang)},
            true);
        EXPECT_EQ(rowTexts(rows, columns), joined(c.expected)) << c.name;
        QStringList fields;
        for (const FieldDef& field : rows.fieldDefs()) fields << field.name;
        EXPECT_EQ(joined(fields), "ITT_AMID | ITT_AID | ITT_ID | ITT_HOBB | ITT_HOID | ITT_LANG | ITT_TXT") << c.name;
        EXPECT_EQ(rows.fieldByName(QStringLiteral("ITT_TXT")).type(), ftWideString);
    }
}

TEST_F(DefinitionTablesTest, InterfaceTextIdsMustBeNumbers) {
    const DatabaseError error = dbErrorOf([&] {
        callProcedure(QStringLiteral("dbo.SKITT_R"),
                      {i32("AMID", 17), i32("AID", 3), p("TEXTIDS", ftString, "10;x", 4), i32("HOBB", 0), i64("HOID", 0),
                       i32("LANG", 1031), i32("FBLANG", 1033)},
                      true);
    });
    EXPECT_EQ(error.nativeError(), 8114);
}

}  // namespace
