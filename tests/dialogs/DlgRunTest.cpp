// Running dialogs: real dialogs built offscreen and driven with key and mouse events, and unattended answers.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>
#include "VeTest.h"
#include "core/Charset.h"
#include "core/Mem.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgDef.h"
#include "display/PfShow.h"
#include "platform/PlatControls.h"
#include "platform/PlatDialog.h"
#include "platform/PlatDraw.h"
#include "platform/PlatMenu.h"
#include "platform/PlatTest.h"
#include "platform/PlatWinImpl.h"

namespace {

std::vector<std::string> g_posted; // command texts the main window received

// Command texts arrive as WM_COMMAND with wParam 0 and a string pointer in lParam. The text is
// copied at once, so the list does not depend on how long the sender keeps it. Other messages,
// among them commands with an id, get the default handling.
intptr_t RecorderProc(HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    if (msg == WM_COMMAND && wParam == 0 && lParam) {
        g_posted.push_back((const char *)lParam);
        return 0;
    }
    return PlatDefWindowProc(hwnd, msg, wParam, lParam);
}

// Gives each test a main window that records posted commands, and a known palette. Tests write a
// dialog definition, run it through Run with actions that play the user, then check the result,
// the variables and what was posted.
class DlgRunTest : public VeTest {
protected:
    void SetUp() override
    {
        VeTest::SetUp();
        // The list is shared by the whole file, so texts left by an earlier test are removed
        // first.
        g_posted.clear();
        PlatRegisterClass("DlgTestMain", RecorderProc, 2);
        mainWnd = PlatCreateWindow("DlgTestMain", "main", 0, 0, 0, 800, 600, nullptr, 0);
        SessSetMainWnd(sess, mainWnd);
        // Sixteen fixed colours for the indexes 0 to 15, so that the painting test can compare
        // pixels with palette entries.
        static const uint32_t vga[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                         0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                         0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
        for (int i = 0; i < 16; i++)
            SessSetPaletteColor(sess, i, vga[i]);
    }
    void TearDown() override
    {
        // Messages still queued are delivered while the window and the session they refer to
        // exist.
        PlatProcessEvents();
        // The cached definitions go first, because they are reached through the structure that the
        // next line frees.
        DlgCacheFreeAll(sess);
        MemFree(SessGetCurDialog(sess)); // the session would keep its cache for good
        SessSetCurDialog(sess, nullptr);
        // The session forgets the window before it is destroyed, so the base tear-down cannot
        // reach a dead handle.
        SessSetMainWnd(sess, nullptr);
        PlatDestroyWindow(mainWnd);
        VeTest::TearDown();
    }

public:
    // Writing the same name again replaces the definition, which some tests use to run changed
    // text under one name.
    void Define(const std::string &name, const std::string &text) { WriteFile(instDir + "/Dialogs/" + name + ".dlg", text); }

    // Gives null until a dialog has been cached, so the timers in Run can ask before one is up.
    DlgDef *Def() { return DlgCacheGet(sess, 0) ? DlgCacheGet(sess, 0)->shown : nullptr; }

    // Objects count from 1 in the order of the definition, and the LABEL of a field is an object
    // of its own before the field. A number past the end gives null.
    DlgObj *Obj(int n)
    {
        DlgObj *o = ListFirstAs<DlgObj>(&Def()->objects);
        while (o && --n > 0)
            o = ListNextAs(o);
        return o;
    }

    // The Qt widget behind object n, for sending events to it. The object has to exist and have
    // its window.
    QWidget *W(int n) { return PlatWidgetOf(Obj(n)->window); }

    // Runs the dialog; `act` runs inside its modal loop once it is shown. A
    // dialog still open after a few seconds is ended, so no test can hang.
    int Run(const std::string &name, std::function<void()> act)
    {
        bool done = false;
        QTimer starter; // local, so it can never fire after this run
        starter.setSingleShot(true);
        // The lambda captures locals by reference. That holds because the modal loop runs inside
        // DlgRun, before this function returns.
        QObject::connect(&starter, &QTimer::timeout, [&] {
            // Without a window the actions are skipped and done stays false, which the check after
            // DlgRun reports. A failed ASSERT inside act leaves only act, so the dialog stays open
            // until the guard ends it.
            if (Def() && Def()->window) {
                act();
                done = true;
            }
        });
        // A zero timeout fires on the first pass of an event loop, which is the dialog's own modal
        // loop.
        starter.start(0);
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            ADD_FAILURE() << "dialog " << name << " was still open";
            if (Def() && Def()->window)
                PlatEndDialog(Def()->window, 0);
        });
        // Five seconds. The guard is a local too, so it is gone once the run has ended in the
        // normal way.
        guard.start(5000);
        int r = DlgRun(sess, name.c_str());
        EXPECT_TRUE(done) << "the test actions did not run";
        return r;
    }

    // Sends the press and the release straight to the widget, without the window system. The
    // release follows even when the press has ended the dialog, so w must outlive the press.
    static void Key(QWidget *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = QString(),
                    quint32 scan = 0, quint32 nativeVk = 0)
    {
        QKeyEvent press(QEvent::KeyPress, key, mods, scan, nativeVk, 0, text);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, scan, nativeVk, 0, text);
        QApplication::sendEvent(w, &release);
    }
    static void Type(QWidget *w, const std::string &text)
    {
        // One event per byte, with text but key code 0, so this suits single-byte characters only.
        // Keys with a meaning of their own, such as Return, go through Key.
        for (char c : text)
            Key(w, 0, Qt::NoModifier, QString(QChar(c)));
    }
    // As with a real mouse, the button counts as held in the press event and no longer in the
    // release. The default point lies just inside the top left corner.
    static void Click(QWidget *w, Qt::MouseButton button = Qt::LeftButton, QPoint at = QPoint(4, 4))
    {
        QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), button, button, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &release);
    }
    static QWidget *Focused() { return PlatWidgetOf(PlatGetFocus()); }

    // One picture of the dialog for a person to look at, in the build tree.
    void SavePicture(const std::string &name)
    {
        // Without VE_BUILD_DIR the pictures go to the test's temporary folder.
        const char *build = std::getenv("VE_BUILD_DIR");
        std::string dir = std::string(build ? build : tmpDir.c_str()) + "/test-artifacts/dialogs";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(PlatDialogSavePng(Def()->window, (dir + "/" + name + ".png").c_str()));
    }

    // Tests store names in mixed case and read them back in upper case; both reach the same
    // variable.
    std::string Get(const char *var) { return VarStoreGet(sess, var); }

    HWND mainWnd = nullptr;
};

// The two labels count as objects: 1 and 3 are labels, 2 and 4 the input fields, 5 the separator,
// and 6, 7 and 8 the buttons OK, Cancel and Help.
const char *PATHS_DLG = "dialog { TITLE = 'Paths' }\n"
                        "obj { TYPE=INPUT ROW=1 COL=2 WIDTH=30 LABEL=Dialogs: VAR=&Dialogs HSCROLL=YES }\n"
                        "obj { TYPE=INPUT ROW=2 COL=2 WIDTH=30 LABEL=Macros: VAR=&Macros }\n"
                        "obj { TYPE=SEPARATOR ROW=3 }\n"
                        "obj { TYPE=BUTTON ROW=4 COL=2 TEXT=OK DEFAULT=YES }\n"
                        "obj { TYPE=BUTTON ROW=4 COL=10 TEXT=Cancel }\n"
                        "obj { TYPE=BUTTON ROW=4 COL=20 TEXT=Help }\n";

