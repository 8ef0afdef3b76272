// kovalin-store: command-line tool of the embedded store.
#include "KovalinVersion.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    out << "kovalin-store " << KOVALIN_VERSION_TEXT << Qt::endl;
    return 0;
}
