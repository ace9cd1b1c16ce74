// The opener, run and apply pattern that the settings dialogs share.
#include "dialogs/DlgHandler.h"

#include <cstdlib>

#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"

// Turns the result of one DlgRun call into its follow-up step, while the helpers below carry rows,
// selections and choices between the session's variables and C++ strings. DlgHandleList resets its
// list variables before it hands over to DlgHandle, so a value stored by an earlier run cannot
// pass for a new reply. When an apply function is given, DlgHandle does not pop the activity after
// it, so ending or reshowing the dialog is left to that function.
int DlgHandle(SessionRec *sess, const char *name, DlgApplyFn apply)
{
    int r = DlgRun(sess, name);
    switch (r) {
    case DLG_DONE:
        if (apply)
            apply(sess);
        else
            SessPopActivity(sess);
        break;
    case DLG_HELP: SessPostCmd(sess, "HELP"); break;
    case DLG_CANCELLED:
    case DLG_FAILED: SessPopActivity(sess); break;
    default: break;
    }
    return r;
}

int DlgHandleList(SessionRec *sess, const char *name, DlgApplyFn apply)
{
    const std::string dlg = name;
    VarStorePut(sess, (dlg + ".List.Top").c_str(), "0");
    VarStorePut(sess, (dlg + ".List.Reply.0").c_str(), "0");
    VarStorePut(sess, (dlg + ".Popup.Reply").c_str(), "");
    return DlgHandle(sess, name, apply);
}

std::string DlgListChoice(SessionRec *sess, const char *dlg)
{
    const std::string popup = VarStoreGet(sess, (std::string(dlg) + ".Popup.Reply").c_str());
    if (!popup.empty())
        return popup;
    return VarStoreGet(sess, (std::string(dlg) + ".BtnPushed").c_str());
}

char DlgListAction(SessionRec *sess, const char *dlg)
{
    const std::string choice = DlgListChoice(sess, dlg);
    return choice.empty() ? '\0' : choice[0];
}

void DlgPutRows(SessionRec *sess, const std::string &list, const std::vector<std::string> &rows)
{
    // Row names count from 1 because ".0" holds the count. Higher rows of an earlier, longer list
    // are not cleared here, so readers must stop at the count.
    for (size_t i = 0; i < rows.size(); i++)
        VarStorePut(sess, (list + "." + std::to_string(i + 1)).c_str(), rows[i].c_str());
    VarStorePut(sess, (list + ".0").c_str(), std::to_string(rows.size()).c_str());
}

long DlgSelectionCount(SessionRec *sess, const std::string &list)
{
    return DlgDecimal(VarStoreGet(sess, (list + ".Reply.0").c_str()));
}

std::string DlgSelectedRow(SessionRec *sess, const std::string &list)
{
    return VarStoreGet(sess, (list + ".Reply.1").c_str());
}

std::string DlgFirstWord(const std::string &text) { return text.substr(0, text.find(' ')); }

std::string DlgPad(const std::string &text, size_t width)
{
    // The size test comes first because width - text.size() is unsigned and would wrap for a
    // longer text.
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

long DlgDecimal(const std::string &text) { return std::strtol(text.c_str(), nullptr, 10); }
