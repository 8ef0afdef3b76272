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
    };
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
        connection = std::make_unique<Connection>();
        connection->setConnectionString(
            QStringLiteral("Provider=SQLOLEDB;Application Name=Kovalin (MainThread);Data Source=embedded:") + folder.path());
        connection->setDefaultDatabase(kvtest::kDatabase);
        connection->open(kvtest::kAdmin, kvtest::kAdminPassword);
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
    const TableCase choices = tableCases()[10];
    ASSERT_EQ(choices.prefix, QStringLiteral("OTPTC"));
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
    Write objectType = tableCases()[0].full;
    objectType.params[13] = null("CAT", ftSmallint);
    const DatabaseError error = dbErrorOf([&] { write(objectType); });
    EXPECT_EQ(error.nativeError(), 515);
    EXPECT_EQ(read(tableCases()[0], objectType).recordCount(), 0);
}

}  // namespace
