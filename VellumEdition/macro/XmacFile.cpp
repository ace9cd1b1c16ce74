// File built-ins: streams read and written record by record in the 32 shared
// file slots of the macro environment, and copy, delete, rename, print, test
// and describe files. Operating-system failures are values ("0", "ERROR",
// "FALSE"), never messages; argument errors end the run.
#include "macro/XmacLib.h"

#include <cstring>
#include <string>
#include "core/Sess.h"
#include "core/VarStore.h"
#include "files/FileServ.h"
#include "macro/CompBlk.h"
#include "macro/MacroVar.h"
#include "macro/XmacArgs.h"
#include "macro/XmacExec.h"
#include "platform/OS.h"

namespace {

constexpr size_t kRecordBuf = 1023; // a read gives at most 1022 characters

// A name holding "/" is used as given; any other is taken in the folder.
// False when the name is empty or the path would be longer than a path may be.
bool JoinName(const char *folder, const char *name, std::string &out)
{
    if (!*name)
        return false;
    out = strchr(name, '/') ? std::string(name) : std::string(folder) + "/" + name;
    return out.size() <= XMAC_TEXT_MAX;
}

bool MacroDirName(CompBlk *blk, const char *name, std::string &out)
{
    return JoinName(blk->macroDir, name, out);
}

// The one argument of FILEDELETE and FILEEXIST, a file spec, as its path in
// the macro folder; false when the call cannot go on or names no file.
bool TakeFileSpec(CompBlk *blk, MacroFunc *caller, MacroNode *call, std::string &path)
{
    XmacArgs<1> a;
    return XmacTakeArgs(blk, caller, call, a, "RUNTIME: one parameter required, P1=file-spec") &&
           MacroDirName(blk, a.text[0], path);
}

// The slot of a handle (1 to 32) that holds a stream, or -1.
int SlotOf(CompBlk *blk, const char *handle)
{
    int32_t h = XmacArgNumber(handle);
    if (!blk->env || h < 1 || h > XMAC_OPEN_FILES || !blk->env->files[h - 1])
        return -1;
    return h - 1;
}

// The first empty slot, or -1.
int FreeSlot(MacroEnv *env)
{
    for (int i = 0; env && i < XMAC_OPEN_FILES; i++)
        if (!env->files[i])
            return i;
    return -1;
}

// Copies the matching entries of the folder of a "folder/mask" source into
// the target folder; a source without a folder is refused.
int CopyMatching(SessionRec *sess, const std::string &source, const std::string &target)
{
    size_t slash = source.rfind('/');
    if (slash == std::string::npos)
        return -1;
    std::string folder = slash == 0 ? "/" : source.substr(0, slash);
    if (folder.find_first_of("*?") != std::string::npos)
        return -1;
    return FileServCopyTreeMatching(sess, folder.c_str(), source.c_str() + slash + 1, target.c_str());
}

// The name FILECOPY uses: as given when it holds "/", else in the folder of
// the edited file; false after the message when nothing is edited.
bool CopyName(CompBlk *blk, MacroNode *call, const char *name, const char *message, std::string &out)
{
    const char *dsnPath = VarStoreGet(CompBlkGetSession(blk), "ZDSNPATH");
    if (!strchr(name, '/') && !*dsnPath) {
        XmacBuiltinError(blk, call, message);
        return false;
    }
    return JoinName(dsnPath, name, out);
}

} // namespace

const char *XmacFileOpen(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    XmacArgs<2> a;
    if (!XmacTakeArgs(blk, caller, call, a, "RUNTIME: two parameters required, P1=file-name, P2=open-mode") ||
        a.len[0] == 0 || a.len[1] == 0)
        return "0";
    MacroEnv *env = blk->env;
    std::string path;
    // The slot is taken before the file is opened, so a refused open creates or truncates nothing.
    int slot = FreeSlot(env);
    if (slot < 0 || !MacroDirName(blk, a.text[0], path))
        return "0";
    FILE *f = OS_record_open(path.c_str(), a.text[1]);
    if (!f)
        return "0";
    env->files[slot] = f;
    env->fileRun[slot] = env->currentRun;
    env->fileBinary[slot] = strchr(a.text[1], 'b') != nullptr;
    return XmacAnswerInt(blk, slot + 1);
}

const char *XmacFileClose(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    XmacArgs<1> a;
    if (!XmacTakeArgs(blk, caller, call, a, "RUNTIME: one parameter required, P1=file-handle"))
        return nullptr;
    int slot = SlotOf(blk, a.text[0]);
    if (slot >= 0) {
        OS_record_close(blk->env->files[slot]);
        blk->env->files[slot] = nullptr;
    }
    return nullptr;
}

const char *XmacFileRecRead(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    if (!XmacArgCountIs(blk, call, 2, "RUNTIME: two parameters required, P1=file-handle, P2=record-receiver-buf"))
        return "ERROR";
    MacroNode *p2 = XmacArgNode(call, 1);
    if (!XmacArgIsVarRef(p2)) {
        XmacBuiltinError(blk, call, "RUNTIME: P2 must be a VAR");
        return "ERROR";
    }
    XmacArgs<1> a;
    if (!XmacEvalArgs(blk, caller, call, a))
        return "ERROR";
    MacroVar *target = XmacResolveVarRef(blk, caller, p2);
    if (blk->errorCode)
        return "ERROR";
    if (!target) {
        XmacBuiltinError(blk, call, "RUNTIME: P2, unable to resolve var reference");
        return "ERROR";
    }
    int slot = SlotOf(blk, a.text[0]);
    if (slot < 0) {
        XmacBuiltinError(blk, call, "RUNTIME: P1 is not a valid file handle");
        return "ERROR";
    }
    char buf[kRecordBuf];
    size_t len = 0;
    int rc = OS_record_read(blk->env->files[slot], buf, sizeof buf, !blk->env->fileBinary[slot], &len);
    VarSetValueNum(blk, target, buf, rc > 0 ? static_cast<int32_t>(len) : 0, NUM_UNKNOWN, 0, 0);
    return rc > 0 ? "OK" : rc == 0 ? "EOF" : "ERROR";
}

