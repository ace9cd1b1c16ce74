// Macro function calls: built-ins through the built-in table, user functions with their frames.
#include "macro/XmacCall.h"

#include <cstring>
#include <string>
#include "macro/CompBlk.h"
#include "macro/MacroVar.h"
#include "macro/XmacExec.h"
#include "macro/XmacLib.h"
#include "macro/XmacService.h"

const MacroBuiltin MacroBuiltinTable[] = {
    {"DATE", 1},          {"DLLEPCALL", 2},     {"DLLEPREGISTER", 3},  {"FILECLOSE", 4},     {"FILECOPY", 5},
    {"FILEDELETE", 6},    {"FILEEXIST", 7},     {"FILEISDIR", 8},      {"FILEOPEN", 9},      {"FILEPRINT", 10},
    {"FILERECREAD", 11},  {"FILERECWRITE", 12}, {"FILERENAME", 13},    {"FILESTATUS", 14},   {"GETENV", 15},
    {"MSG", 16},          {"MSGWITHID", 17},    {"NEGATE", 18},        {"PUTENV", 19},       {"LYMSERVICE", 20},
    {"STRCAT", 21},       {"STRCENTER", 22},    {"STRCMP", 23},        {"STRCOMPOSE", 24},   {"STRCPY", 25},
    {"STRDELSUBSTR", 26}, {"STRFINDLAST", 27},  {"STRFINDSUBSTR", 28}, {"STRGENSTR", 29},    {"STRGETSUBSTR", 30},
    {"STRINSSUBSTR", 31}, {"STRISALNUM", 32},   {"STRISALPHA", 33},    {"STRISDIGIT", 34},   {"STRISINSET", 35},
    {"STRISLOWER", 36},   {"STRISUPPER", 37},   {"STRLEN", 38},        {"STRLWR", 39},       {"STRNCMP", 40},
    {"STRNCPY", 41},      {"STROVLSUBSTR", 42}, {"STRPARSE", 43},      {"STRPARSEWORD", 44}, {"STRPARSEX", 45},
    {"STRREV", 46},       {"STRSTRIPLEADING", 47}, {"STRSTRIPTRAILING", 48}, {"STRUPR", 49}, {"TIME", 50},
    {"TRACE", 51},        {nullptr, 0},
};

