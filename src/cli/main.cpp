// rabineku-calc: prices disposal sites for job sites from the command line, with the same
// engine, data folder and choice lists as the main window.
#include "cli/CalcTool.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    return RunCalcTool(args);
}
