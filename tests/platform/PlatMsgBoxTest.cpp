// Message boxes answered without a person: scripted answers, defaults and the log.
#include "PlatFixture.h"
#include "platform/PlatWinImpl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// One box answered from the script: its flags, the queued answers, the expected button, the
// expected log line and how many answers must remain unused.
struct BoxCase {
    uint32_t flags;
    std::vector<const char *> answers;
    int expected;
    // Four fields separated by tabs: caption, kind of box, text and answer. " default" follows the
    // answer when no scripted one was used.
    const char *logLine;
    size_t answersLeft;
};

// A box with just an OK button asks nothing, so the first row leaves its answer in the queue.
// Answers match in any case, and "yes" is logged as YES.
const BoxCase kCases[] = {
    {MB_OK | MB_ICONHAND, {"NO"}, IDOK, "Cap\tok\tText\tOK", 1},
    {MB_YESNO, {"NO"}, IDNO, "Cap\tquestion\tText\tNO", 0},
    {MB_YESNO, {"yes"}, IDYES, "Cap\tquestion\tText\tYES", 0},
    {MB_YESNO, {}, IDYES, "Cap\tquestion\tText\tYES default", 0},
    {MB_YESNO | MB_DEFBUTTON2, {}, IDNO, "Cap\tquestion\tText\tNO default", 0},
    {MB_YESNOCANCEL, {"CANCEL", "YES"}, IDCANCEL, "Cap\tquestion\tText\tCANCEL", 1},
    {MB_YESNOCANCEL | MB_DEFBUTTON3, {}, IDCANCEL, "Cap\tquestion\tText\tCANCEL default", 0},
    {MB_OKCANCEL, {"OK"}, IDOK, "Cap\tquestion\tText\tOK", 0},
    {MB_OKCANCEL | MB_DEFBUTTON2, {}, IDCANCEL, "Cap\tquestion\tText\tCANCEL default", 0},
    // An answer the box has no button for is used up and the default taken.
    {MB_YESNO, {"CANCEL"}, IDYES, "Cap\tquestion\tText\tYES default", 0},
    // A default button beyond the box's buttons means the first.
    {MB_YESNO | MB_DEFBUTTON3, {}, IDYES, "Cap\tquestion\tText\tYES default", 0},
};

} // namespace

TEST_F(PlatTest, MessageBoxesTakeScriptedOrDefaultAnswersAndLogThem)
{
    ASSERT_TRUE(PlatIsUnattended());
    for (const BoxCase &c : kCases) {
        SCOPED_TRACE(c.logLine);
        // All rows run within one test, so an answer or log line left by the previous row would
        // spoil the counts of this one.
        PlatTestAnswersClear();
        PlatTestLogClear();
        for (const char *a : c.answers)
            PlatTestAnswerPush(a);
        EXPECT_EQ(c.expected, PlatMessageBox(nullptr, "Text", "Cap", c.flags));
        auto lines = PlatTestLogLines();
        ASSERT_EQ(1u, lines.size());
        EXPECT_EQ(c.logLine, lines[0]);
        size_t left = 0;
        std::string a;
        // Taking answers until none is left both counts the rest and empties the queue.
        while (PlatTestAnswerTake(&a))
            left++;
        EXPECT_EQ(c.answersLeft, left);
    }
}

TEST_F(PlatTest, MessageBoxWithOwnerAndNullTexts)
{
    HWND owner = NewTopWindow();
    EXPECT_EQ(IDOK, PlatMessageBox(owner, nullptr, nullptr, MB_OK));
    // Null caption and text become empty fields; the tabs stay, so the line keeps its four fields.
    EXPECT_EQ("\tok\t\tOK", PlatTestLogLines().at(0));
}

TEST_F(PlatTest, LogEscapesNewlinesAndAppendsToTheLogFile)
{
    char path[] = "/tmp/plattestlogXXXXXX";
    // mkstemp creates the file under a unique name. The descriptor is closed at once, because
    // logging goes by the path in the environment variable.
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    setenv("LYMTESTLOG", path, 1);
    PlatTestLog("X5", "box", "one\ntwo");
    PlatTestLog(nullptr, "short", nullptr);
    unsetenv("LYMTESTLOG");
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    // A newline inside a text is written as a backslash and an n, so each entry stays on one line
    // of the file. Null fields become empty.
    EXPECT_EQ("X5\tbox\tone\\ntwo\n\tshort\t\n", ss.str());
    EXPECT_EQ((std::vector<std::string>{"X5\tbox\tone\\ntwo", "\tshort\t"}), PlatTestLogLines());
    remove(path);
}

