// The compiled block of a macro run, the session's macro environment and the one error path.
#include "macro/CompBlk.h"

#include <cstdarg>
#include <cstring>
#include <string>
#include "core/Mem.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "core/PathList.h"
#include "macro/XmacShow.h"
#include "platform/OS.h"

namespace {

const char *const kPoolNames[XPOOL_COUNT] = {"CompBlkNew()-1", "CompBlkNew()-2", "CompBlkNew()-3",
                                             "CompBlkNew()-4", "CompBlkNew()-5", "CompBlkNew()-6"};

void CopyText(char *dst, size_t size, const char *src)
{
    snprintf(dst, size, "%s", src ? src : "");
}

std::string JoinPath(const std::string &dir, const char *name)
{
    if (dir.empty() || dir.back() == '/')
        return dir + name;
    return dir + "/" + name;
}

// The file named by a path relative to folder (a name, or "lib/util.h"): taken
// exactly as given first, then one component at a time in any case.
bool FindInFolder(const std::string &dir, const std::string &name, std::string &out)
{
    char found[PATHLIST_OUT];
    if (dir.empty() || OS_find_name_nocase(dir.c_str(), name.c_str(), found, sizeof found) != 0)
        return false;
    out = found;
    return true;
}

// A typed folder that does not start at the root is looked up below the current
// folder. The path found keeps the form the user typed: "M/PROBE.C", never the
// "./M/PROBE.C" of a lookup in ".", as the error file and its messages name it.
bool FindBelowCurrentFolder(const std::string &name, std::string &out)
{
    if (!FindInFolder(".", name, out))
        return false;
    if (name[0] != '/' && out.compare(0, 2, "./") == 0)
        out.erase(0, 2);
    return true;
}

bool FindAlongMacroPath(CompBlk *blk, const std::string &name, std::string &out)
{
    char found[PATHLIST_OUT];
    PathListFind(CompBlkGetSession(blk), "ZPATH.MACROS", name.c_str(), found);
    if (!found[0])
        return false;
    out = found;
    return true;
}

// A folder typed with the macro's name that does not start at the root: it is
// taken below the current folder and below each folder of the macro path.
bool TypedFolderIsRelative(const CompBlk *blk)
{
    return blk->dirTyped && blk->macroDir[0] != '/';
}

// Opens the error file on the first report of a run; returns 1 when it was made now.
int OpenErrorFile(CompBlk *blk)
{
    if (blk->errFile)
        return 0;
    std::string dir = VarStoreGet(CompBlkGetSession(blk), "ZPATH.TEMP");
    std::string path = JoinPath(dir, "lymerrmsg.txt");
    CopyText(blk->errPath, sizeof blk->errPath, path.c_str());
    blk->errFile = OS_fopen(path.c_str(), "w");
    return blk->errFile ? 1 : 0;
}

// The first line of the error file: the file in which the first error lies.
std::string ReadFirstErrorFile(CompBlk *blk)
{
    fclose(blk->errFile);
    blk->errFile = nullptr;
    char line[XMAC_TEXT_MAX + 1] = "";
    if (FILE *f = OS_fopen(blk->errPath, "r")) {
        if (!fgets(line, sizeof line, f))
            line[0] = 0;
        fclose(f);
    }
    line[strcspn(line, "\n")] = 0;
    return line;
}

void FreeFunctions(CompBlk *blk)
{
    while (SListNode *n = SListRemoveFront(&blk->funcs))
        MemFree(n);
}

void VReport(CompBlk *blk, const char *file, int32_t line, int32_t col, const char *fmt, va_list ap)
{
    char text[XMAC_LITERAL_MAX + 256];
    vsnprintf(text, sizeof text, fmt, ap);
    XmacErrorOut(blk, file, line, col, text);
}

XmacRunObserver g_runObserver = nullptr;

} // namespace

void XmacSetRunObserver(XmacRunObserver fn)
{
    g_runObserver = fn;
}

XmacRunObserver XmacGetRunObserver()
{
    return g_runObserver;
}

CompBlk *CompBlkNew()
{
    auto *blk = static_cast<CompBlk *>(MemAlloc(sizeof(CompBlk)));
    if (!blk)
        return nullptr;
    for (int i = 0; i < XPOOL_COUNT; i++)
        blk->pools[i] = MemPoolNew(kPoolNames[i]);
    for (int i = 0; i < XPOOL_COUNT; i++) {
        if (!blk->pools[i]) {
            CompBlkFree(blk);
            return nullptr;
        }
    }
    return blk;
}

