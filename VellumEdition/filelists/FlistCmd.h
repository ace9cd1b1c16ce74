// Command tables: the row type every primary-command table uses, the one lookup
// that serves them all, and the file-list table with its dispatcher.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct SessionRec;

// One row of a command table. A table is a constant array of rows closed by
// a row whose name is "" (that row is never returned by a lookup).
struct CmdTableRow {
    const char *name; // the command word, upper case
    int32_t code;     // the value the table's dispatcher switches on
    int32_t flag;     // 1: listed in the quick reference; 0: not listed
};

enum { CMD_WORD_MAX = 31 };

// The index of the row whose name equals the word exactly (case counts, no
// abbreviations), after replacing a word that is a command alias by its
// actual command (one level only). -1 for a word longer than 31 characters
// or one that no row names. No message.
int CmdTableLookup(SessionRec *sess, const CmdTableRow *table, const char *word);

// Codes of the file-list table (1..33; no command carries 26). SEARCH carries FIND's code.
enum FlistCmdCode : int32_t {
    FL_ALLLOWER = 1, FL_ALLUPPER, FL_ANYWHERE, FL_ATTRIBUTES, FL_BOTTOM, FL_CHANGE, FL_CONFIRM,
    FL_DOWN, FL_FIND, FL_FOREACH, FL_IMACRO, FL_LEFT, FL_LISTTOFILE, FL_LOCATE, FL_MAXRECLEN,
    FL_MAKEDIR, FL_PARENT, FL_PREFIX, FL_PRINT, FL_PROFILE, FL_REFRESH, FL_RENEXT, FL_RESET,
    FL_RIGHT, FL_SAVEPROJ, FL_SELECT = 27, FL_SETEOR, FL_SHOW, FL_SORT, FL_TOP, FL_UP, FL_XMACRO
};

// The file-list table: 33 rows and the closing row.
extern const CmdTableRow FlistCmdTable[];

// One command of a split command text: its word (upper-cased, S and SEL made
// SELECT), its operand, and where its word began in the text.
struct FlistCmdPart {
    std::string word;
    std::string operand;
    size_t wordStart = 0;
};
// Splits the command at pos of text (blanks, word, operand up to a ';' outside
// quotes, the ';' run after it); pos moves past it. 0, or -1 at the end of the text.
int FlistCmdSplitNext(const char *text, size_t *pos, FlistCmdPart *part);
// The name of the first row that carries the code (FIND for SEARCH); "" when none.
const char *FlistCmdName(int32_t code);
