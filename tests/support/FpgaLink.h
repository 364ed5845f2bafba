#pragma once
// The FPGA link of a test on the simulated board: the simulator given one
// control command first ("clear" drops the faults a test set before,
// "pgm on" keeps each shown image as a PGM), then the FPGA control
// connected over the board's UART and SPI link. Call it with
// ASSERT_NO_FATAL_FAILURE.

#include <gtest/gtest.h>

#include <memory>

#include "BoardClient.h"
#include "engine/drivers/FPGAControl.h"

inline void connectFpga(std::unique_ptr<FPGAControl>& fpga, const char* boardCommand = "clear")
{
    ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
    ASSERT_EQ("ok", BoardClient::command(boardCommand));
    fpga = std::make_unique<FPGAControl>();
    ASSERT_EQ(0, fpga->connect());
}