TEST_F(DlgRunTest, TypingAndClickingOkStoresTheFields)
{
    Define("paths", PATHS_DLG);
    // VAR=&Dialogs in the dialog paths stands for the variable Paths.Dialogs: the dialog's name
    // goes in front.
    VarStorePut(sess, "Paths.Dialogs", "/a");
    VarStorePut(sess, "Paths.Macros", "/m");
    int r = Run("paths", [&] {
        EXPECT_EQ(Def()->current, Obj(2));
        EXPECT_EQ(Focused(), W(2));
        EXPECT_EQ(PlatGetWindowTextString(Def()->window), "Paths");
        // The window text of the button carries an added "&", while BTNPUSHED holds the plain
        // caption.
        EXPECT_EQ(PlatGetWindowTextString(Obj(6)->window), "&OK");
        // Typing adds at the end of the preset value, so "/a" becomes "/a/b".
        Type(W(2), "/b");
        SavePicture("paths");
        Click(W(6));
    });
    EXPECT_EQ(r, DLG_DONE);
    EXPECT_EQ(Get("PATHS.DIALOGS"), "/a/b");
    EXPECT_EQ(Get("PATHS.MACROS"), "/m");
    EXPECT_EQ(Get("PATHS.BTNPUSHED"), "OK");
    // The activity stays on top after the dialog has ended; taking it off is left to the caller.
    ActivityRec *top = SessGetTopActivity(sess);
    ASSERT_NE(top, nullptr);
    EXPECT_STREQ(top->kind, "dialog");
    EXPECT_STREQ(top->name, "PATHS");
}

TEST_F(DlgRunTest, EnterPushesTheDefaultButton)
{
    Define("paths", PATHS_DLG);
    int r = Run("paths", [&] {
        Type(W(2), "x");
        // The key goes to the input field, not to a button. OK is pushed because it has
        // DEFAULT=YES.
        Key(W(2), Qt::Key_Return);
    });
    EXPECT_EQ(r, DLG_DONE);
    EXPECT_EQ(Get("PATHS.DIALOGS"), "x");
    EXPECT_EQ(Get("PATHS.BTNPUSHED"), "OK");
}

TEST_F(DlgRunTest, WaysOfEndingAndTheirResults)
{
    Define("paths", PATHS_DLG);
    struct Case {
        const char *what;
        std::function<void(DlgRunTest *)> act;
        int result;
        bool stored;
    };
    // F1 and the Help button give the same result, but only the button stores the fields. The
    // other ways of ending here store nothing.
    const Case cases[] = {
        {"Cancel button", [](DlgRunTest *t) { Click(t->W(7)); }, DLG_CANCELLED, false},
        {"Esc", [](DlgRunTest *t) { Key(Focused(), Qt::Key_Escape); (void)t; }, DLG_CANCELLED, false},
        {"F3", [](DlgRunTest *) { Key(Focused(), Qt::Key_F3); }, DLG_CANCELLED, false},
        {"close box", [](DlgRunTest *t) { PlatWidgetOf(t->Def()->window)->close(); }, DLG_CANCELLED, false},
        {"F1", [](DlgRunTest *) { Key(Focused(), Qt::Key_F1); }, DLG_HELP, false},
        {"F4", [](DlgRunTest *) { Key(Focused(), Qt::Key_F4); }, DLG_RETURN, false},
        {"Help button", [](DlgRunTest *t) { Click(t->W(8)); }, DLG_HELP, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Reset for every case, so a stored "oldnew" cannot carry over into the next one.
        VarStorePut(sess, "Paths.Dialogs", "old");
        g_posted.clear();
        int r = Run("paths", [&] {
            Type(W(2), "new");
            c.act(this);
        });
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(Get("PATHS.DIALOGS"), c.stored ? "oldnew" : "old");
        // Posted commands reach the main window only when events are processed, so this must come
        // before g_posted is compared.
        PlatProcessEvents();
        std::vector<std::string> expected;
        // F4 is the one case that also passes a command on: RETURN goes to the main window after
        // the dialog has closed.
        if (c.result == DLG_RETURN)
            expected.push_back("RETURN");
        EXPECT_EQ(g_posted, expected);
    }
    EXPECT_EQ(Get("PATHS.BTNPUSHED"), "Help");
}

TEST_F(DlgRunTest, ReturnKeyInThePropertySheetEditorsPostsNothing)
{
    // The name matters here: the same F4 that posts RETURN for the paths dialog must post nothing
    // for this one.
    Define("psnumber", "dialog { TITLE=Number }\nobj { TYPE=INPUT_NUMBER ROW=1 COL=1 WIDTH=5 VAR=&Value }\n");
    int r = Run("psnumber", [&] {
        SavePicture("psnumber");
        Key(Focused(), Qt::Key_F4);
    });
    EXPECT_EQ(r, DLG_RETURN);
    EXPECT_TRUE(Shown("DLG35"));
    // Without this, a command wrongly posted could still be in the queue and the check for an
    // empty list would prove nothing.
    PlatProcessEvents();
    EXPECT_TRUE(g_posted.empty());
}

TEST_F(DlgRunTest, FunctionKeysThatKeepTheDialogOpen)
{
    Define("paths", PATHS_DLG);
    int r = Run("paths", [&] {
        // F2 and F9 are handed to the main window as SPLITH and SWAP while the dialog stays open.
        // F5 and F12 only bring up a message box.
        Key(Focused(), Qt::Key_F2);
        Key(Focused(), Qt::Key_F9);
        Key(Focused(), Qt::Key_F5);
        Key(Focused(), Qt::Key_F12);
        PlatProcessEvents();
        EXPECT_EQ(g_posted, (std::vector<std::string>{"SPLITH", "SWAP"}));
        EXPECT_FALSE(PlatDialogIsEnded(Def()->window));
        // None of the keys above ends the dialog, so Esc has to do it before the guard in Run
        // does.
        Key(Focused(), Qt::Key_Escape);
    });
    EXPECT_EQ(r, DLG_CANCELLED);
    std::vector<std::string> boxes;
    // The message boxes of this unattended run are found in the test log, on lines that begin with
    // "LYM" and a tab. Exactly two are expected, so F2 and F9 showed none.
    for (const std::string &line : PlatTestLogLines())
        if (line.rfind("LYM\t", 0) == 0)
            boxes.push_back(line);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find("F5 has no meaning in dialog."), std::string::npos);
    EXPECT_NE(boxes[1].find("F12 has no meaning in dialog."), std::string::npos);
}

