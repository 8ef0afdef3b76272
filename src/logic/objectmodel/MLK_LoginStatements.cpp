#include "MLK_LoginStatements.h"

#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"

#include "DbError.h"
#include "Exception.h"

#include <QStringList>

QString QuoteLoginName(const QString& AName)
{
    QString text = AName;
    return u'[' + text.replace(u']', QStringLiteral("]]")) + u']';
}

QString QuotePassword(const QString& APassword)
{
    QString text = APassword;
    return QStringLiteral("N'") + text.replace(u'\'', QStringLiteral("''")) + u'\'';
}

QString TlkLoginStatements::CreateLogin(const QString& AName, const QString& APassword, const QString& ADatabase)
{
    return QStringLiteral("CREATE LOGIN ") + QuoteLoginName(AName) + QStringLiteral(" WITH PASSWORD = ") +
           QuotePassword(APassword) + QStringLiteral(", DEFAULT_DATABASE = ") + QuoteLoginName(ADatabase);
}

QString TlkLoginStatements::CreateUser(const QString& AName)
{
    return QStringLiteral("CREATE USER ") + QuoteLoginName(AName) + QStringLiteral(" FOR LOGIN ") +
           QuoteLoginName(AName) + QStringLiteral(" WITH DEFAULT_SCHEMA = [dbo]");
}

QString TlkLoginStatements::SetPassword(const QString& AName, const QString& ANewPassword)
{
    return QStringLiteral("ALTER LOGIN ") + QuoteLoginName(AName) + QStringLiteral(" WITH PASSWORD = ") +
           QuotePassword(ANewPassword);
}

QString TlkLoginStatements::ChangePassword(const QString& AName, const QString& ANewPassword,
                                           const QString& AOldPassword)
{
    return SetPassword(AName, ANewPassword) + QStringLiteral(" OLD_PASSWORD = ") + QuotePassword(AOldPassword);
}

QString TlkLoginStatements::Rename(const QString& AOldName, const QString& ANewName)
{
    return QStringLiteral("ALTER LOGIN ") + QuoteLoginName(AOldName) + QStringLiteral(" WITH NAME = ") +
           QuoteLoginName(ANewName) + QStringLiteral("; ALTER USER ") + QuoteLoginName(AOldName) +
           QStringLiteral(" WITH NAME = ") + QuoteLoginName(ANewName);
}

QString TlkLoginStatements::DropUser(const QString& AName)
{
    return QStringLiteral("DROP USER ") + QuoteLoginName(AName);
}

QString TlkLoginStatements::DropLogin(const QString& AName)
{
    return QStringLiteral("DROP LOGIN ") + QuoteLoginName(AName);
}

namespace {

QString Masked(QString AText, const QStringList& ASecrets)
{
    for (const QString& secret : ASecrets) {
        if (secret.isEmpty())
            continue;
        AText.replace(QuotePassword(secret), QStringLiteral("N'***'"));
        AText.replace(secret, QStringLiteral("***"));
    }
    return AText;
}

}  // namespace

void ExecuteLoginStatement(TskMeshvaultConnection* AConnection, const QString& AStatement,
                           const QStringList& ASecrets)
{
    TskMeshvaultADOConnection* connection = AConnection->GetADOConnection();
    if (!connection)
        throw kvp::Exception(QStringLiteral("The calling thread has no store connection"));
    TskMeshvaultADOQuery query(connection);
    query.SetSQL(AStatement);
    try {
        query.ExecSQL();
    } catch (const kvp::db::DatabaseError& E) {
        kvp::db::ErrorList errors = E.errors();
        for (kvp::db::ErrorItem& item : errors)
            item.description = Masked(item.description, ASecrets);
        throw kvp::db::DatabaseError(errors);
    }
}
