#pragma once

#include <QString>

#include <optional>

// Each prints its figures, one line each, in the form printFigure() writes.
void measureTrafficMonitor();
void measureCommsLog();
void measureLayoutEncoding();
void measureEditor();
void measureDiscovery();
void measureLayoutTransfer();
void measureSerialAssembler();

// One figure of the table that scripts/bench prints, tab-separated: "figure", its name,
// the program's value, the floor's or "-", the unit, and the aim: "ratio B" (the
// program at most B times the floor), "max B" (the program at most B), or "info".
void printFigure(const QString &name, double program, std::optional<double> floor, const char *unit,
                 const QString &aim);
QString ratioAim(double bound);
QString maxAim(double bound);