TEST_F(DlgRunTest, FirstFocusRules)
{
    struct Case {
        const char *what;
        std::string objects;
        int focused;
    };
    // Of several FOCUS=YES objects the last one wins, even a check box. Without FOCUS=YES, static
    // texts and combos that cannot be typed into are passed over, and the first field that takes
    // typing gets the focus.
    const Case cases[] = {
        {"only FOCUS=YES is third",
         "obj { TYPE=INPUT ROW=1 COL=1 WIDTH=5 VAR=&A }\nobj { TYPE=INPUT ROW=2 COL=1 WIDTH=5 VAR=&B }\n"
         "obj { TYPE=INPUT ROW=3 COL=1 WIDTH=5 VAR=&C FOCUS=YES }\n",
         3},
        {"two FOCUS=YES: the later",
         "obj { TYPE=INPUT ROW=1 COL=1 WIDTH=5 VAR=&A FOCUS=YES }\nobj { TYPE=INPUT ROW=2 COL=1 WIDTH=5 VAR=&B }\n"
         "obj { TYPE=CHECKBOX ROW=3 COL=1 TEXT=c VAR=&C FOCUS=YES }\n",
         3},
        {"static, plain combo, input",
         "obj { TYPE=STATIC ROW=1 COL=1 TEXT=Hi }\nobj { TYPE=COMBO ROW=2 COL=1 WIDTH=5 CHOICES=a,b VAR=&B }\n"
         "obj { TYPE=INPUT ROW=3 COL=1 WIDTH=5 VAR=&C }\n",
         3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The name focus is used for every case, so the test counts on DlgRun reading the file
        // again.
        Define("focus", std::string("dialog { TITLE=F }\n") + c.objects);
        int r = Run("focus", [&] {
            // The dialog's own idea of the current object and the real keyboard focus are kept
            // separately and have to agree.
            EXPECT_EQ(Def()->current, Obj(c.focused));
            EXPECT_EQ(PlatGetFocus(), Obj(c.focused)->window);
            Key(Focused(), Qt::Key_Escape);
        });
        EXPECT_EQ(r, DLG_CANCELLED);
    }
}

// There are no labels, so object numbers follow the rows: 1 Text, 2 Count, 3 Need, 4 OK. OK is not
// a default button, which the 3270 Enter test relies on.
const char *NUM_DLG = "dialog { TITLE=Numbers }\n"
                      "obj { TYPE=INPUT ROW=1 COL=1 WIDTH=10 VAR=&Text FOCUS=YES }\n"
                      "obj { TYPE=INPUT_NUMBER ROW=2 COL=1 WIDTH=5 RANGE=1,10 NAME=Count VAR=&Count }\n"
                      "obj { TYPE=INPUT_NUMBER ROW=3 COL=1 WIDTH=5 NAME=Need REQUIRED=YES VAR=&Need }\n"
                      "obj { TYPE=BUTTON ROW=4 COL=1 TEXT=OK }\n";

TEST_F(DlgRunTest, FieldChecksStoreAllOrNothing)
{
    Define("num", NUM_DLG);
    struct Case {
        const char *count, *need;
        const char *id;
        bool reposted;
    };
    // "0" and "11" are numbers outside 1 to 10, give PROCDLG5 and show the dialog again. "-3" and
    // "1a" are not plain digits and give PROCDLG10. An empty Count passes because it is not
    // required, an empty Need does not, and 10 itself is still in range.
    const Case cases[] = {
        {"0", "1", "PROCDLG5", true}, {"-3", "1", "PROCDLG10", false}, {"1a", "1", "PROCDLG10", false},
        {"11", "1", "PROCDLG5", true}, {"5", "", "PROCDLG15", false},   {"", "1", nullptr, false},
        {"10", "7", nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.count) + "/" + c.need);
        ClearMessages();
        g_posted.clear();
        VarStorePut(sess, "Num.Text", "before");
        VarStorePut(sess, "Num.Count", c.count);
        VarStorePut(sess, "Num.Need", c.need);
        int r = Run("num", [&] {
            Type(W(1), "!");
            Click(W(4));
        });
        PlatProcessEvents();
        if (c.id) {
            // OK was pushed, but a failed check makes the run count as cancelled.
            EXPECT_EQ(r, DLG_CANCELLED);
            EXPECT_TRUE(Shown(c.id));
            EXPECT_EQ(Get("NUM.TEXT"), "before") << "a failed check stores nothing";
            EXPECT_EQ(g_posted, c.reposted ? std::vector<std::string>{"DIALOG NUM"} : std::vector<std::string>{});
        } else {
            EXPECT_EQ(r, DLG_DONE);
            EXPECT_TRUE(Messages().empty());
            EXPECT_EQ(Get("NUM.TEXT"), "before!");
            // The value comes back as it went in, and an empty optional number stays empty.
            EXPECT_EQ(Get("NUM.COUNT"), c.count);
        }
    }
    ClearMessages();
    // Need still holds "7" from the last case, so Count is the only field that can fail and its
    // message comes first. The text uses the field's NAME and the two limits of RANGE.
    VarStorePut(sess, "Num.Count", "0");
    Run("num", [&] { Click(W(4)); });
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages()[0].text, "Runtime error, field 'Count', must be an integer between 1 and 10");
}

// An empty required text field stops the store: nothing is written, not even a
// setting that a field edits directly or a field that passed its check.
TEST_F(DlgRunTest, EmptyRequiredTextStoresNothing)
{
    // The check box edits ZREQSOUND, which gets no dialog name in front, while Before and Title
    // become variables of Req. The fields ahead of Title are the ones a store done field by field
    // would already have written.
    Define("req", "dialog { TITLE=Required }\n"
                  "obj { TYPE=CHECKBOX ROW=1 COL=1 TEXT=Sound VAR=&ZREQSOUND }\n"
                  "obj { TYPE=INPUT ROW=2 COL=1 WIDTH=10 VAR=&Before }\n"
                  "obj { TYPE=INPUT ROW=3 COL=1 WIDTH=10 NAME=Title REQUIRED=YES VAR=&Title }\n"
                  "obj { TYPE=BUTTON ROW=4 COL=1 TEXT=OK DEFAULT=YES }\n");
    VarStorePut(sess, "ZREQSOUND", "FALSE");
    VarStorePut(sess, "Req.Before", "b");
    VarStorePut(sess, "Req.Title", "");
    // The old value shows that BtnPushed is cleared even when the run fails.
    VarStorePut(sess, "Req.BtnPushed", "stale");
    int r = Run("req", [&] {
        // The click changes the box on the screen only. The setting must still read FALSE once
        // Title has failed its check.
        Click(W(1));
        Type(W(2), "2");
        SavePicture("req");
        Click(W(4));
    });
    EXPECT_EQ(r, DLG_CANCELLED);
    // An ASSERT, because the next two checks index the list.
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].id, "PROCDLG20");
    EXPECT_EQ(Messages()[0].text, "Runtime error, field 'Title', must be specified");
    EXPECT_EQ(Get("ZREQSOUND"), "FALSE");
    EXPECT_EQ(Get("REQ.BEFORE"), "b");
    EXPECT_EQ(Get("REQ.BTNPUSHED"), "");
    PlatProcessEvents();
    EXPECT_TRUE(g_posted.empty()) << "only a range error shows the dialog again";
}

