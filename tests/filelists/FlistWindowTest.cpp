// The file-list window over real folders: its windows and layout, the rows it builds, painting,
// the pictures, closing, failures, the list written to a file, and EDIT / BROWSE by path.
#include "FlistTestFixture.h"

#include <sys/stat.h>

#include <cstring>

#include "commands/Gpcmd.h"
#include "core/Mem.h"
#include "files/FileServ.h"
#include "platform/OS.h"
#include "platform/PlatTest.h"

namespace {

// Opens file lists over a small folder tree and checks what the user would see: window classes,
// positions, pixels, row names, status text and messages. The fixture's SetUp builds the tree, and
// many expected numbers below are derived from its file sizes and names. Most tests set session
// variables first, because opening a list reads its options from them, then open through Open or a
// FILELIST command and inspect the current context. Lists stack, so a second open covers the first
// and END uncovers it again. The colours here match the palette set in the shared fixture.
constexpr COLORREF kWhite = 16777215, kBlack = 0, kBlue = 16711680, kYellow = 65535;

} // namespace

// The top folder holds four directories and five files, two of the nine with a leading dot, which
// the hidden filter acts on. The folders below it serve the recursive and multi-path lists. Adding
// an entry to the top folder changes the totals and slot numbers that several tests expect.
class FlistWindowTest : public FlistFixture {
protected:
    void SetUp() override
    {
        FlistFixture::SetUp();
        MakeDir(Data("src"));
        MakeDir(Data("test"));
        MakeDir(Data("docs"));
        MakeDir(Data(".hid"));
        MakeDir(Data("src/deep"));
        MakeFile(Data("a.c"), 1536);
        MakeFile(Data("b.h"), 1537);
        MakeFile(Data("readme.txt"), 0);
        MakeFile(Data(".profile"), 10);
        MakeFile(Data("ro.txt"), 3000);
        // Makes this the one read-only entry, which the ZOPEN.ATTR.READONLY cases depend on.
        chmod(Data("ro.txt").c_str(), 0444);
        MakeFile(Data("src/x.c"), 100);
        MakeFile(Data("src/deep/y.h"), 200);
        // Making entries in a folder changes its time: set it again.
        SetTime(Data("src"), 1772841909);
        SetTime(Data("src/deep"), 1772841909);
    }
    void Open(const std::string &folder = "", const char *mask = "*.*")
    {
        // An empty folder stands for the data folder. Events are processed before returning, so
        // work the list has posted to itself is done when the checks start.
        FlistOpen(sess, (folder.empty() ? dataDir : folder).c_str(), mask);
        PlatProcessEvents();
    }
    void Rect(PlatWnd *w, int *x, int *y, int *width, int *height) { PlatGetWindowRect(w, x, y, width, height); }
    int Width(PlatWnd *w)
    {
        int width = 0;
        PlatGetWindowRect(w, nullptr, nullptr, &width, nullptr);
        return width;
    }
};

// Checks the frame's place under the main window and every child's class, parent, id, text and
// font. Headings of columns that are not shown still exist as windows with their text; the layout
// test shows that they merely have no width.
TEST_F(FlistWindowTest, FourteenWindowsAreRealControls)
{
    Open();
    FlistContext *fl = Cur();
    ASSERT_NE(fl, nullptr);
    EXPECT_EQ(TopName(), "filelist:FLIST");
    PlatWnd *frame = fl->wnd[FW_FRAME];
    EXPECT_EQ(PlatGetClassName(frame), "LYMFlistGlobal");
    EXPECT_EQ(PlatGetParent(frame), main);
    EXPECT_EQ(PlatGetWindowWord(frame, 0), PLAT_WINDOW_TAG);
    EXPECT_EQ(PlatGetWindowWord(frame, 1), (intptr_t)sess);
    const struct {
        int index;
        const char *cls, *text;
        intptr_t id;
        bool dialogFont;
    } windows[] = {
        {FW_CMDLABEL, "STATIC", "Command", 0, true},     {FW_CMD, "EDIT", "", 3, true},
        {FW_RETRIEVE, "BUTTON", "<--", 4, true},         {FW_ENTER, "BUTTON", "Enter", 4, true},
        {FW_END, "BUTTON", "x", 4, false},               {FW_PARENT, "BUTTON", "<-", 4, true},
        {FW_CAPTION, "STATIC", nullptr, 0, true},        {FW_HEAD_LCMD, "BUTTON", "", 4, true},
        {FW_HEAD_NAME, "BUTTON", "Name", 4, true},       {FW_HEAD_SIZE, "BUTTON", "Size", 4, true},
        {FW_HEAD_DATE, "BUTTON", "Date.....Time", 4, true}, {FW_HEAD_ATTR, "BUTTON", "Attr", 4, true},
        {FW_HEAD_ACTION, "BUTTON", "Action", 4, true},   {FW_HEAD_PATH, "BUTTON", "", 4, true},
        {FW_HEAD_FILLER, "BUTTON", "", 4, true},         {FW_LIST, "LYMFlistList", "", 7, true},
        {FW_VSCROLL, "SCROLLBAR", "", 5, false},         {FW_HSCROLL, "SCROLLBAR", "", 6, false},
        {FW_CORNER, "STATIC", "", 0, false},             {FW_STATUS, "STATIC", nullptr, 0, true},
    };
    for (const auto &w : windows) {
        PlatWnd *wnd = fl->wnd[w.index];
        ASSERT_TRUE(PlatIsWindow(wnd)) << w.index;
        EXPECT_EQ(PlatGetClassName(wnd), w.cls) << w.index;
        EXPECT_EQ(PlatGetParent(wnd), frame) << w.index;
        EXPECT_EQ(PlatGetWindowId(wnd), w.id) << w.index;
        // A null text marks the caption and the status line, whose contents depend on the folder
        // and are compared after the loop.
        if (w.text) {
            EXPECT_EQ(Text(wnd), w.text) << w.index;
        }
        // Comparing the answer with the flag checks both directions: windows marked false must not
        // have the dialog font.
        EXPECT_EQ(PlatSendMessage(wnd, WM_GETFONT, 0, 0) == (intptr_t)SessGetDlgFont(sess), w.dialogFont) << w.index;
    }
    EXPECT_EQ(PlatGetFocus(), fl->wnd[FW_CMD]);
    EXPECT_EQ(Text(fl->wnd[FW_CAPTION]), " " + dataDir + "/*.* ");
    // The bytes are 1536 + 1537 + 0 + 10 + 3000 = 6083. Only the top folder counts, so the files
    // under src are not in the sum.
    EXPECT_EQ(Text(fl->wnd[FW_STATUS]), " At 0 of 9 Entries  4 Dirs  5 Files  6,083 Bytes  Sorted by NAME ");
}

