// Running a macro: finding its source, compiling it into a block and running the block.
#include "macro/Xmac.h"

#include <cctype>
#include <cstring>
#include <string>
#include "core/DsnVars.h"
#include "core/Mem.h"
#include "core/Profile.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "filelists/Flist.h"
#include "macro/CompBlk.h"
#include "macro/MacroVar.h"
#include "macro/XmacExec.h"
#include "macro/XmacLex.h"
#include "macro/XmacParse.h"
#include "macro/XmacPreproc.h"
#include "macro/XmacTrace.h"
#include "platform/OS.h"

namespace {

// The macro word of a command text, split into its parts.
struct MacroWord {
    std::string folder;   // where the source is looked for first (typed or the activity's)
    bool folderTyped = false;
    std::string name;     // as typed, without ".c"
    std::string args;
};

// The folder of what is on top: the edited file's, the file list's, else the current folder.
std::string ActivityDir(SessionRec *sess) { return FlistContextDir(sess); }

MacroWord SplitMacroWord(SessionRec *sess, const char *text)
{
    MacroWord w;
    while (*text == ' ')
        text++;
    bool quoted = *text == '"';
    const char *word = quoted ? text + 1 : text;
    size_t wordLen = quoted ? strcspn(word, "\"") : strcspn(word, " ");
    const char *slash = nullptr;
    for (const char *c = word; c < word + wordLen; c++)
        if (*c == '/')
            slash = c;
    const char *namePart = word;
    if (slash) {
        // The separator stays when it is the root or follows another one.
        bool keep = slash == word || slash[-1] == '/';
        w.folder.assign(word, static_cast<size_t>(slash - word) + (keep ? 1 : 0));
        w.folderTyped = true;
        namePart = slash + 1;
    } else {
        w.folder = ActivityDir(sess);
    }
    size_t nameLen = strcspn(namePart, ". \"");
    w.name.assign(namePart, nameLen);
    const char *p = namePart + nameLen;
    if (*p == '.') {
        p++;
        if (*p == 'c' || *p == 'C')
            p++;
    }
    if (*p == '"')
        p++;
    while (*p == ' ')
        p++;
    w.args = p;
    return w;
}

MacroEnv *EnvOf(SessionRec *sess)
{
    MacroEnv *env = SessGetMacroCtx(sess);
    if (!env) {
        env = static_cast<MacroEnv *>(MemAlloc(sizeof(MacroEnv)));
        if (!env)
            return nullptr;
        env->sess = sess;
        SessSetMacroCtx(sess, env);
    }
    return env;
}

CompBlk *FindLoaded(MacroEnv *env, const std::string &name)
{
    for (auto *n = SListFirst(&env->blocks); n; n = SListNext(n))
        if (name == reinterpret_cast<CompBlk *>(n)->name)
            return reinterpret_cast<CompBlk *>(n);
    return nullptr;
}

// Takes the block out of the loaded list and frees it when its last run ends; the run's result.
int32_t EndUse(MacroEnv *env, CompBlk *blk)
{
    int32_t rc = blk->errorCode;
    if (--blk->useCount > 0)
        return rc;
    SListRemove(&env->blocks, &blk->link);
    CompBlkFree(blk);
    return rc;
}

// Closes the streams the run opened. A nested run shares its caller's
// streams, and its end leaves the ones it did not open to their runs.
void CloseRunFiles(MacroEnv *env, int32_t run)
{
    for (int i = 0; i < XMAC_OPEN_FILES; i++) {
        if (env->files[i] && env->fileRun[i] == run) {
            OS_record_close(env->files[i]);
            env->files[i] = nullptr;
        }
    }
}

bool AddPredefinedGlobals(CompBlk *blk)
{
    MacroVar *argc = VarNew(blk, "argc");
    MacroVar *argv = VarNew(blk, "argv");
    if (!argc || !argv)
        return false;
    argc->type = VT_INT;
    argc->isGlobal = 1;
    argv->type = VT_STRING;
    argv->isArray = argv->isGlobal = argv->isPointer = 1;
    ListAppend(&blk->globals, &argc->link);
    ListAppend(&blk->globals, &argv->link);
    return true;
}

// Preprocess, lex, parse; the token pool goes once the parser is done. 0 or the failing result.
int32_t Compile(CompBlk *blk, const char *fileName)
{
    int32_t rc = XmacPreprocess(blk, fileName);
    if (rc != 0)
        return rc;
    XmacLex(blk);
    if (blk->errorCode)
        return blk->errorCode;
    if (!AddPredefinedGlobals(blk)) {
        XmacErrorAtLexer(blk, "out of memory making argc and argv");
        return blk->errorCode;
    }
    XmacParse(blk);
    if (blk->errorCode)
        return blk->errorCode;
    MemPoolDelete(blk->pools[XPOOL_TOKENS]);
    blk->pools[XPOOL_TOKENS] = nullptr;
    blk->tokens = ListHead{};
    return 0;
}

// Runs a compiled block with the argument text; the block's error code.
int32_t RunBlock(MacroEnv *env, CompBlk *blk, const std::string &args)
{
    snprintf(blk->args, sizeof blk->args, "%s", args.c_str());
    int32_t outerRun = env->currentRun;
    env->currentRun = ++env->runSerial;
    XmacTraceClear(env);
    MacroEnvPushBlock(env, blk);
    auto *mark = reinterpret_cast<PSW *>(SListFirst(&blk->psws));
    auto *entry = reinterpret_cast<MacroFunc *>(SListFirst(&blk->funcs));
    if (entry && blk->errorCode == 0 && PswNew(blk, entry, entry->bodyFirst)) {
        blk->endMacro = 0;
        entry->returnRequest = 0;
        XmacRunMain(blk);
        // An outer run of the same block goes on in this function.
        entry->returnRequest = 0;
    }
    XmacReleasePsws(blk, mark);
    if (XmacRunObserver observe = XmacGetRunObserver())
        observe(blk);
    CloseRunFiles(env, env->currentRun);
    env->currentRun = outerRun;
    MacroEnvPopBlock(env);
    return EndUse(env, blk);
}

std::string SourceFileName(const std::string &name)
{
    std::string file = name + ".C";
    for (char &c : file)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return file;
}

} // namespace