TEST_F(DlgRunTest, LongPresetValueIsShownAndWrittenBackWhole)
{
    Define("num", NUM_DLG);
    // A hundred times the field's width of 10 and without HSCROLL. The width limits typing, not a
    // value that is already there.
    std::string longText(1000, 'L');
    VarStorePut(sess, "Num.Text", longText.c_str());
    // Need is required, so without a value OK would fail and nothing would be written back.
    VarStorePut(sess, "Num.Need", "1");
    int r = Run("num", [&] {
        EXPECT_EQ(static_cast<QLineEdit *>(W(1))->text().size(), 1000);
        SavePicture("num");
        Click(W(4));
    });
    EXPECT_EQ(r, DLG_DONE);
    EXPECT_EQ(Get("NUM.TEXT"), longText);
}

// Without HSCROLL an edit field does not scroll: typing stops at its visible
// width. With HSCROLL it takes everything; upper-case fields turn what is typed.
TEST_F(DlgRunTest, TypingStopsAtTheWidthOfAFieldThatDoesNotScroll)
{
    Define("width", "dialog { TITLE=Width }\n"
                    "obj { TYPE=INPUT ROW=1 COL=1 WIDTH=4 VAR=&Fixed }\n"
                    "obj { TYPE=INPUT ROW=2 COL=1 WIDTH=4 HSCROLL=YES UPCASE=YES VAR=&Scrolls }\n"
                    "obj { TYPE=BUTTON ROW=3 COL=1 TEXT=OK }\n");
    // Forty letters for two fields four wide, far more than the first can take.
    const std::string typed(40, 'w');
    int r = Run("width", [&] {
        Type(W(1), typed);
        Type(W(2), typed);
        Click(W(3));
    });
    EXPECT_EQ(r, DLG_DONE);
    size_t fixed = Get("WIDTH.FIXED").size();
    EXPECT_GT(fixed, 0u);
    // How many letters fit depends on the font, so the test asks only for some but not all of
    // them.
    EXPECT_LT(fixed, typed.size());
    // With HSCROLL all forty arrive, and UPCASE turns each "w" into "W".
    EXPECT_EQ(Get("WIDTH.SCROLLS"), std::string(40, 'W'));
}

TEST_F(DlgRunTest, TypedCharactersOfIbmpcInputAreTranslated)
{
    Define("num", NUM_DLG);
    VarStorePut(sess, "Num.Text", "");
    VarStorePut(sess, "Num.Need", "1");
    SessSetIbmpcInput(sess, 1);
    int r = Run("num", [&] {
        // The character is sent as text, the way a keyboard layout delivers it, and its byte is
        // the index into the translation table.
        Key(W(1), 0, Qt::NoModifier, QString(QChar(0xE9))); // e acute, ISO 8859 byte x'E9'
        // Tab carries a text as well, but it must move on instead of being typed: the stored value
        // is one character long.
        Key(W(1), Qt::Key_Tab, Qt::NoModifier, "\t");
        Click(W(4));
    });
    SessSetIbmpcInput(sess, 0);
    EXPECT_EQ(r, DLG_DONE);
    EXPECT_EQ(Get("NUM.TEXT"), std::string(1, (char)CharsetTabIso8859ToIbmpc[0xE9]));
}

TEST_F(DlgRunTest, CombosTakeTheirChoices)
{
    Define("combo", "dialog { TITLE=Combo }\n"
                    "obj { TYPE=COMBO ROW=1 COL=1 WIDTH=12 CHOICES=&Ch VAR=&Answer }\n"
                    "obj { TYPE=COMBO ROW=2 COL=1 WIDTH=12 CHOICES=a,b,c VAR=&Other }\n"
                    "obj { TYPE=COMBO ROW=3 COL=1 WIDTH=12 MODIFIABLE=YES CHOICES=x,y VAR=&Typed }\n"
                    "obj { TYPE=BUTTON ROW=4 COL=1 TEXT=OK }\n");
    // The choices come from a variable. Either kind of quote keeps a comma inside one choice, so
    // this list has three entries and not four.
    VarStorePut(sess, "Combo.Ch", "\"Yes\",'No, never',Maybe");
    VarStorePut(sess, "Combo.Answer", "Maybe");
    // A preset that is not among the choices gives way to the first one, and "a" is also what gets
    // stored on OK.
    VarStorePut(sess, "Combo.Other", "none of them");
    VarStorePut(sess, "Combo.Typed", "y");
    int r = Run("combo", [&] {
        auto *answer = static_cast<QComboBox *>(W(1));
        ASSERT_EQ(answer->count(), 3);
        EXPECT_EQ(answer->itemText(0).toStdString(), "Yes");
        EXPECT_EQ(answer->itemText(1).toStdString(), "No, never");
        EXPECT_EQ(answer->currentText().toStdString(), "Maybe");
        EXPECT_EQ(static_cast<QComboBox *>(W(2))->currentText().toStdString(), "a");
        EXPECT_EQ(Def()->current, Obj(3)) << "a modifiable combo takes the first focus";
        QLineEdit *edit = static_cast<QComboBox *>(W(3))->lineEdit();
        // The preset "y" is selected and deleted first, so only the newly typed text is left.
        edit->selectAll();
        Key(edit, Qt::Key_Backspace);
        // The two leading blanks are dropped when the value is stored.
        Type(edit, "  typed");
        SavePicture("combo");
        Click(W(4));
    });
    EXPECT_EQ(r, DLG_DONE);
    EXPECT_EQ(Get("COMBO.ANSWER"), "Maybe");
    EXPECT_EQ(Get("COMBO.OTHER"), "a");
    EXPECT_EQ(Get("COMBO.TYPED"), "typed");
}

TEST_F(DlgRunTest, CommitComboEndsOnASelection)
{
    Define("combo", "dialog { TITLE=Combo }\n"
                    "obj { TYPE=COMBO ROW=1 COL=1 WIDTH=12 CHOICES=a,b,c COMMIT=YES VAR=&C }\n");
    // No button is clicked: with COMMIT=YES the selection itself ends the dialog and stores the
    // value, so BTNPUSHED stays empty.
    int r = Run("combo", [&] { static_cast<QComboBox *>(W(1))->setCurrentIndex(2); });
    EXPECT_EQ(r, DLG_DONE);
    EXPECT_EQ(Get("COMBO.C"), "c");
    EXPECT_EQ(Get("COMBO.BTNPUSHED"), "");
}

// The popup has 17 entries, one more than the 16 that can be chosen. The dashes are a separator
// and count as entry 2.
const char *LIST_DLG = "dialog { TITLE=Files }\n"
                       "obj { TYPE=INPUT ROW=1 COL=1 WIDTH=10 VAR=&Mask }\n"
                       "obj { TYPE=LIST ROW=2 COL=1 WIDTH=20 DEPTH=3 VSCROLL=YES MULTISELECT=YES VAR=&Rows "
                       "POPUP='Edit,--------,Browse,d,e,f,g,h,i,j,k,l,m,n,o,p,Seventeen' }\n"
                       "obj { TYPE=BUTTON ROW=6 COL=1 TEXT=Go }\n";

