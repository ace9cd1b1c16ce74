// Undo journal: groups by change number, reverting changed, deleted and inserted lines, and the UNDO command.
#include <cstring>

#include "TaskTestUtil.h"
#include "VeTest.h"
#include "core/Frame.h"
#include "core/TaskLine.h"
#include "core/TaskRec.h"
#include "core/VarStore.h"
#include "files/ClrLine.h"
#include "files/ClrSpec.h"
#include "files/FileProf.h"

// Drives the undo journal on a small in-memory task and compares the task's lines before and after
// undoing. Edits go through ChangeText, InsertAfter or TaskDeleteLine, mostly inside an
// UndoGroupGuard scope, whose end closes the group that one UndoRun takes back. UndoRun returns 0
// after undoing a group and -1 when the journal has none left. Lines have to be journaled before
// they are altered, so ChangeText saves first. Setup that must not be undoable uses the plain list
// calls instead.
class UndoTest : public VeTest {
protected:
    void SetUp() override
    {
        // The base fixture runs first because MakeTask needs its sess. MakeTask appends the four
        // lines straight to the list, so the journal starts without entries.
        VeTest::SetUp();
        task = MakeTask(sess, {"one", "two", "three", "four"}, 25, true);
    }
    void TearDown() override
    {
        // The task belongs to the session, so it goes before the base fixture is torn down.
        if (task)
            TaskFree(task);
        VeTest::TearDown();
    }
    // Counts from 1 and looks the line up anew on every call, so the same n can name another line
    // after an insert or delete.
    LineRec *Data(int n) { return TaskGetDataLine(task, n); }
    void ChangeText(LineRec *line, const char *text)
    {
        // The entry has to hold the old text, so it is made before the bytes below are
        // overwritten.
        UndoSaveLine(task, line);
        int32_t len = static_cast<int32_t>(std::strlen(text));
        // Room is made before the text pointer is fetched, so the copy goes into the grown buffer.
        // Setting the length last also shortens the line, as when "one" becomes "X".
        LineIncreaseLength(task, line, len);
        std::memcpy(LineGetText(line), text, len);
        LineSetLength(line, len);
    }
    LineRec *InsertAfter(LineRec *line, const char *text)
    {
        LineRec *fresh = LineNew(task, text, static_cast<int32_t>(std::strlen(text)));
        fresh->type = LINE_TEXT;
        // TaskInsertLine puts the new line in front of the one it is given, hence the successor.
        // For the last data line that is the bottom-of-data line, so it is not null.
        TaskInsertLine(task, ListNextAs(line), fresh);
        return fresh;
    }
    using Texts = std::vector<std::string>;
    TaskRec *task = nullptr;
};

// The second group mixes three changes with a deletion. One undo must revert all four and still
// leave "ONE" from the first group; the next undo brings back "one", and a third finds nothing.
TEST_F(UndoTest, EachUndoRevertsOneCommand)
{
    {
        UndoGroupGuard cmd(task);
        ChangeText(Data(1), "ONE");
    }
    {
        UndoGroupGuard cmd(task);
        ChangeText(Data(2), "TWO");
        ChangeText(Data(3), "THREE");
        ChangeText(Data(4), "FOUR");
        TaskDeleteLine(task, Data(1), 1, 1, 0);
    }
    EXPECT_EQ(DataTexts(task), (Texts{"TWO", "THREE", "FOUR"}));
    ASSERT_EQ(UndoRun(task), 0);
    EXPECT_EQ(DataTexts(task), (Texts{"ONE", "two", "three", "four"}));
    ASSERT_EQ(UndoRun(task), 0);
    EXPECT_EQ(DataTexts(task), (Texts{"one", "two", "three", "four"}));
    EXPECT_EQ(UndoRun(task), -1);
    EXPECT_TRUE(Shown("UNDO10"));
    EXPECT_EQ(Messages().back().text, "Journal empty or UNDO is disabled.");
}

TEST_F(UndoTest, GuardClosesTheGroupOnAnErrorExit)
{
    auto failingCommand = [&]() -> int {
        UndoGroupGuard cmd(task);
        ChangeText(Data(1), "X");
        return -1; // gives up half way
    };
    EXPECT_EQ(failingCommand(), -1);
    {
        UndoGroupGuard cmd(task);
        ChangeText(Data(2), "Y");
    }
    UndoRun(task);
    EXPECT_EQ(DataTexts(task), (Texts{"X", "two", "three", "four"}));
}

