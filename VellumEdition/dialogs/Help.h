// Help: the HELP command, context help, and the help instance of this program
// that shows a help file of ZPATH.HELP in browse mode on a topic line.
#pragma once

#include <string>
#include <vector>

struct SessionRec;

// Calls from help up to the command layer. Installed once at start-up by
// display's StartupInstallHooks (and by the test main); until then no command
// word is known and nothing runs.
struct HelpHooks {
    // The table that knows the (upper-case) word first: 0 edit, 1 general,
    // 2 file list, -1 none (command aliases apply).
    int (*commandTableOf)(SessionRec *sess, const char *word);
    void (*runGeneral)(SessionRec *sess, const char *command); // GpcmdDispatch
};
void HelpSetHooks(const HelpHooks &hooks);

// Pairs {dialog name, help name} that let several dialogs share one help file,
// ended by a row with an empty dialog name.
struct HelpDlgAlias {
    const char *dialog;
    const char *help;
};
extern const HelpDlgAlias HelpDlgAliasTable[];

// HELP (declared in Dlg.h): HelpCommand(sess, operand text).

// Context help for the activity on top of the stack.
void HelpContext(SessionRec *sess);
// 0 when help may be shown, -1 after HELP85 or HELP80 (the TXT profile's bounds).
int HelpCheckProfile(SessionRec *sess);
// Starts the help instance: this program with args after its own path, never
// through a shell. Pushes the "help" activity, waits for the instance's
// readiness (in slices, capped, Esc ends the wait), pops the activity. The
// instance runs on by itself. The profile is written first, so that the
// instance starts with this one's settings; "WINDOW CASCADE" goes in front of
// its start command (or is its start command), so that it opens offset from
// this window. Its pid, or -1 after HELP75.
long HelpRunProcess(SessionRec *sess, const std::vector<std::string> &args);
// The arguments that open stem.help on the line ending "TOPIC: <topic>":
// "-B<help folder>/<stem>.help" and "-SFIND EOL \"TOPIC: <topic>\";.A;locate .A;up 1;reset;cursor".
std::vector<std::string> HelpTopicArgs(SessionRec *sess, const char *stem, const char *topic);
// Starts the help instance on stem.help at the topic line.
void HelpOpenTopic(SessionRec *sess, const char *stem, const char *topic);
// The path of a file of the help folder: the exact name when the folder has it,
// else a name differing only in case, else the exact name (so the missing file
// is reported by whoever opens it).
std::string HelpFilePath(SessionRec *sess, const char *name);
// Post "browse <help folder>/<file>" for faq.help, license.help,
// readme_<word>.help and ctags_<word>.help, browsed in this instance.
void HelpShowFaq(SessionRec *sess);
void HelpShowLicense(SessionRec *sess);
void HelpShowReadme(SessionRec *sess, const char *word);
void HelpShowCtags(SessionRec *sess, const char *word);
