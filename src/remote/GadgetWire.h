#pragma once

#include <cstdint>

// How a gadget file call travels on the simulated board, where the files
// under "/dev/gadget" are sequenced-packet Unix sockets of the board's USB
// host stand-in: every call is one request message and one answer message
// on the socket of the file it was made on.
//
//   request: Request, followed by `length` data bytes for a write
//   answer:  Answer, followed by `result` data bytes for a read that
//            succeeded
//
// An answer's result is what the system call returns (-1 on failure, with
// the errno value in `error`). A closed connection is a closed file.
namespace GadgetWire {

enum Op : uint32_t {
    Read = 1,   // length: the bytes asked for (0: the status or stall read)
    Write = 2,  // length: the bytes that follow (0: the status or stall write)
    Ioctl = 3,  // request and arg: the ioctl's
};

struct Request {
    uint32_t op;
    uint32_t length;
    uint32_t request;
    int32_t arg;
};

struct Answer {
    int32_t result;
    int32_t error;
};

// The largest data part of one message.
constexpr uint32_t kMaxData = 16384;

}  // namespace GadgetWire