// Neither the end of the inner guard nor a change number bumped in between may split the group:
// "A", "B" and "C" all go with one undo.
TEST_F(UndoTest, NestedGuardsMakeOneGroup)
{
    {
        UndoGroupGuard outer(task);
        ChangeText(Data(1), "A");
        {
            UndoGroupGuard inner(task);
            ChangeText(Data(2), "B");
        }
        TaskBumpChangeNo(task); // an operation that completes a change inside the command
        ChangeText(Data(3), "C");
    }
    UndoRun(task);
    EXPECT_EQ(DataTexts(task), (Texts{"one", "two", "three", "four"}));
}

// Undoing an insert takes the line out of the list but keeps its record, so a pointer held
// elsewhere can still be read. The undo itself counts as a modification and asks for a redraw.
TEST_F(UndoTest, InsertedLinesGoAgainAndStayAlive)
{
    LineRec *fresh;
    {
        UndoGroupGuard cmd(task);
        fresh = InsertAfter(Data(2), "new");
    }
    EXPECT_EQ(DataTexts(task), (Texts{"one", "two", "new", "three", "four"}));
    UndoRun(task);
    EXPECT_EQ(DataTexts(task), (Texts{"one", "two", "three", "four"}));
    EXPECT_EQ(TextOf(fresh), "new"); // unlinked, not freed
    EXPECT_TRUE(TaskIsModified(task));
    EXPECT_TRUE(TaskNeedsRefresh(task));
}

// When "two" is deleted its follower is "three", which is then deleted too, so restoring has to
// cope with a follower that is itself gone. The top line moved on to "four" meanwhile and must
// return to "two".
TEST_F(UndoTest, DeletedLinesComeBackInPlaceAndAsTopLine)
{
    TaskSetTopLine(task, Data(2));
    {
        UndoGroupGuard cmd(task);
        TaskDeleteLine(task, Data(2), 1, 1, 0);
        TaskDeleteLine(task, Data(2), 1, 1, 0); // "three"
    }
    EXPECT_EQ(TextOf(TaskGetTopLine(task)), "four");
    UndoRun(task);
    EXPECT_EQ(DataTexts(task), (Texts{"one", "two", "three", "four"}));
    EXPECT_EQ(TextOf(TaskGetTopLine(task)), "two");
    EXPECT_TRUE(TaskNeedsRenumber(task));
}

// The journal keeps the deleted record itself, so the same pointer is valid after the undo. The
// text returns, but a pending command, label, error mark or hidden state does not.
TEST_F(UndoTest, DeletedLineLosesItsMarks)
{
    LineRec *two = Data(2);
    LineSetCommand(task, two, "D");
    LineSetLabel(two, ".L");
    LineSetError(two, 1);
    LineSetVisible(two, 0);
    {
        UndoGroupGuard cmd(task);
        TaskDeleteLine(task, two, 1, 1, 0);
    }
    UndoRun(task);
    EXPECT_FALSE(LineHasCommand(two));
    EXPECT_FALSE(LineHasLabel(two));
    EXPECT_FALSE(LineIsError(two));
    EXPECT_TRUE(LineIsVisible(two));
}

TEST_F(UndoTest, RestoringInFrontOfAHiddenLineResetsExclusions)
{
    LineRec *marker = LineNew(task, nullptr, 0);
    marker->type = LINE_EXCLUDED;
    // Linked in without the journal, so the marker is part of the starting state and not something
    // UNDO could take back.
    ListInsertBefore(&task->lines, AsListNode(Data(3)), AsListNode(marker));
    LineSetVisible(Data(3), 0);
    LineSetVisible(Data(4), 0);
    {
        UndoGroupGuard cmd(task);
        TaskDeleteLine(task, Data(2), 1, 1, 0); // follower "three" is hidden
    }
    // Putting "two" back beside hidden lines drops all exclusions instead of fitting the line into
    // the excluded block.
    UndoRun(task);
    EXPECT_TRUE(Shown("UNDO07"));
    EXPECT_EQ(Messages().back().text, "Excluded lines reset by UNDO");
    EXPECT_EQ(DataTexts(task), (Texts{"one", "two", "three", "four"}));
    // Walks the whole list, because DataTexts skips other line types and would not notice a marker
    // left behind.
    for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l)) {
        EXPECT_NE(l->type, LINE_EXCLUDED);
        EXPECT_TRUE(LineIsVisible(l));
    }
}

