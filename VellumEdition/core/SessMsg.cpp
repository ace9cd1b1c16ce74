// Message display by message ID (short message, message box or nothing), the message sound and the progress window.
#include "core/Sess.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/SessRec.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "platform/PlatMsgBox.h"
#include "platform/PlatTest.h"
#include "platform/PlatWin.h"

namespace {

const size_t MAX_TEXT = 1023;   // longest message text shown
const size_t MAX_SHORT = 256;   // longest short message
const int BOX_PAD = 50;         // blanks that widen a short message box
const intptr_t PROGRESS_TEXT_ID = 500;
const char PROGRESS_CLASS[] = "LYMProgress";

enum MsgAction { ACT_POPUP, ACT_SHORT, ACT_SUPPRESS };

struct ActionName {
    const char *name;
    MsgAction action;
};

// Action texts of the messages options file; anything else shows a box.
const ActionName ACTION_NAMES[] = {
    {"ShowShortMsg", ACT_SHORT},
    {"ShowPopupMsg", ACT_POPUP},
    {"Suppress", ACT_SUPPRESS},
};

MsgAction ActionFromText(const char *text)
{
    for (const ActionName &a : ACTION_NAMES)
        if (strcmp(a.name, text) == 0)
            return a.action;
    return ACT_POPUP;
}

const MsgSettingRec *FindSetting(SessionRec *sess, const char *id)
{
    for (SListNode *n = SListFirst(SessGetMsgSettings(sess)); n; n = SListNext(n)) {
        const MsgSettingRec *rec = reinterpret_cast<const MsgSettingRec *>(n);
        if (strncmp(rec->MsgID, id, sizeof rec->MsgID) == 0 && strlen(id) <= sizeof rec->MsgID)
            return rec;
    }
    return nullptr;
}

MsgAction ChooseAction(SessionRec *sess, const char *id)
{
    if (!*id)
        return ACT_POPUP;
    const MsgSettingRec *rec = FindSetting(sess, id);
    if (!rec)
        return ACT_POPUP;
    char action[sizeof rec->Action + 1];
    snprintf(action, sizeof action, "%.*s", static_cast<int>(sizeof rec->Action), rec->Action);
    MsgAction act = ActionFromText(action);
    if (act == ACT_SHORT && !SessTopIs(sess, "task"))
        return ACT_POPUP;
    return act;
}

// The short text: a blank, "ID: " when there is an ID, and the text with
// every "&" doubled (the field shows a single "&" only when doubled).
std::string BuildShortText(const char *id, const std::string &text)
{
    std::string out = " ";
    if (*id)
        out += std::string(id) + ": ";
    for (char c : text) {
        out += c;
        if (c == '&')
            out += '&';
    }
    if (out.size() > MAX_SHORT)
        out.resize(MAX_SHORT);
    return out;
}

// Characters of the text's last line; a line feed that starts the text or
// follows another line feed counts as a character instead of restarting.
size_t LastLineLength(const std::string &text)
{
    size_t count = 0;
    for (size_t i = 0; i < text.size(); i++) {
        bool restart = text[i] == '\n' && i > 0 && text[i - 1] != '\n';
        count = restart ? 0 : count + 1;
    }
    return count;
}

// Appends up to 50 blanks to a short last line so that the box is at least
// as wide as its caption, keeping the text within 1023 characters.
void WidenForBox(std::string &text)
{
    if (!text.empty() && LastLineLength(text) >= BOX_PAD)
        return;
    for (int i = 0; i < BOX_PAD && text.size() < MAX_TEXT; i++)
        text += ' ';
}

void ShowShort(SessionRec *sess, const char *id, const std::string &text)
{
    PlatTestLog(id, "short", text.c_str());
    SessBeep(sess);
    SessSetShortMsgShown(sess, 1);
    PlatSetWindowText(TaskGetMsgWnd(SessGetCurTask(sess)), BuildShortText(id, text).c_str());
}

void ShowBox(SessionRec *sess, const char *id, std::string text)
{
    PlatTestLog(id, "box", text.c_str());
    std::string caption = *id ? std::string("LYM MessageID:  ") + id : std::string("LYM");
    if (*id)
        WidenForBox(text);
    SessBeep(sess);
    PlatMessageBox(SessGetMainWnd(sess), text.c_str(), caption.c_str(), MB_OK);
    SessFocusTop(sess);
}

void CreateProgressWindow(SessionRec *sess)
{
    PlatWnd *wnd = PlatCreateWindow(PROGRESS_CLASS, "", WS_CHILD | WS_VISIBLE | WS_CAPTION, 0, 0, 0, 0,
                                    SessGetMainWnd(sess), 0);
    if (!wnd) {
        SessMsg(sess, "SESSION30", "Unable to create progress window");
        return;
    }
    PlatSetWindowWord(wnd, 0, PLAT_WINDOW_TAG);
    PlatSetWindowWord(wnd, 1, reinterpret_cast<intptr_t>(sess));
    sess->progressWnd = wnd;
    PlatWnd *text = PlatCreateWindow("STATIC", "", WS_CHILD | WS_VISIBLE | WS_BORDER | SS_SUNKEN, 0, 0, 0,
                                     0, wnd, PROGRESS_TEXT_ID);
    if (!text) {
        SessMsg(sess, "SESSION35", "Unable to create progress window");
        return;
    }
    if (PlatFont *font = SessGetDlgFont(sess))
        PlatSendMessage(text, WM_SETFONT, reinterpret_cast<uintptr_t>(font), 0);
    sess->progressText = text;
}

} // namespace

