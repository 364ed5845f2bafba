// board-enter: the init of a simulated board (started by board/run through
// unshare, as PID 1 of fresh mount, PID, network, UTS and IPC namespaces).
//
// It brings up the board's network, builds its root (see board/run for the
// layout), enters it with pivot_root, starts the FPGA simulator, places the
// simulator's pty and sockets at the board's device paths, then runs the
// command and exits with its status. When it exits the kernel ends every
// other process of the board.
//
// Settings come from the environment: BOARD_ROOT, BOARD_LINK (the veth end
// to rename to eth0), BOARD_ADDRESS, BOARD_PEER, BOARD_PEER_LINK,
// BOARD_SIM, BOARD_SIM_ARGS, BOARD_BINDS (one path per line), BOARD_CWD.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <net/if.h>
#include <net/route.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "enter/BoardNetwork.h"
#include "enter/EnterSteps.h"

using namespace enter;

namespace {

// ------------------------------------------------------------------ root

void buildRoot(const std::string& R)
{
    doMount("", "/", nullptr, MS_REC | MS_PRIVATE);
    bind(R, R);
    for (const char* d : {"usr", "etc", "bin", "sbin", "lib", "lib32", "lib64", "libx32"}) {
        std::string host = std::string("/") + d;
        if (isDir(host)) {  // a symlink (merged /usr) is mirrored by board/run
            mkdirs(R + host);
            bind(host, R + host, true);
        }
    }
    std::stringstream binds(env("BOARD_BINDS"));
    std::string p;
    while (std::getline(binds, p)) {
        if (p.empty() || p == "/" || p[0] != '/' || p.rfind("/proc", 0) == 0 || p.rfind("/sys", 0) == 0 ||
            p.rfind("/dev", 0) == 0 || !isDir(p))
            continue;
        mkdirs(R + p);
        bind(p, R + p);
    }

    doMount("proc", R + "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC);

    const std::string dev = R + "/dev";
    doMount("tmpfs", dev, "tmpfs", MS_NOSUID, "mode=755,size=65536k");
    for (const char* n : {"null", "zero", "full", "random", "urandom", "tty"}) {
        touch(dev + "/" + n);
        bind(std::string("/dev/") + n, dev + "/" + n);
    }
    // The board's own pseudo-terminals: its ptys are not the PC's.
    ::mkdir((dev + "/pts").c_str(), 0755);
    ::mkdir((dev + "/shm").c_str(), 01777);
    doMount("devpts", dev + "/pts", "devpts", MS_NOSUID | MS_NOEXEC, "newinstance,ptmxmode=0666,mode=620");
    doMount("tmpfs", dev + "/shm", "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777");
    const char* links[][2] = {{"pts/ptmx", "ptmx"},
                              {"/proc/self/fd", "fd"},
                              {"/proc/self/fd/0", "stdin"},
                              {"/proc/self/fd/1", "stdout"},
                              {"/proc/self/fd/2", "stderr"}};
    for (auto& l : links)
        if (::symlink(l[0], (dev + "/" + l[1]).c_str()) != 0)
            die(std::string("link ") + l[1]);

    // A sysfs of this network namespace. Its class folder becomes a tmpfs
    // with the network and tty classes bound back and room for the GPIO and
    // PWM trees.
    const std::string sys = R + "/sys";
    doMount("sysfs", sys, "sysfs", MS_NOSUID | MS_NODEV | MS_NOEXEC);
    const std::string keep = R + "/run/.sysclass";
    mkdirs(keep);
    bind(sys + "/class", keep);
    doMount("tmpfs", sys + "/class", "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, "mode=755");
    for (const char* c : {"net", "tty", "input", "block", "mem", "misc"}) {
        if (!isDir(keep + "/" + c))
            continue;
        ::mkdir((sys + "/class/" + c).c_str(), 0755);
        bind(keep + "/" + c, sys + "/class/" + c);
    }
    ::umount2(keep.c_str(), MNT_DETACH);
    ::rmdir(keep.c_str());
    ::mkdir((sys + "/class/gpio").c_str(), 0755);
    ::mkdir((sys + "/class/pwm").c_str(), 0755);

    if (::chdir(R.c_str()) != 0)
        die("enter " + R);
    ::mkdir(".oldroot", 0700);
    if (::syscall(SYS_pivot_root, ".", ".oldroot") != 0)
        die("pivot_root");
    if (::chdir("/") != 0)
        die("chdir /");
    ::umount2("/.oldroot", MNT_DETACH);
    ::rmdir("/.oldroot");
}

// The platform programs this PC has no hardware for, the clocks, the Wi-Fi
// link and the page-cache switch, each at the path the printer has, inside
// this board only (board/run's header describes them).
void setUpPlatform(const std::string& toolDir)
{
    // A layer of the board's own files over /usr and /etc, read-only like
    // the rest of them.
    const std::string layers = "/board/overlay";
    mkdirs(layers);
    doMount("tmpfs", layers, "tmpfs", MS_NOSUID | MS_NODEV, "mode=755,size=16384k");
    for (const char* d : {"/usr/sbin", "/etc/init.d", "/etc/ssh", "/etc/udhcpc"})
        mkdirs(layers + d);
    const std::string standin = toolDir + "/board-standin";
    for (const char* p : {"/usr/sbin/iwlist", "/usr/sbin/wpa_supplicant", "/usr/sbin/hostapd", "/usr/sbin/hwclock",
                          "/etc/init.d/S50telnet"})
        if (::symlink(standin.c_str(), (layers + p).c_str()) != 0)
            die(std::string("link ") + p);
    writeFile(layers + "/etc/udhcpd.conf",
              "# The hotspot's DHCP server\nstart 192.168.0.20\nend 192.168.0.254\ninterface wlan0\n"
              "lease_file /tmp/udhcpd.leases\noption subnet 255.255.255.0\noption router 192.168.0.1\n");
    // BusyBox udhcpc's events: the leased address on the link, the router
    // as the default route.
    writeFile(layers + "/etc/udhcpc/default.script",
              "#!/bin/sh\n"
              "# udhcpc calls this with deconfig, bound, renew or leasefail.\n"
              "case \"$1\" in\n"
              "deconfig)\n"
              "  ip -4 addr flush dev \"$interface\"\n"
              "  ip link set \"$interface\" up ;;\n"
              "bound|renew)\n"
              "  ip -4 addr flush dev \"$interface\"\n"
              "  ip addr add \"$ip/${mask:-$subnet}\" ${broadcast:+broadcast \"$broadcast\"} dev \"$interface\"\n"
              "  for r in $router; do\n"
              "    ip route replace default via \"$r\" dev \"$interface\" && break\n"
              "  done ;;\n"
              "esac\n"
              "exit 0\n",
              0755);
    // Names resolve on the board only: no query leaves it.
    writeFile(layers + "/etc/resolv.conf", "nameserver 127.0.0.1\noptions timeout:1 attempts:1\n");
    // sshd with a host key made for this board (none of the PC's).
    writeFile(layers + "/etc/ssh/sshd_config",
              "HostKey /etc/ssh/ssh_host_ed25519_key\nPidFile /run/sshd.pid\nUsePAM no\n"
              "PasswordAuthentication no\nKbdInteractiveAuthentication no\nPermitRootLogin prohibit-password\n");
    if (::access("/usr/bin/ssh-keygen", X_OK) == 0)
        runQuiet({"/usr/bin/ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-C", "board", "-f",
                  layers + "/etc/ssh/ssh_host_ed25519_key"});
    mkdirs("/run/sshd");
    ::chmod("/run/sshd", 0755);
    for (const char* d : {"/usr", "/etc"}) {
        const std::string opts = "lowerdir=" + layers + d + ":" + d;
        doMount("overlay", d, "overlay", MS_RDONLY, opts.c_str());
    }
    // The board's own name table, which tests may change.
    {
        std::ifstream in("/etc/hosts");
        std::string hosts((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        writeFile("/board/hosts", hosts);
        bind("/board/hosts", "/etc/hosts");
    }

    // The clocks: /dev/rtc0 leads to the simulator's clock keeper.
    touch("/dev/rtc0");
    bind("/board/control.sock", "/dev/rtc0");
    // Dropping the page cache is recorded, not done to the PC.
    writeFile("/board/drop_caches", "");
    bind("/board/drop_caches", "/proc/sys/vm/drop_caches");
    // The board's input devices: none at start. A test lists a USB keyboard
    // or scanner in /board/input/devices and makes its event node
    // /dev/input/eventN (a FIFO of input_event records).
    mkdirs("/board/input");
    writeFile("/board/input/devices", "");
    if (::access("/proc/bus/input/devices", F_OK) == 0)
        bind("/board/input/devices", "/proc/bus/input/devices");
    ::mkdir("/dev/input", 0755);

    // "wlan0": one end of a pair whose other end, "air0", lives in a network
    // of its own (/run/netns/air), as the air behind a radio.
    holdNetwork("air");
    if (runQuiet({"ip", "link", "add", "wlan0", "type", "veth", "peer", "name", "air0", "netns", "air"}) != 0
        || runQuiet({"ip", "-n", "air", "link", "set", "air0", "up"}) != 0
        || runQuiet({"ip", "-n", "air", "link", "set", "lo", "up"}) != 0) {
        errno = EIO;
        die("wlan0 (see /board/platform.log)");
    }
    setUpLan();
}

volatile sig_atomic_t g_signal = 0;
pid_t g_command = 0;

void forward(int sig)
{
    g_signal = sig;
    if (g_command > 0)
        ::kill(g_command, sig);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: board-enter command [args...] (started by board/run)\n");
        return 2;
    }
    const std::string R = env("BOARD_ROOT");
    if (R.empty() || R == "/") {
        std::fprintf(stderr, "board: no board root\n");
        return 125;
    }
    setUpNetwork();
    buildRoot(R);

    // The simulator, then its devices at the board's paths.
    ::unlink("/board/ready");
    std::vector<std::string> simArgs = {env("BOARD_SIM"), "--dir", "/board"};
    std::stringstream extra(env("BOARD_SIM_ARGS"));
    std::string word;
    while (extra >> word)
        simArgs.push_back(word);
    pid_t sim = spawn(simArgs, "/board/sim.log");
    bool ready = false;
    for (int i = 0; i < 2000 && !ready; ++i) {
        ready = !readFirstLine("/board/ready").empty();
        if (!ready) {
            int status;
            if (::waitpid(sim, &status, WNOHANG) == sim) {
                std::fprintf(stderr, "board: the simulator did not start (see /board/sim.log)\n");
                return 125;
            }
            sleepMs(5);
        }
    }
    if (!ready) {
        std::fprintf(stderr, "board: the simulator is not ready\n");
        return 125;
    }
    for (const char* d : {"/dev/ttyS2", "/dev/spidev1.0", "/dev/i2c-0"})
        touch(d);
    bind(readFirstLine("/board/tty"), "/dev/ttyS2");
    bind("/board/spi.sock", "/dev/spidev1.0");
    bind("/board/i2c.sock", "/dev/i2c-0");
    bind("/board/gpio", "/sys/class/gpio");
    bind("/board/pwm", "/sys/class/pwm");
    const std::string toolDir = env("BOARD_SIM").substr(0, env("BOARD_SIM").rfind('/'));
    setUpPlatform(toolDir);
    {
        std::ofstream net("/board/network");
        net << "address=" << env("BOARD_ADDRESS") << "\npeer=" << env("BOARD_PEER")
            << "\nlink=" << env("BOARD_PEER_LINK") << "\nlan=" << env("BOARD_LAN_ADDRESS") << "\n";
    }
    // The LAN's DHCP server, in the LAN's network. Started as "busybox
    // udhcpd": the printer's "killall udhcpd" (its hotspot's server) must
    // not find it.
    spawn({"/usr/bin/nsenter", "--net=/run/netns/lan", "/usr/bin/busybox", "udhcpd", "-f", "/board/lan/udhcpd.conf"},
          "/board/lan/udhcpd.log");

    const std::string cwd = env("BOARD_CWD");
    for (const char* v : {"BOARD_ROOT", "BOARD_LINK", "BOARD_CABLE", "BOARD_BINDS", "BOARD_SIM_ARGS", "BOARD_CWD", "BOARD_QUIET"})
        ::unsetenv(v);
    ::setenv("BOARD_DIR", "/board", 1);
    ::setenv("HOME", "/root", 1);
    ::setenv("TMPDIR", "/tmp", 1);
    // The board's shell tools are BusyBox: its ps prints whole command lines,
    // which the network tear-down commands rely on; its tar unpacks the
    // update packages.
    std::string path = "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin";
    if (::access("/usr/bin/busybox", X_OK) == 0) {
        ::mkdir("/board/bin", 0755);
        for (const char* applet : {"ps", "killall", "ifconfig", "udhcpd", "tar"})
            ::symlink("/usr/bin/busybox", (std::string("/board/bin/") + applet).c_str());
        // udhcpc: the stand-in plays wlan0 and hands other links to BusyBox.
        ::symlink((toolDir + "/board-standin").c_str(), "/board/bin/udhcpc");
        path = "/board/bin:" + path;
    }
    ::setenv("PATH", path.c_str(), 1);

    // The system-call helper, as the printer's init starts it.
    {
        pid_t helper = spawn({toolDir + "/syscall-helper"}, "/board/helper.log");
        std::ofstream("/board/helper.pid") << helper << "\n";
    }
    if (cwd.empty() || ::chdir(cwd.c_str()) != 0)
        ::chdir("/root");

    // As PID 1, signals without a handler are ignored: pass the usual ones on.
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = forward;
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGHUP, &sa, nullptr);

    std::vector<std::string> command(argv + 1, argv + argc);
    g_command = spawn(command, nullptr);
    int status = 0;
    for (;;) {
        pid_t p = ::wait(&status);  // also reaps orphans of the board
        if (p == g_command)
            break;
        if (p < 0 && errno == ECHILD)
            break;
    }
    ::kill(sim, SIGTERM);
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return 1;
}
