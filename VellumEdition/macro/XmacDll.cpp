// User library entry points: DLLEPREGISTER loads a library found along
// ZPATH.USERLIBS and registers an entry point of it in the run's registry;
// DLLEPCALL calls a registered entry point with up to eight texts.
//
// Only a plain file name is taken, and only a library that nobody but the
// user or root may change is loaded (by its full path), so a macro cannot
// make the editor load code planted beside it or along the system's search.
#include "macro/XmacLib.h"

#include <cstring>
#include <string>
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "filelists/Flist.h"
#include "macro/CompBlk.h"
#include "macro/XmacArgs.h"
#include "platform/OS.h"
#include "platform/PlatWin.h"

// One registered entry point, allocated from the block.
struct DllEntry {
    void *entry;
    int32_t parmCount;
    int32_t returnsText;
    char library[XMAC_TEXT_MAX + 1];
    char entryName[XMAC_NAME_MAX + 1];
};

namespace {

constexpr int kDllSlots = static_cast<int>(sizeof(CompBlk::dll) / sizeof(CompBlk::dll[0]));
constexpr int kMaxParms = 8;

using Text = const char *;

// Calls the entry point with exactly the registered number of texts.
Text CallEntry(void *entry, int count, const Text *a)
{
    switch (count) {
    case 0: return reinterpret_cast<Text (*)()>(entry)();
    case 1: return reinterpret_cast<Text (*)(Text)>(entry)(a[0]);
    case 2: return reinterpret_cast<Text (*)(Text, Text)>(entry)(a[0], a[1]);
    case 3: return reinterpret_cast<Text (*)(Text, Text, Text)>(entry)(a[0], a[1], a[2]);
    case 4: return reinterpret_cast<Text (*)(Text, Text, Text, Text)>(entry)(a[0], a[1], a[2], a[3]);
    case 5: return reinterpret_cast<Text (*)(Text, Text, Text, Text, Text)>(entry)(a[0], a[1], a[2], a[3], a[4]);
    case 6:
        return reinterpret_cast<Text (*)(Text, Text, Text, Text, Text, Text)>(entry)(a[0], a[1], a[2], a[3], a[4],
                                                                                      a[5]);
    case 7:
        return reinterpret_cast<Text (*)(Text, Text, Text, Text, Text, Text, Text)>(entry)(a[0], a[1], a[2], a[3],
                                                                                            a[4], a[5], a[6]);
    default:
        return reinterpret_cast<Text (*)(Text, Text, Text, Text, Text, Text, Text, Text)>(entry)(
            a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
    }
}

// A plain file name: no folder, not "." or "..", not longer than a library name may be.
bool IsPlainLibraryName(const char *name, int32_t len)
{
    return len <= XMAC_TEXT_MAX && !strchr(name, '/') && strcmp(name, ".") != 0 && strcmp(name, "..") != 0;
}

// The full path of the library along ZPATH.USERLIBS: the first folder that
// holds the name decides; a library someone else may change is refused ("").
std::string FindLibrary(SessionRec *sess, const char *name)
{
    std::string list = VarStoreGet(sess, "ZPATH.USERLIBS");
    for (size_t start = 0; start <= list.size();) {
        size_t end = list.find(';', start);
        if (end == std::string::npos)
            end = list.size();
        std::string folder = list.substr(start, end - start);
        start = end + 1;
        if (folder.empty() || folder[0] != '/')
            continue;
        std::string path = folder + (folder.back() == '/' ? "" : "/") + name;
        if (!OS_name_exists(path.c_str()))
            continue;
        return OS_file_is_private(path.c_str()) ? path : std::string();
    }
    return std::string();
}

// The window the keyboard goes back to after a call: the current activity's.
PlatWnd *ActivityFocusWindow(SessionRec *sess)
{
    PlatWnd *main = SessGetMainWnd(sess);
    ActivityRec *top = SessGetTopActivity(sess);
    if (top && strcmp(top->kind, "filelist") == 0) {
        FlistContext *flist = SessGetCurFlist(sess);
        return flist && flist->wnd[FW_LIST] ? flist->wnd[FW_LIST] : main;
    }
    TaskRec *task = SessGetCurTask(sess);
    if (!top || strcmp(top->kind, "task") != 0 || !task)
        return main;
    switch (TaskGetFocusMode(task)) {
    case 2: return TaskGetCmdWnd(task);
    case 3: return TaskGetClientWnd(task);
    default: return main;
    }
}

} // namespace

const char *DllEpRegister(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    if (XmacArgCount(call) != 4) {
        XmacBuiltinError(blk, call,
                         "RUNTIME: four parameters required, P1=DLL-name, P2=EP-name, P3=return-bool, P4=parm-count");
        return nullptr;
    }
    XmacArgs<4> a;
    if (!XmacEvalArgs(blk, caller, call, a) || a.len[0] == 0 || a.len[1] == 0 || a.len[2] == 0)
        return nullptr;
    int32_t parms = XmacArgNumber(a.text[3]);
    for (int i = 0; i < blk->dllCount; i++) {
        const DllEntry *e = blk->dll[i];
        if (strcmp(e->library, a.text[0]) == 0 && strcmp(e->entryName, a.text[1]) == 0)
            return XmacAnswerInt(blk, i + 1);
    }
    std::string path;
    if (IsPlainLibraryName(a.text[0], a.len[0]))
        path = FindLibrary(CompBlkGetSession(blk), a.text[0]);
    void *lib = path.empty() ? nullptr : OS_lib_load(path.c_str());
    if (!lib) {
        XmacBuiltinError(blk, call, "RUNTIME: DLL not found");
        return nullptr;
    }
    // An over-long entry-point name is refused, not cut to another name.
    void *entry = a.len[1] <= XMAC_NAME_MAX ? OS_lib_symbol(lib, a.text[1]) : nullptr;
    if (!entry) {
        XmacBuiltinError(blk, call, "RUNTIME: DLL found but entrypoint not found");
        return nullptr;
    }
    bool returnsText = strcmp(a.text[2], "TRUE") == 0;
    if (!returnsText && strcmp(a.text[2], "FALSE") != 0) {
        XmacBuiltinError(blk, call, "RUNTIME: 'returns' parm must be 'TRUE' or 'FALSE'");
        return nullptr;
    }
    if (blk->dllCount >= kDllSlots) {
        XmacBuiltinError(blk, call, "RUNTIME: DLL entrypoint registry full");
        return nullptr;
    }
    auto *e = static_cast<DllEntry *>(CompBlkAlloc(blk, XPOOL_NODES, sizeof(DllEntry)));
    if (!e) {
        XmacBuiltinError(blk, call, "RUNTIME: DLL entrypoint registry full");
        return nullptr;
    }
    e->entry = entry;
    e->parmCount = parms;
    e->returnsText = returnsText ? 1 : 0;
    memcpy(e->library, a.text[0], static_cast<size_t>(a.len[0]) + 1);
    memcpy(e->entryName, a.text[1], static_cast<size_t>(a.len[1]) + 1);
    blk->dll[blk->dllCount++] = e;
    return XmacAnswerInt(blk, blk->dllCount);
}

const char *DllEpCall(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    int count = XmacArgCount(call);
    if (count < 1) {
        XmacBuiltinError(blk, call,
                         "RUNTIME: one parameter required, P1=DLL-entrypoint-handle (see DllEpRegister)");
        return nullptr;
    }
    XmacArgs<1 + kMaxParms> a;
    if (!XmacEvalArgs(blk, caller, call, a, 0, 1))
        return nullptr;
    int32_t handle = XmacArgNumber(a.text[0]);
    if (handle < 1 || handle > kDllSlots) {
        XmacBuiltinError(blk, call, "RUNTIME: invalid DLL entrypoint handle value");
        return nullptr;
    }
    const DllEntry *e = handle <= blk->dllCount ? blk->dll[handle - 1] : nullptr;
    if (!e) {
        XmacBuiltinError(blk, call, "RUNTIME: DLL entrypoint handle refers to NULL entrypoint");
        return nullptr;
    }
    int parms = count - 1 < kMaxParms ? count - 1 : kMaxParms;
    if (!XmacEvalArgs(blk, caller, call, a, 1, 1 + parms))
        return nullptr;
    if (parms != e->parmCount) {
        XmacBuiltinError(blk, call, "RUNTIME: number of parms passed does not match DLL entrypoint registry entry");
        return nullptr;
    }
    Text returned = CallEntry(e->entry, parms, a.text + 1);
    SessionRec *sess = CompBlkGetSession(blk);
    if (PlatWnd *focus = sess ? ActivityFocusWindow(sess) : nullptr)
        PlatSetFocus(focus);
    if (!e->returnsText || !returned || !*returned)
        return nullptr;
    return XmacAnswerText(blk, returned, strnlen(returned, XMAC_VALUE_MAX));
}
