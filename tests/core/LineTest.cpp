// Line record: creation, buffers, padding, fixed fields, marker text, labels and case conversion.
#include <cstring>

#include "TaskTestUtil.h"
#include "VeTest.h"
#include "core/Line.h"
#include "core/TaskRec.h"

// Exercises single line records on a task holding three data lines: their text and colour buffers,
// padding, command and label fields, selection and case. Much of it is about who owns a buffer: a
// text may belong to the line or lie in the task's file block, and colours may be shared between
// lines. The tests therefore compare pointers as well as contents, to see when a change is made in
// place and when it is copied first. Lines made by hand are not put into the task's list and are
// freed by the test.
class LineTest : public VeTest {
protected:
    void SetUp() override
    {
        VeTest::SetUp();
        task = MakeTask(sess, {"alpha", "beta", "gamma"});
    }
    void TearDown() override
    {
        TaskFree(task);
        VeTest::TearDown();
    }
    TaskRec *task = nullptr;
};

TEST_F(LineTest, NewLineHasBlankFieldsAndIsVisible)
{
    LineRec *l = LineNew(task, "abc", 3);
    ASSERT_NE(l, nullptr);
    // Command and label read as nine blanks when unset, not as an empty string or null.
    EXPECT_STREQ(LineGetCommand(l), "         ");
    EXPECT_STREQ(LineGetLabel(l), "         ");
    EXPECT_TRUE(LineIsVisible(l));
    EXPECT_EQ(LineGetType(l), 0);
    EXPECT_EQ(LineGetCapacity(l), 3);
    EXPECT_EQ(TextOf(l), "abc");
    // A line without text has a null text pointer, so callers must check before reading through
    // it.
    LineRec *empty = LineNew(task, nullptr, 0);
    EXPECT_EQ(LineGetText(empty), nullptr);
    EXPECT_EQ(LineGetCapacity(empty), 0);
    LineFree(task, l);
    LineFree(task, empty);
    LineFree(task, nullptr);
}

TEST_F(LineTest, TextLengthLimits)
{
    std::string big(64000, 'x');
    LineRec *l = LineNew(task, big.data(), 64000);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(LineGetLength(l), 64000);
    // 64000 is the longest text accepted; one byte more gives no line at all, not a cut one.
    EXPECT_EQ(LineNew(task, big.data(), 64001), nullptr);
    EXPECT_TRUE(Shown("TEXTBUF5"));
    LineFree(task, l);
}

TEST_F(LineTest, GrowingTooFarLeavesTheTextUntouched)
{
    LineRec *l = TaskGetDataLine(task, 1);
    char *before = LineGetText(l);
    // A refused growth must leave the old buffer in place, so pointer, text and capacity are all
    // compared.
    EXPECT_EQ(LineIncreaseLength(task, l, 64001), -1);
    EXPECT_EQ(LineGetText(l), before);
    EXPECT_EQ(TextOf(l), "alpha");
    EXPECT_EQ(LineGetCapacity(l), 5);
    EXPECT_EQ(LineIncreaseLength(task, nullptr, 10), -1);
    EXPECT_TRUE(Shown("LINE70"));
}

TEST_F(LineTest, GrowingKeepsTextAndColours)
{
    LineRec *l = TaskGetDataLine(task, 2);
    LineAllocColorBuf(task, l);
    std::memcpy(LineGetColorBuf(l), "\x11\x22\x33\x44", 4);
    ASSERT_EQ(LineIncreaseLength(task, l, 200), 0);
    EXPECT_EQ(LineGetCapacity(l), 200);
    // Growing raises the capacity from 4 to 200 but not the text length, so the text still reads
    // "beta".
    EXPECT_EQ(TextOf(l), "beta");
    EXPECT_EQ(std::memcmp(LineGetColorBuf(l), "\x11\x22\x33\x44", 4), 0);
    // Asking for less than the line already has succeeds and changes nothing; the buffer does not
    // shrink.
    EXPECT_EQ(LineIncreaseLength(task, l, 100), 0);
    EXPECT_EQ(LineGetCapacity(l), 200);
}