// Sets a list's rows in the form the dialog reads: the count in .0, the texts from .1 on, and in
// .Top the row to start at, counted from zero.
void PresetRows(SessionRec *sess, int n, int top)
{
    VarStorePut(sess, "Files.Rows.0", std::to_string(n).c_str());
    for (int i = 1; i <= n; i++)
        VarStorePut(sess, ("Files.Rows." + std::to_string(i)).c_str(), ("row" + std::to_string(i)).c_str());
    VarStorePut(sess, "Files.Rows.Top", std::to_string(top).c_str());
}

TEST_F(DlgRunTest, ListRowsCaretAndReplies)
{
    Define("files", LIST_DLG);
    PresetRows(sess, 3, 1);
    // The second of three rows is emptied, so the list shows row1 and row3. Top 1 then means index
    // 1 of the shown rows, which is row3.
    VarStorePut(sess, "Files.Rows.2", "");
    int r = Run("files", [&] {
        auto *list = static_cast<QListWidget *>(W(2));
        ASSERT_EQ(list->count(), 2) << "an empty row value is skipped";
        EXPECT_EQ(list->currentRow(), 1) << "the caret is on the Top row";
        ASSERT_EQ(list->selectedItems().size(), 1) << "a list opens with its caret row selected";
        EXPECT_EQ(list->row(list->selectedItems()[0]), 1);
        list->item(0)->setSelected(true);
        list->item(1)->setSelected(true);
        SavePicture("files");
        Click(W(3));
    });
    EXPECT_EQ(r, DLG_DONE);
    // Replies are numbered without gaps and hold the row texts, so the second one is "row3"
    // although that row's own variable is .3.
    EXPECT_EQ(Get("FILES.ROWS.REPLY.0"), "2");
    EXPECT_EQ(Get("FILES.ROWS.REPLY.1"), "row1");
    EXPECT_EQ(Get("FILES.ROWS.REPLY.2"), "row3");
    EXPECT_EQ(Get("FILES.ROWS.0"), "3") << "the row variables are not changed";
    EXPECT_EQ(Get("FILES.BTNPUSHED"), "Go");
}

TEST_F(DlgRunTest, SpaceClearsAMultiSelection)
{
    Define("files", LIST_DLG);
    PresetRows(sess, 5, 0);
    int r = Run("files", [&] {
        auto *list = static_cast<QListWidget *>(W(2));
        // Together with the caret row selected at the start, three rows are selected before the
        // key is pressed.
        list->item(1)->setSelected(true);
        list->item(3)->setSelected(true);
        // The INPUT has the first focus, so the list must get it before it can act on the space.
        PlatSetFocus(Obj(2)->window);
        Key(list, Qt::Key_Space, Qt::NoModifier, " ");
        PlatProcessEvents();
        EXPECT_TRUE(list->selectedItems().isEmpty());
        Click(W(3));
    });
    EXPECT_EQ(r, DLG_DONE);
    // No selected row gives a count of "0", not a reply with the caret row.
    EXPECT_EQ(Get("FILES.ROWS.REPLY.0"), "0");
}

TEST_F(DlgRunTest, PagingInAList)
{
    Define("files", LIST_DLG);
    PresetRows(sess, 30, 0);
    int r = Run("files", [&] {
        HWND list = Obj(2)->window;
        int32_t rowHeight = (int32_t)PlatSendMessage(list, LB_GETITEMHEIGHT, 0, 0);
        // Integer division leaves out a row that is only partly visible. The row height is asked
        // from the control because it depends on the font.
        int32_t page = Obj(2)->cy / rowHeight;
        ASSERT_GT(page, 0);
        auto top = [&] { return (int32_t)PlatSendMessage(list, LB_GETTOPINDEX, 0, 0); };
        // PgDn in the INPUT moves into the list and pages it.
        EXPECT_EQ(Def()->current, Obj(1));
        Key(W(1), Qt::Key_PageDown);
        PlatProcessEvents();
        EXPECT_EQ(Def()->current, Obj(2));
        EXPECT_EQ(top(), page);
        EXPECT_EQ(static_cast<QListWidget *>(W(2))->currentRow(), page) << "the caret follows the top row";
        PlatSendMessage(list, LB_SETTOPINDEX, 20, 0);
        ASSERT_EQ(top(), 20);
        Key(W(2), Qt::Key_PageDown);
        PlatProcessEvents();
        // Paging stops where the last page is full. With a page of 3 rows the highest top is 27,
        // so going down from 20 gives 23.
        EXPECT_EQ(top(), std::min(20 + page, 30 - page));
        // One row below the start, so a whole page up has to stop at 0.
        PlatSendMessage(list, LB_SETTOPINDEX, 1, 0);
        Key(W(2), Qt::Key_PageUp);
        PlatProcessEvents();
        EXPECT_EQ(top(), 0);
        Key(W(2), Qt::Key_Escape);
    });
    EXPECT_EQ(r, DLG_CANCELLED);
}

TEST_F(DlgRunTest, PopupMenuChoiceEndsTheDialog)
{
    Define("files", LIST_DLG);
    PresetRows(sess, 3, 0);
    int r = Run("files", [&] {
        // Clears the remembered request, so a menu seen below must come from this click.
        PlatTestClearPopupRequest();
        // A Qt list takes its mouse events on the viewport, and the point (5, 6) comes back
        // unchanged in the request.
        Click(static_cast<QListWidget *>(W(2))->viewport(), Qt::RightButton, QPoint(5, 6));
        // The request holds what the menu was opened with. The test makes the choice itself by
        // posting its number to the owner.
        PlatPopupRequest req = PlatLastPopupRequest();
        ASSERT_NE(req.menu, nullptr);
        EXPECT_EQ(req.owner, Obj(2)->window);
        EXPECT_EQ(req.x, 5);
        EXPECT_EQ(req.y, 6);
        EXPECT_EQ(PlatMenuCount(req.menu), 17);
        std::string text;
        EXPECT_TRUE(PlatMenuGetItemText(req.menu, 17, &text));
        EXPECT_EQ(text, "Seventeen");
        EXPECT_EQ(static_cast<QListWidget *>(W(2))->selectedItems().size(), 1)
            << "a right press selects nothing beyond the caret row";
        PlatPostMessage(req.owner, WM_COMMAND, 17, 0); // above 16: nothing happens
        PlatProcessEvents();
        EXPECT_FALSE(PlatDialogIsEnded(Def()->window));
        // Edit is 1, the separator 2 and Browse 3, so the number posted is the place in the menu
        // with separators included.
        PlatPostMessage(req.owner, WM_COMMAND, 3, 0); // the separator counts
        PlatProcessEvents();
    });
    EXPECT_EQ(r, DLG_DONE);
    EXPECT_EQ(Get("FILES.POPUP.REPLY"), "Browse");
    // Nothing was selected by hand, so the reply is the caret row that was selected when the list
    // opened.
    EXPECT_EQ(Get("FILES.ROWS.REPLY.0"), "1");
    EXPECT_EQ(Get("FILES.ROWS.REPLY.1"), "row1");
}

