#pragma once

#include <QStringView>

#include <array>
#include <optional>

// The four parts of an IPv4 address written as four decimal numbers 0 to 255 joined by
// dots, and nothing else: no leading zeros, signs, spaces or shortened forms, which
// other readers take as octal or as fewer parts and so as another address.
std::optional<std::array<quint8, 4>> parseDottedQuad(QStringView text);
