#pragma once
// The SMTP peers of the log mail tests (smtp_peer.py): Debian's aiosmtpd with
// AUTH LOGIN, or a scripted server for one fault, on 127.0.0.1, started and
// stopped by the test.

#include "NetPeers.h"
#include "TempDir.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

class SmtpPeer {
public:
    // The real server; with a CA it offers STARTTLS with the CA's server
    // certificate and takes AUTH only after it.
    static constexpr const char* kUser = "u@x.test";
    static constexpr const char* kPassword = "QWERTYUIOPASDFGH";

    SmtpPeer(const netpeers::TestCA* ca = nullptr)
    {
        m_port = netpeers::freePort();
        std::vector<std::string> argv = {python(), script(), "real", m_dir.path(), std::to_string(m_port), kUser,
                                         kPassword};
        if (ca) {
            argv.push_back(ca->certFile);
            argv.push_back(ca->keyFile);
        }
        start(argv);
    }
    // A scripted server for one fault ("mail550", "greet554", "slowfinal",
    // "pieces").
    explicit SmtpPeer(const std::string& fault)
    {
        m_port = netpeers::freePort();
        start({python(), script(), "script", m_dir.path(), std::to_string(m_port), fault});
    }

    bool ok() const { return m_ready; }
    int port() const { return m_port; }
    std::string file(const std::string& name) const { return m_dir.file(name); }
    // How many mails the server has accepted so far.
    int mails() const
    {
        int n = 0;
        while (fileExists(m_dir.file(std::to_string(n + 1) + ".eml")))
            ++n;
        if (fileExists(m_dir.file("accepted")))
            n = std::stoi(readFile(m_dir.file("accepted")));
        return n;
    }
    std::string mail(int n, const std::string& what) const { return readFile(m_dir.file(std::to_string(n) + "." + what)); }
    // The attachments' file names of mail n, sorted.
    std::vector<std::string> attachmentNames(int n) const
    {
        std::vector<std::string> out;
        const std::string prefix = std::to_string(n) + ".att.";
        for (const std::string& f : listDir(m_dir.path()))
            if (f.compare(0, prefix.size(), prefix) == 0 && f.find(".part") == std::string::npos)
                out.push_back(f.substr(prefix.size()));
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<std::string> commands() const { return splitLines(readFile(m_dir.file("commands"))); }
    void stop() { m_child.stop(); }

private:
    static std::string python() { return access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3"; }
    static std::string script() { return std::string(NET_PEERS_DIR) + "/smtp_peer.py"; }
    void start(const std::vector<std::string>& argv)
    {
        if (!m_child.start(argv, m_dir.file("peer.log")))
            return;
        for (int i = 0; i < 1000 && !m_ready; ++i) {
            m_ready = fileExists(m_dir.file("ready"));
            if (!m_ready)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    TempDir m_dir;
    netpeers::Child m_child;
    int m_port = 0;
    bool m_ready = false;
};
