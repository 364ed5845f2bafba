/*
 * Runs two login tools in turn, flushing each log line first so it shows before a run that may
 * block.
 */
#include "system/RemoteLogin.h"

#include <cstdio>

#include "core/CommandRunner.h"

int RemoteLogin::start()
{
    printf("call [/usr/sbin/sshd]\n");
    fflush(stdout);
    CommandRunner::run({"/usr/sbin/sshd"}, 30000, false);
    printf("call [/etc/init.d/S50telnet  restart]\n");
    fflush(stdout);
    CommandRunner::shell("/etc/init.d/S50telnet  restart", 30000, false);
    return 0;
}
