// The table of contents of the manual (helptoc, searched with tocfind): each
// chosen entry opens general.help in a help instance on its line.
#include "dialogs/DlgHelpToc.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgApply.h"
#include "dialogs/DlgDef.h"
#include "dialogs/Help.h"

namespace {

// Fills a list with the manual's headings, lets the user search it and hands a chosen heading to a
// help instance. DlgHelpTocOpen writes the rows from kToc and runs the dialog; DlgHelpTocApply
// then starts a new search, repeats the last one or opens the selected row. The searches share the
// last text and last hit kept in the DlgCache, and scroll the list through HelpTOC.List.Top. A
// row's indentation carries its level, so ListRow, which writes it, and DlgHelpTocArgs, which
// reads it back, must change together.
constexpr size_t TOC_ENTRY_WIDTH = 44;

struct TocEntry {
    const char *marker;
    const char *title;
};

// The trailing blank belongs to each marker: HelpTocEntry joins marker and title with nothing
// between them, and OpenEntry finds the title by looking for that blank.
constexpr const char *C = "CHAPTER: ";
constexpr const char *T = "TOPIC: ";
constexpr const char *S = "SUBTOPIC: ";

// The position in this table is the entry's index throughout: index i is list row i + 1. Too many
// initialisers do not compile, but too few would leave null pointers for HelpTocEntry to turn into
// strings.
const TocEntry kToc[HELP_TOC_ENTRIES] = {
    {C, "Introduction"}, {T, "Feature Summary"}, {T, "Control Files"}, {T, "Starting LYM/Quillmark"},
    {T, "Command Options for LYM Executable"}, {T, "Ending an LYM/Quillmark Session"},
    {C, "Getting Started"}, {T, "Keyboard"}, {T, "Technical Support"},
    {C, "Graphical User Interface"}, {T, "3270 Mode"}, {T, "Process Model"}, {T, "Setting Window Size"},
    {T, "Main Window"}, {T, "Menu Bar"}, {T, "Edit Window"}, {T, "LYM/Quillmark Dialogs"},
    {T, "Common Open Dialog"}, {T, "File List Dialog"},
    {C, "Main Menu"}, {T, "FILE Menu"}, {T, "EDIT Menu"}, {T, "SEARCH Menu"}, {T, "UTILITY Menu"},
    {T, "OPTIONS Menu"}, {T, "WINDOW Menu"}, {T, "HELP Menu"},
    {C, "Command Interface"}, {T, "Command Keys"}, {T, "Traveling Keys"}, {T, "Selection Keys"},
    {T, "Function Keys"},
    {C, "Using the Mouse"}, {T, "Selection Mode"}, {T, "Position the Cursor"}, {T, "Select a Portion of a Line"},
    {T, "Select a Line"}, {T, "Select a Group of Lines"}, {T, "Selecting a Rectangular Area"},
    {T, "Cancel Selection"}, {T, "Popup Menu"}, {T, "Cut Selection"}, {T, "Copy Selection"},
    {T, "Paste Selection"}, {T, "Columns Paste"}, {T, "Paste to Replace Selection"},
    {T, "Type to Replace Selection"}, {T, "Delete Selection"}, {T, "Print Selection"},
    {C, "Fonts"}, {T, "Dialog Font"}, {T, "Edit Font"}, {T, "Print Font"}, {T, "Edit Font Considerations"},
    {T, "Print Font Considerations"}, {T, "Using Wordpad to Print"},
    {C, "Quickstart Tutorial"}, {T, "Edit a New Empty File"}, {T, "Moving Around the Screen"},
    {T, "Executing Primary Commands"}, {T, "Executing Line Commands"}, {T, "Scrolling the Display"},
    {T, "Summary 1"}, {T, "Inserting Text in Existing Line"}, {T, "Overtyping Text in Existing Line"},
    {T, "Insert New Lines in Existing File"}, {T, "Deleting Lines in Existing File"}, {T, "Summary 2"},
    {T, "Finding Text"}, {T, "Changing Text"}, {T, "Summary 3"}, {T, "Repeat Lines in Place"},
    {T, "Copy Lines to a New Location"}, {T, "Move Lines to a New Location"}, {T, "Summary 4"},
    {T, "Saving Modified File"}, {T, "Exit With Save"}, {T, "Exit Without Save"}, {T, "Summary 5"},
    {C, "Find, Change, and Exclude"}, {T, "Basic Find and Change Format"}, {T, "FIND/CHANGE Relationship"},
    {T, "FIND/CHANGE/EXCLUDE Relationship"}, {T, "Specifying Strings"}, {S, "Simple Strings"},
    {S, "Delimited Strings"}, {S, "Exact Match Character Strings"}, {S, "Hex Strings"}, {S, "Picture Strings"},
    {T, "Limiting Search and Replace Functions"}, {S, "Label Range Search"}, {S, "Column Search"},
    {S, "Direction of Search"}, {T, "Context Constraint"},
    {C, "Colorization of Program Source"}, {T, "Colorization"},
    {C, "Dialog Manager"}, {T, "Theory of Operation"}, {T, "Creating a Macro"}, {T, "Presenting a Dialog"},
    {C, "Dialog Definition Language"}, {T, "Introduction"}, {T, "Language Rules"}, {T, "Variables"},
    {T, "Syntax"}, {T, "Constraints"},
    {C, "C Interpreter"}, {T, "INCLUDE"}, {T, "PROGRAM"}, {T, "COMMENT"}, {T, "VARIABLE DECLARATION"},
    {T, "VARIABLE TYPE"}, {T, "CONSTANTS"}, {T, "POINTER"}, {T, "ARRAYS"}, {T, "AUTO INITIALIZERS"},
    {T, "VARIABLE VALUES"}, {T, "ESCAPE SEQUENCES"}, {T, "END OF STATEMENT CHARACTER"},
    {T, "FUNCTION DECLARATION"}, {T, "FUNCTION BODY"}, {T, "IF"}, {T, "WHILE"}, {T, "SWITCH"},
    {T, "UNARY CONDITIONAL EXPRESSION"}, {T, "CONDITIONAL EXPRESSION"}, {T, "COMPOUND CONDITIONAL EXPRESSION"},
    {T, "ARITHMETIC EXPRESSION"}, {T, "COMPOUND ARITHMETIC EXPRESSION"}, {T, "UNARY OPERATORS"},
    {T, "DATA TYPE COERCION"}, {T, "DIRECT STRING COMPARE"}, {T, "ASSIGN STATEMENT"}, {T, "RETURN STATEMENT"},
    {T, "FUNCTION CALL"}, {T, "Non-supported Features of Standard C"}, {T, "Epilogue"},
    {C, "C Library Functions"}, {T, "DATE"}, {T, "DLLEPREGISTER"}, {T, "DLLEPCALL"}, {T, "FILECLOSE"},
    {T, "FILECOPY"}, {T, "FILEDELETE"}, {T, "FILEEXIST"}, {T, "FILEISDIR"}, {T, "FILEOPEN"}, {T, "FILEPRINT"},
    {T, "FILERECREAD"}, {T, "FILERECWRITE"}, {T, "FILERENAME"}, {T, "FILESTATUS"}, {T, "GETENV"}, {T, "MSG"},
    {T, "MSGWITHID"}, {T, "NEGATE"}, {T, "PUTENV"}, {T, "STRCAT"}, {T, "STRCENTER"}, {T, "STRCMP"},
    {T, "STRCOMPOSE"}, {T, "STRCPY"}, {T, "STRDELSUBSTR"}, {T, "STRFINDLAST"}, {T, "STRFINDSUBSTR"},
    {T, "STRGENSTR"}, {T, "STRGETSUBSTR"}, {T, "STRINSSUBSTR"}, {T, "STRISALNUM"}, {T, "STRISALPHA"},
    {T, "STRISDIGIT"}, {T, "STRISINSET"}, {T, "STRISLOWER"}, {T, "STRISUPPER"}, {T, "STRLEN"}, {T, "STRLWR"},
    {T, "STRNCMP"}, {T, "STRNCPY"}, {T, "STROVLSUBSTR"}, {T, "STRPARSE"}, {T, "STRPARSEX"}, {T, "STRPARSEWORD"},
    {T, "STRREV"}, {T, "STRSTRIPLEADING"}, {T, "STRSTRIPTRAILING"}, {T, "STRUPR"}, {T, "TRACE"}, {T, "TIME"},
    {C, "LYMservice Function"}, {T, "CMD"}, {T, "DIALOG"}, {T, "ISIMACRO"}, {T, "ISXMACRO"}, {T, "QUERY"},
    {T, "SET"}, {T, "VGET"}, {T, "VPUT"}, {T, "VDELETE"}, {T, "VPERSIST"},
    {C, "Calling External Programs"},
};

const char kAgain[] = "HELPTOC";

// Search and RFind both test the result for null before using it.
DlgCache *Cache(SessionRec *sess) { return DlgCacheGet(sess, 1); }

// The row the list shows for an entry.
std::string ListRow(const std::string &entry)
{
    if (entry.rfind(C, 0) == 0)
        return entry.substr(std::strlen(C));
    if (entry.rfind(T, 0) == 0)
        return "   " + entry.substr(std::strlen(T));
    // What is left is a subtopic, whose marker is 10 characters long. Chapters get no indentation,
    // topics 3 blanks and subtopics 6; the padding at the end of the entry stays in the row.
    return "      " + entry.substr(10);
}

std::string Trim(const std::string &s)
{
    const size_t first = s.find_first_not_of(' ');
    // A blank text has to leave here, since substr with npos as its start would throw.
    if (first == std::string::npos)
        return "";
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Searches the entries from `start` on for the upper-cased text; the first
// hit becomes the last hit and the list's top. Messages as for Find or RFind.
void Search(SessionRec *sess, const std::string &text, int start, bool rfind)
{
    DlgCache *cache = Cache(sess);
    if (!cache)
        return;
    // This test comes before the copy below, so an empty search leaves the text remembered for
    // RFind as it was.
    if (text.empty()) {
        if (rfind)
            SessMsg(sess, "HELP30", "Table of Contents, RFIND requires previous FIND.");
        else
            SessMsg(sess, "HELP35", "Table of Contents, FIND command requires string.");
        return;
    }
    // A text longer than the buffer is cut here. This search still uses the full text, but a later
    // RFind uses the shortened one.
    std::snprintf(cache->helpTocLastFind, sizeof cache->helpTocLastFind, "%s", text.c_str());
    for (int i = start; i < HELP_TOC_ENTRIES; ++i) {
        // The marker is part of the searched entry, so "CHAPTER" hits index 0. "KEYBOARD" hits
        // index 7; RFind then looks from 8 on, finds no other, and the miss sets the last hit to
        // -1.
        if (DlgUpper(HelpTocEntry(i)).find(text) != std::string::npos) {
            cache->helpTocLastHit = i;
            // Top counts from 0 while the row names count from 1, so the index is stored without
            // adding 1.
            VarStorePut(sess, "HelpTOC.List.Top", std::to_string(i).c_str());
            return;
        }
    }
    cache->helpTocLastHit = -1; // the next RFind starts at the first entry
    if (rfind)
        SessMsg(sess, "HELP20", "RFIND at end of Table of Contents, press RFIND again to resume search at top.");
    else
        SessMsgf(sess, "HELP25", "Table of Contents, string '%s' not found.", text.c_str());
}

void Find(SessionRec *sess)
{
    switch (DlgRun(sess, "tocfind")) {
    case DLG_DONE:
        // A new Find starts at entry 0 wherever the last hit was. The text is upper-cased here
        // because Search upper-cases only the entries.
        Search(sess, DlgUpper(VarStoreGet(sess, "TocFind.Find")), 0, false);
        SessPopActivity(sess); // helptoc below is shown again, scrolled to the hit
        break;
    case DLG_HELP:
        SessMsg(sess, "HELP40", "No HELP available for this dialog.");
        SessPopActivity(sess);
        break;
    case DLG_RETURN: break;
    default: SessPopActivity(sess); break;
    }
}

void RFind(SessionRec *sess)
{
    DlgCache *cache = Cache(sess);
    if (cache) {
        // A last hit of -1 gives start 0. A hit on the final entry, 199, gives 200, which wraps to
        // 0 below.
        int start = cache->helpTocLastHit + 1;
        if (start >= HELP_TOC_ENTRIES)
            start = 0;
        // The buffer becomes a temporary std::string for the call, so Search can write the same
        // buffer without overlapping its source.
        Search(sess, cache->helpTocLastFind, start, true);
    }
    // No second dialog was opened here, so there is none to pop as in Find, and helptoc has to be
    // asked for again. This happens without a cache too.
    DlgShowAgain(sess, kAgain);
}

// Opens the chosen entry in a help instance; helptoc comes back when the
// help activity ends, scrolled to that entry.
void OpenEntry(SessionRec *sess)
{
    if (std::strtol(VarStoreGet(sess, "HelpTOC.List.Reply.0"), nullptr, 10) < 1)
        return DlgRefuse(sess, kAgain, "HELP45", "Must select one item before applying operation.");
    const std::string row = VarStoreGet(sess, "HelpTOC.List.Reply.1");
    // For a blank row find_first_not_of returns npos; the min turns that into the row's size, so
    // substr gives "" instead of throwing.
    const std::string shown = row.substr(std::min(row.size(), row.find_first_not_of(' ')));
    // Stays 0, the top of the list, when no title matches.
    int top = 0;
    for (int i = 0; i < HELP_TOC_ENTRIES; ++i) {
        const std::string entry = HelpTocEntry(i);
        const size_t blank = entry.find(' ');
        // The title keeps its padding, and the comparison depends on it. "Introduction" is both a
        // chapter and a topic, but the 44-character entry leaves 35 characters after "CHAPTER: "
        // and 37 after "TOPIC: ", so the two differ.
        const std::string title = entry.substr(entry.find_first_not_of(' ', blank));
        if (title == shown) {
            top = i;
            break;
        }
    }
    VarStorePut(sess, "HelpTOC.List.Top", std::to_string(top).c_str());
    // The row is passed with its leading blanks, because DlgHelpTocArgs works out the marker from
    // them.
    HelpRunProcess(sess, DlgHelpTocArgs(sess, row));
}

} // namespace

std::string HelpTocEntry(int index)
{
    if (index < 0 || index >= HELP_TOC_ENTRIES)
        return "";
    std::string entry = std::string(kToc[index].marker) + kToc[index].title;
    // resize would also shorten, so the test keeps an entry longer than the width whole.
    if (entry.size() < TOC_ENTRY_WIDTH)
        entry.resize(TOC_ENTRY_WIDTH, ' ');
    return entry;
}

std::vector<std::string> DlgHelpTocArgs(SessionRec *sess, const std::string &row)
{
    const size_t lead = row.find_first_not_of(' ');
    const size_t blanks = lead == std::string::npos ? row.size() : lead;
    // Reverses the indentation from ListRow: "   Keyboard" has 3 blanks and gets "TOPIC: ".
    // Another indentation gets no marker, so the search is for the title alone.
    const char *marker = blanks == 0 ? C : blanks == 3 ? T : blanks == 6 ? S : "";
    // The row "   Keyboard" with its padding gives the search string "TOPIC: Keyboard". Trimming
    // keeps the padding out of the quotes, where it would have to match as well. The whole command
    // chain is one argument.
    return {"-B" + HelpFilePath(sess, "general.help"),
            std::string("-SFIND EOL \"") + marker + Trim(row) + "\";.A;locate .A;up 1;reset"};
}

void DlgHelpTocOpen(SessionRec *sess)
{
    // The rows are rewritten at each opening, but List.Top is not, so the position stored by an
    // earlier search or opened entry is left in place.
    for (int i = 0; i < HELP_TOC_ENTRIES; ++i)
        VarStorePut(sess, ("HelpTOC.List." + std::to_string(i + 1)).c_str(), ListRow(HelpTocEntry(i)).c_str());
    VarStorePut(sess, "HelpTOC.List.0", std::to_string(HELP_TOC_ENTRIES).c_str());
    // The apply step prefers the popup choice to the button, so one left from an earlier run would
    // override the button pushed now.
    VarStorePut(sess, "HelpTOC.Popup.Reply", "");
    DlgFinishRun(sess, DlgRun(sess, "helptoc"), DlgHelpTocApply);
}

void DlgHelpTocApply(SessionRec *sess)
{
    std::string action = VarStoreGet(sess, "HelpTOC.Popup.Reply");
    if (action.empty())
        action = VarStoreGet(sess, "HelpTOC.BtnPushed");
    // Only the first character counts, and only as a capital: F searches, R repeats. Anything
    // else, including no choice at all, opens the selected entry.
    const char first = action.empty() ? '\0' : action[0];
    if (first == 'F')
        Find(sess);
    else if (first == 'R')
        RFind(sess);
    else
        OpenEntry(sess);
}
