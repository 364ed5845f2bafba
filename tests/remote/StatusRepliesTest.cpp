// The status replies built from what the host reports (StatusReplies), byte
// for byte, where the command port's tests do not reach: identities other
// than the program's own (serial, sizes of other machines, names holding
// printf directives or non-Latin text, empty fields) and the job's file name
// in the machine status (UTF-8, directives, the longest name a file can
// have, a name past the reply's room).
#include <gtest/gtest.h>

#include <string>

#include <QString>

#include "remote/CommPorts.h"
#include "remote/ReplyText.h"
#include "remote/StatusReplies.h"

namespace {

std::string text(const ReplyText& reply)
{
    return std::string(reply.c_str(), static_cast<size_t>(reply.length()));
}

std::string identityReply(const MachineIdentity& id)
{
    ReplyText reply(115);
    StatusReplies::machineInfo(id, reply);
    return text(reply);
}

std::string statusReply(CommJobSnapshot::Phase phase, const QString& file)
{
    CommJobSnapshot job;
    job.phase = phase;
    job.fileName = file;
    ReplyText reply(119);
    StatusReplies::machineStatus(job, reply);
    return text(reply);
}

}  // namespace

// Every field as it was handed in; the sizes with up to six significant
// digits, no trailing zeros, exponent form past that; text fields printed as
// they stand, directives included.
TEST(StatusReplies, MachineInfoShowsTheIdentityItIsGiven)
{
    struct Row {
        const char* what;
        MachineIdentity id;
        std::string reply;
    } rows[] = {
        {"another machine with a serial",
         {"Tessel 8K", "Bench", "3.1.4", "SN-0042", 192.0f, 120.96f, 250.5f},
         "CMD M115 Received.\r\nMachine Type: Korvane Tessel 8K\r\nMachine Name: Bench\r\nFirmware: V3.1.4\r\n"
         "SN: SN-0042\r\nX: 192 Y: 120.96 Z: 250.5\r\nTool Count: 0\r\nok\r\n"},
        {"nothing known",
         {"", "", "", "", 0.0f, 0.0f, 0.0f},
         "CMD M115 Received.\r\nMachine Type: Korvane \r\nMachine Name: \r\nFirmware: V\r\nSN: \r\n"
         "X: 0 Y: 0 Z: 0\r\nTool Count: 0\r\nok\r\n"},
        {"directives and non-Latin text are text",
         {"%s 6K", "100% %d %n Grüße 打印", "2.10.0-%x", "%%", 1.5f, 2.25f, 3.125f},
         "CMD M115 Received.\r\nMachine Type: Korvane %s 6K\r\nMachine Name: 100% %d %n Grüße 打印\r\n"
         "Firmware: V2.10.0-%x\r\nSN: %%\r\nX: 1.5 Y: 2.25 Z: 3.125\r\nTool Count: 0\r\nok\r\n"},
        {"sizes past six digits and below a thousandth",
         {"Tessel 6K", "Lab", "2.10.0", "", 1234567.0f, 0.0001f, 0.00001f},
         "CMD M115 Received.\r\nMachine Type: Korvane Tessel 6K\r\nMachine Name: Lab\r\nFirmware: V2.10.0\r\nSN: \r\n"
         "X: 1.23457e+06 Y: 0.0001 Z: 1e-05\r\nTool Count: 0\r\nok\r\n"},
        {"negative sizes keep their sign",
         {"Tessel 6K", "Lab", "2.10.0", "", -5.5f, -0.25f, -200.0f},
         "CMD M115 Received.\r\nMachine Type: Korvane Tessel 6K\r\nMachine Name: Lab\r\nFirmware: V2.10.0\r\nSN: \r\n"
         "X: -5.5 Y: -0.25 Z: -200\r\nTool Count: 0\r\nok\r\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(r.reply, identityReply(r.id));
    }
}

// The job's file name follows "CurrentFile: " in UTF-8, as it stands, in
// every phase; the longest name a file can have (255 bytes) fits whole. A
// name past the reply's room is cut in its own line: the status words come
// before it whole and the reply still ends in "ok".
TEST(StatusReplies, MachineStatusNamesTheJobFileAsItStands)
{
    using Phase = CommJobSnapshot::Phase;
    const auto reply = [](const char* machine, const char* move, const std::string& file) {
        return "CMD M119 Received.\r\nEndstop: X-max: 0 Y-max: 0 Z-min: 1\r\nMachineStatus: " + std::string(machine) +
               "\r\nMoveMode: " + move + "\r\nCurrentFile: " + file + "\r\nok\r\n";
    };
    const std::string longest(251, 'n');
    struct Row {
        Phase phase;
        std::string file;
        std::string expected;
    } rows[] = {
        {Phase::Printing, "Würfel 2 打印.svgx", reply("BUILDING_FROM_SD", "MOVING", "Würfel 2 打印.svgx")},
        {Phase::Paused, "50%_%s%n.qsl", reply("BUILDING_FROM_SD", "PAUSED", "50%_%s%n.qsl")},
        {Phase::Busy, "a b.svgx", reply("BUSYING", "READY", "a b.svgx")},
        {Phase::Printing, longest + ".qsl", reply("BUILDING_FROM_SD", "MOVING", longest + ".qsl")},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        EXPECT_EQ(r.expected, statusReply(r.phase, QString::fromStdString(r.file)));
    }

    const std::string words = "CMD M119 Received.\r\nEndstop: X-max: 0 Y-max: 0 Z-min: 1\r\n"
                              "MachineStatus: BUILDING_FROM_SD\r\nMoveMode: MOVING\r\nCurrentFile: nnnn";
    const std::string cut = statusReply(Phase::Printing, QString(3000, QLatin1Char('n')));
    EXPECT_EQ(0u, cut.find(words)) << cut.substr(0, 160);
    EXPECT_EQ(static_cast<size_t>(ReplyText::kCapacity - 1), cut.size());
    EXPECT_EQ("nnnn\r\nok\r\n", cut.substr(cut.size() - 10));
}
