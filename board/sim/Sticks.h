#pragma once

// USB sticks and the kernel's part in them: the media, the block nodes, the
// uevents and the vfat mount the board's kernel cannot do.
//
// Contract (control commands; NAME is 3 to 16 lower-case letters and
// digits, e.g. "sdb1"):
//  - "stick media NAME": "ok DIR", the medium's directory
//    (DIR/sticks/NAME/files, kept across pulls) where a test puts the files.
//  - "stick plug NAME [quiet]": makes the block node /dev/NAME (major 240)
//    and sends the kernel's "add@.../block/DISK[/NAME]" uevents, the disk's
//    first; "quiet" makes the node alone, as when a burst lost the events.
//    "stick pull NAME" removes the node and sends "remove@" (the
//    partition's first). Journal: "stick plug|pull NAME", "stick uevent
//    ACTION@DEVPATH".
//  - "uevent port": "ok PORT", the netlink port the uevents come from (a
//    process cannot send with the kernel's port 0, so the program takes this
//    one as the kernel's); "uevent flood N" sends N events of no interest
//    as fast as the socket takes them ("ok SENT").
//  - "mount SOURCE TARGET TYPE FLAGS DATA" (words escaped as in
//    BoardText.h): the program's mount call, journalled "mount call ...".
//    A vfat mount of a plugged stick's node puts the medium on TARGET as
//    "/dev/NAME" with the flags asked for (nosuid, nodev, noexec, rdonly
//    kept) and journals "mount medium ..."; the answer is "ok" or "error
//    ERRNO" (ENOENT no source, ENODEV not vfat, ENXIO not a plugged stick).

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>

class Dispatcher;
class Journal;

class Sticks {
public:
    Sticks(const std::string& dir, Journal& journal) : m_dir(dir), m_journal(journal) {}
    void attach(Dispatcher& control);

private:
    std::string stick(std::istringstream& in);
    std::string uevent(std::istringstream& in);
    std::string mount(const std::string& line);
    std::string media(const std::string& name);
    int ueventSocket();
    bool sendUevent(const std::string& action, const std::string& name);

    std::string m_dir;
    Journal& m_journal;
    std::map<std::string, bool> m_media;  // name -> plugged
    int m_ueventFd = -1;
    uint32_t m_ueventPort = 0;
    unsigned m_ueventSeq = 1000;
};
