#pragma once
// The statements a person runs on its SQL login and database user, made only of escaped parts:
// every login or user name as a bracket-quoted identifier with each "]" doubled, every
// password as an N'..' literal with each "'" doubled. Names and passwords with quotes,
// brackets, semicolons, line breaks or lines reading "GO" stay one literal part.
//
// A statement holding a password is secret: it runs as a plain command on the calling
// thread's session, and neither its text nor the password ever reaches a log, a dump, a message
// or an exception text (a server error that quotes the password has it masked).
#include <QString>
#include <QStringList>

#include <cstdint>

class TskMeshvaultConnection;

// "[" + name with "]" doubled + "]".
QString QuoteLoginName(const QString& AName);
// "N'" + password with "'" doubled + "'".
QString QuotePassword(const QString& APassword);

struct TlkLoginStatements {
    // CREATE LOGIN [n] WITH PASSWORD = N'p', DEFAULT_DATABASE = [db]
    static QString CreateLogin(const QString& AName, const QString& APassword, const QString& ADatabase);
    // CREATE USER [n] FOR LOGIN [n] WITH DEFAULT_SCHEMA = [dbo]
    static QString CreateUser(const QString& AName);
    // ALTER LOGIN [n] WITH PASSWORD = N'new'
    static QString SetPassword(const QString& AName, const QString& ANewPassword);
    // ALTER LOGIN [n] WITH PASSWORD = N'new' OLD_PASSWORD = N'old' (the user's own change)
    static QString ChangePassword(const QString& AName, const QString& ANewPassword, const QString& AOldPassword);
    // One batch: ALTER LOGIN [o] WITH NAME = [n]; ALTER USER [o] WITH NAME = [n]
    static QString Rename(const QString& AOldName, const QString& ANewName);
    // DROP USER [n]
    static QString DropUser(const QString& AName);
    // DROP LOGIN [n]: only to undo a login that the same call created.
    static QString DropLogin(const QString& AName);
};

// Runs AStatement as one plain command (no rows) on the calling thread's session. A failure
// raises kvp::db::DatabaseError as the server raised it, except that every occurrence of
// ASecret (and of its quoted form) in its texts is replaced by "***". Raises kvp::Exception
// when the thread has no session.
void ExecuteLoginStatement(TskMeshvaultConnection* AConnection, const QString& AStatement,
                           const QStringList& ASecrets = {});
