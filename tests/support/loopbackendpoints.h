#pragma once

#include "platform/networkendpoints.h"

// Management endpoints that stay on this host: "broadcasts" go to a loopback address
// and both ports are free ones, so that tests never reach a network and never meet
// each other.
NetworkEndpoints loopbackEndpoints();
// A UDP port that no socket of this host uses now.
quint16 freeUdpPort();
