// The command line: options and file names given when the program starts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SessionRec;

// What the command line asks for, as parsed.
struct CmdLineItems {
    std::vector<std::string> names; // as typed, at most 32
    std::string startCmd;           // "-S", quotes removed
    std::string mergeFile;          // "-R"
    int32_t line = 0;               // "-L" line, 0 when not given
    int32_t col = 0;                // "-L" column, 0 when not given
    bool browse = false;            // "-B"
};

// Reads the arguments (the program name not included) once, after the main
// window exists and the profile has been read: options "-B -E -H -Ixxx -L(n,c)
// -Mnnn -Pxxx -Rfile -Scommand -Xxxx -Z", "--" ending the options, and up to 32
// file names resolved against the working folder. Opens each name for edit or
// browse (a folder or wildcard as a file list), then runs the start-up command.
// The start-up command runs one command at a time, each where the top activity
// takes commands then, after what the one before posted has run; a file list
// takes the rest of the chain whole. A chain that ends every activity ends a
// command-line session without hold, as an emptied stack does.
// 0 (or the last opening's result) when everything succeeded; -1 after any
// error, which has been shown (a start-up command of 1024 characters or more
// included: it is refused whole).
int StartupCmdLine(SessionRec *sess, int argc, const char *const argv[]);
// True when the arguments (the program name not included) give a start-up
// command ("-S", before any "--"), whether or not they parse.
bool StartupCmdLineGivesStartCommand(int argc, const char *const argv[]);
// Parses the arguments into items, storing what the options set directly
// (ZBROWSE, ZIMACRO, ZMAXRECLEN, ZPROFILE, ZXMACRO, hold, memory report).
// The start-up command is taken whole; a value of I, M, P, X or R longer than
// 255 characters is refused, never cut. 0, or -1 after "LYMMAIN20",
// "LYMMAIN25" or "LYMMAIN30".
int StartupCmdLineParse(SessionRec *sess, int argc, const char *const argv[], CmdLineItems *items);
// The full path a typed name stands for, resolved against the working folder.
// 0, or -1 after "LYMMAIN35" when the path is 256 characters or longer.
int StartupCmdLineResolve(SessionRec *sess, const std::string &name, std::string *full);
// 1 when the last command line parsed for the current session (SessGetCurrent)
// asked for the memory report at exit ("-Z").
int StartupMemReportWanted();
