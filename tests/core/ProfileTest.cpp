// System profile: reading the three line forms, writing, defaults, folder lists and user folders.
#include <cerrno>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "VeTest.h"
#include "core/Profile.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "platform/OS.h"
#include "platform/PlatTest.h"

namespace fs = std::filesystem;

namespace {

// Tests build the expected paths from the same two folders that the profile code searches: the
// user's own first, then the one shared by all users.
class ProfileTest : public VeTest {
protected:
    std::string UserDir() const { return rwDir + "/System/" + userName; }
    std::string SharedDir() const { return rwDir + "/System/AllUsers"; }
    std::string Get(const char *name) { return VarStoreGet(sess, name); }
    // The name must already be in the store, because the found record is used directly.
    int Persist(const char *name) { return VarStoreFind(sess, name)->persist; }
    // Creates the user folder up front so no first-use announcement happens.
    void MakeUserDir() { fs::create_directories(UserDir()); }
    // Matches only the start of a line, so callers can leave out the fields logged after the text,
    // or the end of a long text.
    bool Logged(const std::string &prefix)
    {
        for (const std::string &line : PlatTestLogLines())
            if (line.compare(0, prefix.size(), prefix) == 0)
                return true;
        return false;
    }
};

TEST_F(ProfileTest, ReadsTheThreeLineForms)
{
    MakeUserDir();
    // A comma, a blank or "=" may end the name. In "ZMIX ,= x y " the whole run of blanks, comma
    // and "=" is skipped, but the blank after "y" belongs to the value. Names are stored in upper
    // case, so abc.def is found as ABC.DEF.
    WriteFile(UserDir() + "/lymqm.prf", "ZCLIENT,TRUE\nZONE TRUE\r\nZTWO=TRUE\nZMIX ,= x y \nabc.def 5\n");
    EXPECT_EQ(ProfileRead(sess), 0);
    EXPECT_EQ(Get("ZCLIENT"), "TRUE");
    EXPECT_EQ(Get("ZONE"), "TRUE");
    EXPECT_EQ(Get("ZTWO"), "TRUE");
    EXPECT_EQ(Get("ZMIX"), "x y ");
    EXPECT_EQ(Get("ABC.DEF"), "5");
    EXPECT_EQ(Persist("ZCLIENT"), 1);
    EXPECT_EQ(Persist("ABC.DEF"), 1);
}

TEST_F(ProfileTest, EqualsFormKeepsTheValueExactly)
{
    MakeUserDir();
    // With "=" directly after the name, all that follows is the value, even blanks and separators.
    // ZTOL has a blank first, so the looser form applies and the run up to "c" is skipped.
    WriteFile(UserDir() + "/lymqm.prf", "ZVAL=  ,=a=b\r\nZTOL ,=  c\n");
    ProfileRead(sess);
    EXPECT_EQ(Get("ZVAL"), "  ,=a=b");
    EXPECT_EQ(Get("ZTOL"), "c");
}

TEST_F(ProfileTest, LinesWithBadNamesAreSkippedSilently)
{
    MakeUserDir();
    // The valid line comes last to prove that reading goes on past the others. The name abcdef is
    // well formed but has no separator or value, so it reads as empty.
    WriteFile(UserDir() + "/lymqm.prf", "my-var=1\n# comment\n\nabcdef\nGOOD.NAME=2\n");
    ProfileRead(sess);
    EXPECT_EQ(Get("GOOD.NAME"), "2");
    EXPECT_EQ(Get("ABCDEF"), "");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ProfileTest, SharedProfileIsReadWhenTheUserHasNone)
{
    MakeUserDir();
    // With neither a user nor a shared profile the result is -1. The user folder was made
    // beforehand, so this is about the file and not the folder.
    EXPECT_EQ(ProfileRead(sess), -1);
    WriteFile(SharedDir() + "/lymqm.prf", "ZSHARED=yes\n");
    EXPECT_EQ(ProfileRead(sess), 0);
    EXPECT_EQ(Get("ZSHARED"), "yes");
    // Both files exist now and the user's value wins.
    WriteFile(UserDir() + "/lymqm.prf", "ZSHARED=mine\n");
    ProfileRead(sess);
    EXPECT_EQ(Get("ZSHARED"), "mine");
}

TEST_F(ProfileTest, FolderListsAreRebuiltAndNotPersistent)
{
    MakeUserDir();
    // The value from the file must not survive: the list is set again after the file has been
    // read.
    WriteFile(UserDir() + "/lymqm.prf", "ZPATH.COLORIZATION=/elsewhere\n");
    ProfileRead(sess);
    // The order is the search order: the user's files hide shared ones, and those hide the
    // installed ones.
    std::string search = UserDir() + ";" + SharedDir() + ";" + instDir + "/Profiles";
    EXPECT_EQ(Get("ZPATH.COLORIZATION"), search);
    EXPECT_EQ(Get("ZPATH.FILEPROFILES"), search);
    EXPECT_EQ(Get("ZPATH.USERCOMMANDS"), search);
    EXPECT_EQ(Get("ZPATH.WINSAVED"), UserDir());
    EXPECT_EQ(Get("ZPATH.TEMP"), rwDir + "/Temp/" + userName);
    EXPECT_TRUE(fs::is_directory(rwDir + "/Temp/" + userName));
    // Variables read from the profile are normally persistent, so the flag has to be cleared for
    // these, even for ZPATH.COLORIZATION, which the file above sets.
    for (const char *rebuilt : {"ZPATH.COLORIZATION", "ZPATH.FILEPROFILES", "ZPATH.PRINTSTYLES", "ZPATH.USERCOMMANDS",
                                "ZPATH.HELP", "ZPATH.PROJECTS", "ZPATH.DYNLIST", "ZPATH.WINSAVED", "ZPATH.TEMP",
                                "ZPATH.USERLIBS"})
        EXPECT_EQ(Persist(rebuilt), 0) << rebuilt;
}

// The folders the user keeps (written by hand or set in the Paths dialog) survive the
// exit; the lists rebuilt at every start are never written.
TEST_F(ProfileTest, KeptFolderListsAreWrittenRebuiltOnesAreNot)
{
    MakeUserDir();
    // One list that is kept and two that are rebuilt, all present in the old file, so the write
    // must tell them apart by more than their origin.
    WriteFile(UserDir() + "/lymqm.prf",
              "ZPATH.MACROS=/my/macros;/more\nZPATH.COLORIZATION=/elsewhere\nZPATH.USERLIBS=/tmp/libs\n");
    ProfileRead(sess);
    VarStorePut(sess, "ZPATH.TEMPLATES", "/my/templates");
    VarStoreSetPersist(sess, "ZPATH.TEMPLATES", 1);
    ASSERT_EQ(ProfileWrite(sess), 0);
    std::string text = ReadFile(UserDir() + "/lymqm.prf");
    // The line feed in front makes the match start at the beginning of a line. It can be required
    // because the lines are sorted and others come before these.
    EXPECT_NE(text.find("\nZPATH.MACROS=/my/macros;/more\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nZPATH.TEMPLATES=/my/templates\n"), std::string::npos) << text;
    for (const char *rebuilt : {"ZPATH.COLORIZATION", "ZPATH.HELP", "ZPATH.TEMP", "ZPATH.USERLIBS"})
        EXPECT_EQ(text.find(std::string(rebuilt) + "="), std::string::npos) << rebuilt << "\n" << text;
}

TEST_F(ProfileTest, DefaultsAreGivenOnlyToEmptyVariables)
{
    MakeUserDir();
    // Two values are given and the rest must come from defaults. A default never replaces them:
    // palette entry 03 stays 42 while entry 10 gets its own number.
    WriteFile(UserDir() + "/lymqm.prf", "ZBACKUP=NONE\nZCOLOR.PALETTE.03=42\n");
    ProfileRead(sess);
    EXPECT_EQ(Get("ZBACKUP"), "NONE");
    EXPECT_EQ(Get("ZXLATESUBCHAR"), "?");
    EXPECT_EQ(Persist("ZXLATESUBCHAR"), 1);
    EXPECT_EQ(Get("ZFONT.EDIT"), "Courier,10,Normal,DEFAULT");
    EXPECT_EQ(Get("ZOPEN.PATH.1"), "/");
    EXPECT_EQ(Get("ZOPEN.PATH.SIZE"), "10");
    EXPECT_EQ(Get("ZOPEN.TYPE.1"), "*.*");
    EXPECT_EQ(Get("ZMULT.PATH.1"), "/");
    // Having a default does not make a variable persistent: this one is set at start but not kept.
    EXPECT_EQ(Get("ZOPEN.BROWSE"), "FALSE");
    EXPECT_EQ(Persist("ZOPEN.BROWSE"), 0);
    EXPECT_EQ(Get("ZCOMP.MODE"), "Quick");
    EXPECT_EQ(Persist("ZCOMPDIR.PATHA"), 1);
    EXPECT_EQ(Get("ZCOLOR.PALETTE.03"), "42");
    // The session's getters return settings already taken over from the variables, here as a
    // number, so reading the profile has to update both.
    EXPECT_EQ(SessGetPaletteColor(sess, 3), 42u);
    EXPECT_EQ(SessGetPaletteColor(sess, 10), 16711680u);
    EXPECT_EQ(Get("ZENTER.STYLE"), "Windows");
    EXPECT_STREQ(SessGetEnterStyle(sess), "Windows");
    EXPECT_STREQ(SessGetEnter3270Key(sess), "Ctrl+Enter");
    EXPECT_EQ(SessIsInsertMode(sess), 1);
    EXPECT_EQ(SessGetArrowKeyMode(sess), 'L');
    EXPECT_EQ(SessIsProfileLoaded(sess), 1);
}

TEST_F(ProfileTest, WriteHasSortedPersistentNonEmptyLinesOnly)
{
    MakeUserDir();
    // No profile exists yet, so this read returns -1, but it still sets the defaults and counts as
    // loaded. Without it the write below would do nothing.
    ProfileRead(sess);
    VarStorePut(sess, "ZZLAST", "z");
    VarStoreSetPersist(sess, "ZZLAST", 1);
    VarStorePut(sess, "AFIRST", "  ,=a");
    VarStoreSetPersist(sess, "AFIRST", 1);
    // Storing a value does not make it persistent, so without the flag this one must be absent
    // from the file.
    VarStorePut(sess, "NOTKEPT", "x");
    // Emptied after the read, so its line must be left out although the variable exists.
    VarStorePut(sess, "ZBACKUP", "");
    ASSERT_EQ(ProfileWrite(sess), 0);
    std::string text = ReadFile(UserDir() + "/lymqm.prf");
    // Searching backwards from position 0 can match only at the very start. The value begins with
    // characters the looser line form would skip, so it must follow the "=" directly.
    EXPECT_EQ(text.rfind("AFIRST=  ,=a\n", 0), 0u);
    EXPECT_NE(text.find("ZZLAST=z\n"), std::string::npos);
    EXPECT_EQ(text.find("NOTKEPT"), std::string::npos);
    EXPECT_EQ(text.find("ZBACKUP"), std::string::npos);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    std::string prev;
    // The strict comparison catches duplicate names as well as wrong order. The walk needs a line
    // feed after each line, the last included: with none found, end + 1 wraps to 0 and the walk
    // starts over.
    for (size_t pos = 0; pos < text.size();) {
        size_t end = text.find('\n', pos);
        std::string name = text.substr(pos, text.find('=', pos) - pos);
        EXPECT_LT(prev, name);
        prev = name;
        pos = end + 1;
    }
    // What was written reads back exactly.
    VarStorePut(sess, "AFIRST", "");
    // The variable was emptied first, so its value can only come from the file.
    ProfileRead(sess);
    EXPECT_EQ(Get("AFIRST"), "  ,=a");
}

TEST_F(ProfileTest, WriteDoesNothingBeforeTheProfileWasRead)
{
    MakeUserDir();
    VarStorePut(sess, "ZKEEP", "x");
    VarStoreSetPersist(sess, "ZKEEP", 1);
    // Doing nothing counts as success. If it wrote here, a session that never read its profile
    // would replace the file with the few variables set so far.
    EXPECT_EQ(ProfileWrite(sess), 0);
    EXPECT_FALSE(fs::exists(UserDir() + "/lymqm.prf"));
}

TEST_F(ProfileTest, WriteFailureShowsProfile5AndKeepsSettings)
{
    MakeUserDir();
    ProfileRead(sess);
    fs::create_directories(UserDir() + "/lymqm.prf"); // a folder where the file should go
    VarStorePut(sess, "ZKEEP", "x");
    VarStoreSetPersist(sess, "ZKEEP", 1);
    EXPECT_EQ(ProfileWrite(sess), -1);
    ASSERT_TRUE(Shown("PROFILE5"));
    EXPECT_EQ(Messages().back().text, "Unable to open file profile '" + UserDir() + "/lymqm.prf' for WRITE.");
    EXPECT_EQ(Get("ZKEEP"), "x");
}

// The file could be created, but its bytes did not all reach the disk: the
// message says which failure it was, and the old profile stays whole.
TEST_F(ProfileTest, WriteFailureAfterTheOpenSaysWhatFailed)
{
    // Each case replaces one call of the write path. The close case really closes the descriptor
    // before reporting failure, so none is leaked. The lambdas capture nothing, which lets them
    // convert to plain function pointers.
    const struct {
        const char *name;
        void (*inject)(OsWriteCalls *);
        const char *reason;
    } cases[] = {
        {"full disk", [](OsWriteCalls *c) { c->writeFn = [](int, const void *, size_t) -> long { errno = ENOSPC; return -1; }; },
         "No space left on device"},
        {"close", [](OsWriteCalls *c) { c->closeFn = [](int fd) { ::close(fd); errno = EIO; return -1; }; },
         "Input/output error"},
    };
    MakeUserDir();
    ProfileRead(sess);
    // A good write first, so there is an old profile to compare with after each failure.
    ASSERT_EQ(ProfileWrite(sess), 0);
    std::string path = UserDir() + "/lymqm.prf";
    std::string before = ReadFile(path);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ClearMessages();
        // The value differs in each case, so a write that got through would change the file.
        VarStorePut(sess, "ZKEEP", c.name);
        VarStoreSetPersist(sess, "ZKEEP", 1);
        c.inject(OS_write_calls());
        EXPECT_EQ(ProfileWrite(sess), -1);
        // Has to come before the ASSERT below, which leaves the test on failure and would keep the
        // failing call installed for later tests.
        OS_write_calls_reset();
        ASSERT_TRUE(Shown("PROFILE5"));
        EXPECT_EQ(Messages().back().text, "Error writing file:\n\n" + path + "\n\n" + c.reason);
        EXPECT_EQ(ReadFile(path), before);
    }
}

