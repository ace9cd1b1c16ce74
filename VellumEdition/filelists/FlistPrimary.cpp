// File-list primary commands: splitting a command text at ';' and running each
// command of the file-list table, handing an unknown word on to the general commands.
#include <cstring>
#include <string>

#include "core/Sess.h"
#include "core/VarStore.h"
#include "filelists/Flist.h"
#include "filelists/FlistCmd.h"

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

void NotAvailable(SessionRec *sess, const char *what)
{
    SessMsgf(sess, "FLIST999", "File lists are not available in this build (%s)", what);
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

void RunCommand(SessionRec *sess, int32_t code, const std::string &operand)
{
    switch (code) {
    case FL_SELECT:
        RunSelect(sess, operand);
        break;
    case FL_REFRESH:
        FlistCmdRefresh(sess);
        break;
    default:
        // The scrolling, search, view, rename and settings commands come with their own modules.
        NotAvailable(sess, (std::string(FlistCmdName(code)) + (operand.empty() ? "" : " " + operand)).c_str());
        break;
    }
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
