// The file services' own dialogs (Rename, Property, Copy) run through a file
// list's line commands: unattended OK and CANCEL, the fields a person types or
// ticks in the shown dialog, and a picture of each dialog.
#include <QTimer>

#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "../filelists/FlistCmdFixture.h"
#include "DlgShowFixture.h"
#include "dialogs/DlgApply.h"
#include "platform/PlatControls.h"
#include "files/FileServ.h"

namespace fs = std::filesystem;

namespace {

// Each test puts a line command on a row of the list, lets it run to its end and then looks at
// dialog variables, shown messages, the files on disk and the activity count. The dialog is
// answered in one of two ways. An answer pushed before the command serves an unattended run, so
// the push has to come first. RunShown instead acts on the real window from a timer while the
// command is still running, so its checks come after it returns.
class DlgFileServTest : public FlistCmdFixture {
protected:
    void SetUp() override
    {
        FlistCmdFixture::SetUp();
        DlgShowInstallDialogs(sess, instDir);
        VarStorePut(sess, "ZFLIST.REPOSLIST", "FALSE");
        VarStorePut(sess, "ZCOPY.TODONE", "FALSE");
        VarStorePut(sess, "ZCOPY.OVERWRITE", "PROMPT");
        // The choices count from 1, giving ZCOPY.TO.CHOICE.1 to ZCOPY.TO.CHOICE.8. With these and
        // ZCOPY.TO empty, a Copy dialog starts with no target to offer.
        for (int i = 1; i <= 8; i++)
            VarStorePut(sess, ("ZCOPY.TO.CHOICE." + std::to_string(i)).c_str(), "");
        VarStorePut(sess, "ZCOPY.TO", "");
        OpenList(1, 3);
    }
    void TearDown() override
    {
        // An answer no dialog took must not wait for a later one. The definitions are freed while
        // sess is still usable, so the base class tears down last.
        PlatTestAnswersClear();
        PlatProcessEvents();
        DlgCacheFreeAll(sess);
        FlistCmdFixture::TearDown();
    }

    // Types the line command into the row of the name and runs the list's line commands.
    void LineCmd(const std::string &name, const char *cmd)
    {
        DirEntry *e = Entry(name);
        // A failed ASSERT leaves only this helper, not the test that called it: the missing row is
        // reported, the command is never run, and the test's own checks still follow.
        ASSERT_NE(e, nullptr) << name;
        snprintf(e->lineCmd, sizeof e->lineCmd, "%s", cmd);
        // The command was written straight into the entry, so the row is reported to the list
        // before its line commands are run.
        FlistPendingUpdate(sess, Cur(), e);
        FlistExecLineCmds(sess);
    }

    // Null without a cache as well as without a shown dialog, so a timer can ask at any moment.
    DlgDef *ShownDef() { return DlgCacheGet(sess, 0) ? DlgCacheGet(sess, 0)->shown : nullptr; }
    // Both names go through DlgUpper, so the case of the variable name does not matter. The first
    // match wins; null when no object has the variable.
    DlgObj *Field(DlgDef *def, const std::string &var)
    {
        for (DlgObj *o = ListFirstAs<DlgObj>(&def->objects); o; o = ListNextAs(o))
            if (DlgUpper(o->var[DLGVAR_VAR]) == DlgUpper(var))
                return o;
        return nullptr;
    }
    // The caption must match exactly, case included. The test of o->text comes first because a
    // std::string cannot be compared with a null pointer.
    DlgObj *Button(DlgDef *def, const std::string &caption)
    {
        for (DlgObj *o = ListFirstAs<DlgObj>(&def->objects); o; o = ListNextAs(o))
            if (o->type == DLGOBJ_BUTTON && o->text && caption == o->text)
                return o;
        return nullptr;
    }

