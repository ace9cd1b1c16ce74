// SYSTEM: options, the direct start of a program and runs through the shell with or without a pause.
#include "commands/SysCmd.h"

#include <cstring>
#include <string>
#include <vector>

#include "commands/Gpcmd.h"
#include "core/DsnVars.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "files/FileServ.h"
#include "platform/OS.h"
#include "platform/PlatTest.h"

namespace {

const char kTerminal[] = "x-terminal-emulator";

struct SysOption {
    const char *word; // lower case; the upper-case spelling counts too
    int which;        // 0 interpret, 1 stop, 2 batch
    bool on;
};

constexpr SysOption kOptions[] = {
    {"interp", 0, true}, {"nointerp", 0, false}, {"stop", 1, true},
    {"nostop", 1, false}, {"batch", 2, true},   {"nobatch", 2, false},
};

// Matches the option word at p, all lower or all upper case and followed by
// a blank; its length, or 0.
size_t OptionAt(const char *p, const char *word)
{
    size_t n = std::strlen(word);
    bool lower = std::strncmp(p, word, n) == 0;
    bool upper = true;
    for (size_t i = 0; i < n && upper; ++i)
        upper = p[i] == static_cast<char>(word[i] - 'a' + 'A');
    return (lower || upper) && p[n] == ' ' ? n : 0;
}

bool IsTrue(const char *flag) { return flag && std::strcmp(flag, "TRUE") == 0; }

// The first folder of ZPATH.TEMP.
std::string TempFolder(SessionRec *sess)
{
    std::string list = VarStoreGet(sess, "ZPATH.TEMP");
    size_t semi = list.find(';');
    return semi == std::string::npos ? list : list.substr(0, semi);
}

std::string ShellQuoted(const std::string &text)
{
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

// A command for the shell: its text refers to the file-name values as
// positional parameters, never holding them.
struct ShellCommand {
    std::string shown; // the command as the user sees it, the values in place
    std::string text;
    std::vector<std::string> values;
};

// The script: a shell line, the values as its positional parameters, the
// command echoed as data, the command, the pause; the last line removes the
// script.
std::string ScriptText(const ShellCommand &cmd, bool batch)
{
    std::string setValues;
    if (!cmd.values.empty()) {
        setValues = "set --";
        for (const std::string &v : cmd.values)
            setValues += " " + ShellQuoted(v);
        setValues += "\n";
    }
    return "#!/bin/sh\n" + setValues +
           "printf '%s\\n' " + ShellQuoted(cmd.shown) + "\n" +
           (batch ? "/bin/sh " : "") + cmd.text + "\n" +
           "printf 'Press Enter to continue . . . '; read _\n"
           "rm -f -- \"$0\"\n";
}

bool TerminalAvailable()
{
    if (PlatIsUnattended())
        return false;
    if (!OS_env_get("DISPLAY") && !OS_env_get("WAYLAND_DISPLAY"))
        return false;
    return OS_program_available(kTerminal) == 1;
}

void CannotStart(SessionRec *sess)
{
    SessMsg(sess, "SYSCMD15", "Unable to create process for external command.");
}

void StartDirect(SessionRec *sess, const DsnText &command)
{
    std::vector<std::string> words;
    if (DsnVarsSplitWords(command, &words) != 0 || words.empty() || OS_proc_start(words) != 0)
        CannotStart(sess);
}

// Shows the output file in a browse task whose end deletes it. When the browse
// fails the file is deleted at once; when it opened no new task here (another
// instance of the program took it over) the file stays for that one.
void ShowOutput(SessionRec *sess, const std::string &output)
{
    TaskRec *before = SessGetCurTask(sess);
    if (FileBrowse(sess, output.c_str()) != 0) {
        OS_file_delete(sess, output.c_str());
        return;
    }
    TaskRec *task = SessGetCurTask(sess);
    if (task && task != before && output == TaskGetPath(task))
        TaskSetRemoveFileAtEnd(task, 1);
}

// Runs the script in a terminal window, or without one into an output file
// that a browse task then shows.
void RunScript(SessionRec *sess, const std::string &folder, const std::string &script)
{
    if (TerminalAvailable()) {
        if (OS_proc_run({kTerminal, "-e", "/bin/sh", script}, nullptr) < 0)
            CannotStart(sess);
        return;
    }
    std::string output;
    if (OS_temp_file_create(folder.c_str(), "lymoutput-", ".txt", 0600, "", &output) != 0) {
        OS_file_delete(sess, script.c_str());
        CannotStart(sess);
        return;
    }
    if (OS_proc_run({"/bin/sh", script}, output.c_str()) < 0) {
        OS_file_delete(sess, script.c_str());
        OS_file_delete(sess, output.c_str());
        CannotStart(sess);
        return;
    }
    ShowOutput(sess, output);
}

void RunWithPause(SessionRec *sess, const ShellCommand &command, bool batch)
{
    std::string folder = TempFolder(sess);
    if (folder.empty() || !OS_file_is_dir(sess, folder.c_str())) {
        SessMsgf(sess, "SYSCMD10", "Need directory '%s' for temporary work file, it does not exist.",
                 folder.c_str());
        return;
    }
    std::string script;
    if (OS_temp_file_create(folder.c_str(), "lymtemp-", ".sh", 0700, ScriptText(command, batch), &script) != 0) {
        SessMsg(sess, "SYSCMD5", "Unable to create LYMTEMP.BAT work file.");
        return;
    }
    RunScript(sess, folder, script);
}

void RunThroughShell(SessionRec *sess, const ShellCommand &command, bool batch)
{
    std::vector<std::string> argv = {"/bin/sh", "-c", (batch ? "/bin/sh " : "") + command.text, "sh"};
    argv.insert(argv.end(), command.values.begin(), command.values.end());
    if (OS_proc_run(argv, nullptr) < 0)
        CannotStart(sess);
}

} // namespace

void SysCmdCommand(SessionRec *sess, const char *operand)
{
    const char *p = operand ? operand : "";
    while (*p == ' ')
        ++p;
    if (!*p) {
        GpcmdDispatch(sess, "DIALOG XCMD");
        return;
    }
    bool flags[3] = {true, true, false};
    for (;;) {
        while (*p == ' ')
            ++p;
        size_t n = 0;
        for (const SysOption &opt : kOptions)
            if ((n = OptionAt(p, opt.word)) != 0) {
                flags[opt.which] = opt.on;
                break;
            }
        if (n == 0)
            break;
        p += n;
    }
    SysCmdRun(sess, p, flags[0] ? "TRUE" : "FALSE", flags[1] ? "TRUE" : "FALSE", flags[2] ? "TRUE" : "FALSE");
}

void SysCmdRun(SessionRec *sess, const char *command, const char *interpret, const char *stop,
               const char *batch)
{
    DsnText expanded;
    DsnVarsExpand(sess, command ? command : "", &expanded);
    if (!IsTrue(interpret) && !IsTrue(batch)) {
        StartDirect(sess, expanded);
        return;
    }
    ShellCommand shell;
    shell.shown = expanded.text;
    DsnVarsShellText(expanded, &shell.text, &shell.values);
    if (IsTrue(stop))
        RunWithPause(sess, shell, IsTrue(batch));
    else
        RunThroughShell(sess, shell, IsTrue(batch));
}
