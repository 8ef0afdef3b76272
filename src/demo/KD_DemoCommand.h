#pragma once
// kovalin-store demo <folder> <database> [--password-file F] [--objects N] [--seed S]
//                    [--admin <login>]
// The password file's first line is the store administrator's password, the next three the
// demo persons' (in the plan's order). Without the file the administrator's password is asked
// for on the terminal and the persons' first passwords are generated and printed once; they
// are kept only as the store's password hashes.
#include "StoreTool.h"

#include <QStringList>

namespace kd {

// Registers the command with the store's tool.
void RegisterDemoCommand();

int RunDemoCommand(const QStringList& AArguments, kves::StoreToolIo& AIo);

// A first password that meets the store's password policy (upper- and lower-case letters,
// digits and another character), from the system's secure generator.
QString GenerateFirstPassword();

// Adds the demo to a store that exists (the client's default store on first start): the
// persons' first passwords are generated and printed on AOut once. An empty text on success,
// else why not (the store unchanged).
QString AddDemoWithGeneratedPasswords(const QString& AFolder, const QString& ADatabase, const QString& AAdminLogin,
                                      const QString& AAdminPassword, QTextStream& AOut);

}  // namespace kd