// A note made into data is journaled as an insert, but its from-note flag makes the undo turn it
// back into a note rather than unlink it.
TEST_F(UndoTest, ColsAndNoteLinesTurnBack)
{
    LineRec *note = LineNew(task, "a note", 6);
    note->type = LINE_NOTE;
    ListInsertBefore(&task->lines, AsListNode(Data(1)), AsListNode(note));
    {
        UndoGroupGuard cmd(task);
        note->type = LINE_TEXT; // MD
        LineSetFromNote(note, 1);
        UndoSaveInsert(task, note);
    }
    UndoRun(task);
    EXPECT_EQ(note->type, LINE_NOTE);
    EXPECT_FALSE(LineIsFromNote(note));
    // The first line is top of data, so the note must still stand directly behind it, where it was
    // linked in.
    EXPECT_EQ(ListNextAs(TaskGetFirstLine(task)), note);
}

// The cursor is at data column 4 when the change is journaled. With leftCol at 200 that column is
// off screen, so the undo scrolls to leftCol 3 and puts the cursor at 4 + 6 - 3 = 7, with 6 being
// the prefix width.
TEST_F(UndoTest, CursorLineScrolledFarRightShowsTheSavedColumn)
{
    TaskCheckCursorLine(task, Data(1));
    task->leftCol = 0;
    task->cursorCol = 6 + 4; // data column 4
    {
        UndoGroupGuard cmd(task);
        ChangeText(Data(1), "ONE");
    }
    task->leftCol = 200;
    UndoRun(task);
    EXPECT_EQ(task->leftCol, 3);
    EXPECT_EQ(TaskGetCursorCol(task), 4 + 6 - 3);
    EXPECT_EQ(TaskGetCursorDataCol(task), 4);
}

TEST_F(UndoTest, UndoCommandForms)
{
    // The guard lives in the loop body, so each pass makes a group of its own: two here, three in
    // the loop below.
    for (const char *text : {"A", "B"}) {
        UndoGroupGuard cmd(task);
        ChangeText(Data(1), text);
    }
    EXPECT_EQ(UndoCommand(sess, "5"), 0); // two groups: both, no message
    EXPECT_FALSE(Shown("UNDO10"));
    EXPECT_EQ(TextOf(Data(1)), "one");
    for (const char *text : {"A", "B", "C"}) {
        UndoGroupGuard cmd(task);
        ChangeText(Data(1), text);
    }
    // The earlier "5" used up the first two groups, so this reverts just "A", "B" and "C". The
    // keyword is accepted in lower case.
    EXPECT_EQ(UndoCommand(sess, "all"), 0);
    EXPECT_EQ(TextOf(Data(1)), "one");
    EXPECT_EQ(UndoCommand(sess, "BOGUS"), -1);
    EXPECT_EQ(Messages().back().id, "UNDO5");
    EXPECT_EQ(Messages().back().text, "Invalid parameter");
}

// OFF discards what was journaled, so the deletion of "one" can't be taken back and the plain UNDO
// only reports an empty journal. ZUNDO follows the session switch both ways.
TEST_F(UndoTest, OffThenUndoFindsAnEmptyJournal)
{
    {
        UndoGroupGuard cmd(task);
        TaskDeleteLine(task, Data(1), 1, 1, 0);
    }
    UndoCommand(sess, "OFF");
    EXPECT_FALSE(SessIsUndoOn(sess));
    EXPECT_STREQ(VarStoreGet(sess, "ZUNDO"), "FALSE");
    EXPECT_FALSE(UndoIsOn(task));
    UndoCommand(sess, "");
    EXPECT_TRUE(Shown("UNDO10"));
    // without a journal deleted lines are freed at once
    TaskDeleteLine(task, Data(1), 1, 1, 0);
    EXPECT_EQ(DataTexts(task), (Texts{"three", "four"}));
    UndoCommand(sess, "TOGGLE");
    EXPECT_TRUE(SessIsUndoOn(sess));
    EXPECT_STREQ(VarStoreGet(sess, "ZUNDO"), "TRUE");
    EXPECT_TRUE(UndoIsOn(task));
}