const char *XmacFileRecWrite(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    XmacArgs<2> a;
    if (!XmacTakeArgs(blk, caller, call, a, "RUNTIME: two parameters required, P1=file-handle, P2=record"))
        return "ERROR";
    int slot = SlotOf(blk, a.text[0]);
    if (slot < 0) {
        XmacBuiltinError(blk, call, "RUNTIME: P1 is not a valid file handle");
        return "ERROR";
    }
    return OS_record_write(blk->env->files[slot], a.text[1], static_cast<size_t>(a.len[1])) == 0 ? "OK" : "ERROR";
}

const char *XmacFileCopy(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    XmacArgs<2> a;
    if (!XmacTakeArgs(blk, caller, call, a,
                      "RUNTIME: two parameters required, P1=source-file-name, P2=target-file-name") ||
        a.len[0] == 0 || a.len[1] == 0)
        return "ERROR";
    std::string source, target;
    if (!CopyName(blk, call, a.text[0], "RUNTIME: source-file-name must be fully qualified when edit/browse not active.",
                  source) ||
        !CopyName(blk, call, a.text[1], "RUNTIME: target-file-name must be fully qualified when edit/browse not active.",
                  target))
        return "ERROR";
    SessionRec *sess = CompBlkGetSession(blk);
    bool masked = source.find_first_of("*?") != std::string::npos;
    bool sourceIsDir = !masked && OS_file_is_dir(sess, source.c_str());
    bool targetIsDir = OS_file_is_dir(sess, target.c_str()) != 0;
    if (!masked && !sourceIsDir) {
        if (targetIsDir)
            target += source.substr(source.rfind('/'));
        return OS_file_copy(sess, source.c_str(), target.c_str(), 1) == 0 ? "OK" : "ERROR";
    }
    if (!targetIsDir) {
        XmacBuiltinError(blk, call, "RUNTIME: not allowed to copy directory to file");
        return "ERROR";
    }
    int rc = masked ? CopyMatching(sess, source, target) : FileServCopyTree(sess, source.c_str(), target.c_str());
    return rc == 0 ? "OK" : "ERROR";
}

const char *XmacFileDelete(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    std::string path;
    if (!TakeFileSpec(blk, caller, call, path))
        return "ERROR";
    if (!OS_name_exists(path.c_str()))
        return "OK";
    SessionRec *sess = CompBlkGetSession(blk);
    // Only files are deleted; a folder is an error, not a message.
    if (OS_file_is_dir(sess, path.c_str()))
        return "ERROR";
    return OS_file_delete(sess, path.c_str()) == 0 ? "OK" : "ERROR";
}

const char *XmacFileRename(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    if (!XmacArgCountIs(blk, call, 2, "RUNTIME: two parameters required, P1=old-file-name  P2=new-file-name"))
        return "ERROR";
    XmacArgs<2> a;
    std::string from, to;
    // An empty name would name the macro folder itself, which is never renamed.
    if (!XmacEvalArgs(blk, caller, call, a) || !MacroDirName(blk, a.text[0], from) ||
        !MacroDirName(blk, a.text[1], to))
        return "ERROR";
    return OS_file_rename(CompBlkGetSession(blk), from.c_str(), to.c_str()) == 0 ? "OK" : "ERROR";
}

const char *XmacFileExist(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    std::string path;
    if (!TakeFileSpec(blk, caller, call, path))
        return "FALSE";
    return XmacTruth(OS_file_exists(CompBlkGetSession(blk), path.c_str()) != 0);
}

const char *XmacFileIsDir(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    XmacArgs<1> a;
    if (!XmacTakeArgs(blk, caller, call, a, "RUNTIME: one parameter required, P1=file-spec") || a.len[0] == 0)
        return "FALSE";
    return XmacTruth(OS_file_is_dir(CompBlkGetSession(blk), a.text[0]) != 0);
}

const char *XmacFileStatus(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    XmacArgs<1> a;
    if (!XmacTakeArgs(blk, caller, call, a, "RUNTIME: one parameters required, P1=fully-qualified-file-name"))
        return nullptr;
    std::string path = blk->macroDir;
    if (a.len[0] > 0 && !MacroDirName(blk, a.text[0], path))
        return nullptr;
    char info[XMAC_VALUE_MAX + 1];
    OS_file_info(CompBlkGetSession(blk), path.c_str(), info, sizeof info);
    return XmacAnswerText(blk, info, strlen(info));
}

const char *XmacFilePrint(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    XmacArgs<1> a;
    std::string path;
    if (!XmacTakeArgs(blk, caller, call, a, "RUNTIME: one parameter required, P1=file-name") || a.len[0] == 0 ||
        !MacroDirName(blk, a.text[0], path))
        return nullptr;
    FileServPrintPath(CompBlkGetSession(blk), path.c_str());
    return nullptr;
}
