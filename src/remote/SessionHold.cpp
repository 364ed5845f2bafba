/*
 * Borrows the machine when a session's command first needs it and gives it back once no keeper bit
 * is set. A port must be set before machineFor() is called; after a command, releaseIfIdle() ends
 * a hold that nothing keeps.
 */
#include "remote/SessionHold.h"

#include <QByteArray>

#include "remote/CommPorts.h"
#include "remote/ReplyText.h"

SessionHold::SessionHold(Send send) : m_send(std::move(send)) {}

SessionHold::~SessionHold() = default;

void SessionHold::setPort(SessionMachine* port)
{
    if (port != m_port) {
        m_keepers = 0;
        m_hold.reset();
    }
    m_port = port;
}

Machine* SessionHold::machineFor(int number)
{
    const char* why = nullptr;
    QByteArray fault;
    // Asked even when the session has a hold already, so a job refuses the command but leaves that
    // hold in place.
    if (m_port->isJobHolding()) {
        why = "It's printing";
    } else {
        if (!m_hold)
            m_hold = m_port->holdMachine(QStringLiteral("command port session"));
        if (m_hold)
            return &m_hold->machine();
        fault = m_port->startFault().toLatin1();
        why = fault.isEmpty() ? "It's busy" : nullptr;
    }
    ReplyText reply(number);
    if (why)
        reply.line("%s", why);
    else
        reply.line("Error Code [%s]", fault.constData());
    reply.ok();
    m_send(reply.c_str());
    return nullptr;
}

void SessionHold::keep(Keeper keeper, bool on)
{
    // Keepers are single bits: with both set (3), clearing Light leaves DirectImage (2), and the
    // hold stays.
    if (on)
        m_keepers |= keeper;
    else
        m_keepers &= ~static_cast<unsigned>(keeper);
}

void SessionHold::releaseIfIdle()
{
    if (m_keepers == 0)
        m_hold.reset();
}

void SessionHold::release()
{
    m_keepers = 0;
    m_hold.reset();
}
