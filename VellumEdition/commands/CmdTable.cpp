// Primary-command tables, the command lookup and the alias lists.
#include "commands/CmdTable.h"

#include <cstring>

#include "core/Mem.h"
#include "core/Sess.h"

// Alphabetical, except that TABS follows TEMPLATE; every command but HELP
// and TABS is listed in the quick reference.
const CmdTableRow EpcmdTable[] = {
    {"BOTTOM", EP_BOTTOM, 1},         {"BOUNDS", EP_BOUNDS, 1},
    {"CANCEL", EP_CANCEL, 1},         {"CAPS", EP_CAPS, 1},
    {"CHANGE", EP_CHANGE, 1},         {"CHANGEFP", EP_CHANGEFP, 1},
    {"CHARSET", EP_CHARSET, 1},       {"COLORMAP", EP_COLORMAP, 1},
    {"COLSCOPY", EP_COLSCOPY, 1},     {"COLSCUT", EP_COLSCUT, 1},
    {"COLSDELETE", EP_COLSDELETE, 1}, {"COLSINSERT", EP_COLSINSERT, 1},
    {"COLSPASTE", EP_COLSPASTE, 1},   {"COPY", EP_COPY, 1},
    {"COPYL", EP_COPYL, 1},           {"CREATE", EP_CREATE, 1},
    {"CURSOR", EP_CURSOR, 1},         {"CURSORMOVE", EP_CURSORMOVE, 1},
    {"CUT", EP_CUT, 1},               {"DATA", EP_DATA, 1},
    {"DATALINE", EP_DATALINE, 1},     {"DELEOL", EP_DELEOL, 1},
    {"DELETE", EP_DELETE, 1},         {"DELWORD", EP_DELWORD, 1},
    {"DOWN", EP_DOWN, 1},             {"ENTER", EP_ENTER, 1},
    {"EXCLUDE", EP_EXCLUDE, 1},       {"EXPORT", EP_EXPORT, 1},
    {"FIND", EP_FIND, 1},             {"FINDHK", EP_FINDHK, 1},
    {"FLIP", EP_FLIP, 1},             {"HELP", EP_HELP, 0},
    {"HEX", EP_HEX, 1},               {"HEXIN", EP_HEXIN, 1},
    {"HIDE", EP_HIDE, 1},             {"IMPORT", EP_IMPORT, 1},
    {"INSERTLINE", EP_INSERTLINE, 1}, {"LABELSRESTORE", EP_LABELSRESTORE, 1},
    {"LABELSSAVE", EP_LABELSSAVE, 1}, {"LEFT", EP_LEFT, 1},
    {"LOCATE", EP_LOCATE, 1},         {"MATCH", EP_MATCH, 1},
    {"MERGEMSG", EP_MERGEMSG, 1},     {"NOTELINE", EP_NOTELINE, 1},
    {"NUMBER", EP_NUMBER, 1},         {"PASTE", EP_PASTE, 1},
    {"PRINT", EP_PRINT, 1},           {"PROFILE", EP_PROFILE, 1},
    {"RCHANGE", EP_RCHANGE, 1},       {"RECOLOR", EP_RECOLOR, 1},
    {"RENUMBER", EP_RENUMBER, 1},     {"REPLACE", EP_REPLACE, 1},
    {"RESET", EP_RESET, 1},           {"RFIND", EP_RFIND, 1},
    {"RIGHT", EP_RIGHT, 1},           {"RULER", EP_RULER, 1},
    {"SAVE", EP_SAVE, 1},             {"SAVEAS", EP_SAVEAS, 1},
    {"SELECT", EP_SELECT, 1},         {"SETEOR", EP_SETEOR, 1},
    {"SHOWEOL", EP_SHOWEOL, 1},       {"SORT", EP_SORT, 1},
    {"STOLOWER", EP_STOLOWER, 1},     {"STOUPPER", EP_STOUPPER, 1},
    {"SXCLUDE", EP_SXCLUDE, 1},       {"TAGFIND", EP_TAGFIND, 1},
    {"TEMPLATE", EP_TEMPLATE, 1},     {"TABS", EP_TABS, 0},
    {"TOP", EP_TOP, 1},               {"UNDO", EP_UNDO, 1},
    {"UNNUMBER", EP_UNNUMBER, 1},     {"UP", EP_UP, 1},
    {"", 0, 0},
};

