// Path-string utilities: fully-qualified and root tests, trailing separator, resolving typed names.
#include "core/Path.h"

#include <cstring>
#include <string>

namespace {

bool StartsWith(const std::string &text, const char *prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// B with the part after the separator before its last component cut off, so
// that the parent keeps its trailing "/"; the parent of the root is the root.
std::string ParentOf(const std::string &folder)
{
    if (folder.size() <= 1)
        return folder;
    size_t cut = folder.find_last_of('/', folder.size() - 2);
    if (cut == std::string::npos)
        return folder;
    return folder.substr(0, cut + 1);
}

// Drops one trailing quote or apostrophe, then a trailing "/" that is not the root.
void TidyEnd(std::string &path)
{
    if (!path.empty() && (path.back() == '"' || path.back() == '\''))
        path.pop_back();
    if (!path.empty() && path.back() == '/' && !PathIsRootPos(path.c_str(), path.size() - 1))
        path.pop_back();
}

std::string ResolveRaw(const char *base, const char *typed)
{
    std::string folder = base != nullptr ? base : "";
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    std::string name = typed != nullptr ? typed : "";
    if (StartsWith(name, "\""))
        name.erase(0, 1);
    if (StartsWith(name, "'"))
        name.erase(0, 1);

    if (name == ".")
        return folder;
    if (StartsWith(name, "./"))
        return folder + name.substr(2);
    if (name == "..")
        return ParentOf(folder);
    // Only this one leading ".." is folded; later "../" parts stay as typed.
    if (StartsWith(name, "../"))
        return ParentOf(folder) + name.substr(3);
    if (PathIsFullyQualified(name.c_str()))
        return name;
    return folder + name;
}

} // namespace

int PathIsFullyQualified(const char *path)
{
    return path != nullptr && path[0] == '/' ? 1 : 0;
}

int PathIsRootPos(const char *path, size_t pos)
{
    return path != nullptr && pos == 0 && path[0] == '/' ? 1 : 0;
}

void PathAddBackslash(char *path)
{
    if (path == nullptr)
        return;
    size_t len = std::strlen(path);
    if (len > 0 && path[len - 1] == '/')
        return;
    path[len] = '/';
    path[len + 1] = '\0';
}

int PathResolve(SessionRec *, const char *base, const char *name, char *result)
{
    std::string path = ResolveRaw(base, name);
    TidyEnd(path);
    if (path.size() >= PATH_BUF) {
        result[0] = '\0';
        return -1;
    }
    std::memcpy(result, path.c_str(), path.size() + 1);
    return 0;
}