TEST_F(FlistWindowTest, LayoutIsInDialogFontCells)
{
    Open();
    FlistContext *fl = Cur();
    ASSERT_NE(fl, nullptr);
    // Four pixels are left free at each side. With cells 8 pixels wide this gives 792 / 8 = 99
    // columns.
    int cols = (800 - 8) / cw;
    EXPECT_EQ(fl->columns, cols);
    const struct {
        int index, x, width;
    } cells[] = {
        {FW_CMDLABEL, 4, 7 * cw},
        {FW_CMD, 8 * cw + 4, (cols - 23) * cw},
        {FW_RETRIEVE, 4 + (cols - 15) * cw, 5 * cw},
        {FW_ENTER, 4 + (cols - 10) * cw, 7 * cw},
        {FW_END, 4 + (cols - 3) * cw, 3 * cw},
        {FW_PARENT, 4, 5 * cw},
        {FW_HEAD_LCMD, 4, 5 * cw},
        {FW_HEAD_NAME, 4 + 5 * cw, 15 * cw},
        {FW_LIST, 4, (cols - 2) * cw},
        {FW_VSCROLL, 4 + (cols - 2) * cw, 2 * cw},
    };
    // The controls of the top line must join without gaps. With 99 columns of 8 pixels the command
    // field covers 68 to 676, the retrieve button 676 to 716, Enter 716 to 772 and the end button
    // 772 to 796, four pixels short of the 800.
    for (const auto &c : cells) {
        int x = -1, y = -1, w = -1, h = -1;
        Rect(fl->wnd[c.index], &x, &y, &w, &h);
        EXPECT_EQ(x, c.x) << c.index;
        EXPECT_EQ(w, c.width) << c.index;
    }
    int h = 0;
    Rect(fl->wnd[FW_ENTER], nullptr, nullptr, nullptr, &h);
    EXPECT_EQ(h, ch + 9);
    int listH = 0;
    Rect(fl->wnd[FW_LIST], nullptr, nullptr, nullptr, &listH);
    // Only whole rows count. A row is the text height plus two pixels, and painting and mouse
    // positions use the same step.
    EXPECT_EQ(fl->visibleCount, listH / (ch + 2));
    // No path column: the horizontal bar and the corner have no height.
    int barH = -1, cornerH = -1;
    Rect(fl->wnd[FW_HSCROLL], nullptr, nullptr, nullptr, &barH);
    Rect(fl->wnd[FW_CORNER], nullptr, nullptr, nullptr, &cornerH);
    EXPECT_EQ(barH, 0);
    EXPECT_EQ(cornerH, 0);
    // Headings of columns not shown have no size; the filler takes the rest.
    EXPECT_EQ(Width(fl->wnd[FW_HEAD_DATE]), 0);
    EXPECT_EQ(Width(fl->wnd[FW_HEAD_PATH]), 0);
    // The row area is two cells narrower than the list for the scroll bar; the line-command
    // heading takes 5 more and the name heading 15. Of 99 columns, 77 remain.
    EXPECT_EQ(Width(fl->wnd[FW_HEAD_FILLER]), (cols - 2 - 5 - 15) * cw);
}

