/*
 * Turns a job snapshot, machine identity or light state into the text lines of the status replies.
 * Each function formats straight into the reply it is given and ends with the ok line, so a caller
 * appends nothing afterwards. Temperature, position and scale are constant text.
 */
#include "remote/StatusReplies.h"

#include <QByteArray>

void StatusReplies::printProgress(const CommJobSnapshot& job, ReplyText& reply)
{
    // Layer counts fill the byte fields: layer 50 of 200 reads "SD printing byte 50/200".
    reply.line("SD printing byte %d/%d", job.currentLayer, job.totalLayers);
    reply.ok();
}

void StatusReplies::temperature(ReplyText& reply)
{
    // No heaters on this printer.
    reply.line("T0: 0/0 B:0/0");
    reply.ok();
}

void StatusReplies::position(ReplyText& reply)
{
    reply.line("X:10 Y:10 Z:10 A:5 B:0");
    reply.ok();
}

void StatusReplies::machineInfo(const MachineIdentity& id, ReplyText& reply)
{
    // Six significant digits without trailing zeros: 120.0 gives "120". The QByteArray returned
    // lives until the end of the full statement, which keeps constData() valid inside the line()
    // call.
    auto number = [](float v) { return QString::number(static_cast<double>(v), 'g', 6).toUtf8(); };
    reply.line("Machine Type: Korvane %s", id.type.c_str());
    reply.line("Machine Name: %s", id.name.c_str());
    reply.line("Firmware: V%s", id.firmware.c_str());
    reply.line("SN: %s", id.serial.c_str());
    reply.line("X: %s Y: %s Z: %s", number(id.width).constData(), number(id.height).constData(),
               number(id.zLength).constData());
    reply.line("Tool Count: 0");
    reply.ok();
}

void StatusReplies::machineStatus(const CommJobSnapshot& job, ReplyText& reply)
{
    // Both words stay READY unless a case replaces them: Homing changes only the move word, Busy
    // and Error only the machine word.
    const char* machine = "READY";
    const char* move = "READY";
    switch (job.phase) {
    case CommJobSnapshot::Phase::Homing:
        move = "HOMING";
        break;
    case CommJobSnapshot::Phase::Printing:
        machine = "BUILDING_FROM_SD";
        move = "MOVING";
        break;
    case CommJobSnapshot::Phase::Paused:
        machine = "BUILDING_FROM_SD";
        move = "PAUSED";
        break;
    case CommJobSnapshot::Phase::Busy:
        machine = "BUSYING";
        break;
    case CommJobSnapshot::Phase::Locked:
        machine = "LOCK";
        move = "HOMING";
        break;
    case CommJobSnapshot::Phase::Error:
        // The device fault start-up left (the job service holds it).
        machine = "ERROR";
        break;
    default:
        break;
    }
    // Kept in a named variable so that the pointer handed to the CurrentFile line stays valid.
    const QByteArray file = job.fileName.toUtf8();
    reply.line("Endstop: X-max: 0 Y-max: 0 Z-min: 1");
    reply.line("MachineStatus: %s", machine);
    reply.line("MoveMode: %s", move);
    reply.line("CurrentFile: %s", file.constData());
    reply.ok();
}

void StatusReplies::scale(ReplyText& reply)
{
    reply.line("X: 1.0 Y: 0.5");
    reply.ok();
}

void StatusReplies::lightStatus(bool lightOn, ReplyText& reply)
{
    reply.line("UVLignt Status: %d", lightOn ? 1 : 0);
    reply.ok();
}
