// Fuzz target: the options files. The first byte picks the file and its reader;
// the rest is the file's text in the user's own folder.
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "FuzzSession.h"
#include "core/Mem.h"
#include "core/Options.h"
#include "core/OptionsSettings.h"

namespace {

// Feeds one options file to the reader that the table pairs with it, inside a session made for
// that input. Readers that need only the session stand in the table directly. Those that fill a
// list, or leave one to be freed, go through small wrappers that read and then release the result,
// so nothing piles up from input to input.
void FreeList(SList *list)
{
    // Each node is unlinked before it is freed, so the loop never follows a link in released
    // memory.
    while (SListNode *n = SListRemoveFront(list))
        MemFree(n);
}

void ReadAliasCmds(SessionRec *sess)
{
    SList list{};
    OptionsReadAliasCmds(sess, &list);
    FreeList(&list);
}

void ReadAliasProfs(SessionRec *sess)
{
    SList list{};
    OptionsReadAliasProfs(sess, &list);
    FreeList(&list);
}

void ReadRegApp(SessionRec *sess)
{
    SList list{};
    OptionsReadRegApp(sess, &list);
    FreeList(&list);
}

void ReadRegExt(SessionRec *sess)
{
    SList list{};
    OptionsReadRegExt(sess, &list);
    FreeList(&list);
}

void ReadBackupPaths(SessionRec *sess)
{
    // No list is passed here: the paths belong to the current session, which FuzzSession has set,
    // and have their own release call.
    OptionsReadBackupPaths(sess);
    OptionsFreeBackupPaths();
}

struct OptionsFile {
    const char *name;
    void (*read)(SessionRec *);
};

// Position decides the choice: with 15 entries, a first byte of 26 gives 26 % 15 = 11,
// OptionsBackupPaths.txt.
const OptionsFile kFiles[] = {
    {"OptionsEditor.txt", OptionsReadEditor},
    {"OptionsFileList.txt", OptionsReadFileList},
    {"OptionsGeneral.txt", OptionsReadGeneral},
    {"OptionsDisplayColors.txt", OptionsReadDisplayColors},
    {"OptionsDisplayCodes.txt", OptionsReadDisplayCodes},
    {"OptionsFilters.txt", OptionsReadFilters},
    {"OptionsPFKeys.txt", OptionsReadPFKeys},
    {"OptionsCtrlKeys.txt", OptionsReadCtrlKeys},
    {"OptionsAltKeys.txt", OptionsReadAltKeys},
    {"OptionsAliasCmds.txt", ReadAliasCmds},
    {"OptionsAliasProfs.txt", ReadAliasProfs},
    {"OptionsBackupPaths.txt", ReadBackupPaths},
    {"OptionsMessages.txt", OptionsReadMessages},
    {"OptionsRegApp.txt", ReadRegApp},
    {"OptionsRegExt.txt", ReadRegExt},
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzInit(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const OptionsFile &file = kFiles[data[0] % std::size(kFiles)];
    FuzzSession fs;
    FuzzSession::Write(FuzzSession::UserSystemDir() + "/" + file.name, data + 1, size - 1);
    file.read(fs.Sess());
    return 0;
}