TEST_F(FlistWindowTest, ResizingTheMainWindowLaysTheListOutAgain)
{
    Open();
    FlistContext *fl = Cur();
    ASSERT_NE(fl, nullptr);
    // No command follows the move: resizing the main window must by itself lay the open list out
    // again.
    PlatMoveWindow(main, 0, 0, 1000, 700);
    int cols = 0;
    PlatGetClientSize(main, &cols, nullptr);
    // After a resize the count is the whole cells of the client width less two, so a client width
    // of 1000 with 8-pixel cells gives 123. A newly opened list is measured by another rule in the
    // layout test.
    cols = cols / cw - 2;
    EXPECT_EQ(fl->columns, cols);
    int w = 0, h = 0, mainW = 0, mainH = 0;
    PlatGetClientSize(main, &mainW, &mainH);
    PlatGetClientSize(fl->wnd[FW_FRAME], &w, &h);
    EXPECT_EQ(w, mainW);
    EXPECT_EQ(h, mainH);
    EXPECT_EQ(Width(fl->wnd[FW_LIST]), (cols - 2) * cw);
    int x = 0;
    Rect(fl->wnd[FW_END], &x, nullptr, nullptr, nullptr);
    EXPECT_EQ(x, 4 + (cols - 3) * cw);

    // A PF-key bar takes its height from the frame when the list lays itself out.
    SessSetPfBarRows(sess, 2);
    GpcmdDispatch(sess, "FILELIST RESIZE");
    PlatGetClientSize(fl->wnd[FW_FRAME], &w, &h);
    // Two bar rows take 2 * 20 - 3 = 37 pixels from the frame; the test with a covered list
    // expects 20 for a single row.
    EXPECT_EQ(h, mainH - (2 * 20 - 3));

    // Narrow windows keep only the buttons the columns leave room for.
    const struct {
        // The rows stand on both sides of a limit where they can: the command field is columns -
        // 23 cells wide, so 24 columns leave it one cell and 23 leave it none. The buttons then go
        // from left to right, the end button last.
        int columns;
        bool cmd, retrieve, enter, end;
    } widths[] = {{24, true, true, true, true}, {23, false, true, true, true}, {20, false, false, true, true},
                  {13, false, false, false, true}, {8, false, false, false, false}};
    for (const auto &c : widths) {
        // The width is worked back from the wanted columns: two cells are added because the layout
        // takes them off, and 1000 - mainW adds whatever the window border takes. For 24 columns
        // of 8 pixels the client width is 208, and 208 / 8 - 2 = 24.
        PlatMoveWindow(main, 0, 0, (c.columns + 2) * cw + (1000 - mainW), 400);
        ASSERT_EQ(fl->columns, c.columns);
        EXPECT_EQ(Width(fl->wnd[FW_CMD]) > 0, c.cmd) << c.columns;
        EXPECT_EQ(Width(fl->wnd[FW_RETRIEVE]) > 0, c.retrieve) << c.columns;
        EXPECT_EQ(Width(fl->wnd[FW_ENTER]) > 0, c.enter) << c.columns;
        EXPECT_EQ(Width(fl->wnd[FW_END]) > 0, c.end) << c.columns;
    }
}

// Reads single pixels from a painted list, so the slot numbers must match the row order: Top of
// List is 0, the four directories 1 to 4, the five files 5 to 9, Bottom of List 10, and everything
// after that is empty.
TEST_F(FlistWindowTest, RowsPaintInTheFileListColoursWithTheirLines)
{
    Open();
    FlistContext *fl = Cur();
    ASSERT_NE(fl, nullptr);
    // Top of List, .hid, docs, src, test, .profile, a.c, ...: select a.c (slot 6).
    fl->visible[6]->selected = 1;
    PlatImage *img = PlatPaintWindowToImage(fl->wnd[FW_LIST]);
    ASSERT_NE(img, nullptr);
    int rowH = ch + 2, lineX = 4 * cw, textX = 30 * cw;
    // Samples near the right edge, past the text, and in the first of the two pixels below the
    // text cell. For slot 6 with a cell height of 16 that is y = 6 * 18 + 16 = 124.
    auto background = [&](int slot) { return PlatImagePixel(img, PlatImageWidth(img) - 2, slot * rowH + ch); };
    // The same height, but at the left edge of the fifth character cell, where the line under a
    // row is visible if there is one. Where no line is drawn, the row's background shows instead.
    auto line = [&](int slot) { return PlatImagePixel(img, lineX, slot * rowH + ch); };
    EXPECT_EQ(background(0), kWhite);  // Top of List: the file colours
    EXPECT_EQ(background(1), kBlue);   // a directory
    EXPECT_EQ(background(5), kWhite);  // a file
    EXPECT_EQ(background(6), kBlack);  // the selected file
    EXPECT_EQ(background(11), kWhite); // an empty slot after files
    EXPECT_EQ(line(0), kWhite);        // the lines start below Top of List
    EXPECT_EQ(line(1), kWhite);        // the directory line: the directories' foreground on blue
    EXPECT_EQ(line(4), kWhite);
    EXPECT_EQ(line(5), kBlack);        // the file line
    EXPECT_EQ(line(9), kBlack);
    EXPECT_EQ(line(10), kWhite);       // Bottom of List has no line
    // Text is drawn in the row's foreground somewhere along the selected row.
    bool yellow = false;
    // Glyph shapes depend on the font, so no fixed pixel is expected. The text area of the
    // selected row is searched until one pixel has the selection's foreground.
    for (int x = 0; x < textX && !yellow; x++)
        for (int y = 6 * rowH; y < 6 * rowH + ch && !yellow; y++)
            yellow = PlatImagePixel(img, x, y) == kYellow;
    EXPECT_TRUE(yellow);
    PlatImageFree(img);
    EXPECT_NE(Text(main).find("File List"), std::string::npos);
    EXPECT_EQ(Text(main).find("multi-path"), std::string::npos);

    // A list of directories only: empty slots take the directories' background.
    VarStorePut(sess, "ZOPEN.SHOW.FILES", "FALSE");
    // This list opens on top of the first, so Cur() now gives another context while fl still names
    // the covered one. Its slots are Top of List, four directories, Bottom of List at 5, then
    // empty ones.
    Open();
    img = PlatPaintWindowToImage(Cur()->wnd[FW_LIST]);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(PlatImagePixel(img, PlatImageWidth(img) - 2, 5 * rowH + ch), kWhite); // Bottom of List
    EXPECT_EQ(PlatImagePixel(img, PlatImageWidth(img) - 2, 8 * rowH + ch), kBlue);
    PlatImageFree(img);
}

