#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

// What a unit is promised about everything the computer sends it. A unit answers
// much that breaks these rules; each answer it should not have needed is a violation.
namespace unitrules {

// The first two bytes of a link datagram: "V2" in upper case and nothing else.
std::optional<QString> linkPrefixViolation(QByteArrayView datagram);

// A whole message (checksum included) whose count nibble disagrees with its length.
// Only a track name longer than eight characters may run past its C9 count.
std::optional<QString> framingViolation(QByteArrayView message);

// A correctly framed message (checksum removed) that the computer never sends.
std::optional<QString> catalogueViolation(QByteArrayView content);

// True for C9 42 with more than nine data bytes (checksum included in message).
bool isLongTrackName(QByteArrayView message);

// True when first byte and command byte start a message the computer sends, so that a
// bad checksum there is a damaged message rather than bytes that start none.
bool startsKnownMessage(QByteArrayView bytes);

// Everything wrong with one datagram on the discovery port; empty when it is exactly
// "@ZRdev" or an addressed command as the computer builds it.
QStringList managementViolations(QByteArrayView datagram);

// A unit name's bytes as text: UTF-8 when they are valid UTF-8, else one character a byte.
QString nameText(QByteArrayView bytes);

} // namespace unitrules
