// Command tables: the lookup every dispatcher uses, and the file-list table.
#include "filelists/FlistCmd.h"

#include <cstring>

#include "core/Alias.h"
#include "core/Sess.h"

// In listing order of the quick reference; MAKEDIR stands before MAXRECLEN and
// SEARCH, a synonym of FIND, is the one row kept out of the quick reference.
const CmdTableRow FlistCmdTable[] = {
    {"ALLLOWER", FL_ALLLOWER, 1},     {"ALLUPPER", FL_ALLUPPER, 1},     {"ANYWHERE", FL_ANYWHERE, 1},
    {"ATTRIBUTES", FL_ATTRIBUTES, 1}, {"BOTTOM", FL_BOTTOM, 1},         {"CHANGE", FL_CHANGE, 1},
    {"CONFIRM", FL_CONFIRM, 1},       {"DOWN", FL_DOWN, 1},             {"FIND", FL_FIND, 1},
    {"FOREACH", FL_FOREACH, 1},       {"IMACRO", FL_IMACRO, 1},         {"LEFT", FL_LEFT, 1},
    {"LISTTOFILE", FL_LISTTOFILE, 1}, {"LOCATE", FL_LOCATE, 1},         {"MAKEDIR", FL_MAKEDIR, 1},
    {"MAXRECLEN", FL_MAXRECLEN, 1},   {"PARENT", FL_PARENT, 1},         {"PREFIX", FL_PREFIX, 1},
    {"PRINT", FL_PRINT, 1},           {"PROFILE", FL_PROFILE, 1},       {"REFRESH", FL_REFRESH, 1},
    {"RENEXT", FL_RENEXT, 1},         {"RESET", FL_RESET, 1},           {"RIGHT", FL_RIGHT, 1},
    {"SAVEPROJ", FL_SAVEPROJ, 1},     {"SEARCH", FL_FIND, 0},           {"SELECT", FL_SELECT, 1},
    {"SETEOR", FL_SETEOR, 1},         {"SHOW", FL_SHOW, 1},             {"SORT", FL_SORT, 1},
    {"TOP", FL_TOP, 1},               {"UP", FL_UP, 1},                 {"XMACRO", FL_XMACRO, 1},
    {"", 0, 1},
};

int CmdTableLookup(SessionRec *sess, const CmdTableRow *table, const char *word)
{
    if (!table || !word || strlen(word) > CMD_WORD_MAX)
        return -1;
    if (sess) {
        if (AliasEntry *alias = AliasFind(sess, SessGetAliasCmdList(sess), word))
            word = alias->actual;
    }
    for (int i = 0; table[i].name && table[i].name[0]; i++) {
        if (table[i].name[0] == word[0] && strcmp(table[i].name, word) == 0)
            return i;
    }
    return -1;
}