// The pictures are for people to look at; the test only checks that each can be written.
TEST_F(FlistWindowTest, PicturesOfAFolderAMultiPathListAndANarrowWindow)
{
    VarStorePut(sess, "ZOPEN.SHOW.FIELD.SIZE", "TRUE");
    VarStorePut(sess, "ZOPEN.SHOW.FIELD.DATE", "TRUE");
    VarStorePut(sess, "ZOPEN.SHOW.FIELD.ATTR", "TRUE");
    VarStorePut(sess, "ZOPEN.SHOW.FIELD.ACTION", "TRUE");
    PlatShowWindow(main, SW_SHOW);
    Open();
    ASSERT_NE(Cur(), nullptr);
    // Slot 7 is b.h and slot 6 is a.c. Both fields are set directly on the entries, so the picture
    // shows an action and a typed command without anything being run or pending.
    Cur()->visible[7]->action = DIRACT_EDIT;
    std::strcpy(Cur()->visible[6]->lineCmd, "B");
    EXPECT_TRUE(PlatDialogSavePng(main, (ArtifactDir() + "/flist-all-columns.png").c_str()));

    VarStorePut(sess, "ZMULTILIST", "TRUE");
    VarStorePut(sess, "ZMULT.PATH.0", "2");
    VarStorePut(sess, "ZMULT.PATH.1", Data("src").c_str());
    VarStorePut(sess, "ZMULT.PATH.2", Data("src/deep").c_str());
    GpcmdDispatch(sess, "FILELIST NEW");
    PlatProcessEvents();
    EXPECT_TRUE(PlatDialogSavePng(main, (ArtifactDir() + "/flist-multipath.png").c_str()));

    PlatMoveWindow(main, 0, 0, 34 * cw, 300);
    PlatProcessEvents();
    EXPECT_TRUE(PlatDialogSavePng(main, (ArtifactDir() + "/flist-narrow.png").c_str()));
}

TEST_F(FlistWindowTest, MultiPathListShowsThePathColumnAndEmptiesItsSwitch)
{
    // ZMULTILIST switches the multi-path form on, ZMULT.PATH.0 holds the number of paths and the
    // numbered variables hold the paths themselves.
    VarStorePut(sess, "ZMULTILIST", "TRUE");
    VarStorePut(sess, "ZMULT.PATH.0", "2");
    VarStorePut(sess, "ZMULT.PATH.1", Data("src").c_str());
    VarStorePut(sess, "ZMULT.PATH.2", Data("src/deep").c_str());
    GpcmdDispatch(sess, "FILELIST NEW");
    FlistContext *fl = Cur();
    ASSERT_NE(fl, nullptr);
    // The switch is used up by the open. If it stayed set, the next FILELIST NEW would be a
    // multi-path list again.
    EXPECT_STREQ(VarStoreGet(sess, "ZMULTILIST"), "");
    EXPECT_EQ(fl->list->severalDirs, 1);
    EXPECT_EQ(Text(fl->wnd[FW_HEAD_PATH]), "Path");
    EXPECT_GT(Width(fl->wnd[FW_HEAD_PATH]), 0);
    EXPECT_GT(Width(fl->wnd[FW_HSCROLL]), 0);
    EXPECT_EQ(Text(fl->wnd[FW_CAPTION]), " *.* ");
    // The extent is the length of the longest path in the list, counted with its closing slash.
    EXPECT_EQ(fl->pathExtent, (int32_t)Data("src/deep/").size());
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Top of List", "deep", "x.c", "y.h", "Bottom of List"}));
    // The last file entry is the Bottom of List row, so the one before it is y.h. The expression
    // yields null if there is no such row, which the assertion below catches.
    DirEntry *y = ListLastAs<DirEntry>(&fl->list->files)->link.prev ? ListPrevAs(ListLastAs<DirEntry>(&fl->list->files))
                                                                     : nullptr;
    ASSERT_NE(y, nullptr);
    std::string row = FlistFormatRow(sess, fl, y);
    // The path is the last column, so the row must end in the folder, here without its closing
    // slash.
    EXPECT_EQ(row.substr(row.size() - Data("src/deep").size()), Data("src/deep"));
    PlatImageFree(PlatPaintWindowToImage(fl->wnd[FW_LIST]));
    EXPECT_NE(Text(main).find("File List (multi-path)"), std::string::npos);

    // One path alone does not make a list of several folders.
    VarStorePut(sess, "ZMULTILIST", "TRUE");
    // The second path variable is still set from above; the count alone decides how many are used.
    VarStorePut(sess, "ZMULT.PATH.0", "1");
    GpcmdDispatch(sess, "FILELIST NEW");
    ASSERT_NE(Cur(), fl);
    EXPECT_EQ(Cur()->list->severalDirs, 0);
    EXPECT_EQ(Text(Cur()->wnd[FW_HEAD_PATH]), "");
}