TEST_F(DlgRunTest, CommitListEndsOnADoubleClick)
{
    Define("pick", "dialog { TITLE=Pick }\n"
                   "obj { TYPE=LIST ROW=1 COL=1 WIDTH=20 COMMIT=YES VAR=&Rows }\n");
    VarStorePut(sess, "Pick.Rows.0", "2");
    VarStorePut(sess, "Pick.Rows.1", "first");
    VarStorePut(sess, "Pick.Rows.2", "second");
    int r = Run("pick", [&] {
        auto *list = static_cast<QListWidget *>(W(1));
        SavePicture("pick");
        // The position is taken from the item itself, so the test does not depend on the row
        // height.
        QPoint at = list->visualItemRect(list->item(1)).center();
        // A real double click starts with a full single click, which selects the row that the
        // double click then confirms.
        Click(list->viewport(), Qt::LeftButton, at);
        QMouseEvent dbl(QEvent::MouseButtonDblClick, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &dbl);
    });
    EXPECT_EQ(r, DLG_DONE);
    EXPECT_EQ(Get("PICK.ROWS.REPLY.0"), "1");
    EXPECT_EQ(Get("PICK.ROWS.REPLY.1"), "second");
}

TEST_F(DlgRunTest, CommitCheckBoxEndsOnAClick)
{
    Define("tick", "dialog { TITLE=Tick }\n"
                   "obj { TYPE=INPUT ROW=1 COL=1 WIDTH=8 VAR=&Text }\n"
                   "obj { TYPE=CHECKBOX ROW=2 COL=1 TEXT=Now COMMIT=YES VAR=&Now }\n");
    int r = Run("tick", [&] {
        // The text shows that a committing check box stores the other fields too, just as OK
        // would.
        Type(W(1), "t");
        Click(W(2));
    });
    EXPECT_EQ(r, DLG_DONE);
    EXPECT_EQ(Get("TICK.NOW"), "TRUE");
    EXPECT_EQ(Get("TICK.TEXT"), "t");
}

// The four kinds of list box are real Qt lists: single and extended selection,
// several columns, sorted rows (whose replies come in the sorted order).
TEST_F(DlgRunTest, ListBoxKinds)
{
    // Four lists with the same rows, so differences in the outcome come from the list options
    // alone. Their object numbers are 1 to 4, and OK is 5.
    Define("lists", "dialog { TITLE=Lists }\n"
                    "obj { TYPE=LIST ROW=1 COL=1 WIDTH=12 DEPTH=4 VAR=&Single }\n"
                    "obj { TYPE=LIST ROW=1 COL=14 WIDTH=12 DEPTH=4 MULTISELECT=YES VSCROLL=YES VAR=&Extended }\n"
                    "obj { TYPE=LIST ROW=1 COL=27 WIDTH=24 DEPTH=4 MULTICOL=YES VAR=&Columns }\n"
                    "obj { TYPE=LIST ROW=1 COL=52 WIDTH=12 DEPTH=4 SORT=YES VAR=&Sorted }\n"
                    "obj { TYPE=BUTTON ROW=5 COL=1 TEXT=OK }\n");
    const char *const names[] = {"Lists.Single", "Lists.Extended", "Lists.Columns", "Lists.Sorted"};
    for (const char *n : names) {
        std::string base = n;
        VarStorePut(sess, (base + ".0").c_str(), "12");
        // The rows run downwards, from r12 in .1 to r1 in .12, so sorted and unsorted lists differ
        // from the first row on.
        for (int i = 1; i <= 12; i++)
            VarStorePut(sess, (base + "." + std::to_string(i)).c_str(), ("r" + std::to_string(13 - i)).c_str());
    }
    int r = Run("lists", [&] {
        auto list = [&](int n) { return static_cast<QListWidget *>(W(n)); };
        EXPECT_EQ(list(1)->selectionMode(), QAbstractItemView::SingleSelection);
        EXPECT_EQ(list(2)->selectionMode(), QAbstractItemView::ExtendedSelection);
        EXPECT_EQ(list(3)->flow(), QListView::TopToBottom);
        EXPECT_TRUE(list(3)->isWrapping()) << "rows run on in the next column";
        EXPECT_GE(list(3)->visualItemRect(list(3)->item(0)).width(), list(3)->fontMetrics().horizontalAdvance("r12"))
            << "a column is as wide as its rows";
        EXPECT_EQ(list(1)->item(0)->text().toStdString(), "r12") << "unsorted rows keep their order";
        EXPECT_EQ(list(4)->item(0)->text().toStdString(), "r1");
        // Rows sort as text and not by number, so r10 comes right after r1 and before r2.
        EXPECT_EQ(list(4)->item(1)->text().toStdString(), "r10");
        list(4)->item(1)->setSelected(true);
        list(2)->item(0)->setSelected(true);
        // Index 5 is the sixth row, 13 - 6 = 7, hence "r7" as the second reply. The first reply is
        // r12 at index 0.
        list(2)->item(5)->setSelected(true);
        SavePicture("lists");
        Click(W(5));
    });
    EXPECT_EQ(r, DLG_DONE);
    // Selecting r10 replaced the caret row, because this list allows a single selection.
    EXPECT_EQ(Get("LISTS.SORTED.REPLY.0"), "1");
    EXPECT_EQ(Get("LISTS.SORTED.REPLY.1"), "r10");
    EXPECT_EQ(Get("LISTS.EXTENDED.REPLY.0"), "2");
    EXPECT_EQ(Get("LISTS.EXTENDED.REPLY.2"), "r7");
    EXPECT_EQ(Get("LISTS.SINGLE.REPLY.0"), "1"); // its caret row, selected as it opened
}

TEST_F(DlgRunTest, ArrowsAndHomeMoveBetweenFields)
{
    // The objects are 1 static text, 2 input, 3 button, 4 check box and 5 input. Only 2, 4 and 5
    // are stops for the arrow keys, and the moves go round at both ends.
    Define("arrows", "dialog { TITLE=Arrows }\n"
                     "obj { TYPE=STATIC ROW=1 COL=1 TEXT=Fields }\n"
                     "obj { TYPE=INPUT ROW=2 COL=1 WIDTH=5 VAR=&A }\n"
                     "obj { TYPE=BUTTON ROW=3 COL=1 TEXT=OK }\n"
                     "obj { TYPE=CHECKBOX ROW=4 COL=1 TEXT=Box VAR=&B }\n"
                     "obj { TYPE=INPUT ROW=5 COL=1 WIDTH=5 VAR=&C }\n");
    int r = Run("arrows", [&] {
        EXPECT_EQ(Def()->current, Obj(2));
        Key(Focused(), Qt::Key_Down);
        EXPECT_EQ(Def()->current, Obj(4)) << "the button is passed over";
        Key(Focused(), Qt::Key_Down);
        EXPECT_EQ(Def()->current, Obj(5));
        Key(Focused(), Qt::Key_Down);
        EXPECT_EQ(Def()->current, Obj(2)) << "wraps to the first";
        Key(Focused(), Qt::Key_Up);
        EXPECT_EQ(Def()->current, Obj(5));
        // Pressed in the last field, so Home has to go back over the check box to the first one.
        Key(Focused(), Qt::Key_Home);
        EXPECT_EQ(Def()->current, Obj(2));
        EXPECT_EQ(PlatGetFocus(), Obj(2)->window);
        SavePicture("arrows");
        Key(Focused(), Qt::Key_Escape);
    });
    EXPECT_EQ(r, DLG_CANCELLED);
}

