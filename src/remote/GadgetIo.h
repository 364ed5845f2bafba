#pragma once

#include <string>

#include <sys/types.h>

// The file and ioctl calls of the USB gadget, in one place. On the printer
// the gadget files are those of the gadget file system ("/dev/gadget") and
// these are the plain system calls. A gadget file that is a Unix socket is
// the simulated board's USB host stand-in: each call then goes to it as one
// request and one answer (GadgetWire.h), so the gadget code above is the
// same on both.
//
// Results and errno as the system calls give them. A signal whose handler
// does not restart calls ends a read or write with EINTR, as on the board;
// on the simulated board the file is then shut down (the host may still
// answer the request that was cut short), so only a thread that stops
// should be woken so.
namespace GadgetIo {

// Opens a gadget file read-write and close-on-exec: a descriptor or -1.
int open(const std::string& path);
ssize_t read(int fd, void* buffer, size_t size);
ssize_t write(int fd, const void* data, size_t size);
// Waits for input, output or hang-up on endpoint 0 (timeoutMs < 0: no
// limit): 1 ready, 0 time-out, -1 error. On the board the next read waits
// for the host's next event itself, so this answers ready at once.
int poll(int fd, int timeoutMs);
// The gadget file system's endpoint requests (GADGETFS_FIFO_STATUS,
// GADGETFS_FIFO_FLUSH, GADGETFS_CLEAR_HALT).
int ioctl(int fd, unsigned long request);
int close(int fd);

}  // namespace GadgetIo