int XmacRun(SessionRec *sess, const char *cmdText)
{
    MacroEnv *env = EnvOf(sess);
    if (!env)
        return -1;
    char text[512];
    DsnVarsSubstitute(sess, cmdText ? cmdText : "", text, sizeof text);
    char userTemp[USER_DIR_BUF];
    SessUserDir(sess, userTemp, "Temp"); // makes the user's temporary folder when it is missing
    MacroWord w = SplitMacroWord(sess, text);
    std::string fileName = SourceFileName(w.name);
    std::string typedFileName = w.name + ".c";
    // A name that does not fit the block is refused rather than cut to another macro's name.
    if (w.name.empty() || w.name.size() > XMAC_NAME_MAX) {
        SessMsgf(sess, "XMAC10", "Unable to find macro source file '%s'", fileName.c_str());
        return -1;
    }
    if (CompBlk *loaded = FindLoaded(env, w.name)) {
        loaded->useCount++;
        return RunBlock(env, loaded, w.args);
    }
    CompBlk *blk = CompBlkNew();
    if (!blk) {
        SessMsgf(sess, "XMAC10", "Unable to find macro source file '%s'", fileName.c_str());
        return -1;
    }
    blk->env = env;
    blk->useCount = 1;
    SListAppend(&env->blocks, &blk->link);
    snprintf(blk->macroDir, sizeof blk->macroDir, "%s", w.folder.c_str());
    blk->dirTyped = w.folderTyped ? 1 : 0;
    snprintf(blk->name, sizeof blk->name, "%s", w.name.c_str());
    if (XmacFindSource(blk, typedFileName.c_str(), blk->srcPath, sizeof blk->srcPath) != 0) {
        SessMsgf(sess, "XMAC10", "Unable to find macro source file '%s'", fileName.c_str());
        EndUse(env, blk);
        return -1;
    }
    int32_t rc = Compile(blk, typedFileName.c_str());
    if (rc != 0) {
        EndUse(env, blk);
        return rc;
    }
    return RunBlock(env, blk, w.args);
}