void SessMsg(SessionRec *sess, const char *id, const char *text)
{
    if (!sess)
        sess = SessGetCurrent();
    if (!id)
        id = "";
    std::string body = text ? text : "";
    if (body.size() > MAX_TEXT)
        body.resize(MAX_TEXT);
    if (!sess) {
        PlatTestLog(id, "box", body.c_str());
        return;
    }
    sess->msgCount++;
    if (sess->msgMuted > 0)
        return;
    MsgAction act = ChooseAction(sess, id);
    if (act == ACT_SUPPRESS) {
        PlatTestLog(id, "suppressed", body.c_str());
        return;
    }
    if (act == ACT_SHORT && SessGetCurTask(sess)) {
        ShowShort(sess, id, body);
        return;
    }
    ShowBox(sess, id, body);
}

uint32_t SessMsgCount(SessionRec *sess) { return sess ? sess->msgCount : 0; }

void SessMsgMute(SessionRec *sess, int on)
{
    if (sess)
        sess->msgMuted += on ? 1 : -1;
}

void SessMsgf(SessionRec *sess, const char *id, const char *fmt, ...)
{
    char buf[MAX_TEXT + 1];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt ? fmt : "", ap);
    va_end(ap);
    SessMsg(sess, id, buf);
}

int SessMsgSoundIndex(const char *setting)
{
    if (!setting || strncmp(setting, "Sound", 5) != 0)
        return 0;
    char digit = setting[5];
    return (digit >= '1' && digit <= '4') ? digit - '0' : 0;
}

void SessBeep(SessionRec *sess)
{
    // The system sounds of "Sound1".."Sound4", in that order.
    static const uint32_t SOUNDS[] = {MB_ICONASTERISK, MB_ICONEXCLAMATION, MB_ICONHAND, MB_ICONQUESTION};
    int index = SessMsgSoundIndex(VarStoreGet(sess, "ZMSGSOUND"));
    if (index != 0)
        PlatMessageBeep(SOUNDS[index - 1]);
}

int SessRegisterProgressClass() { return PlatRegisterClass(PROGRESS_CLASS, ProgressWndProc, 4); }

void SessProgressShow(SessionRec *sess, const char *title)
{
    if (!sess->progressWnd)
        CreateProgressWindow(sess);
    if (!sess->progressWnd)
        return;
    sess->progressShown = 1;
    int32_t m = sess->dlgCharWidth;
    int32_t h = sess->dlgCharHeight;
    int32_t f = PlatGetSystemMetrics(SM_CXSIZEFRAME);
    int32_t width = sess->mainWidth - 2 * m;
    PlatMoveWindow(sess->progressWnd, m, m, width, 2 * (f + 2 * h));
    PlatSetWindowText(sess->progressWnd, title);
    PlatMoveWindow(sess->progressText, m / 2, m / 2, width - 2 * f - m, h + 6);
}

void SessProgressText(SessionRec *sess, const char *text)
{
    if (!sess->progressWnd)
        return;
    PlatSetWindowText(sess->progressText, text);
    // The caller runs a long loop without dispatching, so paint at once.
    PlatUpdateWindow(sess->progressWnd);
    PlatUpdateWindow(sess->progressText);
}

void SessProgressHide(SessionRec *sess)
{
    if (!sess->progressWnd)
        return;
    sess->progressShown = 0;
    PlatMoveWindow(sess->progressWnd, 0, 0, 0, 0);
}

intptr_t ProgressWndProc(PlatWnd *wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    if (msg == WM_CLOSE)
        return 0;
    return PlatDefWindowProc(wnd, msg, wParam, lParam);
}