    // Runs the call with its dialog really shown; once it is on screen the
    // person's part runs on it (typing, ticking, clicking). False when no
    // dialog was shown.
    template <typename Call, typename Person> bool RunShown(Call call, Person person)
    {
        bool shown = false;
        QTimer starter; // fires until the dialog is on screen
        QObject::connect(&starter, &QTimer::timeout, [&] {
            // A definition without a window is not on screen yet; the timer then simply tries
            // again 10 ms later. This works only because the call handles events while its dialog
            // is open.
            DlgDef *def = ShownDef();
            if (shown || !def || !def->window)
                return;
            // Set and stopped before the person's part runs, so that a timer event handled during
            // its clicks cannot start it a second time.
            shown = true;
            starter.stop();
            person(def);
        });
        starter.start(10);
        // If the person's part leaves the dialog open, the call would never return. After five
        // seconds the guard records a failure and ends the dialog itself. Both timers are local,
        // so neither can fire once this function has returned.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            ADD_FAILURE() << "the dialog was left open";
            if (ShownDef() && ShownDef()->window)
                PlatEndDialog(ShownDef()->window, 0);
        });
        guard.start(5000);
        call();
        return shown;
    }
    // The person's part: sets an input field's text, then clicks the button.
    void TypeAndClick(DlgDef *def, const std::string &var, const std::string &text, const char *button)
    {
        // When a check fails here, nothing is clicked and the dialog stays open; the guard in
        // RunShown then ends it.
        DlgObj *field = Field(def, var);
        ASSERT_NE(field, nullptr) << var;
        PlatSetWindowText(field->window, text.c_str());
        DlgObj *b = Button(def, button);
        ASSERT_NE(b, nullptr) << button;
        EXPECT_TRUE(PlatTestMouseClick(b->window));
    }
    bool Picture(const std::string &name, const char *cmd, const std::string &picture)
    {
        std::string title;
        bool saved = DlgShowRunAndPicture(sess, [&] { LineCmd(name, cmd); }, picture, title);
        shownTitle = title;
        return saved;
    }
    std::string Get(const char *var) { return VarStoreGet(sess, var); }

    std::string shownTitle;
};

// ---- Rename ----

TEST_F(DlgFileServTest, RenameOkWithTheNameUntouchedRefusesToRenameOntoItself)
{
    // The count is taken before the command and compared at the end: a dialog that has ended must
    // leave no activity behind.
    const int32_t depth = SessGetActivityCount(sess);
    PlatTestAnswerPush("OK");
    LineCmd("f01.txt", "R");
    EXPECT_FALSE(Shown("DLG350")) << "RENAME.dlg not found";
    EXPECT_TRUE(DlgShowLogHas("RENAME\tdialog\tOK"));
    // The old name is the full path and the new name only the file name. Left untouched, both mean
    // the same file, which must still be there afterwards.
    EXPECT_EQ(Get("Rename.OldName"), Data("f01.txt"));
    EXPECT_EQ(Get("Rename.NewName"), "f01.txt");
    EXPECT_TRUE(fs::exists(Data("f01.txt")));
    EXPECT_EQ(SessGetActivityCount(sess), depth);
}

TEST_F(DlgFileServTest, RenameCancelKeepsTheFile)
{
    const int32_t depth = SessGetActivityCount(sess);
    PlatTestAnswerPush("CANCEL");
    LineCmd("f02.txt", "R");
    EXPECT_FALSE(Shown("DLG350")) << "RENAME.dlg not found";
    EXPECT_TRUE(DlgShowLogHas("RENAME\tdialog\tCANCEL"));
    EXPECT_TRUE(fs::exists(Data("f02.txt")));
    EXPECT_FALSE(Shown("FILESERV150"));
    EXPECT_EQ(SessGetActivityCount(sess), depth);
}

TEST_F(DlgFileServTest, RenameTypedNameRenamesTheFileAndTheList)
{
    const int32_t depth = SessGetActivityCount(sess);
    ASSERT_TRUE(RunShown([&] { LineCmd("f03.txt", "R"); },
                         [&](DlgDef *def) { TypeAndClick(def, "Rename.NewName", "g03.txt", "OK"); }));
    EXPECT_FALSE(fs::exists(Data("f03.txt")));
    EXPECT_TRUE(fs::exists(Data("g03.txt")));
    // The list has to follow the disk: the row of the old name is gone and the new name has one.
    EXPECT_EQ(Entry("f03.txt"), nullptr);
    EXPECT_NE(Entry("g03.txt"), nullptr);
    // The streamed part is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(Ids().empty()) << Ids().front();
    EXPECT_EQ(SessGetActivityCount(sess), depth);
}

TEST_F(DlgFileServTest, RenamePicture)
{
    EXPECT_TRUE(Picture("f01.txt", "R", "RENAME"));
    EXPECT_EQ(shownTitle, "Rename");
    EXPECT_TRUE(fs::exists(Data("f01.txt")));
}

// ---- Property ----

