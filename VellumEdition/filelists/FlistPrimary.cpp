// File-list primary commands: splitting a command text at ';' and running each
// command of the file-list table, handing an unknown word on to the general commands.
#include <cstring>
#include <string>

#include "core/Sess.h"
#include "core/VarStore.h"
#include "filelists/Flist.h"
#include "filelists/FlistCmd.h"
#include "filelists/FlistOps.h"

namespace {

std::string Upper(std::string text)
{
    for (char &c : text)
        if (c >= 'a' && c <= 'z')
            c = (char)(c - 'a' + 'A');
    return text;
}

void SkipBlanks(const char *text, size_t *pos)
{
    while (text[*pos] == ' ')
        (*pos)++;
}

void SkipSemicolons(const char *text, size_t *pos)
{
    while (text[*pos] == ';')
        (*pos)++;
}

// The operand from pos up to the first ';' outside single or double quotes
// (or the end); quotes and blanks stay in it.
std::string CollectOperand(const char *text, size_t *pos)
{
    std::string operand;
    char quote = '\0';
    for (; text[*pos]; (*pos)++) {
        char c = text[*pos];
        if (quote) {
            if (c == quote)
                quote = '\0';
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            break;
        }
        operand += c;
    }
    return operand;
}

// The entry under the list area's cursor, or null.
DirEntry *CursorEntry(FlistContext *fl)
{
    if (!fl || fl->cursorRow < 1 || fl->cursorRow > fl->visibleCount)
        return nullptr;
    return fl->visible[fl->cursorRow - 1];
}

// SELECT: without an operand the cursor entry opens as by the line command S;
// with one, EDIT or BROWSE (by ZBROWSE) of it runs as a general command.
void RunSelect(SessionRec *sess, const std::string &operand)
{
    if (operand.empty()) {
        FlistContext *fl = SessGetCurFlist(sess);
        DirEntry *entry = CursorEntry(fl);
        if (!entry || entry->pseudoRow)
            return;
        entry->lineCmd[0] = 'S';
        FlistPendingUpdate(sess, fl, entry);
        FlistExecLineCmds(sess);
        return;
    }
    bool browse = std::strcmp(VarStoreGet(sess, "ZBROWSE"), "TRUE") == 0;
    std::string text = (browse ? "BROWSE " : "EDIT ") + operand;
    FlistRunGeneralCommand(sess, text.c_str());
}

// The handler of each code of the file-list table (SELECT is RunSelect).
struct FlistHandler {
    int32_t code;
    void (*run)(SessionRec *sess, const char *operand);
};

const FlistHandler kHandlers[] = {
    {FL_ALLLOWER, [](SessionRec *s, const char *) { FlistCmdAllLower(s); }},
    {FL_ALLUPPER, [](SessionRec *s, const char *) { FlistCmdAllUpper(s); }},
    {FL_ANYWHERE, FlistCmdAnywhere},
    {FL_ATTRIBUTES, [](SessionRec *s, const char *) { FlistCmdAttributes(s); }},
    {FL_BOTTOM, [](SessionRec *s, const char *) { FlistCmdBottom(s); }},
    {FL_CHANGE, [](SessionRec *s, const char *o) { FlistCmdChange(s, o); }},
    {FL_CONFIRM, FlistCmdConfirm},
    {FL_DOWN, FlistCmdDown},
    {FL_FIND, [](SessionRec *s, const char *o) { FlistCmdFind(s, o); }},
    {FL_FOREACH, FlistCmdForeach},
    {FL_IMACRO, FlistCmdImacro},
    {FL_LEFT, FlistCmdLeft},
    {FL_LISTTOFILE, FlistCmdListToFile},
    {FL_LOCATE, FlistCmdLocate},
    {FL_MAXRECLEN, FlistCmdMaxRecLen},
    {FL_MAKEDIR, FlistCmdMakeDir},
    {FL_PARENT, [](SessionRec *s, const char *) { FlistCmdParent(s); }},
    {FL_PREFIX, FlistCmdPrefix},
    {FL_PRINT, FlistCmdPrint},
    {FL_PROFILE, FlistCmdProfile},
    {FL_REFRESH, [](SessionRec *s, const char *) { FlistCmdRefresh(s); }},
    {FL_RENEXT, FlistCmdRenExt},
    {FL_RESET, [](SessionRec *s, const char *) { FlistCmdReset(s); }},
    {FL_RIGHT, FlistCmdRight},
    {FL_SAVEPROJ, FlistCmdSaveProj},
    {FL_SETEOR, FlistCmdSetEor},
    {FL_SHOW, FlistCmdShow},
    {FL_SORT, FlistCmdSort},
    {FL_TOP, [](SessionRec *s, const char *) { FlistCmdTop(s); }},
    {FL_UP, FlistCmdUp},
    {FL_XMACRO, FlistCmdXmacro},
};

void RunCommand(SessionRec *sess, int32_t code, const std::string &operand)
{
    if (code == FL_SELECT)
        return RunSelect(sess, operand);
    if (const FlistOpsHooks &hooks = FlistGetOpsHooks(); hooks.commandRun)
        hooks.commandRun(sess, FlistCmdName(code), operand.c_str());
    for (const FlistHandler &h : kHandlers)
        if (h.code == code)
            return h.run(sess, operand.c_str());
}

} // namespace

const char *FlistCmdName(int32_t code)
{
    for (int i = 0; FlistCmdTable[i].name[0]; i++)
        if (FlistCmdTable[i].code == code)
            return FlistCmdTable[i].name;
    return "";
}

int FlistCmdSplitNext(const char *text, size_t *pos, FlistCmdPart *part)
{
    SkipBlanks(text, pos);
    if (!text[*pos])
        return -1;
    part->wordStart = *pos;
    size_t end = *pos;
    while (text[end] && text[end] != ' ' && text[end] != ';')
        end++;
    part->word = Upper(std::string(text + *pos, end - *pos));
    if (part->word == "S" || part->word == "SEL")
        part->word = "SELECT";
    *pos = end;
    part->operand.clear();
    SkipBlanks(text, pos);
    if (text[*pos] != ';')
        part->operand = CollectOperand(text, pos);
    SkipSemicolons(text, pos);
    return 0;
}

void FlistExecPrimaryCmds(SessionRec *sess, const char *cmds)
{
    // The text is copied whole: a handler may change what the caller's text points to.
    const std::string text = cmds ? cmds : "";
    size_t pos = 0;
    FlistCmdPart part;
    while (FlistCmdSplitNext(text.c_str(), &pos, &part) == 0) {
        int row = CmdTableLookup(sess, FlistCmdTable, part.word.c_str());
        if (row < 0) {
            FlistRunGeneralCommand(sess, text.c_str() + part.wordStart);
            return;
        }
        RunCommand(sess, FlistCmdTable[row].code, part.operand);
    }
}