// An edit task is opened first so that a failed open has something to return to: it must be on top
// again, with no half-made list left in the session.
TEST_F(FlistWindowTest, MissingFoldersLeaveNothingBehind)
{
    FileEdit(sess, Data("a.c").c_str());
    ASSERT_EQ(TopName(), "task:a.c");
    FlistOpen(sess, Data("gone").c_str(), "*.*");
    EXPECT_EQ(MsgText("FILELIST9"), "Directory does not exist:\n\n" + Data("gone"));
    EXPECT_EQ(Cur(), nullptr);
    EXPECT_EQ(TopName(), "task:a.c");
    EXPECT_EQ(SessGetActivityCount(sess), 1);

    ClearMessages();
    VarStorePut(sess, "ZMULTILIST", "TRUE");
    // The first path exists and the other two do not, so the open fails after it already has a
    // valid folder. The message names gone2, the first one missing.
    VarStorePut(sess, "ZMULT.PATH.0", "3");
    VarStorePut(sess, "ZMULT.PATH.1", Data("src").c_str());
    VarStorePut(sess, "ZMULT.PATH.2", Data("gone2").c_str());
    VarStorePut(sess, "ZMULT.PATH.3", Data("gone3").c_str());
    GpcmdDispatch(sess, "FILELIST NEW");
    EXPECT_EQ(MsgText("FILELIST7"), "Directory does not exist:\n\n" + Data("gone2"));
    EXPECT_FALSE(Shown("FILELIST9"));
    // A failed open uses up the switch as well, so it cannot affect a later one.
    EXPECT_STREQ(VarStoreGet(sess, "ZMULTILIST"), "");
    EXPECT_EQ(Cur(), nullptr);
    EXPECT_EQ(ListCount(SessGetFlistList(sess)), 0);
    EXPECT_EQ(TopName(), "task:a.c");
}

// An empty path becomes the root and an empty type becomes every name. The root differs between
// machines, so the test only asks for some directories instead of exact rows.
TEST_F(FlistWindowTest, NewWithoutPathOrTypeListsTheRootWithEveryName)
{
    VarStorePut(sess, "ZOPEN.PATH", "");
    VarStorePut(sess, "ZOPEN.TYPE", "");
    VarStorePut(sess, "ZOPEN.SHOW.FILES", "FALSE");
    GpcmdDispatch(sess, "FILELIST NEW");
    ASSERT_NE(Cur(), nullptr);
    EXPECT_STREQ(FlistGetFirstPath(Cur()), "/");
    EXPECT_EQ(Cur()->typeMask, "*.*");
    EXPECT_EQ(Text(Cur()->wnd[FW_CAPTION]), " /*.* ");
    EXPECT_GT(Cur()->shownDirs, 0);
}

