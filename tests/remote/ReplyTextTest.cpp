/*
 * Checks that a ReplyText too small for its lines drops text from them but keeps its opening line
 * and closing "ok".
 */
#include <gtest/gtest.h>

#include <string>

#include "remote/ReplyText.h"

TEST(ReplyText, LongLinesAreCutButTheFrameStaysWhole)
{
    ReplyText shortReply(28);
    shortReply.line("Writing to file: %s", "0:/user/a.svgx");
    shortReply.ok();
    EXPECT_STREQ("CMD M28 Received.\r\nWriting to file: 0:/user/a.svgx\r\nok\r\n", shortReply.c_str());
    EXPECT_FALSE(shortReply.truncated());

    const std::string longName(3000, 'n');
    ReplyText reply(28);
    reply.line("Writing to file: %s", longName.c_str());
    reply.line("second line");
    reply.ok();
    std::string text = reply.c_str();
    EXPECT_TRUE(reply.truncated());
    // The reported length must match the terminated string, or a sender using it would cut or
    // overrun the reply.
    EXPECT_EQ(static_cast<size_t>(reply.length()), text.size());
    EXPECT_LE(text.size(), static_cast<size_t>(ReplyText::kCapacity - 1));
    EXPECT_EQ(0u, text.find("CMD M28 Received.\r\nWriting to file: nnn"));
    EXPECT_EQ("\r\nok\r\n", text.substr(text.size() - 6));

    // Many lines: whatever does not fit is left out, never written past.
    ReplyText many(919);
    // These lines total 4340 bytes, more than the 3000-character name that already overflowed.
    for (int i = 0; i < 200; ++i)
        many.line("%d %d %d %d %d %d", i, i, i, i, i, i);
    many.ok();
    text = many.c_str();
    EXPECT_LE(text.size(), static_cast<size_t>(ReplyText::kCapacity - 1));
    // The ending still fits because ok() finds room after the lines ran out of it.
    EXPECT_EQ("ok\r\n", text.substr(text.size() - 4));
}
