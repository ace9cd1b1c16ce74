// Running a dialog: parse, lay out, push the dialog activity, show it modally (or answer it unattended).
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgDef.h"
#include "dialogs/DlgLayout.h"
#include "dialogs/DlgProc.h"
#include "platform/PlatControls.h"
#include "platform/PlatDialog.h"
#include "platform/PlatTest.h"

namespace {

constexpr size_t NAME_MAX_CHARS = 31;

// Dialogs whose F4 must not post RETURN: the property sheet and its editors.
const char *const SHEET_DIALOGS[] = {"PROPSHEET", "PSBOOL", "PSCHOICE", "PSNUMBER", "PSSTRING"};

std::string Upper(const char *s)
{
    std::string out(s ? s : "");
    for (char &c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Pushes the "dialog" activity unless the top one already is this dialog's.
void PushDialogActivity(SessionRec *sess, const std::string &name)
{
    ActivityRec *top = SessGetTopActivity(sess);
    if (top && strcmp(top->kind, "dialog") == 0 && name == top->name)
        return;
    SessPushActivity(sess, "dialog", name.c_str());
}

// True when the dialogs on top of the stack cover a file or a file list: its
// picture, kept when it was hidden, then stands in for it behind the dialog.
bool ViewBehindDialogs(SessionRec *sess)
{
    for (const ActivityRec *a = SessGetTopActivity(sess); a; a = ListNextAs(a)) {
        if (strcmp(a->kind, "task") == 0 || strcmp(a->kind, "filelist") == 0)
            return true;
        if (strcmp(a->kind, "dialog") != 0 && strcmp(a->kind, "dummy") != 0)
            return false;
    }
    return false;
}

// The windows died with the dialog; nothing may reach them through the definition.
void ForgetWindows(DlgDef *def)
{
    def->window = nullptr;
    for (DlgObj *o = ListFirstAs<DlgObj>(&def->objects); o; o = ListNextAs(o))
        o->window = nullptr;
}

DlgObj *FindButton(DlgDef *def, const std::string &answer)
{
    for (DlgObj *o = ListFirstAs<DlgObj>(&def->objects); o; o = ListNextAs(o)) {
        if (o->type != DLGOBJ_BUTTON)
            continue;
        std::string caption = PlatGetWindowTextString(o->window);
        if (!caption.empty() && caption[0] == '&')
            caption.erase(0, 1);
        if (answer.empty() ? o->isDefault != 0 : caption == answer)
            return o;
    }
    for (DlgObj *o = ListFirstAs<DlgObj>(&def->objects); o && !answer.empty(); o = ListNextAs(o)) {
        std::string caption = PlatGetWindowTextString(o->window);
        if (o->type == DLGOBJ_BUTTON && Upper(caption.c_str()) == Upper(("&" + answer).c_str()))
            return o;
    }
    return nullptr;
}

void Click(HWND dlg, DlgObj *button)
{
    PlatSendMessage(dlg, WM_COMMAND, PlatMakeWParam((uint32_t)button->ctlId, BN_CLICKED), (intptr_t)button->window);
}

// Applies one scripted answer to the dialog, built but never shown: OK pushes
// the button captioned OK, else the default push button (or stores the fields
// when there is neither; a dialog whose default is another button, as the
// property sheet's Edit, still ends by OK), CANCEL
// closes it, HELP asks for help (all three written in capitals), any other
// answer pushes the button of that caption (exact, else without regard to case).
void ApplyAnswer(DlgDef *def, HWND dlg, const std::string &answer)
{
    const std::string &up = answer;
    if (up == "CANCEL") {
        PlatSendMessage(dlg, WM_CLOSE, 0, 0);
    } else if (up == "HELP") {
        def->help = 1;
        DlgEndCurrent();
    } else if (DlgObj *ok = up == "OK" ? FindButton(def, answer) : nullptr) {
        Click(dlg, ok);
    } else if (DlgObj *b = FindButton(def, up == "OK" ? std::string() : answer)) {
        Click(dlg, b);
    } else if (up == "OK") {
        DlgStoreAndEnd(dlg);
    } else {
        PlatTestLog(def->name, "dialog", ("no push button '" + answer + "': cancelled").c_str());
        PlatSendMessage(dlg, WM_CLOSE, 0, 0);
    }
}

// "ROWS:2+5": the row numbers (from 1) after the colon, in the order given;
// false when the answer is no ROWS answer.
bool RowsAnswer(const std::string &answer, std::vector<long> *rows)
{
    if (Upper(answer.substr(0, 5).c_str()) != "ROWS:")
        return false;
    rows->clear();
    for (size_t at = 5; at <= answer.size();) {
        size_t plus = answer.find('+', at);
        if (plus == std::string::npos)
            plus = answer.size();
        rows->push_back(std::strtol(answer.substr(at, plus - at).c_str(), nullptr, 10));
        at = plus + 1;
    }
    return true;
}

// Selects the rows in the dialog's first list, as clicks would: a list that
// takes several rows gets each of them, a list of one row keeps the last one
// named. A row the list does not have, or a dialog without a list, is logged.
void SelectRows(DlgDef *def, const std::vector<long> &rows)
{
    DlgObj *list = ListFirstAs<DlgObj>(&def->objects);
    while (list && list->type != DLGOBJ_LIST)
        list = ListNextAs(list);
    if (!list) {
        PlatTestLog(def->name, "dialog", "no list: rows not selected");
        return;
    }
    const long count = (long)PlatSendMessage(list->window, LB_GETCOUNT, 0, 0);
    for (long row : rows) {
        if (row < 1 || row > count)
            PlatTestLog(def->name, "dialog", ("no row " + std::to_string(row)).c_str());
        else if (list->multiselect)
            PlatSendMessage(list->window, LB_SETSEL, 1, (intptr_t)(row - 1));
        else
            PlatSendMessage(list->window, LB_SETCURSEL, (uintptr_t)(row - 1), 0);
    }
}

// The next scripted answer, OK when none is left; a ROWS answer takes the
// answer after it as well. The log line names the dialog and both.
std::string TakeAnswer(DlgDef *def, std::vector<long> *rows, bool *withRows)
{
    std::string answer;
    bool scripted = PlatTestAnswerTake(&answer);
    std::string logged;
    *withRows = scripted && RowsAnswer(answer, rows);
    if (*withRows) {
        logged = answer + " ";
        scripted = PlatTestAnswerTake(&answer);
    }
    if (!scripted)
        answer = "OK";
    PlatTestLog(def->name, "dialog", (logged + answer + (scripted ? "" : " default")).c_str());
    return answer;
}

// The unattended run: the next scripted answer (OK when none is left), logged
// with the dialog's name; a ROWS answer first selects rows of its list.
// Returns 0, or -1 when the dialog could not be made.
int RunUnattended(SessionRec *sess, DlgDef *def)
{
    std::vector<long> rows;
    bool withRows = false;
    const std::string answer = TakeAnswer(def, &rows, &withRows);
    HWND dlg = PlatDialogCreate(def->tmpl, (size_t)def->tmplSize, SessGetMainWnd(sess), DlgProc, 0);
    if (!dlg)
        return -1;
    if (withRows)
        SelectRows(def, rows);
    ApplyAnswer(def, dlg, answer);
    for (int round = 0; round < 10 && !PlatDialogIsEnded(dlg); round++)
        PlatProcessEvents(); // a cancel button posts its WM_CLOSE
    if (!PlatDialogIsEnded(dlg))
        def->cancelled = 1;
    PlatDestroyWindow(dlg);
    return 0;
}

int ShowDialog(SessionRec *sess, DlgDef *def)
{
    def->unattended = PlatIsUnattendedDialogs() ? 1 : 0;
    if (def->unattended)
        return RunUnattended(sess, def);
    int r = PlatDialogBoxIndirect(def->tmpl, (size_t)def->tmplSize, SessGetMainWnd(sess), DlgProc, 0);
    if (r == -2)
        def->cancelled = 1; // a quit request ended the dialog's loop
    return r == -1 ? -1 : 0;
}

int Failed(SessionRec *sess, const std::string &name)
{
    PushDialogActivity(sess, name);
    return DLG_FAILED;
}

} // namespace

int DlgRun(SessionRec *sess, const char *name)
{
    std::string upper = Upper(name);
    if (upper.size() > NAME_MAX_CHARS) {
        SessMsgf(sess, "DLG370", "Dialog name '%s' is longer than 31 characters.", upper.c_str());
        return Failed(sess, upper.substr(0, NAME_MAX_CHARS));
    }
    DlgCache *cache = DlgCacheGet(sess, 1);
    if (!cache) {
        SessMsgf(sess, "DLG25", "Unable to allocate global memory for dialog %s", upper.c_str());
        return Failed(sess, upper);
    }
    DlgCacheRemove(sess, upper.c_str());
    cache->shown = nullptr;
    DlgDef *def = DlgDefParse(sess, upper.c_str());
    if (!def)
        return Failed(sess, upper);
    cache->shown = def;
    if (DlgPrepare(sess, def))
        return Failed(sess, upper);
    PushDialogActivity(sess, upper);
    def->help = def->ret = def->cancelled = 0;
    DlgHidePfKeys(sess); // the PF-key bar stays hidden while the dialog runs
    const bool backdrop = ViewBehindDialogs(sess);
    if (backdrop)
        PlatBackdropShow(SessGetMainWnd(sess));
    int shown = ShowDialog(sess, def);
    if (backdrop)
        PlatBackdropHide(SessGetMainWnd(sess));
    DlgLayoutPfKeys(sess);
    ForgetWindows(def);
    if (shown) {
        SessMsgf(sess, "DLG30", "DialogBoxIndirect failed for dialog %s", upper.c_str());
        ListRemove(&cache->definitions, AsListNode(def));
        DlgFree(sess, def);
        return DLG_FAILED;
    }
    if (def->help)
        return DLG_HELP;
    if (!def->ret)
        return def->cancelled ? DLG_CANCELLED : DLG_DONE;
    for (const char *sheet : SHEET_DIALOGS) {
        if (upper == sheet) {
            SessMsg(sess, "DLG35", "Apply RETURN again after this dialog terminates.");
            return DLG_RETURN;
        }
    }
    PlatPostCommandText(SessGetMainWnd(sess), "RETURN");
    return DLG_RETURN;
}
