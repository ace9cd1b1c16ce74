// Fuzz harness support: an offscreen, unattended process over a temporary folder
// of its own, and a fresh session per input whose every folder lies in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

struct SessionRec;

// Once per process (from LLVMFuzzerInitialize): makes the temporary folder
// (removed at exit), points the installation, read/write and user folders at
// it, installs the layers' hooks and starts the platform layer offscreen and
// unattended.
void FuzzInit(int *argc, char ***argv);

// A session for one input: made with every ZPATH folder list inside the
// temporary folder, freed with everything it holds by the destructor.
class FuzzSession {
public:
    FuzzSession();
    ~FuzzSession();
    FuzzSession(const FuzzSession &) = delete;
    FuzzSession &operator=(const FuzzSession &) = delete;

    SessionRec *Sess() const { return sess_; }
    // The temporary folder's path for a name relative to it.
    static std::string Path(const std::string &relPath);
    // Writes the bytes to the file (folders made); its full path.
    static std::string Write(const std::string &relPath, const uint8_t *data, size_t size);
    static std::string Write(const std::string &relPath, const std::string &text);
    // The whole content of a file given by its full path ("" when it cannot be read).
    static std::string Read(const std::string &path);
    // The user's own System folder, where the profile and options files live.
    static std::string UserSystemDir();
    // Copies the program's dialog definitions of these names ("USERCMD" for
    // "USERCMD.dlg") from the source tree into the dialog folder.
    static void InstallDialogs(std::initializer_list<const char *> names);

private:
    SessionRec *sess_;
};