TEST_F(PlatTest, AnswerListFromTheEnvironment)
{
    setenv("LYMTESTANSWERS", "YES, no ,,/tmp/a file.txt,CANCEL", 1);
    PlatTestInitFromEnv();
    unsetenv("LYMTESTANSWERS");
    std::vector<std::string> got;
    std::string a;
    while (PlatTestAnswerTake(&a))
        got.push_back(a);
    // Blanks around an answer are trimmed and the empty entry is dropped, while blanks inside a
    // file name and the letter case are kept.
    EXPECT_EQ((std::vector<std::string>{"YES", "no", "/tmp/a file.txt", "CANCEL"}), got);
    EXPECT_FALSE(PlatTestAnswersPending());
}

namespace {

enum class Press { Esc, Enter, No };

struct PersonCase {
    uint32_t flags;
    Press press;
    int expected;
};

// Esc gives Cancel where there is such a button and OK where that is the only one. Enter takes the
// default button, here the second: Cancel in one box and No in the other.
const PersonCase kPersonCases[] = {
    {MB_YESNOCANCEL | MB_ICONQUESTION, Press::Esc, IDCANCEL},
    {MB_OKCANCEL, Press::Esc, IDCANCEL},
    {MB_OK, Press::Esc, IDOK},
    {MB_YESNO, Press::No, IDNO},
    {MB_OKCANCEL | MB_DEFBUTTON2, Press::Enter, IDCANCEL},
    {MB_YESNOCANCEL | MB_DEFBUTTON2, Press::Enter, IDNO},
};

// Filled while the box is open and compared after it has closed, as the box can no longer be asked
// then.
QString seenTitle, seenText;

// Answers the box as a person would once it is on screen.
void AnswerWhenShown(Press press, int triesLeft)
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box) {
        // The box may not be up yet, so the check repeats every 10 ms; 200 tries give it about two
        // seconds.
        if (triesLeft > 0)
            QTimer::singleShot(10, [=] { AnswerWhenShown(press, triesLeft - 1); });
        return;
    }
    seenTitle = box->windowTitle();
    seenText = box->text();
    if (press == Press::No) {
        box->button(QMessageBox::No)->click();
        return;
    }
    QKeyEvent key(QEvent::KeyPress, press == Press::Esc ? Qt::Key_Escape : Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &key);
}

} // namespace

TEST_F(PlatTest, PersonAnswersARealMessageBox)
{
    // Copied into a string before the variable is removed, since the pointer from getenv need not
    // stay valid after that.
    std::string qpa = getenv("QT_QPA_PLATFORM") ? getenv("QT_QPA_PLATFORM") : "";
    unsetenv("QT_QPA_PLATFORM");
    PlatSetUnattended(false);
    ASSERT_FALSE(PlatIsUnattended());
    HWND owner = NewTopWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    for (const PersonCase &c : kPersonCases) {
        SCOPED_TRACE(c.flags);
        // Scheduled before the call below because that call blocks; the timer fires inside the
        // box's own event loop.
        QTimer::singleShot(0, [&] { AnswerWhenShown(c.press, 200); });
        EXPECT_EQ(c.expected, PlatMessageBox(owner, "Text \x80", "Cap", c.flags));
        EXPECT_EQ(QString("Cap"), seenTitle);
        // The byte x'80' is the euro sign in Windows-1252, so it must reach the box as that
        // character, E2 82 AC in UTF-8.
        EXPECT_EQ(QString::fromUtf8("Text \xE2\x82\xAC"), seenText);
    }
    EXPECT_TRUE(PlatTestLogLines().empty()); // a person's answers are not logged
    // Later tests in the same process rely on unattended mode, so it is switched back on.
    PlatSetUnattended(true);
    setenv("QT_QPA_PLATFORM", qpa.c_str(), 1);
}