TEST_F(DlgFileServTest, PropertyOkKeepsTheAttributes)
{
    const int32_t depth = SessGetActivityCount(sess);
    PlatTestAnswerPush("OK");
    LineCmd("f02.txt", "I");
    EXPECT_FALSE(Shown("DLG350")) << "PROPERTY.dlg not found";
    EXPECT_TRUE(DlgShowLogHas("PROPERTY\tdialog\tOK"));
    EXPECT_EQ(Get("Property.FileSpec"), Data("f02.txt"));
    EXPECT_EQ(Get("Property.Type"), "File");
    // The size is plain digits without a unit; for a directory, as in the next test, it is 0.
    EXPECT_EQ(Get("Property.Size"), "200");
    EXPECT_EQ(Get("Property.ReadOnly"), "FALSE");
    EXPECT_TRUE(Ids().empty()) << Ids().front();
    EXPECT_EQ(SessGetActivityCount(sess), depth);
}

TEST_F(DlgFileServTest, PropertyCancelChangesNothing)
{
    const int32_t depth = SessGetActivityCount(sess);
    PlatTestAnswerPush("CANCEL");
    LineCmd("d1", "I");
    EXPECT_FALSE(Shown("DLG350")) << "PROPERTY.dlg not found";
    EXPECT_TRUE(DlgShowLogHas("PROPERTY\tdialog\tCANCEL"));
    EXPECT_EQ(Get("Property.Type"), "Directory");
    EXPECT_EQ(Get("Property.Size"), "0");
    EXPECT_TRUE(Ids().empty()) << Ids().front();
    EXPECT_EQ(SessGetActivityCount(sess), depth);
}

TEST_F(DlgFileServTest, PropertyTickedReadOnlyMakesTheFileReadOnly)
{
    ASSERT_TRUE(RunShown([&] { LineCmd("f01.txt", "I"); },
                         [&](DlgDef *def) {
                             DlgObj *box = Field(def, "Property.ReadOnly");
                             ASSERT_NE(box, nullptr);
                             // The box starts as FALSE, so one click ticks it. It must come before
                             // OK, which ends the dialog.
                             EXPECT_TRUE(PlatTestMouseClick(box->window));
                             EXPECT_TRUE(PlatTestMouseClick(Button(def, "OK")->window));
                         }));
    EXPECT_EQ(Get("Property.ReadOnly"), "TRUE");
    struct stat st {};
    ASSERT_EQ(stat(Data("f01.txt").c_str(), &st), 0);
    // Read-only is checked on disk as the owner's write bit being off; the chmod below turns it on
    // again.
    EXPECT_EQ(st.st_mode & S_IWUSR, 0u);
    chmod(Data("f01.txt").c_str(), 0644);
}

TEST_F(DlgFileServTest, PropertyPicture)
{
    EXPECT_TRUE(Picture("f02.txt", "I", "PROPERTY"));
    EXPECT_EQ(shownTitle, "Properties");
}

// ---- Copy ----

// With no remembered target the To field is empty: a typed name is the target.
TEST_F(DlgFileServTest, CopyToATypedNameWithNoRememberedTarget)
{
    ASSERT_TRUE(RunShown([&] { LineCmd("f01.txt", "C"); },
                         [&](DlgDef *def) {
                             DlgObj *to = Field(def, "ZCOPY.TO");
                             ASSERT_NE(to, nullptr);
                             ASSERT_TRUE(to->modifiable) << "the To field takes no typed text";
                             // The To field is a combo box, so the text goes into its edit part.
                             // TypeAndClick writes to the field's own window and would not do
                             // here.
                             PlatSetWindowText(PlatComboGetEdit(to->window), "typed.txt");
                             EXPECT_TRUE(PlatTestMouseClick(Button(def, "OK")->window));
                         }));
    EXPECT_FALSE(Shown("FILESERV100"));
    // The name is kept as typed and becomes the first remembered choice, while the copy itself
    // lands beside the source.
    EXPECT_EQ(Get("ZCOPY.TO"), "typed.txt");
    EXPECT_EQ(Get("ZCOPY.TO.CHOICE.1"), "typed.txt");
    EXPECT_TRUE(fs::exists(Data("typed.txt")));
    EXPECT_TRUE(fs::exists(Data("f01.txt")));
}

// Unattended OK with nothing typed and nothing remembered still says the field is needed.
TEST_F(DlgFileServTest, CopyOkWithAnEmptyToFieldSaysItMustBeGiven)
{
    // SetUp emptied the target and all eight choices, so this OK arrives with no target at all.
    PlatTestAnswerPush("OK");
    LineCmd("f01.txt", "C");
    EXPECT_TRUE(Shown("FILESERV100"));
}

} // namespace
