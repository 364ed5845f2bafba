#pragma once

// Remote login on the printer: starts the SSH daemon and restarts the
// telnet service (each run logged on standard output, its result not
// checked). Any thread; it blocks until both tools returned (30 s at most
// each).
class RemoteLogin {
public:
    // Always 0.
    static int start();
};