// A line of a loaded file points at its bytes in the task's file text: it is
// changed there in place, copied out when it grows, and its bytes are never
// handed out again when it is freed or its text is replaced.
TEST_F(LineTest, SharedTextIsChangedInPlaceCopiedOnGrowthAndNeverRecycled)
{
    char *block = TaskAllocFileText(task, 64);
    ASSERT_NE(block, nullptr);
    std::memcpy(block, "first\nsecond\nthird\n", 19);
    // The line feeds stay outside the lines: "first" begins at 0, "second" at 6 and "third" at 13,
    // with lengths 5, 6 and 5.
    LineRec *a = LineNewShared(task, block, 5);
    LineRec *b = LineNewShared(task, block + 6, 6);
    LineRec *c = LineNewShared(task, block + 13, 5);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(LineGetText(b), block + 6);
    EXPECT_EQ(LineGetCapacity(b), 6);
    EXPECT_EQ(TextOf(b), "second");
    std::memcpy(LineGetText(b), "SECOND", 6); // in place, within the line's own bytes
    EXPECT_EQ(std::string(block, 19), "first\nSECOND\nthird\n");
    // Nine bytes exceed the six this line has in the block. Padding in place would overwrite the
    // line feed and the "th" of "third".
    ASSERT_EQ(LinePadToLength(task, b, 9), 0); // grows: a buffer of its own
    EXPECT_NE(LineGetText(b), block + 6);
    EXPECT_EQ(TextOf(b), "SECOND   ");
    EXPECT_EQ(std::string(block, 19), "first\nSECOND\nthird\n") << "the neighbours' bytes stay";
    LineFree(task, a);
    // Drops the text but keeps the record, while LineFree above releases the whole line; neither
    // may hand the block's bytes to the allocator.
    LineFreeBuffers(task, c);
    EXPECT_EQ(LineGetText(c), nullptr);
    // Buffers of the freed texts' sizes come from elsewhere, not from the block.
    for (int i = 0; i < 8; i++) {
        // Asks for 5 bytes, the length of both released texts, so that a wrongly recycled piece of
        // the block would turn up here.
        char *t = TaskAllocText(task, 5);
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t < block || t >= block + 64) << "text " << i << " handed out inside the block";
    }
    EXPECT_EQ(TextOf(LineNewShared(task, block, 0)), "");
    LineFree(task, b);
    LineFree(task, c);
}

TEST_F(LineTest, PermutedTextsTakeTheirOwnerWithThem)
{
    char *block = TaskAllocFileText(task, 16);
    ASSERT_NE(block, nullptr);
    std::memcpy(block, "shared", 6);
    LineRec *shared = LineNewShared(task, block, 6);
    LineRec *own = LineNew(task, "own", 3);
    // Line to[i] takes the text of from[i]. Each line appears in both arrays, which makes this a
    // swap; whether a text is shared must move along with it.
    LineRec *to[] = {shared, own};
    LineRec *from[] = {own, shared};
    LinesPermuteText(task, to, from, 2);
    EXPECT_EQ(TextOf(shared), "own");
    EXPECT_EQ(TextOf(own), "shared");
    // This line now holds the allocated "own", while the other one points into the block, in spite
    // of the variable names.
    LineFree(task, shared); // gives its own buffer back
    ASSERT_EQ(LineIncreaseLength(task, own, 20), 0); // leaves the block alone
    EXPECT_EQ(std::string(block, 6), "shared");
    EXPECT_EQ(TextOf(own), "shared");
    LineFree(task, own);
}

TEST_F(LineTest, CopyTakesTextTypeAndColoursButNotFields)
{
    LineRec *l = TaskGetDataLine(task, 1);
    // The find mark is expected on the copy, the label is not: a label names one line, and two
    // holders would make a lookup ambiguous.
    LineSetFindHit(l, 1);
    LineSetLabel(l, ".A");
    LineAllocColorBuf(task, l);
    LineGetColorBuf(l)[0] = 7;
    LineRec *c = LineCopy(task, l);
    EXPECT_EQ(TextOf(c), "alpha");
    EXPECT_EQ(LineGetType(c), LINE_TEXT);
    EXPECT_TRUE(LineIsFindHit(c));
    EXPECT_FALSE(LineHasLabel(c));
    ASSERT_NE(LineGetColorBuf(c), nullptr);
    EXPECT_EQ(LineGetColorBuf(c)[0], 7);
    LineFree(task, c);
}

