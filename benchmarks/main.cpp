// Prints the figures that the program measures in-process: the logs, the layout
// encoders, the editor beside a floor, discovery, a layout write's pacing and the
// serial assembler. scripts/bench runs it and puts the lines into its table.
#include "benchmarks/benchmarks.h"

#include <QApplication>

#include <cstdio>

void printFigure(const QString &name, double program, std::optional<double> floor, const char *unit,
                 const QString &aim)
{
    const QByteArray floorText = floor ? QByteArray::number(*floor, 'g', 6) : QByteArray("-");
    std::printf("figure\t%s\t%.6g\t%s\t%s\t%s\n", qPrintable(name), program, floorText.constData(),
                unit, qPrintable(aim));
    std::fflush(stdout);
}

QString ratioAim(double bound)
{
    return QStringLiteral("ratio %1").arg(bound, 0, 'f', 2);
}

QString maxAim(double bound)
{
    return QStringLiteral("max %1").arg(bound);
}

int main(int argc, char *argv[])
{
    // The windows are measured as drawn, but never need a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    measureTrafficMonitor();
    measureCommsLog();
    measureLayoutEncoding();
    measureEditor();
    measureDiscovery();
    measureLayoutTransfer();
    measureSerialAssembler();
    return 0;
}