TEST_F(DlgRunTest, RightCtrlIs3270Enter)
{
    Define("num", NUM_DLG);
    struct Case {
        const char *style, *key;
        int result;
    };
    // Right Ctrl acts as Enter only if the style is 3270 and the chosen key is R. The other two
    // cases change one of these each.
    const Case cases[] = {{"3270", "R", DLG_DONE}, {"W", "R", DLG_CANCELLED}, {"3270", "C", DLG_CANCELLED}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.style) + " " + c.key);
        SessSetEnterStyle(sess, c.style);
        SessSetEnter3270Key(sess, c.key);
        VarStorePut(sess, "Num.Need", "3");
        VarStorePut(sess, "Num.Text", "t");
        int r = Run("num", [&] {
            Type(W(1), "u");
            // Qt reports the same key code for both Ctrl keys, so the native scan and key codes
            // are needed to tell the right one from the left.
            Key(W(1), Qt::Key_Control, Qt::ControlModifier, QString(), 105, 0xFFE4);
            // Where the key does not act as Enter the dialog is still open, and Esc ends it with
            // nothing stored.
            if (!PlatDialogIsEnded(Def()->window))
                Key(W(1), Qt::Key_Escape);
        });
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(Get("NUM.TEXT"), c.result == DLG_DONE ? "tu" : "t");
        if (c.result == DLG_DONE) {
            EXPECT_EQ(Get("NUM.BTNPUSHED"), "") << "no button pushed and none is the default";
        }
    }
}

TEST_F(DlgRunTest, TextsColoursCaptionsAndSeparators)
{
    Define("looks", "dialog { TITLE=&ZLOOKTITLE }\n"
                    "obj { TYPE=STATIC ROW=1 COL=1 TEXT='Coloured' COLOR=14,1 }\n"
                    "obj { TYPE=OUTPUT ROW=2 COL=1 WIDTH=12 VAR=&Out }\n"
                    "obj { TYPE=OUTPUT ROW=3 COL=1 WIDTH=12 COLOR=&Clr VAR=&Out }\n"
                    "obj { TYPE=SEPARATOR ROW=4 }\n"
                    "obj { TYPE=CHECKBOX ROW=5 COL=1 TEXT=Checked VAR=&Box }\n"
                    "obj { TYPE=BUTTON ROW=6 COL=1 TEXT=&ZBTNCAPTION DEFAULT=YES }\n");
    VarStorePut(sess, "ZLOOKTITLE", "Looks from a variable");
    VarStorePut(sess, "ZBTNCAPTION", "Apply");
    // The ampersand has to appear as itself and not mark the next letter as a shortcut.
    VarStorePut(sess, "Looks.Out", "a&b");
    // Foreground and background are the same, which would make the text invisible. DLG5 is shown
    // and the variable is changed to "0,3".
    VarStorePut(sess, "Looks.Clr", "4,4");
    VarStorePut(sess, "Looks.Box", "TRUE");
    int r = Run("looks", [&] {
        EXPECT_EQ(PlatGetWindowTextString(Def()->window), "Looks from a variable");
        EXPECT_EQ(PlatTestShownText(Obj(2)->window), "a&b");
        EXPECT_EQ(PlatTestShownText(Obj(3)->window), "a&b");
        EXPECT_EQ(PlatGetWindowTextString(Obj(6)->window), "&Apply");
        EXPECT_TRUE(static_cast<QAbstractButton *>(W(5))->isChecked());
        SavePicture("looks");
        // The box starts checked, so one click makes it FALSE. Return then pushes the default
        // button, whose caption came from a variable.
        Click(W(5));
        Key(Focused(), Qt::Key_Return);
    });
    EXPECT_EQ(r, DLG_DONE);
    EXPECT_TRUE(Shown("DLG5"));
    EXPECT_EQ(Get("LOOKS.CLR"), "0,3");
    EXPECT_EQ(Get("LOOKS.BOX"), "FALSE");
    EXPECT_EQ(Get("LOOKS.BTNPUSHED"), "Apply");
}

// WM_PAINT of a coloured text draws it in the palette colours (an OUTPUT shows
// its variable's value at that moment); a separator draws its two lines.
TEST_F(DlgRunTest, ColouredTextsAndSeparatorsPaintThemselves)
{
    Define("paint", "dialog { TITLE=Paint }\n"
                    "obj { TYPE=OUTPUT ROW=1 COL=1 WIDTH=12 COLOR=14,1 VAR=&Out }\n"
                    "obj { TYPE=SEPARATOR ROW=2 }\n"
                    "obj { TYPE=BUTTON ROW=3 COL=1 TEXT=OK }\n");
    VarStorePut(sess, "Paint.Out", "first");
    // The same two indexes as in COLOR=14,1: the foreground first, then the background.
    const COLORREF fg = SessGetPaletteColor(sess, 14), bg = SessGetPaletteColor(sess, 1);
    Run("paint", [&] {
        // Changed after the dialog has opened with "first". The wide letters also make it likely
        // that some pixels have the plain foreground colour.
        VarStorePut(sess, "Paint.Out", "WWWW");
        PlatImage *text = PlatPaintWindowToImage(Obj(1)->window);
        ASSERT_NE(text, nullptr);
        // The corner lies outside the letters, so it shows the background fill.
        EXPECT_EQ(PlatImagePixel(text, 0, 0), bg);
        int fgPixels = 0;
        for (int x = 0; x < PlatImageWidth(text); x++)
            for (int y = 0; y < PlatImageHeight(text); y++)
                fgPixels += PlatImagePixel(text, x, y) == fg;
        EXPECT_GT(fgPixels, 0);
        // The caller owns the picture, and it is freed before the variable is used for the next
        // one.
        PlatImageFree(text);
        VarStorePut(sess, "Paint.Out", "");
        text = PlatPaintWindowToImage(Obj(1)->window);
        ASSERT_NE(text, nullptr);
        EXPECT_NE(PlatImagePixel(text, 0, 0), bg) << "an empty text leaves the painting to the control";
        PlatImageFree(text);

        PlatImage *sep = PlatPaintWindowToImage(Obj(2)->window);
        ASSERT_NE(sep, nullptr);
        // The two lines lie at the middle of the control. At a height of 20 the grey one is at 9
        // and the white one at 10, and 8 must not be grey.
        int mid = PlatImageHeight(sep) / 2 - 1;
        EXPECT_EQ(PlatImagePixel(sep, 3, mid), PlatRgb(100, 100, 100));
        EXPECT_EQ(PlatImagePixel(sep, 3, mid + 1), PlatRgb(255, 255, 255));
        EXPECT_NE(PlatImagePixel(sep, 3, mid - 1), PlatRgb(100, 100, 100));
        PlatImageFree(sep);
        Key(Focused(), Qt::Key_Escape);
    });
}