TEST_F(LineTest, PaddingUsesTheCharsetBlankOnlyForTextAndMask)
{
    LineRec *text = TaskGetDataLine(task, 1);
    ASSERT_EQ(LinePadToLength(task, text, 8), 0);
    EXPECT_EQ(TextOf(text), "alpha   ");
    LineRec *note = LineNew(task, "n", 1);
    note->type = LINE_NOTE;
    LinePadToLength(task, note, 3);
    EXPECT_EQ(TextOf(note), "n  ");
    // Padding to the record length is refused with a message for a note, while the text line below
    // is filled to 128 columns. Stripping then removes the 123 added blanks again.
    LinePadToMaxRecLen(task, note);
    EXPECT_TRUE(Shown("LINE72"));
    LinePadToMaxRecLen(task, text);
    EXPECT_EQ(LineGetLength(text), 128);
    LineStripTrailingPad(task, text);
    EXPECT_EQ(TextOf(text), "alpha");
    LineFree(task, note);
}

TEST_F(LineTest, CharacterConstantsFollowTheFileCharset)
{
    EXPECT_EQ(TaskBlankChar(task), '\x20');
    EXPECT_EQ(TaskLfChar(task), '\x0A');
    EXPECT_EQ(TaskUpperAChar(task), 'A');
    LineRec *bof = TaskGetLastLine(task);
    EXPECT_EQ(TaskPadCharFor(task, bof), ' ');
}

TEST_F(LineTest, SetCommandCutsToThePrefixWidth)
{
    LineRec *l = TaskGetDataLine(task, 1);
    // The command is cut to 6 characters, then filled with blanks to the nine of the field. The
    // message quotes the command as it was entered.
    task->lcmdCols = 6;
    LineSetCommand(task, l, "ABCDEFGHIJ");
    EXPECT_STREQ(LineGetCommand(l), "ABCDEF   ");
    EXPECT_TRUE(Shown("LINE135"));
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back().text, "Line command 'ABCDEFGHIJ' truncated to max width for line command field.");
    // Without this the LINE135 from the first command would still be found by the last check.
    ClearMessages();
    task->lcmdCols = 0; // counts as 7
    LineSetCommand(task, l, "CC3");
    EXPECT_STREQ(LineGetCommand(l), "CC3      ");
    EXPECT_TRUE(LineHasCommand(l));
    LineSetCommand(task, l, "");
    EXPECT_FALSE(LineHasCommand(l));
    EXPECT_FALSE(Shown("LINE135"));
}

TEST_F(LineTest, ExcludedMarkerText)
{
    struct Case {
        int width, count;
        std::string text;
    };
    // The marker text is centred in dashes. " 12 lines excluded " has 19 characters, so width 80
    // leaves 61: 30 in front and 31 behind. With one column left over no dash is drawn, and a
    // width below the text does not cut it. Width 300 yields 256 characters in all, 119 dashes on
    // both sides of 18.
    const Case cases[] = {
        {80, 12, std::string(30, '-') + " 12 lines excluded " + std::string(31, '-')},
        {20, 12, " 12 lines excluded "},        // exceeds the text by exactly 1
        {21, 12, "- 12 lines excluded -"},
        {10, 5, " 5 lines excluded "},
        {300, 1, std::string(119, '-') + " 1 lines excluded " + std::string(119, '-')},
    };
    for (const Case &c : cases) {
        LineRec *m = LineNew(task, nullptr, 0);
        m->type = LINE_EXCLUDED;
        LineSetExcludedText(task, m, c.width, c.count);
        EXPECT_EQ(TextOf(m), c.text) << c.width;
        EXPECT_EQ(LineGetExcludedCount(m), c.count);
        LineFree(task, m);
    }
}