namespace {

constexpr int kBuiltinCount = 51;

// The routines of the built-in library, one row per id.
const MacroBuiltinFn kRoutines[kBuiltinCount + 1] = {
    nullptr, // 0: no built-in
    XmacDate, // 1 DATE
    DllEpCall, // 2 DLLEPCALL
    DllEpRegister, // 3 DLLEPREGISTER
    XmacFileClose, // 4 FILECLOSE
    XmacFileCopy, // 5 FILECOPY
    XmacFileDelete, // 6 FILEDELETE
    XmacFileExist, // 7 FILEEXIST
    XmacFileIsDir, // 8 FILEISDIR
    XmacFileOpen, // 9 FILEOPEN
    XmacFilePrint, // 10 FILEPRINT
    XmacFileRecRead, // 11 FILERECREAD
    XmacFileRecWrite, // 12 FILERECWRITE
    XmacFileRename, // 13 FILERENAME
    XmacFileStatus, // 14 FILESTATUS
    XmacGetEnv, // 15 GETENV
    XmacMsg, // 16 MSG
    XmacMsgWithId, // 17 MSGWITHID
    XmacNegate, // 18 NEGATE
    XmacPutEnv, // 19 PUTENV
    LymServiceCall, // 20 LYMSERVICE
    StrCat, // 21 STRCAT
    StrCenter, // 22 STRCENTER
    StrCmp, // 23 STRCMP
    StrCompose, // 24 STRCOMPOSE
    StrCpy, // 25 STRCPY
    StrDelSubstr, // 26 STRDELSUBSTR
    StrFindLast, // 27 STRFINDLAST
    StrFindSubstr, // 28 STRFINDSUBSTR
    StrGenStr, // 29 STRGENSTR
    StrGetSubstr, // 30 STRGETSUBSTR
    StrInsSubstr, // 31 STRINSSUBSTR
    StrIsAlnum, // 32 STRISALNUM
    StrIsAlpha, // 33 STRISALPHA
    StrIsDigit, // 34 STRISDIGIT
    StrIsInSet, // 35 STRISINSET
    StrIsLower, // 36 STRISLOWER
    StrIsUpper, // 37 STRISUPPER
    StrLen, // 38 STRLEN
    StrLwr, // 39 STRLWR
    StrNCmp, // 40 STRNCMP
    StrNCpy, // 41 STRNCPY
    StrOvlSubstr, // 42 STROVLSUBSTR
    StrParse, // 43 STRPARSE
    StrParseWord, // 44 STRPARSEWORD
    StrParseX, // 45 STRPARSEX
    StrRev, // 46 STRREV
    StrStripLead, // 47 STRSTRIPLEADING
    StrStripTrail, // 48 STRSTRIPTRAILING
    StrUpr, // 49 STRUPR
    XmacTime, // 50 TIME
    XmacTrace, // 51 TRACE
};

MacroFunc *FindUserFunction(CompBlk *blk, const char *name)
{
    for (auto *n = SListFirst(&blk->funcs); n; n = SListNext(n))
        if (strcmp(reinterpret_cast<MacroFunc *>(n)->name, name) == 0)
            return reinterpret_cast<MacroFunc *>(n);
    return nullptr;
}

void CallBuiltin(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    MacroBuiltinFn routine = kRoutines[call->id];
    if (!routine) { // every id has its routine; a missing one is an unknown function
        XmacErrorAtNode(blk, call, "RUNTIME: unknown function");
        return;
    }
    blk->answerLen = -1;
    const char *value = routine(blk, caller, call);
    if (!call->flag || blk->errorCode != 0)
        return;
    // An answer in the block's buffer comes with its length (and its number), so RESULT need not measure it.
    if (value == blk->answer && blk->answerLen >= 0 && blk->answerIsNum)
        VarSetInt(blk, blk->result, blk->answerNum);
    else if (value == blk->answer && blk->answerLen >= 0)
        VarSetValueNum(blk, blk->result, value, blk->answerLen, NUM_UNKNOWN, 0, 0);
    else
        VarSetValue(blk, blk->result, value ? value : "");
}

// Binds the values to the parameters in order; 0, or -1 after a count message.
int BindParameters(CompBlk *blk, MacroFunc *callee, MacroNode *call, const std::string *values, int count)
{
    Declarator *param = callee->paramFirst;
    int i = 0;
    for (; param && i < count; param = param->next, i++)
        VarSetValue(blk, VarFind(blk, &callee->vars, param->name), values[i].c_str());
    if (i < count) {
        XmacErrorAtNode(blk, call, "RUNTIME: more parms passed than required");
        return -1;
    }
    if (param) {
        XmacErrorAtNode(blk, call, "RUNTIME: fewer parms passed than required");
        return -1;
    }
    return 0;
}

void CallUserFunction(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    MacroFunc *callee = FindUserFunction(blk, static_cast<const char *>(call->first));
    if (!callee) {
        if (blk->errorCode == 0)
            XmacErrorAtNode(blk, call, "RUNTIME: unknown function");
        return;
    }
    std::string values[XMAC_ARG_MAX];
    int count = 0;
    for (MacroNode *arg = call->second; arg && count < XMAC_ARG_MAX && blk->errorCode == 0; arg = arg->next)
        values[count++] = XmacEvaluate(blk, caller, arg);
    if (blk->errorCode || XmacFramePush(blk, callee, call) != 0)
        return;
    if (BindParameters(blk, callee, call, values, count) != 0) {
        XmacFramePop(blk, callee);
        return;
    }
    for (MacroNode *n = callee->initFirst; n && blk->errorCode == 0; n = n->next)
        XmacExecAssign(blk, callee, n);
    if (blk->errorCode == 0 && PswNew(blk, callee, callee->bodyFirst))
        XmacExecute(blk);
    callee->returnRequest = 0;
}

// A fresh variable like v: same name, type and flags, no value (a const keeps its declared value).
MacroVar *FreshCopy(CompBlk *blk, MacroVar *v)
{
    MacroVar *n = VarNew(blk, v->name);
    if (!n)
        return nullptr;
    n->type = v->type;
    n->isArray = v->isArray;
    n->isConst = v->isConst;
    n->isPointer = v->isPointer;
    if (v->isConst)
        VarSetValue(blk, n, VarText(v));
    return n;
}

} // namespace

// Looked up once per call node: kept out of line, so the call path stays small.
__attribute__((noinline)) int32_t XmacBuiltinId(const char *name)
{
    for (const MacroBuiltin *row = MacroBuiltinTable; row->name; row++)
        if (strcmp(row->name, name) == 0)
            return row->id;
    return 0;
}

void XmacCallFunction(CompBlk *blk, MacroFunc *caller, MacroNode *call)
{
    if (call->id == 0)
        call->id = XmacBuiltinId(static_cast<const char *>(call->first));
    if (call->id > 0 && call->id <= kBuiltinCount)
        CallBuiltin(blk, caller, call);
    else
        CallUserFunction(blk, caller, call);
}

int XmacFramePush(CompBlk *blk, MacroFunc *func, MacroNode *call)
{
    if (func->vars.count == 0)
        return 0;
    if (func->frameCount == XMAC_FRAMES) {
        XmacErrorAtNode(blk, call, "RUNTIME: stack overflow, check for recursion or circularity.");
        return -1;
    }
    memmove(&func->frames[1], &func->frames[0], sizeof(ListHead) * (XMAC_FRAMES - 1));
    func->frames[0] = func->vars;
    func->vars = ListHead{};
    func->frameGen = ++blk->frameSerial;
    func->frameCount++;
    for (auto *v = ListFirstAs<MacroVar>(&func->frames[0]); v; v = ListNextAs(v)) {
        MacroVar *fresh = FreshCopy(blk, v);
        if (!fresh)
            return -1;
        ListAppend(&func->vars, &fresh->link);
    }
    return 0;
}

void XmacFramePop(CompBlk *blk, MacroFunc *func)
{
    if (!func || func->vars.count == 0 || func->frameCount == 0)
        return;
    while (ListNode *n = ListPopFirst(&func->vars))
        VarFree(blk, reinterpret_cast<MacroVar *>(n));
    func->vars = func->frames[0];
    func->frameGen = ++blk->frameSerial;
    memmove(&func->frames[0], &func->frames[1], sizeof(ListHead) * (XMAC_FRAMES - 1));
    func->frames[XMAC_FRAMES - 1] = ListHead{};
    func->frameCount--;
}