// CLEAR gives up the history without reverting anything: "X" stays and "two" stays deleted, while
// the journal remains on for later changes.
TEST_F(UndoTest, ClearEmptiesTheJournalAndFreesItsLines)
{
    LineRec *two = Data(2);
    // The journal still owns "two" after its deletion, so this pointer becomes dangling only when
    // CLEAR frees the line.
    task->lastFoundLine = two;
    {
        UndoGroupGuard cmd(task);
        ChangeText(Data(1), "X");
        TaskDeleteLine(task, two, 1, 1, 0);
    }
    UndoCommand(sess, "CLEAR");
    EXPECT_TRUE(UndoIsOn(task));
    EXPECT_EQ(task->lastFoundLine, nullptr); // the freed line is forgotten
    EXPECT_EQ(UndoRun(task), -1);
    EXPECT_EQ(DataTexts(task), (Texts{"X", "three", "four"}));
}

TEST_F(UndoTest, DeleteAllAndUndoAll)
{
    {
        UndoGroupGuard cmd(task);
        // A count of 100 is more than the four data lines; the deletion ends at the bottom-of-data
        // line, which leaves that and top of data, hence the count of 2.
        TaskDeleteLine(task, Data(1), 100, 1, 0);
    }
    EXPECT_TRUE(DataTexts(task).empty());
    EXPECT_EQ(TaskGetLineCount(task), 2);
    UndoRun(task);
    EXPECT_EQ(DataTexts(task), (Texts{"one", "two", "three", "four"}));
}

TEST_F(UndoTest, AnOpenAutomaticInsertIsSettledBeforeUndoing)
{
    {
        UndoGroupGuard cmd(task);
        TaskDeleteLine(task, Data(4), 1, 1, 0);
    }
    // Enter left an empty inserted line open for typing.
    TaskCheckCursorLine(task, Data(1));
    // The task now reads "one", the empty pending line, "two", "three", so Data(2) below is the
    // pending line.
    ASSERT_EQ(TaskInsertBelow(task, Data(1), 1), 0);
    LineRec *pending = Data(2);
    ASSERT_TRUE(LineIsInsertPending(pending));
    task->autoInsLine[0] = task->autoInsLine[1] = pending;
    // The unused line goes unjournaled, so the first UNDO takes back the deletion.
    ASSERT_EQ(UndoRun(task), 0);
    EXPECT_EQ(DataTexts(task), (Texts{"one", "two", "three", "four"}));
    EXPECT_EQ(task->autoInsLine[0], nullptr);
    // Nothing is left here, which shows that neither opening the pending line nor removing it made
    // a journal entry.
    EXPECT_EQ(UndoRun(task), -1);
    EXPECT_EQ(DataTexts(task), (Texts{"one", "two", "three", "four"}));
}

// Undo has to compute the colours again for the restored text. The word set's colour 9 is expected
// in the upper four bits of the colour byte for both characters of "if".
TEST_F(UndoTest, RestoredLineIsRecoloured)
{
    std::string clrDir = tmpDir + "/clr";
    VarStorePut(sess, "ZPATH.COLORIZATION", clrDir.c_str());
    WriteFile(clrDir + "/u.clr", "COLOR_WORD_SET 9,0\nCOLOR_WORD if\n");
    task->profile = FileProfRead(sess, "DEFAULT");
    task->profile->ColorSpec = ClrSpecLoad(sess, "u");
    ASSERT_NE(task->profile->ColorSpec, nullptr);
    LineRec *line = Data(1);
    {
        UndoGroupGuard cmd(task);
        ChangeText(line, "if");
    }
    LineColorize(task, line);
    ASSERT_NE(LineGetColorBuf(line), nullptr);
    {
        UndoGroupGuard cmd(task);
        ChangeText(line, "x");
    }
    ASSERT_EQ(UndoRun(task), 0);
    EXPECT_EQ(TextOf(line), "if");
    // The buffer is asked for again, because the one seen before the undo belonged to an earlier
    // state of the line.
    const char *colors = LineGetColorBuf(line);
    ASSERT_NE(colors, nullptr);
    EXPECT_EQ(static_cast<unsigned char>(colors[0]) >> 4, 9);
    EXPECT_EQ(static_cast<unsigned char>(colors[1]) >> 4, 9);
    // The test loaded the spec and frees it; clearing the pointer keeps TaskFree in TearDown from
    // meeting a freed spec.
    ClrSpecFree(task->profile->ColorSpec);
    task->profile->ColorSpec = nullptr;
}