TEST_F(LineTest, SelectionSetters)
{
    LineRec *l = TaskGetDataLine(task, 1);
    LineSetSelStart(l, 3);
    LineSetSelEnd(l, 5);
    EXPECT_EQ(LineGetSelStart(l), 3);
    EXPECT_EQ(LineGetSelEnd(l), 5);
    // An end before the start clears the whole selection. After that the start is 0, so setting an
    // end of 9 has no effect until a start is set again.
    LineSetSelEnd(l, 2);
    EXPECT_EQ(LineGetSelStart(l), 0);
    EXPECT_EQ(LineGetSelEnd(l), 0);
    LineSetSelEnd(l, 9);
    EXPECT_EQ(LineGetSelEnd(l), 0);
    // A null line must be tolerated.
    LineSetSelStart(nullptr, 1);
}

TEST_F(LineTest, LabelsAndReservedLabels)
{
    LineRec *l2 = TaskGetDataLine(task, 2);
    LineSetLabel(l2, ".HERE");
    EXPECT_TRUE(LineLabelEquals(l2, ".HERE"));
    // The whole label has to match, a leading part is not enough, although the stored field is
    // filled up with blanks.
    EXPECT_FALSE(LineLabelEquals(l2, ".HER"));
    EXPECT_EQ(LineFindLabel(task, ".HERE"), l2);
    EXPECT_EQ(LineFindLabel(task, ".NONE"), nullptr);
    // Without the leading period the name is not found, even though .HERE exists.
    EXPECT_EQ(LineFindLabel(task, "HERE"), nullptr);
    EXPECT_EQ(LineFindLabel(task, ".ZF"), TaskGetDataLine(task, 1));
    EXPECT_EQ(LineFindLabel(task, ".ZFIRST"), TaskGetDataLine(task, 1));
    EXPECT_EQ(LineFindLabel(task, ".ZL"), TaskGetDataLine(task, 3));
    EXPECT_EQ(LineFindLabel(task, ".ZLAST"), TaskGetDataLine(task, 3));
    // Beginning with .Z does not make a name reserved; an unknown one is looked up like others and
    // gives null.
    EXPECT_EQ(LineFindLabel(task, ".Z1"), nullptr);
    // Row 0 makes the cursor label fall back to the top line; row 3 resolves to the second data
    // line.
    task->cursorRow = 0;
    EXPECT_EQ(LineFindLabel(task, ".ZC"), TaskGetTopLine(task));
    task->cursorRow = 3;
    EXPECT_EQ(LineFindLabel(task, ".ZCSR"), TaskGetDataLine(task, 2));
    LineSetLabel(l2, "");
    EXPECT_FALSE(LineHasLabel(l2));
}

TEST_F(LineTest, LastLabelOnAFileWithoutData)
{
    // With no data lines the first and last labels give null, not one of the lines that mark the
    // ends of the data.
    TaskRec *empty = MakeTask(sess, {});
    EXPECT_EQ(LineFindLabel(empty, ".ZL"), nullptr);
    EXPECT_EQ(LineFindLabel(empty, ".ZF"), nullptr);
    TaskFree(empty);
}

TEST_F(LineTest, CaseConversionWithinBounds)
{
    LineRec *l = TaskGetDataLine(task, 3);
    LineCaseConvert(task, l, LineToUpper);
    EXPECT_EQ(TextOf(l), "GAMMA");
    LineCaseConvert(task, l, LineToLower);
    EXPECT_EQ(TextOf(l), "gamma");
}

TEST_F(LineTest, DisplayTextIsTheTextForAsciiFiles)
{
    LineRec *l = TaskGetDataLine(task, 1);
    // The same pointer comes back, not a converted copy, so writing through it would change the
    // line.
    EXPECT_EQ(LineGetDisplayText(task, l), LineGetText(l));
}