// Each case sets its variables, opens the list and compares all rows, pseudo rows included. Folder
// masks and type masks work apart: with "src;test" and "*.c" the directories are chosen by the
// first and the files by the second. Attribute filters apply to both, which is why read-only
// leaves no directory. No entry is both read-only and dotted, so that pair of filters yields
// nothing.
TEST_F(FlistWindowTest, RowsFollowMasksFiltersAndRecursion)
{
    const struct {
        const char *what;
        // These are set after the reset in the loop and override it.
        std::vector<std::pair<const char *, const char *>> vars;
        const char *mask;
        std::vector<std::string> rows;
        // When set, the open must be refused with this message and rows is not looked at.
        const char *message = nullptr;
    } cases[] = {
        {"everything", {}, "*.*",
         {"Top of List", ".hid", "docs", "src", "test", ".profile", "a.c", "b.h", "readme.txt", "ro.txt", "Bottom of List"}},
        {"folder masks", {{"ZOPEN.DIRMASK", "src;test"}}, "*.c",
         {"Top of List", "src", "test", "a.c", "Bottom of List"}},
        {"folder mask ending in ';'", {{"ZOPEN.DIRMASK", "src;"}}, "*.c",
         {"Top of List", ".hid", "docs", "src", "test", "a.c", "Bottom of List"}},
        {"two type masks", {}, "*.c;*.h", {"Top of List", ".hid", "docs", "src", "test", "a.c", "b.h", "Bottom of List"}},
        {"masks in any case", {{"ZOPEN.SHOW.DIRS", "FALSE"}}, "*.C *.TXT",
         {"Top of List", "a.c", "readme.txt", "ro.txt", "Bottom of List"}},
        {"hidden must be off", {{"ZOPEN.ATTR.HIDDEN", "MustBeOff"}}, "*.*",
         {"Top of List", "docs", "src", "test", "a.c", "b.h", "readme.txt", "ro.txt", "Bottom of List"}},
        {"read-only must be on", {{"ZOPEN.ATTR.READONLY", "MustBeOn"}}, "*.*", {"Top of List", "ro.txt", "Bottom of List"}},
        {"two attributes on", {{"ZOPEN.ATTR.READONLY", "MustBeOn"}, {"ZOPEN.ATTR.HIDDEN", "MustBeOn"}}, "*.*", {}},
        {"other values filter nothing", {{"ZOPEN.ATTR.HIDDEN", "mustbeoff"}, {"ZOPEN.ATTR.ARCHIVE", "MustBeOff"}}, "*.h",
         {"Top of List", ".hid", "docs", "src", "test", "b.h", "Bottom of List"}},
        {"files only", {{"ZOPEN.SHOW.DIRS", "FALSE"}}, "*.h", {"Top of List", "b.h", "Bottom of List"}},
        {"folders only", {{"ZOPEN.SHOW.FILES", "FALSE"}}, "*.*", {"Top of List", ".hid", "docs", "src", "test", "Bottom of List"}},
        {"recursive, blank-separated masks", {{"ZOPEN.RECURS", "TRUE"}}, "*.c *.h",
         {"Top of List", ".hid", "deep", "docs", "src", "test", "a.c", "b.h", "x.c", "y.h", "Bottom of List"}},
        {"recursive without folders", {{"ZOPEN.RECURS", "TRUE"}, {"ZOPEN.SHOW.DIRS", "FALSE"}}, "*.h",
         {"Top of List", "b.h", "y.h", "Bottom of List"}},
        {"recursive, compound mask", {{"ZOPEN.RECURS", "TRUE"}}, "*.c;*.h", {}, "FILELISTLYM12"},
    };
    for (const auto &c : cases) {
        // Variables outlive a list, so a filter from one case would reach the next. They are
        // emptied and both show switches turned on before each case sets its own.
        for (const char *v : {"ZOPEN.DIRMASK", "ZOPEN.ATTR.HIDDEN", "ZOPEN.ATTR.READONLY", "ZOPEN.ATTR.ARCHIVE",
                              "ZOPEN.RECURS"})
            VarStorePut(sess, v, "");
        VarStorePut(sess, "ZOPEN.SHOW.DIRS", "TRUE");
        VarStorePut(sess, "ZOPEN.SHOW.FILES", "TRUE");
        for (const auto &v : c.vars)
            VarStorePut(sess, v.first, v.second);
        ClearMessages();
        Open(dataDir, c.mask);
        if (c.message) {
            EXPECT_TRUE(Shown(c.message)) << c.what;
            EXPECT_EQ(Cur(), nullptr) << c.what;
            EXPECT_EQ(SessGetActivityCount(sess), 0) << c.what;
            continue;
        }
        ASSERT_NE(Cur(), nullptr) << c.what;
        // No expected rows means the criteria matched nothing; the list still opens, and its
        // status line says so.
        if (c.rows.empty())
            EXPECT_EQ(Text(Cur()->wnd[FW_STATUS]), " No directories or files match open criteria") << c.what;
        else
            EXPECT_EQ(RowNames(), c.rows) << c.what;
        // A recursive list shows itself as locked in the status line, and other lists must not.
        // The answer is taken from the variable, so each case checks one side of this.
        bool recursive = std::strcmp(VarStoreGet(sess, "ZOPEN.RECURS"), "TRUE") == 0;
        EXPECT_EQ(Text(Cur()->wnd[FW_STATUS]).find("  Locked") != std::string::npos, recursive) << c.what;
        GpcmdDispatch(sess, "END");
        EXPECT_EQ(Cur(), nullptr) << c.what;
    }

    // A recursive list of the root is refused.
    VarStorePut(sess, "ZOPEN.RECURS", "TRUE");
    // The recursion switch is still on, so this open must end in a message and not in a walk over
    // the whole file system.
    ClearMessages();
    Open("/", "*.*");
    EXPECT_EQ(MsgText("FILELISTLYM10"), "Not allowed to specify recursive File List for root directory.");
    EXPECT_EQ(Cur(), nullptr);
}

TEST_F(FlistWindowTest, QueuedCommandsRunOnceAndAreEmptied)
{
    // The fixture sets the last sort to NAME, so "SIZE D" afterwards proves that the queued
    // command ran. The variable is emptied so that the next list does not run it again.
    VarStorePut(sess, "ZOPEN.QUEUECMD", "SORT SIZE D");
    Open();
    ASSERT_NE(Cur(), nullptr);
    EXPECT_STREQ(VarStoreGet(sess, "ZOPEN.QUEUECMD"), "");
    EXPECT_FALSE(Shown("FLIST999"));
    EXPECT_STREQ(VarStoreGet(sess, "ZFLIST.LASTSORT"), "SIZE D");
}

TEST_F(FlistWindowTest, EndAtLevelZeroClosesAndUncoversTheListBelow)
{
    Open();
    FlistContext *outer = Cur();
    ASSERT_NE(outer, nullptr);
    Open(Data("src"));
    FlistContext *inner = Cur();
    ASSERT_NE(inner, outer);
    // A covered list keeps its windows but its frame has no width.
    EXPECT_EQ(Width(outer->wnd[FW_FRAME]), 0); // covered
    // The handle is saved first, because the inner context must not be read once END has closed
    // the list.
    PlatWnd *innerFrame = inner->wnd[FW_FRAME];
    GpcmdDispatch(sess, "END");
    EXPECT_FALSE(PlatIsWindow(innerFrame));
    EXPECT_EQ(Cur(), outer);
    EXPECT_EQ(TopName(), "filelist:FLIST");
    EXPECT_EQ(Width(outer->wnd[FW_FRAME]), 800);

    // A main window resized, or a PF-key bar shown, while a list was covered
    // gives it its new size when it shows again.
    Open(Data("src"));
    PlatMoveWindow(main, 0, 0, 900, 600);
    SessSetPfBarRows(sess, 1);
    // The flag is set by hand here. END must apply the current size to the uncovered list and
    // clear the flag.
    outer->resizeWanted = 1;
    GpcmdDispatch(sess, "END");
    ASSERT_EQ(Cur(), outer);
    int w = 0, h = 0, mainW = 0, mainH = 0;
    PlatGetClientSize(main, &mainW, &mainH);
    PlatGetClientSize(outer->wnd[FW_FRAME], &w, &h);
    EXPECT_EQ(w, mainW);
    EXPECT_EQ(h, mainH - 20);
    EXPECT_EQ(outer->resizeWanted, 0);
    FlistDismissLevelPop(sess);
    EXPECT_EQ(Cur(), nullptr);
    EXPECT_EQ(SessGetActivityCount(sess), 0);
}

