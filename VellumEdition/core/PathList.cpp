// Finding and opening files along ";"-separated folder lists held in ZPATH variables.
#include "core/PathList.h"

#include <cctype>
#include <cstring>
#include <string>

#include "core/Sess.h"
#include "core/VarStore.h"
#include "platform/OS.h"

namespace {

// Lists whose last-resort folder is a sub-folder of the installation.
struct FallbackFolder {
    const char *listVar;
    const char *subFolder;
};

constexpr FallbackFolder kFallbacks[] = {
    {"ZPATH.DIALOGS", "Dialogs"},
    {"ZPATH.MACROS", "Macros"},
};

std::string WithSeparator(const std::string &folder)
{
    return !folder.empty() && folder.back() == '/' ? folder : folder + "/";
}

// The installation directory, or its sub-folder for the lists named above.
std::string FallbackFor(SessionRec *sess, const char *listVar)
{
    const char *inst = SessGetInstallDir(sess);
    std::string folder = inst != nullptr ? inst : "";
    if (folder.empty())
        return folder;
    for (const FallbackFolder &fb : kFallbacks)
        if (std::strcmp(listVar, fb.listVar) == 0)
            return WithSeparator(folder) + fb.subFolder;
    return folder;
}

// Writes the path of fileName in folder into output when it is there under its
// exact name or, failing that, under a name that differs only in case.
bool FindInFolder(const std::string &folder, const char *fileName, char *output)
{
    std::string path = WithSeparator(folder) + fileName;
    if (path.size() >= PATHLIST_OUT)
        return false;
    if (OS_file_exists(nullptr, path.c_str())) {
        std::memcpy(output, path.c_str(), path.size() + 1);
        return true;
    }
    return OS_find_name_nocase(folder.c_str(), fileName, output, PATHLIST_OUT) == 0;
}

std::string FirstFolder(const char *list)
{
    const char *semi = std::strchr(list, ';');
    return semi != nullptr ? std::string(list, semi) : std::string(list);
}

} // namespace

void PathListFind(SessionRec *sess, const char *listVar, const char *fileName, char *output)
{
    output[0] = '\0';
    if (listVar == nullptr || fileName == nullptr || fileName[0] == '\0')
        return;
    std::string list = VarStoreGet(sess, listVar);
    std::string fallback = FallbackFor(sess, listVar);
    if (!fallback.empty())
        list += list.empty() ? fallback : ";" + fallback;

    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(';', start);
        if (end == std::string::npos)
            end = list.size();
        std::string folder = list.substr(start, end - start);
        // An empty entry names no folder; it is passed over.
        if (!folder.empty() && FindInFolder(folder, fileName, output))
            return;
        start = end + 1;
    }
    output[0] = '\0';
}

FILE *FileOpenByPath(SessionRec *sess, const char *listVar, const char *fileName, const char *mode)
{
    char kind = mode != nullptr ? static_cast<char>(std::tolower(static_cast<unsigned char>(mode[0]))) : 0;
    if (kind != 'r' && kind != 'w') {
        SessMsg(sess, "FILESERV155", "FileOpenByPath: invalid open mode specified, must be 'r' or 'w'.");
        return nullptr;
    }
    // The C library knows the mode letters in lower case only.
    std::string openMode = std::string(1, kind) + (mode + 1);
    if (kind == 'r') {
        char path[PATHLIST_OUT];
        PathListFind(sess, listVar, fileName, path);
        return path[0] != '\0' ? OS_fopen(path, openMode.c_str()) : nullptr;
    }
    std::string folder = FirstFolder(VarStoreGet(sess, listVar));
    // Without a folder to write into there is nowhere sensible to create the file.
    if (folder.empty() || fileName == nullptr || fileName[0] == '\0')
        return nullptr;
    std::string path = WithSeparator(folder) + fileName;
    return OS_fopen(path.c_str(), openMode.c_str());
}

int FileWriteByPath(SessionRec *sess, const char *listVar, const char *fileName,
                    const char *bytes, size_t count)
{
    std::string folder = FirstFolder(VarStoreGet(sess, listVar));
    if (folder.empty() || fileName == nullptr || fileName[0] == '\0')
        return -1;
    std::string path = WithSeparator(folder) + fileName;
    return OS_file_replace(sess, path.c_str(), bytes, count) == 0 ? 0 : -1;
}
