#pragma once

// The board's networks, set up by its init (board/run describes the
// layout). Each step ends the init on failure (see EnterSteps.h).
//
// - setUpNetwork: the board's loopback up, then waits (10 s at most) for
//   board/run to move the link named by BOARD_LINK into this namespace.
// - holdNetwork: a network namespace of the board's, kept alive by a child
//   that waits for ever and named /run/netns/NAME; returns that child.
// - setUpLan: the LAN beside the board (the PC's link and the board's
//   cable bridged in /run/netns/lan), eth0 with BOARD_ADDRESS while the
//   cable is in (BOARD_CABLE=out leaves it pulled), and the LAN's DHCP
//   server configuration under /board/lan.

#include <sys/types.h>

namespace enter {

void setUpNetwork();
pid_t holdNetwork(const char* name);
void setUpLan();

}  // namespace enter
