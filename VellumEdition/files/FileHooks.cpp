// The file layer's hook table and the calls through it.
#include "files/FileHooks.h"

namespace {

// Set once at start-up; read-only afterwards.
FileHooks g_hooks{};

} // namespace

void FileSetHooks(const FileHooks &hooks) { g_hooks = hooks; }

void FileRunEditCommand(SessionRec *sess, const char *text)
{
    if (g_hooks.runEditCommand)
        g_hooks.runEditCommand(sess, text);
}

TaskRec *FileOpenTask(SessionRec *sess, const char *path, int browse)
{
    return g_hooks.openTask ? g_hooks.openTask(sess, path, browse) : nullptr;
}

const char *FileFlistFolder(FlistContext *flist)
{
    return g_hooks.flistFolder ? g_hooks.flistFolder(flist) : nullptr;
}

void FileNewProfileDialog(SessionRec *sess)
{
    if (g_hooks.newProfileDialog)
        g_hooks.newProfileDialog(sess);
}

void FileNoMatchDialog(SessionRec *sess)
{
    if (g_hooks.noMatchDialog)
        g_hooks.noMatchDialog(sess);
}