void CompBlkFree(CompBlk *blk)
{
    if (!blk)
        return;
    if (blk->errFile)
        XmacShowErrorFile(blk, ReadFirstErrorFile(blk).c_str());
    FreeFunctions(blk);
    for (MemPool *&pool : blk->pools) {
        if (pool)
            MemPoolDelete(pool);
        pool = nullptr;
    }
    MemFree(blk);
}

SessionRec *CompBlkGetSession(const CompBlk *blk)
{
    return blk && blk->env ? blk->env->sess : nullptr;
}

void *CompBlkAlloc(CompBlk *blk, XmacPool pool, int32_t size)
{
    return blk->pools[pool] ? MemPoolAlloc(blk->pools[pool], size) : nullptr;
}

void CompBlkStepBufPtr(CompBlk *blk)
{
    if (!blk->bufPtr) {
        XmacErrorAtLexer(blk, "Internal error, can not increment null BufPtr.");
        return;
    }
    blk->bufPtr++;
    while (blk->bufPtr && !*blk->bufPtr) {
        auto *next = reinterpret_cast<SourceLine *>(blk->curLine ? blk->curLine->link.next : nullptr);
        if (!next) {
            blk->bufPtr = nullptr;
            return;
        }
        blk->curLine = next;
        blk->bufPtr = next->text;
    }
}

void MacroEnvPushBlock(MacroEnv *env, CompBlk *blk)
{
    memmove(&env->running[1], &env->running[0], sizeof(CompBlk *) * (XMAC_RUNNING_MAX - 1));
    env->running[0] = blk;
}

void MacroEnvPopBlock(MacroEnv *env)
{
    memmove(&env->running[0], &env->running[1], sizeof(CompBlk *) * (XMAC_RUNNING_MAX - 1));
    env->running[XMAC_RUNNING_MAX - 1] = nullptr;
}

int XmacFindSource(CompBlk *blk, const char *fileName, char *out, size_t outSize)
{
    std::string found;
    std::string inTypedFolder = JoinPath(blk->macroDir, fileName);
    bool ok = (blk->dirTyped && FindBelowCurrentFolder(inTypedFolder, found)) ||
              (TypedFolderIsRelative(blk) && FindAlongMacroPath(blk, inTypedFolder, found)) ||
              FindAlongMacroPath(blk, fileName, found) ||
              (!blk->dirTyped && FindInFolder(blk->macroDir, fileName, found));
    CopyText(out, outSize, ok ? found.c_str() : "");
    return ok && found.size() < outSize ? 0 : -1;
}

void XmacErrorOut(CompBlk *blk, const char *file, int32_t line, int32_t col, const char *text)
{
    blk->errorCode = -1;
    CopyText(blk->lastError, sizeof blk->lastError, text);
    int created = OpenErrorFile(blk);
    char where[XMAC_TEXT_MAX + 1];
    if (!file || !*file || XmacFindSource(blk, file, where, sizeof where) != 0)
        CopyText(where, sizeof where, file);
    if (created)
        fprintf(blk->errFile, "%s\n", where);
    if (blk->errFile) {
        fprintf(blk->errFile, "%s(%d,%d) %s\n", where, line, col, text);
        fflush(blk->errFile);
    } else {
        SessMsgf(CompBlkGetSession(blk), "XMAC-CTERP5", "%s(%d,%d) %s", where, line, col, text);
    }
}

void XmacErrorAtToken(CompBlk *blk, const MacroToken *tok, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    if (tok)
        VReport(blk, tok->file, tok->line, tok->col, fmt, ap);
    else
        VReport(blk, blk->curLine ? blk->curLine->file : "Unknown file", 0, 0, fmt, ap);
    va_end(ap);
}

void XmacErrorAtNode(CompBlk *blk, const MacroNode *node, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    if (node)
        VReport(blk, node->file, node->line, node->col, fmt, ap);
    else
        VReport(blk, blk->curLine ? blk->curLine->file : "Unknown file", 0, 0, fmt, ap);
    va_end(ap);
}

void XmacErrorAtLexer(CompBlk *blk, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    const SourceLine *sl = blk->curLine;
    VReport(blk, sl ? sl->file : "Unknown file", sl ? sl->line : 1, sl ? blk->col : 1, fmt, ap);
    va_end(ap);
}
