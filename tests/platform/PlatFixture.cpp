// Shared test helpers for the platform tests.
#include "PlatFixture.h"

// Shared by all tests of the program: RecordingProc appends to it and SetUp and TearDown empty it,
// so a test sees its own messages.
std::vector<SeenMsg> seen;

intptr_t RecordingProc(HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    SeenMsg m{hwnd, msg, wParam, lParam, std::string()};
    // Only with word parameter 0 is lParam a text pointer. The text is copied now, as the sender's
    // buffer may not outlive the message.
    if (msg == WM_COMMAND && wParam == 0 && lParam)
        m.text = (const char *)lParam;
    seen.push_back(m);
    return PlatDefWindowProc(hwnd, msg, wParam, lParam);
}

std::vector<SeenMsg> SeenOf(uint32_t msg)
{
    std::vector<SeenMsg> out;
    for (const SeenMsg &m : seen) {
        if (m.msg == msg)
            out.push_back(m);
    }
    return out;
}

void PlatTest::SetUp()
{
    // Leftover events run first, so that anything they record or log is wiped by the clearing
    // below.
    PlatProcessEvents();
    PlatTestResetQueue();
    PlatTestLogClear();
    PlatTestAnswersClear();
    ASSERT_EQ(0, PlatRegisterClass("PlatTestWnd", RecordingProc, 2));
    seen.clear();
}

void PlatTest::TearDown()
{
    for (HWND h : created)
        PlatDestroyWindow(h);
    PlatProcessEvents();
    PlatTestResetQueue();
    PlatTestAnswersClear();
    seen.clear();
}

HWND PlatTest::NewTopWindow(uint32_t style)
{
    HWND h = PlatCreateWindow("PlatTestWnd", "Test", style, 10, 20, 300, 200, nullptr, 0);
    if (h)
        created.push_back(h);
    return h;
}
