// The quick references of commands (five list dialogs that open the chosen
// command's topic in a help instance), the choice between the two edit quick
// references (HelpEdit), and the search of all help files (HelpIx).
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgApply.h"
#include "dialogs/DlgCmd.h"
#include "dialogs/DlgHelpToc.h"
#include "dialogs/Help.h"
#include "filelists/DirList.h"
#include "filelists/Flist.h"

namespace {

const char *const kEditLineCommands[] = {
    "Introduction", ".", "(", "((", ")", "))", "<", "<<", ">", ">>", "A", "B", "BNDS", "C", "CC", "COLS",
    "D", "DD", "F", "HX", "HXX", "I", "L", "LC", "LCC", "M", "MM", "MASK", "MD", "MDD", "O", "OO",
    "R", "RR", "S", "TABS", "TE", "TF", "TJ", "TS", "UC", "UCC", "X", "XX", "Z", "ZZ",
};
const char *const kFlistLineCommands[] = {
    "Introduction", "Browse", "Copy", "Delete", "Edit", "Info", "Move", "Open",
    "Print", "Rename", "Select", "Touch", "UserCmd", "With", "Xclude",
};

// One quick reference: its dialog, the help file its entries open and the
// message of an apply without a selection.
struct Qrf {
    const char *dialog; // the variables' prefix and the definition's name
    const char *stem;
    const char *msgId;
    int table;          // DlgCmdTable, or -1 for a fixed list
    std::vector<const char *> leading; // entries before the table's names
    bool firstLetter;   // the topic is the entry's first character
};

const Qrf kQrfs[] = {
    {"QrfGPcmd", "PcmdGen", "HELP70", DLG_TABLE_GENERAL, {"Introduction"}, false},
    {"QrfEPcmd", "PcmdEdit", "HELP55", DLG_TABLE_EDIT, {"Introduction", ".", ":", "&"}, false},
    {"QrfFPcmd", "PcmdFlist", "HELP65", DLG_TABLE_FLIST, {"Introduction"}, false},
    {"QrfELcmd", "LcmdEdit", "HELP50", -1, {}, false},
    {"QrfFLcmd", "LcmdFlist", "HELP60", -1, {}, true},
};

const Qrf *FindQrf(const char *dialog)
{
    for (const Qrf &q : kQrfs)
        if (std::strcmp(q.dialog, dialog) == 0)
            return &q;
    return nullptr;
}

std::vector<std::string> Entries(const Qrf &q)
{
    std::vector<std::string> out(q.leading.begin(), q.leading.end());
    if (q.table >= 0) {
        if (DlgQuickRefNames(q.table, &out) != 0)
            return {};
    } else if (std::strcmp(q.dialog, "QrfELcmd") == 0) {
        out.assign(std::begin(kEditLineCommands), std::end(kEditLineCommands));
    } else {
        out.assign(std::begin(kFlistLineCommands), std::end(kFlistLineCommands));
    }
    return out;
}

void QrfApply(SessionRec *sess, const Qrf &q)
{
    const std::string prefix = std::string(q.dialog) + ".List.Reply.";
    if (std::strtol(VarStoreGet(sess, (prefix + "0").c_str()), nullptr, 10) < 1)
        return DlgRefuse(sess, DlgUpper(q.dialog).c_str(), q.msgId, "Must select one item before applying operation.");
    std::string topic = VarStoreGet(sess, (prefix + "1").c_str());
    if (q.firstLetter)
        topic = topic.substr(0, 1);
    // The dialog's own activity stays, so it comes back when help ends.
    HelpOpenTopic(sess, q.stem, topic.c_str());
}

void QrfOpen(SessionRec *sess, const Qrf &q, void (*apply)(SessionRec *))
{
    const std::vector<std::string> entries = Entries(q);
    if (entries.empty()) {
        DlgNotAvailable(sess, q.dialog);
        return;
    }
    const std::string list = std::string(q.dialog) + ".List.";
    for (size_t i = 0; i < entries.size(); ++i)
        VarStorePut(sess, (list + std::to_string(i + 1)).c_str(), entries[i].c_str());
    VarStorePut(sess, (list + "0").c_str(), std::to_string(entries.size()).c_str());
    VarStorePut(sess, (std::string(q.dialog) + ".Popup.Reply").c_str(), "");
    DlgFinishRun(sess, DlgRun(sess, q.dialog), apply);
}

// The search text as the file-list FIND reads it.
std::string SearchText(const std::string &text, bool exact)
{
    const std::string quoted = text[0] == '"' || text[0] == '\'' ? text : "\"" + text + "\"";
    return exact ? "c" + quoted : quoted;
}

// The files the current file list shows after its FIND.
int ShownFiles(SessionRec *sess)
{
    FlistContext *flist = SessGetCurFlist(sess);
    int n = 0;
    if (flist && flist->list)
        for (DirEntry *e = ListFirstAs<DirEntry>(&flist->list->files); e; e = ListNextAs(e))
            n += !e->hidden && !e->pseudoRow;
    return n;
}

} // namespace

