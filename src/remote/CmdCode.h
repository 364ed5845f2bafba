#pragma once

// Codes a command endpoint hands on with sig_CMD (to the window, the
// remote-job bridge), with their text.
enum CmdCode {
    CMD_SELECT_FILE = 23,
    CMD_RESUME_PRINT = 24,
    CMD_PAUSE_PRINT = 25,
    CMD_STOP_PRINT = 26,
    CMD_BEGIN_WRITE = 28,
    CMD_END_WRITE = 29,
    CMD_TAKE_CONTROL = 601,
    CMD_RELEASE_CONTROL = 602,
    CMD_SET_MACHINE_NAME = 610,
    CMD_POPUP_SUBJECT = 620,
    CMD_POPUP_ACTION = 621,
    CMD_ENTER_DEBUG = 910,
    CMD_LEAVE_DEBUG = 911,
    CMD_READ_DATA_START = 913,
    CMD_READ_DATA_END = 914,
    CMD_UPLOAD_PROGRESS = 10001,
};