// Command, label and excluded count live in a side record that only lines
// with one of them get, taken from the pool of the task that holds the line.
TEST_F(LineTest, FieldsOfTheSideRecordComeAndGo)
{
    LineRec *l = TaskGetDataLine(task, 1);
    EXPECT_EQ(l->extra, nullptr);
    LineSetLabel(l, "");
    LineSetCommand(task, l, "");
    EXPECT_EQ(l->extra, nullptr) << "clearing an unset field makes no side record";
    LineSetLabel(l, ".A");
    LineSetCommand(task, l, "CC");
    LineSetExcludedText(task, l, 40, 7);
    EXPECT_STREQ(LineGetLabel(l), ".A       ");
    EXPECT_STREQ(LineGetCommand(l), "CC       ");
    EXPECT_EQ(LineGetExcludedCount(l), 7);
    LineRec *copy = LineCopy(task, l);
    // The count goes along to the copy and the label does not, so the copy has a side record of
    // its own to free.
    EXPECT_EQ(LineGetExcludedCount(copy), 7);
    EXPECT_FALSE(LineHasLabel(copy));
    LineFree(task, copy);
    LineSetLabel(l, "");
    LineSetCommand(task, l, "");
    EXPECT_NE(l->extra, nullptr) << "the excluded count still needs it";
    // Command and label are already blank, so a count of 0 empties the last field in use and the
    // side record is released.
    LineSetExcludedText(task, l, 40, 0);
    EXPECT_EQ(l->extra, nullptr) << "a side record holding nothing goes";
    // Reading a label without a side record still gives nine blanks, so callers need not check for
    // one.
    EXPECT_STREQ(LineGetLabel(l), "         ");
}

TEST_F(LineTest, ALabelOnALineOfAnotherTaskStaysWithThatTask)
{
    TaskRec *other = MakeTask(sess, {"one", "two"});
    // Makes the current task differ from the one holding the line. LineSetLabel gets no task, so
    // it must find the owner through the line; using the current task's pool would lose the label
    // below.
    SessSetCurTask(sess, task);
    LineRec *l = TaskGetDataLine(other, 2);
    LineSetLabel(l, ".OTHER");
    // Freeing the current task must not take the other task's label with it.
    TaskFree(task);
    // Gives TearDown a live task to free in place of the one just released.
    task = MakeTask(sess, {"x"});
    EXPECT_STREQ(LineGetLabel(l), ".OTHER   ");
    EXPECT_EQ(LineFindLabel(other, ".OTHER"), l);
    TaskFree(other);
}

TEST_F(LineTest, SharedColoursAreCopiedBeforeAWriteAndFreedWithTheLastSharer)
{
    LineRec *a = LineNew(task, "abcd", 4);
    LineRec *b = LineNew(task, "wxyz", 4);
    LineRec *c = LineNew(task, "pqrs", 4);
    LineRec *shorter = LineNew(task, "pq", 2);
    LineAllocColorBuf(task, a);
    std::memcpy(LineGetColorBuf(a), "1234", 4);
    ASSERT_EQ(LineShareColorBuf(task, b, a), 0);
    // Sharing from a line that is itself a sharer joins the same buffer, so all three lines point
    // at one set of colours.
    ASSERT_EQ(LineShareColorBuf(task, c, b), 0);
    EXPECT_EQ(LineGetColorBuf(a), LineGetColorBuf(b));
    EXPECT_EQ(LineGetColorBuf(b), LineGetColorBuf(c));
    EXPECT_EQ(LineShareColorBuf(task, shorter, a), -1) << "another capacity shows other colours";
    EXPECT_EQ(LineShareColorBuf(task, b, a), -1) << "a line with colours keeps them";

    // Must be called before writing to colours that may be shared; writing through LineGetColorBuf
    // would recolour the other lines too.
    char *own = LineOwnColorBuf(task, b);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, LineGetColorBuf(a));
    own[0] = '9';
    EXPECT_EQ(std::string(LineGetColorBuf(a), 4), "1234") << "the others keep what they showed";
    EXPECT_EQ(std::string(LineGetColorBuf(c), 4), "1234");
    EXPECT_EQ(std::string(own, 4), "9234");
    EXPECT_EQ(LineOwnColorBuf(task, b), own) << "an own buffer is written in place";

    ASSERT_EQ(LineIncreaseLength(task, a, 8), 0);
    EXPECT_EQ(std::string(LineGetColorBuf(a), 4), "1234") << "growing copies the shared colours";
    EXPECT_EQ(std::string(LineGetColorBuf(c), 4), "1234");
    // By now b and a have buffers of their own, so c is the last user of the shared one.
    LineFreeColorBuf(task, c);
    EXPECT_EQ(LineGetColorBuf(c), nullptr);
    EXPECT_EQ(c->extra, nullptr) << "a side record holding nothing goes";
    for (LineRec *l : {a, b, c, shorter})
        LineFree(task, l);
}