TEST_F(DlgRunTest, ActivityIsPushedOnceAndFailuresGive4)
{
    Define("paths", PATHS_DLG);
    Run("paths", [&] { Key(Focused(), Qt::Key_Escape); });
    // The second run finds its own activity on top and adds no other. That is why a single drop
    // below is enough to remove PATHS.
    Run("paths", [&] { Key(Focused(), Qt::Key_Escape); });
    ASSERT_NE(SessGetTopActivity(sess), nullptr);
    EXPECT_STREQ(SessGetTopActivity(sess)->name, "PATHS");
    SessDropActivity(sess);
    EXPECT_TRUE(SessGetTopActivity(sess) == nullptr || strcmp(SessGetTopActivity(sess)->name, "PATHS") != 0);

    EXPECT_EQ(DlgRun(sess, "missing"), DLG_FAILED);
    EXPECT_TRUE(Shown("DLG350"));
    // The activity is pushed even though the definition was not found, with its name in upper
    // case.
    ASSERT_NE(SessGetTopActivity(sess), nullptr);
    EXPECT_STREQ(SessGetTopActivity(sess)->kind, "dialog");
    EXPECT_STREQ(SessGetTopActivity(sess)->name, "MISSING");
    EXPECT_EQ(DlgRun(sess, std::string(32, 'n').c_str()), DLG_FAILED);
}

TEST_F(DlgRunTest, PfKeyBarIsHiddenWhileTheDialogRuns)
{
    Define("paths", PATHS_DLG);
    // Uses the recorder's window class; a plain child of the main window is enough, as only its
    // size is looked at.
    HWND bar = PlatCreateWindow("DlgTestMain", "bar", WS_CHILD | WS_VISIBLE, 1, 560, 798, 20, mainWnd, 4094);
    SessSetPfBarWnd(sess, bar);
    SessSetPfBarRows(sess, 1);
    VarStorePut(sess, "ZPFSHOW.GLOBAL", "TRUE");
    // Starts at -1, so the zeros checked later must have been read from the bar.
    int w = -1, h = -1;
    Run("paths", [&] {
        // Read while the dialog is up. Once Run has returned the bar has its height again.
        PlatGetWindowRect(bar, nullptr, nullptr, &w, &h);
        Key(Focused(), Qt::Key_Escape);
    });
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    PlatGetWindowRect(bar, nullptr, nullptr, &w, &h);
    EXPECT_EQ(h, PfShowHeight(sess)) << "laid out again afterwards";
    EXPECT_GT(w, 0);
    // The session lets go of the bar before it is destroyed, so nothing can lay out a dead window.
    SessSetPfBarWnd(sess, nullptr);
    SessSetPfBarRows(sess, 0);
    PlatDestroyWindow(bar);
}

// Unattended: the dialog is not shown but takes the next scripted answer.
TEST_F(DlgRunTest, ScriptedAnswers)
{
    Define("paths", PATHS_DLG);
    struct Case {
        const char *answer;
        int result;
        const char *pushed;
    };
    // The answers OK, CANCEL and HELP in capitals stand for results, so HELP pushes no button.
    // Others are matched with the button captions regardless of case, so "help" pushes Help. An
    // answer that fits no button counts as a cancel.
    const Case cases[] = {
        {"OK", DLG_DONE, "OK"}, {"CANCEL", DLG_CANCELLED, ""}, {"HELP", DLG_HELP, ""}, {"Help", DLG_HELP, "Help"},
        {"Cancel", DLG_CANCELLED, ""}, {"help", DLG_HELP, "Help"}, {"Nothing", DLG_CANCELLED, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        VarStorePut(sess, "Paths.Dialogs", "/preset");
        // An old value, to show that a run which pushes no button leaves BtnPushed empty.
        VarStorePut(sess, "Paths.BtnPushed", "stale");
        // Cleared in each round, so lines[0] is the entry of this run.
        PlatTestLogClear();
        PlatTestAnswerPush(c.answer);
        EXPECT_EQ(DlgRun(sess, "paths"), c.result);
        EXPECT_EQ(Get("PATHS.DIALOGS"), "/preset");
        EXPECT_EQ(Get("PATHS.BTNPUSHED"), c.pushed);
        std::vector<std::string> lines = PlatTestLogLines();
        ASSERT_FALSE(lines.empty());
        // The log keeps the answer as it was given, even one that matched nothing.
        EXPECT_EQ(lines[0], std::string("PATHS\tdialog\t") + c.answer);
    }
}

TEST_F(DlgRunTest, ScriptedRunsReadTheFileEachTime)
{
    Define("paths", PATHS_DLG);
    PlatTestAnswerPush("OK");
    EXPECT_EQ(DlgRun(sess, "paths"), DLG_DONE);
    EXPECT_STREQ(Def()->title, "Paths");
    std::string changed = PATHS_DLG;
    // The title with its two quotes is 7 characters long, so the quotes are replaced together with
    // the text.
    changed.replace(changed.find("'Paths'"), 7, "'Changed'");
    Define("paths", changed);
    PlatTestAnswerPush("OK");
    EXPECT_EQ(DlgRun(sess, "paths"), DLG_DONE);
    EXPECT_STREQ(Def()->title, "Changed");
    // The definition read again took the place of the old one in the cache instead of being added
    // beside it.
    EXPECT_EQ(DlgCacheGet(sess, 0)->definitions.count, 1);
}

TEST_F(DlgRunTest, AnswersGoToTheLogFile)
{
    Define("paths", PATHS_DLG);
    std::string log = tmpDir + "/answers.log";
    // The variable names a file that gets the log lines as well. It is removed right after the
    // run, before the checks, so it cannot reach other tests.
    setenv("LYMTESTLOG", log.c_str(), 1);
    PlatTestAnswerPush("Cancel");
    int r = DlgRun(sess, "paths");
    unsetenv("LYMTESTLOG");
    EXPECT_EQ(r, DLG_CANCELLED);
    EXPECT_NE(ReadFile(log).find("PATHS\tdialog\tCancel\n"), std::string::npos);
}

TEST_F(DlgRunTest, NoAnswerLeftTakesOkAndSaysSo)
{
    Define("paths", PATHS_DLG);
    // With the variable set and no answer pushed, the dialog still does not wait for a user. It
    // takes OK, and the word "default" in the log marks an answer nobody gave.
    setenv("LYMTESTANSWERS", "", 1);
    int r = DlgRun(sess, "paths");
    // Removed at once, because later tests in the same process drive their dialogs with real
    // events.
    unsetenv("LYMTESTANSWERS");
    EXPECT_EQ(r, DLG_DONE);
    std::vector<std::string> lines = PlatTestLogLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "PATHS\tdialog\tOK default");
}

} // namespace