// A pending line command holds a pointer to its entry, so a rebuild must not free the old rows
// under it. They move to the retired lists and stay there until FlistFreeRetiredLists is called.
TEST_F(FlistWindowTest, ARebuildKeepsTheOldRowsWhileLineCommandsNameThem)
{
    Open();
    FlistContext *fl = Cur();
    ASSERT_NE(fl, nullptr);
    DirListHeader *before = fl->list;
    // Without pending line commands the old rows go at once.
    ASSERT_EQ(FlistBuildEntries(sess), 0);
    EXPECT_TRUE(fl->retired.empty());
    EXPECT_NE(fl->list, nullptr);
    (void)before;

    DirEntry *named = ListFirstAs<DirEntry>(&fl->list->files);
    // Copied, so that the later comparison does not rest on the memory it is meant to check.
    std::string name = named->name;
    // The node belongs to the list once it is appended and is freed with it, so it comes from
    // MemAlloc like memory the program manages itself.
    auto *node = static_cast<FlistPending *>(MemAlloc(sizeof(FlistPending)));
    node->entry = named;
    std::strcpy(named->lineCmd, "E");
    SListAppend(&fl->pending, AsSListNode(node));
    ASSERT_EQ(FlistBuildEntries(sess), 0);
    ASSERT_EQ(fl->retired.size(), 1u);
    // The entry still points to its old header, which is now the retired one, while the list has a
    // new header.
    EXPECT_NE(fl->list, named->list);
    // The pending node still names live memory (the ASan run checks it).
    EXPECT_EQ(node->entry->name, name);
    EXPECT_STREQ(node->entry->lineCmd, "E");
    FlistPaint(sess, 1);
    // From here on node->entry points to freed rows and must not be read; only the node itself is
    // still valid.
    FlistFreeRetiredLists(fl);
    EXPECT_TRUE(fl->retired.empty());
    GpcmdDispatch(sess, "END"); // frees the pending node with the list
    EXPECT_EQ(Cur(), nullptr);
}

TEST_F(FlistWindowTest, ListToFileWritesTheFixture)
{
    VarStorePut(sess, "ZOPEN.SHOW.FIELD.SIZE", "TRUE");
    VarStorePut(sess, "ZOPEN.SHOW.FIELD.DATE", "TRUE");
    VarStorePut(sess, "ZOPEN.SHOW.FIELD.ATTR", "TRUE");
    VarStorePut(sess, "ZOPEN.SHOW.FIELD.ACTION", "TRUE");
    MakeFile(Data("huge-name-of-a-file-that-is-long.dat"), 5);
    // A sparse file of 4.5 GiB: its size and the total stay whole.
    WriteFile(Data("big.iso"), "");
    // The size, 4.5 * 2^30 bytes, does not fit in 32 bits, so a narrower type anywhere in the size
    // or total would show in the output. Extending the file changes its time, which is therefore
    // set afterwards.
    std::filesystem::resize_file(Data("big.iso"), 4831838208ull);
    SetTime(Data("big.iso"), 1772841909);
    Open(dataDir, "*.*");
    FlistContext *fl = Cur();
    ASSERT_NE(fl, nullptr);
    for (DirEntry *e = ListFirstAs<DirEntry>(&fl->list->files); e; e = ListNextAs(e))
        if (e->name && std::strcmp(e->name, "b.h") == 0)
            e->action = DIRACT_COPY;
    std::string out = tmpDir + "/list.txt";
    ASSERT_EQ(FlistListToFile(sess, out.c_str()), 0);
    std::string fixture = ReadFile(std::string(VE_SOURCE_DIR) + "/tests/filelists/fixtures/listtofile.txt");
    // The data folder differs between runs, so the stored text has a six-character mark in its
    // place. Each mark is replaced until none is left.
    for (size_t at; (at = fixture.find("@DATA@")) != std::string::npos;)
        fixture.replace(at, 6, dataDir);
    EXPECT_EQ(ReadFile(out), fixture);
}

