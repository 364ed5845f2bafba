#pragma once

#include "remote/CommPorts.h"
#include "remote/ReplyText.h"

// The bodies of the status replies (M27, M105, M114, M115, M119, M650,
// M903), built from what the host reports and nothing else: no I/O, no
// state. Each adds its lines and the final "ok" to a reply that already
// holds its echo line.
namespace StatusReplies {
void printProgress(const CommJobSnapshot& job, ReplyText& reply);     // M27
void temperature(ReplyText& reply);                               // M105
void position(ReplyText& reply);                                  // M114
void machineInfo(const MachineIdentity& id, ReplyText& reply);    // M115
void machineStatus(const CommJobSnapshot& job, ReplyText& reply);     // M119
void scale(ReplyText& reply);                                     // M650
void lightStatus(bool lightOn, ReplyText& reply);                 // M903
}  // namespace StatusReplies
