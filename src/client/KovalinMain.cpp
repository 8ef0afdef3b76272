// Program entry of the client.
#include "KovalinVersion.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kovalin"));
    QApplication::setOrganizationName(QStringLiteral("Kovalin Technologies"));
    QApplication::setApplicationVersion(QStringLiteral(KOVALIN_VERSION_TEXT));
    QTextStream out(stdout);
    out << "Kovalin " << KOVALIN_VERSION_TEXT << Qt::endl;
    return 0;
}
