// rabineku-calc: prices disposal sites for job sites from the command line, with the same
// engine, data folder and choice lists as the main window.
#include "cli/CalcTool.h"
#include "platform/SafeFile.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    IgnoreFileSizeLimitSignal(); // a write beyond ulimit -f fails and is reported instead
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    try {
        return RunCalcTool(args);
    } catch (const std::exception &e) {
        // The program's own errors are handled inside; anything else (out of memory, say)
        // still ends with a message and the data-error status rather than an abort.
        std::fprintf(stderr, "rabineku-calc: %s\n", e.what());
        return 1;
    }
}
