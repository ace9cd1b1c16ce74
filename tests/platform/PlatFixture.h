// Shared test helpers: a recording window class and a clean platform state per test.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "platform/PlatMsgBox.h"
#include "platform/PlatTest.h"
#include "platform/PlatWin.h"

// One message seen by the recording procedure.
struct SeenMsg {
    HWND hwnd;
    uint32_t msg;
    uintptr_t wParam;
    intptr_t lParam;
    std::string text; // WM_COMMAND with word parameter 0: the command text
};

extern std::vector<SeenMsg> seen;

// Records every message and passes it on to the default handling.
intptr_t RecordingProc(HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam);
// The recorded messages of one kind, in order.
std::vector<SeenMsg> SeenOf(uint32_t msg);

class PlatTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A top-level window of the recording class "PlatTestWnd" with 2 data words.
    HWND NewTopWindow(uint32_t style = WS_OVERLAPPEDWINDOW);
    std::vector<HWND> created;
};
