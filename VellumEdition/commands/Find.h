// FIND, RFIND, CHANGE, RCHANGE and EXCLUDE: the operand block, its parser, the search engine and the commands.
#pragma once

#include <cstdint>
#include <string>
#include "core/FindParms.h"
#include "core/List.h"

struct SessionRec;
struct TaskRec;
struct LineRec;
struct MemPool;

// One pending CHANGE replacement, from FindParms::hitPool; a batch is an SList
// of the hits of one line.
struct FindHit {
    SListNode link;
    LineRec *line;
    int32_t column;  // where the occurrence starts, moved by earlier replacements
    int32_t shift;   // total shift caused by the replacements before it
    int32_t done;    // the replacement was made
};

// ---- Operands ----

// Parses an operand text into the current task's FindParms (zeroed first).
// expectedStrings 0..2; kind 1 FIND-type, 2 CHANGE-type; stringRequired demands
// a non-empty STRING1. Errors show their message and set FindParms::error.
void FindParseParms(SessionRec *sess, const char *text, int expectedStrings, int kind, int stringRequired);
// The same parse into a given task's block (batch work on a task that may not be current).
void FindParseTaskParms(TaskRec *task, const char *text, int expectedStrings, int kind, int stringRequired);
// True when the operand text is one plain string and nothing else: a word of
// ASCII letters and digits (not a number, not a keyword), or such a word
// between quotes, or as C'...' (then *exact is 1: case counts). *str gets the
// word. False for every other form (hex, picture, labels, columns, keywords,
// blanks, other characters), whose meaning a raw byte scan cannot judge.
bool FindPlainStringOperand(const char *text, std::string *str, int *exact);
// Hex digit pairs to bytes; *count gets the byte count. 0, or -1 on an odd
// count or a non-hex character. out needs strlen(hexText) / 2 bytes.
int FindHexToBytes(const char *hexText, char *out, int32_t *count);
// 1 when the byte at textChar belongs to the picture class of *pictureChar,
// in the task's character set.
int FindPictureMatch(const TaskRec *task, const char *textChar, const char *pictureChar);

// ---- Search, FIND and RFIND ----

// One search pass from line/column per parms->occurrence; the hit (or null/0)
// goes to the outputs and the task's last hit.
void FindSearch(TaskRec *task, FindParms *parms, LineRec *line, int32_t column, LineRec **outLine,
                int32_t *outColumn);
// Runs a FIND over the task's parsed block; stores the found counts.
void FindExecute(TaskRec *task);
// Parses text as FIND operands and runs it; -1 when the block has an error.
int FindRunText(TaskRec *task, const char *text);
// The FIND and RFIND primary commands; -1 after an operand error.
int FindCmd(TaskRec *task, const char *text);
int FindRfindCmd(TaskRec *task, const char *text);
// Colours length bytes at column with the FIND colour pair; sets the find-hit flag.
void FindHighlightHit(TaskRec *task, LineRec *line, int32_t column, int32_t length);
// The same for a line without colours whose highlight is to be like's: when
// like shows exactly that, the line shares like's colour buffer.
void FindHighlightHitLike(TaskRec *task, LineRec *line, int32_t column, int32_t length, LineRec *like);
// Removes every find highlight (not while FINDHK is on or without windows).
void FindClearHighlights(TaskRec *task);
// The not-found message, arming the RFIND/RCHANGE wrap.
void FindNotFoundMsg(TaskRec *task);
// A saved operand text rewritten for a repeat, held by value; it reads as its
// text (cut to FIND_STR_SIZE - 1 characters).
struct FindRepeatText {
    char text[FIND_STR_SIZE];
    operator const char *() const { return text; }
};
// Rewrites a saved operand text for a repeat: ALL/FIRST -> next, LAST -> prev,
// QUIET dropped.
FindRepeatText FindStripRepeatWords(const char *text);
// Label helpers (".ZFIRST", ".ZLAST", ".ZCSR" built in).
int FindLabelLine(TaskRec *task, LineRec *line, const char *label);
int FindCursorAtLabel(TaskRec *task, const char *label);
int FindCursorInRange(TaskRec *task, const char *label1, const char *label2);
// 1 when lineB is lineA or follows it.
int FindLineIsAtOrBefore(const LineRec *lineA, const LineRec *lineB);

// ---- CHANGE and RCHANGE ----

// The whole CHANGE after the command word; leaves the counts in the task.
void TextChangeByParms(TaskRec *task, const char *text);
// The CHANGE and RCHANGE primary commands; -1 after an operand error.
int FindChangeCmd(TaskRec *task, const char *text);
int FindRchangeCmd(TaskRec *task);
// Applies one batch of hits of one line; *stop = 1 after a bounds error.
void FindChangeOne(TaskRec *task, FindParms *parms, SList *batch, int32_t *shownCount, int32_t *lineCount,
                   int32_t *changeCount, LineRec *currentLine, int *stop);
// Prepares one data-shift replacement; may set *len1 to len2.
void FindChangeDataShift(TaskRec *task, LineRec *line, int32_t *len1, int32_t len2, int32_t column,
                         int32_t rightBound);
// CHANGE ALL fast paths for one character to nothing / to one character.
// Return the first changed line of the picture "=" variants, else null.
LineRec *FindChangeAllDeleteChar(TaskRec *task, FindParms *parms, LineRec *startLine, int32_t *firstColumn,
                                 int32_t *foundCount, int32_t *changeCount, LineRec **changedLineA,
                                 int32_t *lineCount, int32_t *shownCount, int dataShift);
LineRec *FindChangeAllOneChar(TaskRec *task, FindParms *parms, LineRec *startLine, int32_t *firstColumn,
                              int32_t *foundCount, int32_t *changeCount, LineRec **changedLineA,
                              int32_t *lineCount, int32_t *shownCount, int dataShift);

// ---- EXCLUDE, excluded lines and positioning ----

// Hides a line (and its hex rows): visible, find-hit and changed flags cleared.
void FindExcludeLine(TaskRec *task, LineRec *line);
// Shows a line and its hex rows.
void FindShowLine(TaskRec *task, LineRec *line);
// Makes one excluded-lines marker stand before every run of hidden lines, with
// the run's count of data lines (not while a marker holds a pending A or B):
// a marker already heading its run stays, the others go, runs without one
// get a new one. Keeps the modified flag.
void FindRebuildExcludeMarkers(TaskRec *task);
// The EXCLUDE and FLIP primary commands; EXCLUDE gives -1 after an error, FLIP 0.
int FindExcludeCmd(TaskRec *task, const char *text);
int FindFlipCmd(TaskRec *task);
// FIND DUPLINES over the parsed block: shows hidden lines that have a hidden twin.
void FindDuplines(TaskRec *task, FindParms *parms);
// Scrolls so that line (and length bytes at column) are in view, cursor on it;
// column 0 places the row only.
void FindPositionAfterHit(TaskRec *task, LineRec *line, int32_t column, int32_t length);