// Rows are in alphabetical order; keep it when adding one. The last field is the same flag as in
// EpcmdTable, set per table: HELP has a row in both, with 0 there and 1 here. The tables are
// handed to the lookup as bare pointers without a row count, so the closing row with id 0 must
// stay last.
const CmdTableRow GpcmdTable[] = {
    {"ALIASCMD", GP_ALIASCMD, 0},
    {"ALIASPRF", GP_ALIASPRF, 0},
    {"BACKUP", GP_BACKUP, 1},
    {"BROWSE", GP_BROWSE, 1},
    {"COMPARE", GP_COMPARE, 1},
    {"COMPAREDIR", GP_COMPAREDIR, 1},
    {"CONVERT", GP_CONVERT, 0},
    {"DIALOG", GP_DIALOG, 0},
    {"DIALOGTEST", GP_DIALOGTEST, 1},
    {"EDIT", GP_EDIT, 1},
    {"END", GP_END, 1},
    {"EXIT", GP_EXIT, 1},
    {"FILEHEAD", GP_FILEHEAD, 1},
    {"FILELIST", GP_FILELIST, 0},
    {"FILENEW", GP_FILENEW, 0},
    {"FILEOPENCOD", GP_FILEOPENCOD, 0},
    {"FILEPARTITION", GP_FILEPARTITION, 1},
    {"FILESCAN", GP_FILESCAN, 1},
    {"FLISTOPTIONS", GP_FLISTOPTIONS, 0},
    {"FONTSET", GP_FONTSET, 1},
    {"FUNCTION", GP_FUNCTION, 0},
    {"HELP", GP_HELP, 1},
    {"KEYS", GP_KEYS, 1},
    {"LISTDRIVE", GP_LISTDRIVE, 0},
    {"LISTDYNAMIC", GP_LISTDYNAMIC, 0},
    {"LISTFILE", GP_LISTFILE, 0},
    {"LISTMULTI", GP_LISTMULTI, 0},
    {"LISTPROJECT", GP_LISTPROJECT, 0},
    {"LISTRECENT", GP_LISTRECENT, 0},
    {"MAPNETWORKDRIVE", GP_MAPNETWORKDRIVE, 0},
    {"OPEN", GP_OPEN, 1},
    {"PCMDEDIT", GP_PCMDEDIT, 0},
    {"PCMDFILELIST", GP_PCMDFILELIST, 0},
    {"PFSHOW", GP_PFSHOW, 1},
    {"PROFILES", GP_PROFILES, 0},
    {"QEPCMD", GP_QEPCMD, 0},
    {"REGAPP", GP_REGAPP, 0},
    {"REGEXT", GP_REGEXT, 0},
    {"RETRIEVE", GP_RETRIEVE, 1},
    {"RETURN", GP_RETURN, 1},
    {"RPCMD", GP_RPCMD, 0},
    {"SETNAME", GP_SETNAME, 1},
    {"SPLITF", GP_SPLITF, 1},
    {"SPLITH", GP_SPLITH, 1},
    {"SPLITV", GP_SPLITV, 1},
    {"SWAP", GP_SWAP, 1},
    {"SWAPBACK", GP_SWAPBACK, 1},
    {"SYSTEM", GP_SYSTEM, 1},
    {"TASKLIST", GP_TASKLIST, 0},
    {"USERCMD", GP_USERCMD, 1},
    {"WINDOW", GP_WINDOW, 1},
    {"WINDOWSAVE", GP_WINDOWSAVE, 1},
    {"", 0, 0},
};

// Gives 1 as soon as one of the three tables knows the word, else 0. It doesn't tell which table
// matched; CmdTableOfWord does. sess is only passed on to the lookup.
int CmdIsPrimaryCommand(SessionRec *sess, const char *word)
{
    // The order here affects only how early the search stops, not the result, unlike the array in
    // CmdTableOfWord.
    static const CmdTableRow *const kTables[] = {GpcmdTable, EpcmdTable, FlistCmdTable};
    // A lookup result of 0 is a hit too, so the test must be >= 0; a plain truth test would lose
    // it.
    for (const CmdTableRow *table : kTables)
        if (CmdTableLookup(sess, table, word) >= 0)
            return 1;
    // Reached only after all three lookups came back negative.
    return 0;
}

// Returns the position of the first table that knows the word: 0 for EpcmdTable, 1 for GpcmdTable,
// 2 for FlistCmdTable, or -1 for none. For a word found only in GpcmdTable, i = 0 fails, i = 1
// matches and 1 is returned.
int CmdTableOfWord(SessionRec *sess, const char *word)
{
    // The positions in this array are the return values, so reordering it changes what callers
    // get. The order also settles words found in more than one table: HELP has a row in the first
    // two, and a match in EpcmdTable wins with 0.
    const CmdTableRow *const tables[] = {EpcmdTable, GpcmdTable, FlistCmdTable};
    // The bound is written out and must grow with the array, or an added table is never searched.
    for (int i = 0; i < 3; i++)
        if (CmdTableLookup(sess, tables[i], word) >= 0)
            return i;
    // Must be negative, since 0 already stands for a match in EpcmdTable; callers can't test the
    // result as a plain truth value.
    return -1;
}