TEST_F(FlistWindowTest, ListToFileThatCannotBeWrittenSaysSoAndKeepsTheOldFile)
{
    Open();
    ASSERT_NE(Cur(), nullptr);
    std::string bad = Data("no-such-folder/list.txt");
    EXPECT_EQ(FlistListToFile(sess, bad.c_str()), -1);
    EXPECT_EQ(MsgText("FILELIST11"), "Unable to write File List to '" + bad + "'");

    // A write that fails half-way leaves the old file as it was.
    std::string old = WriteFile(tmpDir + "/old.txt", "old bytes\n");
    OsWriteCalls *calls = OS_write_calls();
    // Every write through this table now fails as if the disk were full, until the calls are
    // reset. The existing file must keep its bytes, so a new list may replace it only after it has
    // been written completely.
    calls->writeFn = [](int, const void *, size_t) -> long {
        errno = ENOSPC;
        return -1;
    };
    ClearMessages();
    EXPECT_EQ(FlistListToFile(sess, old.c_str()), -1);
    OS_write_calls_reset();
    EXPECT_TRUE(Shown("FILELIST11"));
    EXPECT_EQ(ReadFile(old), "old bytes\n");
}

// Without an operand the open dialog is offered, filled in from the current activity. With one, a
// pattern is split at its last slash into folder and mask, and a relative path starts at the
// folder of the current list.
TEST_F(FlistWindowTest, EditAndBrowseByPathOverRealLists)
{
    VarStorePut(sess, "ZOPEN.PATH.SIZE", "8");
    VarStorePut(sess, "ZOPEN.TYPE.SIZE", "8");
    Profile("C", "Recfm=V\n");
    // In a file list: no operand offers the open dialog at the list's folder, without a mask.
    Open();
    FlistEditBrowsePath(sess, "", 0);
    EXPECT_EQ(std::string(VarStoreGet(sess, "ZOPEN.PATH.1")), dataDir);
    EXPECT_STREQ(VarStoreGet(sess, "ZOPEN.TYPE.1"), "");
    EXPECT_STREQ(SessGetPostedCmd(sess), "DIALOG FLISTOPENLYM");

    const struct {
        const char *what;
        std::string from; // the list open first ("" none)
        std::string path;
        int browse;
        std::string folder, mask; // the list opened
    } cases[] = {
        {"a pattern up a folder", Data("src"), "../*.txt", 0, dataDir + "/", "*.txt"},
        {"an absolute pattern", "", Data("src") + "/*.c", 1, Data("src/"), "*.c"},
        {"a folder takes the base's mask", dataDir, "src", 0, Data("src/"), ""},
        {"a folder at the root", "", "/", 1, "/", "*.*"},
    };
    for (const auto &c : cases) {
        // A case can leave two lists, the one it started from and the one it opened, so END is
        // repeated until none is left.
        while (Cur())
            GpcmdDispatch(sess, "END");
        if (!c.from.empty())
            Open(c.from);
        FlistEditBrowsePath(sess, c.path.c_str(), c.browse);
        ASSERT_NE(Cur(), nullptr) << c.what;
        EXPECT_STREQ(FlistGetFirstPath(Cur()), c.folder.c_str()) << c.what;
        EXPECT_EQ(Cur()->typeMask, c.mask) << c.what;
    }

    // A file in a list opens an edit task; in a task, no operand offers its folder and extension.
    while (Cur())
        GpcmdDispatch(sess, "END");
    Open(Data("src"));
    FlistEditBrowsePath(sess, "x.c", 0);
    EXPECT_EQ(TopName(), "task:x.c");
    // The list of src is still open below, but the task on top decides: the folder and "*.c" come
    // from the file being edited.
    FlistEditBrowsePath(sess, "", 1);
    EXPECT_EQ(std::string(VarStoreGet(sess, "ZOPEN.PATH.1")), Data("src"));
    EXPECT_STREQ(VarStoreGet(sess, "ZOPEN.TYPE.1"), "*.c");
    EXPECT_STREQ(VarStoreGet(sess, "ZBROWSE"), "TRUE");
}

TEST_F(FlistWindowTest, ContextFolderKeepsALongFolderWhole)
{
    std::string deep = dataDir;
    // Adds 31 characters at a time until the whole path has at least 300. Each single name stays
    // short enough for the file system, so only the total length is put to the test.
    while (deep.size() < 300)
        deep += "/folder-with-a-rather-long-name";
    MakeDir(deep);
    Open(deep);
    ASSERT_NE(Cur(), nullptr);
    EXPECT_EQ(FlistContextDir(sess), deep + "/");
    EXPECT_EQ(std::string(FlistGetFirstPath(Cur())), deep + "/");
}

TEST_F(FlistWindowTest, WindowsThatCannotBeMadeCloseTheList)
{
    // Answering WM_CREATE with -1 makes creation of the window fail. Only the row area's class is
    // replaced, so the frame can still be made and has to be removed again.
    PlatRegisterClass("LYMFlistList", [](PlatWnd *w, uint32_t msg, uintptr_t wp, intptr_t lp) -> intptr_t {
        return msg == WM_CREATE ? -1 : PlatDefWindowProc(w, msg, wp, lp);
    }, 4);
    // Empties the log so that a box found below comes from this open.
    PlatTestLogClear();
    Open();
    // The real procedure is put back as soon as the open has failed.
    PlatRegisterClass("LYMFlistList", FlistWndProc, 4);
    EXPECT_EQ(Cur(), nullptr);
    EXPECT_EQ(SessGetActivityCount(sess), 0);
    bool boxed = false;
    for (const std::string &line : PlatTestLogLines())
        boxed = boxed || line == "LYM\tok\tUnable to create windows for file list.\tOK";
    EXPECT_TRUE(boxed);
}
