#include "ChildProcess.h"

#include <QHash>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace kvtest {

namespace {

QHash<QString, ChildMain>& children() {
    static QHash<QString, ChildMain> registered;
    return registered;
}

}  // namespace

bool registerChild(const char* name, ChildMain main) {
    if (children().contains(QString::fromLatin1(name))) {
        std::fprintf(stderr, "two child entry points are named %s\n", name);
        std::abort();
    }
    children().insert(QString::fromLatin1(name), main);
    return true;
}

int runChild(const QString& name) {
    const ChildMain main = children().value(name);
    if (!main) {
        std::fprintf(stderr, "this test binary has no child entry point %s\n", qPrintable(name));
        return 2;
    }
    try {
        return main();
    } catch (const std::exception& error) {
        return childFailed(QStringLiteral("the child %1 failed: %2").arg(name, QString::fromLocal8Bit(error.what())));
    }
}

int childFailed(const QString& why) {
    std::fprintf(stderr, "%s\n", qPrintable(why));
    return 1;
}

}  // namespace kvtest
