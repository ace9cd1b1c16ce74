// The console dialogue of the client installer: it derives the server home from the program's
// own path, asks for the edition and the local folder, creates the local tree for control files,
// writes the starting profile and prints what the user still has to set up by hand.
#include "ClientInstall.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <istream>
#include <ostream>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 255;
constexpr const char *kVersion = "6.0";
constexpr const char *kProfileName = "LYMQM.PRF";
constexpr const char *kProfileText = "ZCLIENT,TRUE\n";

// The facts that depend on the edition chosen.
struct Edition {
    const char *folder;   // the last folder of the base folder
    const char *program;  // the editor's program in the server's bin folder
    const char *title;    // the launcher title, with the version
    const char *variable; // the installation variable; the read/write one adds "RW"
};

constexpr Edition kVellum = {"Vellum", "VellumEdition60", "Vellum %s Client", "LYMVE60"};
constexpr Edition kBasalt = {"Basalt", "BasaltEdition60", "Basalt %s Client", "LYMQM60"};

// One answer read from the console; `ended` when the input ended before any character.
struct Answer {
    bool ended = false;
    int ch = 0;
    std::string line;
};

// Reads one character; the end of input is reported as `ended`.
Answer ReadChar(std::istream &in)
{
    Answer answer;
    answer.ch = in.get();
    answer.ended = answer.ch == std::char_traits<char>::eof();
    return answer;
}

// Drops what is left of the current input line after a one-character answer.
void SkipRestOfLine(std::istream &in)
{
    for (int ch = in.get(); ch != std::char_traits<char>::eof() && ch != '\n'; ch = in.get()) {
    }
}

// Reads one whole line, however long; `ended` only when the input ended before any character.
Answer ReadLine(std::istream &in)
{
    Answer answer;
    if (!std::getline(in, answer.line)) {
        answer.ended = true;
        return answer;
    }
    if (!answer.line.empty() && answer.line.back() == '\r')
        answer.line.pop_back();
    return answer;
}

// The pauses take the end of input as Enter.
void WaitForEnter(std::istream &in, std::ostream &out)
{
    out.flush();
    Answer answer = ReadChar(in);
    if (!answer.ended && answer.ch != '\n')
        SkipRestOfLine(in);
}

int Finish(std::istream &in, std::ostream &out, int code)
{
    out << "\nPress 'Enter' to exit\n";
    WaitForEnter(in, out);
    return code;
}

int Abort(std::istream &in, std::ostream &out)
{
    out << "\a\nInstall aborted\n";
    return Finish(in, out, kExitFailed);
}

bool EqualsNoCase(const std::string &a, const char *b)
{
    std::string upper;
    for (char c : a)
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper == b;
}

// The server home is the folder above the program's folder, which must be named bin in any case.
// Linux names are case-sensitive, so the home is kept as it is. Empty when the rule does not hold.
struct ServerPaths {
    fs::path home;
    fs::path bin;
};

ServerPaths DeriveServerPaths(const std::string &exePath)
{
    fs::path exe(exePath);
    fs::path bin = exe.parent_path();
    if (exePath.empty() || !exe.is_absolute() || !EqualsNoCase(bin.filename().string(), "BIN"))
        return {};
    return {bin.parent_path(), bin};
}

bool Confirmed(std::istream &in, std::ostream &out, const fs::path &home)
{
    out << "\nLYM/QM home directory on server is '" << home.string() << "'\n\n"
        << "Press 'Enter' to confirm or any other character to abort\n";
    out.flush();
    Answer answer = ReadChar(in);
    if (answer.ended)
        return false;
    if (answer.ch == '\n')
        return true;
    SkipRestOfLine(in);
    return false;
}

// Asks until g or s (any case) is given; null when the input ends first.
const Edition *AskEdition(std::istream &in, std::ostream &out)
{
    for (;;) {
        out << "\nSpecify Edition:\n"
            << "\n    g - Vellum Edition"
            << "\n    s - Basalt Edition"
            << "\n";
        out.flush();
        Answer answer = ReadChar(in);
        if (answer.ended)
            return nullptr;
        if (answer.ch == '\n')
            continue;
        SkipRestOfLine(in);
        int letter = std::toupper(answer.ch);
        if (letter == 'G')
            return &kVellum;
        if (letter == 'S')
            return &kBasalt;
    }
}

// Where the editor keeps its read/write files by default: ${XDG_DATA_HOME:-$HOME/.local/share}.
std::string DefaultClientFolder(const ClientInstallEnv &env)
{
    if (!env.xdgDataHome.empty())
        return env.xdgDataHome;
    return env.home + "/.local/share";
}

// An absolute path that is a folder or does not exist yet.
bool AcceptableClientFolder(const std::string &folder)
{
    if (folder.empty() || folder.front() != '/')
        return false;
    std::error_code ec;
    fs::file_status status = fs::status(folder, ec);
    return !fs::exists(status) || fs::is_directory(status);
}