TEST_F(ProfileTest, PfShowRowsCountTheShownGroups)
{
    // Only the exact text "TRUE" counts: lower case or a trailing blank does not. Each such group
    // adds one row, and a global value other than "TRUE" gives 0 whatever the groups say.
    struct Case {
        const char *global;
        const char *groups[4];
        int rows;
    } cases[] = {
        {"TRUE", {"", "", "TRUE", ""}, 1},
        {"TRUE", {"TRUE", "TRUE", "TRUE", "TRUE"}, 4},
        {"FALSE", {"TRUE", "TRUE", "TRUE", "TRUE"}, 0},
        {"true", {"TRUE", "", "", ""}, 0},
        {"TRUE", {"true", "TRUE ", "", ""}, 0},
    };
    const char *vars[4] = {"ZPFSHOW.F01TOF12", "ZPFSHOW.F13TOF24", "ZPFSHOW.F25TOF36", "ZPFSHOW.F37TOF48"};
    for (const Case &c : cases) {
        VarStorePut(sess, "ZPFSHOW.GLOBAL", c.global);
        for (int i = 0; i < 4; i++)
            VarStorePut(sess, vars[i], c.groups[i]);
        PfShowSetRows(sess);
        EXPECT_EQ(SessGetPfBarRows(sess), c.rows) << c.global;
    }
}