TEST_F(UndoTest, AGroupLeftOpenIsNotClosedByItsGuard)
{
    // Taken before any group opens, so the final check can show that the whole nest advanced the
    // number by exactly one.
    int32_t before = TaskGetChangeNo(task);
    {
        UndoGroupGuard outer(task);
        {
            UndoGroupGuard inner(task);
            ChangeText(Data(1), "A");
            inner.LeaveOpen();
        }
        EXPECT_EQ(UndoGroupIsOpen(task), 1);
        EXPECT_EQ(task->undoGroupDepth, 2); // the inner scope's depth was not given back
        // With depth 1 the outer guard's end reaches 0 and closes the group.
        task->undoGroupDepth = 1;           // what ending the task would have made moot
    }
    EXPECT_EQ(UndoGroupIsOpen(task), 0);
    EXPECT_EQ(TaskGetChangeNo(task), before + 1);
}

// Closing a change clears every line's journaled mark, whether the change's
// journal entries still name the marked lines or an entry was moved to
// another line (as a sort moves texts), so the next change journals them again.
TEST_F(UndoTest, ClosingAChangeClearsEveryJournaledMark)
{
    for (bool moved : {false, true}) {
        UndoSaveLineOnce(task, Data(1));
        UndoSaveLineOnce(task, Data(3));
        if (moved) {
            LineRec *from[] = {Data(3)}, *to[] = {Data(4)};
            UndoRetargetLines(task, from, to, 1);
        }
        TaskCloseChange(task);
        for (int n = 1; n <= 4; n++)
            EXPECT_FALSE(LineIsJournaled(Data(n))) << "line " << n << (moved ? ", entry moved" : "");
    }
}

// A line forgotten by the journal is named by no entry afterwards, also where an older entry
// was pointed at it later (a retarget, a follower handed on), and the rest still undoes.
TEST_F(UndoTest, AForgottenLineIsNamedByNoEntry)
{
    struct Case {
        const char *name;
        bool retarget; // an older changed-line entry is pointed at the forgotten line
        bool handOn;   // an older deleted line's follower is handed on to it
    } cases[] = {
        {"plain", false, false},
        {"retargeted", true, false},
        {"follower handed on", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an empty journal and the four original lines; TearDown frees the task of
        // the last case.
        TaskFree(task);
        task = MakeTask(sess, {"one", "two", "three", "four"}, 25, true);
        {
            UndoGroupGuard cmd(task);
            ChangeText(Data(1), "ONE");
        }
        LineRec *first = nullptr;
        // Gives "ONE", the empty first line, "three", "four", with the entry for the deleted "two"
        // naming first as its follower.
        if (c.handOn) {
            UndoGroupGuard cmd(task);
            first = InsertAfter(Data(2), "");
            TaskDeleteLine(task, Data(2), 1, 1, 0); // its follower is the inserted line
        }
        LineRec *line;
        {
            UndoGroupGuard cmd(task);
            line = InsertAfter(first ? first : Data(2), "");
        }
        // The entry holding the old text "one" now belongs to line. Forgetting line drops that
        // entry, which is why this case ends with "ONE".
        if (c.retarget) {
            LineRec *from[] = {Data(1)}, *to[] = {line};
            UndoRetargetLines(task, from, to, 1);
        }
        if (first) {
            // The third argument takes over as follower: the entry of "two" moves from first to
            // line here, and on to "three" when line is forgotten below.
            UndoForgetLine(task, first, line);
            // A journaled deletion would add a new entry naming the very line that was just
            // forgotten.
            UndoSuspendGuard unjournaled(task);
            TaskDeleteLine(task, first, 1, 1, 0);
        }
        {
            UndoGroupGuard cmd(task);
            ChangeText(line, "typed");
        }
        LineRec *after = ListNextAs(line);
        UndoForgetLine(task, line, after);
        for (SListNode *node = SListFirst(&task->undo); node; node = node->next) {
            const UndoEntry *entry = reinterpret_cast<const UndoEntry *>(node);
            EXPECT_NE(entry->line, line);
            if (entry->kind == UNDO_DELETED) {
                EXPECT_NE(entry->follower, line);
            }
        }
        {
            UndoSuspendGuard unjournaled(task);
            TaskDeleteLine(task, line, 1, 1, 0);
        }
        // Undoes group by group until UndoRun reports an empty journal, so every remaining entry
        // gets applied.
        while (UndoRun(task) == 0) {
        }
        EXPECT_EQ(DataTexts(task), c.retarget ? (Texts{"ONE", "two", "three", "four"})
                                              : (Texts{"one", "two", "three", "four"}));
    }
}