// Asks until an acceptable folder is given; Enter alone takes the default. False when the input ends.
bool AskClientFolder(std::istream &in, std::ostream &out, const ClientInstallEnv &env, fs::path &folder)
{
    for (;;) {
        out << "\nSpecify client folder for local LYM control files:\n\n";
        out.flush();
        Answer answer = ReadLine(in);
        if (answer.ended)
            return false;
        std::string chosen = answer.line.empty() ? DefaultClientFolder(env) : answer.line;
        if (AcceptableClientFolder(chosen)) {
            folder = chosen;
            return true;
        }
        out << "\nClient folder must be an absolute path to a folder\n";
    }
}

// Creates `dir` when nothing exists under that name; reports a failure by name.
bool CreateWhenMissing(std::ostream &out, const fs::path &dir, bool withParents)
{
    std::error_code ec;
    if (fs::exists(fs::symlink_status(dir, ec)))
        return true;
    if (withParents)
        fs::create_directories(dir, ec);
    else
        fs::create_directory(dir, ec);
    if (!ec)
        return true;
    out << "\a\nUnable to create " << dir.string() << "\n";
    return false;
}

// Creates the chosen folder and the tree below it, each folder only when missing, in this order.
bool CreateTree(std::ostream &out, const fs::path &folder, const fs::path &base)
{
    const std::vector<fs::path> below = {folder / "LYMQM", folder / "LYMQM" / "V60", base,
                                         base / "System", base / "Temp"};
    if (!CreateWhenMissing(out, folder, true))
        return false;
    for (const fs::path &dir : below)
        if (!CreateWhenMissing(out, dir, false))
            return false;
    return true;
}

bool WriteAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

void SyncFolder(const fs::path &dir)
{
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Writes the profile as a new file beside the old one, then renames it into place, so an
// interrupted run never leaves a cut profile behind.
bool WriteProfile(const fs::path &profile)
{
    fs::path fresh = profile;
    fresh += ".new";
    int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        return false;
    std::string text = kProfileText;
    bool ok = WriteAll(fd, text.data(), text.size()) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok)
        ok = std::rename(fresh.c_str(), profile.c_str()) == 0;
    if (!ok) {
        ::unlink(fresh.c_str());
        return false;
    }
    SyncFolder(profile.parent_path());
    return true;
}

// The value as one single-quoted shell word.
std::string ShellQuoted(const std::string &value)
{
    std::string quoted = "'";
    for (char c : value) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

void PrintInstructions(std::ostream &out, const Edition &edition, const ServerPaths &server,
                       const fs::path &base)
{
    const std::string variable = edition.variable;
    char title[64];
    std::snprintf(title, sizeof title, edition.title, kVersion);
    out << "1) Add these lines to ~/.profile:\n\n"
        << "   export " << variable << "=" << ShellQuoted(server.home.string()) << "\n\n"
        << "   export " << variable << "RW=" << ShellQuoted(base.string()) << "\n\n"
        << "   Make sure you log in again BEFORE you try to run LYM/QM.\n\n";
    out << "2) Create a desktop launcher for:\n\n   " << (server.bin / edition.program).string() << "\n\n"
        << "3) Place the launcher on the desktop\n\n"
        << "4) Name the launcher:\n\n   '" << title << "'\n";
}

} // namespace

int ClientInstallRun(std::istream &in, std::ostream &out, const ClientInstallEnv &env)
{
    out << "\n*** LYM/QM " << kVersion << " Thin Client Install (Rev 2) ***\n";
    ServerPaths server = DeriveServerPaths(env.exePath);
    if (server.bin.empty()) {
        out << "\a\nExecute client from server so we can derive LYM/QM server path.\n";
        return Finish(in, out, kExitFailed);
    }
    if (!Confirmed(in, out, server.home))
        return Abort(in, out);
    const Edition *edition = AskEdition(in, out);
    fs::path folder;
    if (!edition || !AskClientFolder(in, out, env, folder))
        return Abort(in, out);

    const fs::path base = folder / "LYMQM" / "V60" / edition->folder;
    if (!CreateTree(out, folder, base))
        return Finish(in, out, kExitFailed);
    out << "\nInstalling LYM/QM client directories in:\n\n" << base.string() << "\n\n"
        << "Press 'Enter' to continue.\n";
    WaitForEnter(in, out);

    const fs::path profile = base / "System" / kProfileName;
    if (!WriteProfile(profile)) {
        out << "\a\nUnable to open " << profile.string() << " for write\n";
        return Finish(in, out, kExitFailed);
    }
    out << "\nCreated " << profile.string() << "\n"
        << "\n*** LYM/QM client install complete ***\n\n";
    PrintInstructions(out, *edition, server, base);
    return Finish(in, out, kExitOk);
}