TEST_F(ProfileTest, VarListInitKeepsAnExistingHistory)
{
    // Entry 1 is already set, so the list counts as existing: the default is not put in and ZL.0
    // stays empty, but the size is still set. The new list ZM gets "1" in entry 0 and the default
    // in entry 1.
    VarStorePut(sess, "ZL.1", "old");
    VarStorePut(sess, "ZL.2", "older");
    VarListInit(sess, "ZL", "def");
    EXPECT_EQ(Get("ZL.1"), "old");
    EXPECT_EQ(Get("ZL.0"), "");
    EXPECT_EQ(Get("ZL.SIZE"), "10");
    VarListInit(sess, "ZM", "def");
    EXPECT_EQ(Get("ZM.0"), "1");
    EXPECT_EQ(Get("ZM.1"), "def");
    EXPECT_EQ(Persist("ZM.SIZE"), 1);
    // Entry 10 was never given a value here, yet it exists and is persistent: the whole range up
    // to the size is prepared.
    EXPECT_EQ(Persist("ZM.10"), 1);
}

TEST_F(ProfileTest, NewUserFolderIsAnnouncedAndSeededWithoutTheProfile)
{
    // Plain files directly in the System folder are copied to a new user folder. The profile is
    // left out even when its name is in upper case, and subfolders are not followed.
    WriteFile(rwDir + "/System/OptionsEditor.txt", "ShowToolbar FALSE\n");
    WriteFile(rwDir + "/System/LYMQM.PRF", "ZSHARED=1\n");
    WriteFile(rwDir + "/System/Sub/inner.txt", "x");
    char dir[USER_DIR_BUF];
    PlatTestLogClear();
    SessUserDir(sess, dir, "System");
    EXPECT_EQ(std::string(dir), UserDir());
    // The platform log writes a line feed as a backslash and an "n", hence the doubled
    // backslashes.
    EXPECT_TRUE(Logged("LYM\tok\tCreated user directory for LYM options files:\\n\\n" + UserDir()));
    EXPECT_EQ(ReadFile(UserDir() + "/OptionsEditor.txt"), "ShowToolbar FALSE\n");
    EXPECT_FALSE(fs::exists(UserDir() + "/LYMQM.PRF"));
    EXPECT_FALSE(fs::exists(UserDir() + "/Sub"));
    // The folder exists by now, so asking again must log nothing.
    PlatTestLogClear();
    SessUserDir(sess, dir, "System");
    EXPECT_TRUE(PlatTestLogLines().empty());
    // Temp has a folder of its own, so the System folder made above does not prevent this first
    // announcement.
    SessUserDir(sess, dir, "Temp");
    EXPECT_TRUE(Logged("LYM\tok\tCreated user directory for LYM temporary files:"));
}

TEST_F(ProfileTest, UserFolderThatCannotBeCreatedShowsSession52)
{
    // A file where the parent folder should be makes creation fail. The caller still gets the full
    // path, so the message is the only sign of failure.
    WriteFile(rwDir + "/System", "a file, not a folder");
    char dir[USER_DIR_BUF];
    SessUserDir(sess, dir, "System");
    EXPECT_TRUE(Shown("SESSION52"));
    EXPECT_EQ(std::string(dir), UserDir());
}

} // namespace
