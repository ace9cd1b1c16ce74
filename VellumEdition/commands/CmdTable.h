// Primary-command tables (edit and general); the row type and the lookup are in filelists/FlistCmd.h.
#pragma once

#include <cstdint>
#include "core/Alias.h"
#include "core/List.h"
#include "filelists/FlistCmd.h"

struct SessionRec;

// Codes of the edit table: the row number of each command.
enum EpcmdCode : int32_t {
    EP_BOTTOM, EP_BOUNDS, EP_CANCEL, EP_CAPS, EP_CHANGE, EP_CHANGEFP, EP_CHARSET, EP_COLORMAP,
    EP_COLSCOPY, EP_COLSCUT, EP_COLSDELETE, EP_COLSINSERT, EP_COLSPASTE, EP_COPY, EP_COPYL,
    EP_CREATE, EP_CURSOR, EP_CURSORMOVE, EP_CUT, EP_DATA, EP_DATALINE, EP_DELEOL, EP_DELETE,
    EP_DELWORD, EP_DOWN, EP_ENTER, EP_EXCLUDE, EP_EXPORT, EP_FIND, EP_FINDHK, EP_FLIP, EP_HELP,
    EP_HEX, EP_HEXIN, EP_HIDE, EP_IMPORT, EP_INSERTLINE, EP_LABELSRESTORE, EP_LABELSSAVE, EP_LEFT,
    EP_LOCATE, EP_MATCH, EP_MERGEMSG, EP_NOTELINE, EP_NUMBER, EP_PASTE, EP_PRINT, EP_PROFILE,
    EP_RCHANGE, EP_RECOLOR, EP_RENUMBER, EP_REPLACE, EP_RESET, EP_RFIND, EP_RIGHT, EP_RULER,
    EP_SAVE, EP_SAVEAS, EP_SELECT, EP_SETEOR, EP_SHOWEOL, EP_SORT, EP_STOLOWER, EP_STOUPPER,
    EP_SXCLUDE, EP_TAGFIND, EP_TEMPLATE, EP_TABS, EP_TOP, EP_UNDO, EP_UNNUMBER, EP_UP,
    EP_COUNT
};

// Codes of the general table (1..53; no command carries 16).
enum GpcmdCode : int32_t {
    GP_ALIASCMD = 1, GP_ALIASPRF, GP_BACKUP, GP_BROWSE, GP_COMPARE, GP_COMPAREDIR, GP_CONVERT,
    GP_DIALOG, GP_DIALOGTEST, GP_EDIT, GP_END, GP_EXIT, GP_FILEHEAD, GP_FILELIST, GP_FILENEW,
    GP_FILEOPENCOD = 17, GP_FILEPARTITION, GP_FILESCAN, GP_FLISTOPTIONS, GP_FONTSET, GP_FUNCTION,
    GP_HELP, GP_KEYS, GP_LISTDRIVE, GP_LISTDYNAMIC, GP_LISTFILE, GP_LISTMULTI, GP_LISTPROJECT,
    GP_LISTRECENT, GP_MAPNETWORKDRIVE, GP_OPEN, GP_PCMDEDIT, GP_PCMDFILELIST, GP_PFSHOW,
    GP_PROFILES, GP_QEPCMD, GP_REGAPP, GP_REGEXT, GP_RETRIEVE, GP_RETURN, GP_RPCMD, GP_SETNAME,
    GP_SPLITF, GP_SPLITH, GP_SPLITV, GP_SWAP, GP_SWAPBACK, GP_SYSTEM, GP_TASKLIST, GP_USERCMD,
    GP_WINDOW, GP_WINDOWSAVE
};

// The edit table (72 rows) and the general table (52 rows), each closed by
// a row with an empty name.
extern const CmdTableRow EpcmdTable[];
extern const CmdTableRow GpcmdTable[];

// 1 when the word is found in the general, the edit or the file-list table.
int CmdIsPrimaryCommand(SessionRec *sess, const char *word);
// The first table in the order edit, general, file list that knows the word:
// 0, 1 or 2; -1 when none does (help picks its command file by it).
int CmdTableOfWord(SessionRec *sess, const char *word);
