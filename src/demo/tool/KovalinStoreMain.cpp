// kovalin-store: command-line tool of the embedded store, with the demo organisation of the layer
// above the logic layer.
#include "KD_DemoCommand.h"
#include "KovalinVersion.h"
#include "StoreTool.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    if (arguments.value(0) == QLatin1String("--version")) {
        out << "kovalin-store " << KOVALIN_VERSION_TEXT << Qt::endl;
        return 0;
    }
    kd::RegisterDemoCommand();
    QTextStream in(stdin);
    kves::StoreToolIo io{out, err, &kves::StoreTool::readSecretFromTerminal, &in};
    const int code = kves::StoreTool::run(arguments, io);
    out.flush();
    err.flush();
    return code;
}