std::vector<std::string> DlgQrfEntries(SessionRec *, const char *dialog)
{
    const Qrf *q = FindQrf(dialog);
    return q ? Entries(*q) : std::vector<std::string>{};
}

#define DLG_QRF(Name)                                                                           \
    void Dlg##Name##Apply(SessionRec *sess) { QrfApply(sess, *FindQrf(#Name)); }               \
    void Dlg##Name##Open(SessionRec *sess) { QrfOpen(sess, *FindQrf(#Name), Dlg##Name##Apply); }
DLG_QRF(QrfGPcmd)
DLG_QRF(QrfEPcmd)
DLG_QRF(QrfFPcmd)
DLG_QRF(QrfELcmd)
DLG_QRF(QrfFLcmd)
#undef DLG_QRF

void DlgHelpEditOpen(SessionRec *sess)
{
    // Help in this dialog has nothing to add: result 1 does nothing.
    const int result = DlgRun(sess, "HelpEdit");
    if (result == DLG_HELP)
        return;
    DlgFinishRun(sess, result, DlgHelpEditApply);
}

void DlgHelpEditApply(SessionRec *sess)
{
    SessDropActivity(sess);
    const std::string button = DlgUpper(VarStoreGet(sess, "HelpEdit.BtnPushed"));
    if (button == "HELP FOR PRIMARY COMMANDS")
        DlgQrfEPcmdOpen(sess);
    else if (button == "HELP FOR LINE COMMANDS   ")
        DlgQrfELcmdOpen(sess);
}

void DlgHelpIxOpen(SessionRec *sess) { DlgFinishRun(sess, DlgRun(sess, "HelpIx"), DlgHelpIxApply); }

void DlgHelpIxApply(SessionRec *sess)
{
    const std::string text = VarStoreGet(sess, "HelpIx.Text");
    if (text.empty())
        return DlgRefuse(sess, "HELPIX", "DLGHELPIX10", "Specify text to look for.");
    const std::string search = SearchText(text, std::string(VarStoreGet(sess, "HelpIx.Exact")) == "TRUE");
    for (const char *var : {"ZPROFILE", "ZIMACRO", "ZXMACRO", "ZMAXRECLEN"})
        VarStorePut(sess, var, "");
    VarStorePut(sess, "ZOPEN.SHOW.FILES", "TRUE");
    VarStorePut(sess, "ZOPEN.RECURS", "FALSE");
    // Always the installation's help folder, whatever ZPATH.HELP says.
    const std::string folder = std::string(SessGetInstallDir(sess)) + "/help";
    FlistOpen(sess, folder.c_str(), "*.help");
    if (!SessGetCurFlist(sess) || !SessTopIs(sess, "filelist")) {
        // No list to show the hits in: the dialog is not left covering nothing.
        SessPopActivity(sess);
        return;
    }
    FlistExecPrimaryCmds(sess, ("FIND " + search).c_str());
    if (ShownFiles(sess) == 0) {
        FlistDismissLevelPop(sess);
        return;
    }
    SessMsg(sess, "DLGHELPIX5",
            "\n\n1) Use 'B' line command to browse HELP file.\n\n2) Use F5 to position to found text.\n\n"
            "3) Use F3 to exit HELP file or File List.\n");
}
