// Parsing dialog definitions: the language, its checks and messages, and the cache.
#include <string>
#include <vector>
#include "VeTest.h"
#include "core/Mem.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/DlgDef.h"

namespace {

// Turns an object type into its name by position, so the array must keep the order of the type
// numbers, from 0 for NONE to 9 for STATIC. A number outside that range gives "?" and so shows up
// as a mismatch in the comparison instead of reading past the array.
const char *TypeName(int32_t t)
{
    static const char *names[] = {"NONE", "BUTTON", "CHECKBOX", "COMBO", "INPUT_NUMBER",
                                  "INPUT", "LIST", "OUTPUT", "SEPARATOR", "STATIC"};
    return t >= 0 && t <= 9 ? names[t] : "?";
}

// "TYPE row,col,width,depth [var=..] [text=..] [label=..]" per object, "|" between.
std::string Describe(const DlgDef *def)
{
    // Objects appear in list order, so a static made from a LABEL stands before the object it
    // belongs to. A variable slot is a character array and counts as unset when its first
    // character is zero, while text and label are pointers and are null when unset.
    std::string out;
    for (const DlgObj *o = ListFirstAs<DlgObj>(&def->objects); o; o = ListNextAs(o)) {
        if (!out.empty())
            out += "|";
        out += std::string(TypeName(o->type)) + " " + std::to_string(o->row) + "," + std::to_string(o->col) + "," +
               std::to_string(o->width) + "," + std::to_string(o->depth);
        if (o->var[DLGVAR_VAR][0])
            out += std::string(" var=") + o->var[DLGVAR_VAR];
        if (o->text)
            out += std::string(" text=") + o->text;
        if (o->label)
            out += std::string(" label=") + o->label;
    }
    return out;
}

// Runs definition texts through the parser without any file. Parse remembers its result in def and
// TearDown frees it, so a test that parses once has nothing to clean up.
class DlgDefTest : public VeTest {
protected:
    std::vector<std::string> Ids() const
    {
        std::vector<std::string> ids;
        for (const ShownMsg &m : Messages())
            ids.push_back(m.id);
        return ids;
    }
    // Overwrites def without freeing what it held. A test that parses more than once must free
    // each definition itself and reset def, as DefinitionTextsGiveObjectsOrMessages does, or
    // expect null every time. The name stands in front of variable references: &F in PATHS becomes
    // PATHS.F.
    DlgDef *Parse(const std::string &text, const char *name = "PATHS")
    {
        def = DlgDefParseText(sess, name, text);
        return def;
    }
    void TearDown() override
    {
        // Freed before the base class tears down, because DlgFree needs the session. After a
        // failed parse def is null and there is nothing to free.
        if (def)
            DlgFree(sess, def);
        VeTest::TearDown();
    }
    DlgDef *def = nullptr;
};

// Must stay above PARSE_CASES: both are built at program start in the order they are defined, and
// the table joins this string into its texts.
const std::string HDR = "dialog { TITLE = 'T' }\n";
// A complete INPUT object with the given extra properties.
std::string Input(const std::string &extra)
{
    // The extra properties come last, so they can also replace one of the values given here, since
    // a later value wins. Without extras the object is described as "INPUT 1,1,5,1 var=PATHS.F".
    return "obj { TYPE=INPUT ROW=1 COL=1 WIDTH=5 VAR=&F " + extra + " }\n";
}

// Empty objects means that the parse must give no definition. Messages do not always mean failure:
// a diagnostic name that is too long gives DLG270, and the object is still made.
struct ParseCase {
    const char *what;
    std::string text;
    std::string objects;          // expected Describe() on success
    std::vector<std::string> ids; // messages shown, in order
};

// Widths come from the text: "Hi" gives 2, a check box adds 3, so "Abcd" gives 7. The label
// "Name:" at column 2 is 5 wide and moves its input to 2 + 5 + 1 = 8. A list depth of 1 or 5000
// becomes 8, while 2 stays. A bad property value ends the parse with its own message, but the
// checks on a finished object can report several things at once. Both references that are too long
// come to 64 characters: "PATHS." plus 58, and Z plus 63.
const std::vector<ParseCase> PARSE_CASES = {
    {"paths dialog", "dialog { TITLE = 'Paths' }\nobj { TYPE=INPUT ROW=1 COL=10 WIDTH=40 VAR=&Dialogs }\n",
     "INPUT 1,10,40,1 var=PATHS.Dialogs", {}},
    {"keywords and properties share lines", "dialog{TITLE=T}obj{TYPE=STATIC ROW=2 COL=3 TEXT=Hi}obj{TYPE=BUTTON ROW=3 COL=1 TEXT=OK}",
     "STATIC 2,3,2,1 text=Hi|BUTTON 3,1,2,1 text=OK", {}},
    {"braces before any token, comments", "{{ DIALOG // the header\n{ TITLE=T }\n// nothing\nOBJ {{ TYPE=STATIC ROW=1 COL=1 TEXT=x // c\n }",
     "STATIC 1,1,1,1 text=x", {}},
    {"a comment inside a value is text", HDR + "obj { TYPE=STATIC ROW=1 COL=1 TEXT='a // b' }", "STATIC 1,1,6,1 text=a // b", {}},
    {"WIDTH=10} ends the object", HDR + "obj { TYPE=INPUT ROW=1 COL=1 VAR=&F WIDTH=10}", "INPUT 1,1,10,1 var=PATHS.F", {}},
    {"Z-variable reference", HDR + "obj { TYPE=INPUT ROW=1 COL=1 WIDTH=3 VAR=&zpath.dialogs }", "INPUT 1,1,3,1 var=zpath.dialogs", {}},
    {"later value wins", HDR + "obj { TYPE=STATIC ROW=1 COL=1 TEXT=a TEXT=bcd ROW=4 }", "STATIC 4,1,3,1 text=bcd", {}},
    {"CR LF line ends", "dialog { TITLE=T }\r\nobj { TYPE=STATIC ROW=1 COL=1 TEXT=ab }\r\n", "STATIC 1,1,2,1 text=ab", {}},
    {"check box width from text", HDR + "obj { TYPE=CHECKBOX ROW=1 COL=1 TEXT=Abcd VAR=&C }", "CHECKBOX 1,1,7,1 var=PATHS.C text=Abcd", {}},
    {"check box label is its text", HDR + "obj { TYPE=INPUT_BOOL ROW=1 COL=1 LABEL=Abc VAR=&C }", "CHECKBOX 1,1,6,1 var=PATHS.C text=Abc", {}},
    {"label becomes a static", HDR + "obj { TYPE=INPUT ROW=1 COL=2 WIDTH=10 LABEL=Name: VAR=&N }",
     "STATIC 1,2,5,1 text=Name:|INPUT 1,8,10,1 var=PATHS.N label=Name:", {}},
    {"label with COL reference", HDR + "obj { TYPE=INPUT ROW=1 COL=&C WIDTH=10 LABEL=Name: VAR=&N }", "", {"DLG40"}},
    {"label with WIDTH reference", HDR + "obj { TYPE=INPUT ROW=1 COL=1 WIDTH=&W LABEL=Name: VAR=&N }", "", {"DLG45"}},
    {"list depth defaults", HDR + "obj { TYPE=LIST ROW=1 COL=1 WIDTH=9 VAR=&L }\nobj { TYPE=LIST ROW=1 COL=1 WIDTH=9 DEPTH=1 VAR=&L }\nobj { TYPE=LIST ROW=1 COL=1 WIDTH=9 DEPTH=2 VAR=&L }",
     "LIST 1,1,9,8 var=PATHS.L|LIST 1,1,9,8 var=PATHS.L|LIST 1,1,9,2 var=PATHS.L", {}},
    {"combo depth default", HDR + "obj { TYPE=INPUT_CHOICE ROW=1 COL=1 WIDTH=9 CHOICES=a,b VAR=&L }", "COMBO 1,1,9,8 var=PATHS.L", {}},
    {"separator defaults", HDR + "obj { TYPE=SEPARATOR ROW=2 }", "SEPARATOR 2,1,1,1", {}},
    {"reference counts as 1", HDR + "obj { TYPE=LIST ROW=&R COL=&C WIDTH=&W DEPTH=&D VAR=&L }", "LIST 1,1,1,8 var=PATHS.L", {}},
    {"MULTICOL other value means no", HDR + "obj { TYPE=LIST ROW=1 COL=1 WIDTH=9 MULTICOL=maybe VAR=&L }", "LIST 1,1,9,8 var=PATHS.L", {}},
    {"RANGE=0 is no range", HDR + "obj { TYPE=INPUT_NUMBER ROW=1 COL=1 WIDTH=3 RANGE=0 VAR=&N }", "INPUT_NUMBER 1,1,3,1 var=PATHS.N", {}},
    {"long diagnostic name goes on", HDR + Input("NAME=abcdefghijabcdefghijabcdefghijXY"), "INPUT 1,1,5,1 var=PATHS.F", {"DLG270"}},

    {"OBJECT keyword", HDR + "OBJECT { TYPE=STATIC }", "", {"DLG360"}},
    {"mixed-case Dialog", "Dialog { TITLE=T }", "", {"DLG285"}},
    {"tab before keyword", "\tdialog { TITLE=T }", "", {"DLG285"}},
    {"not obj between objects", HDR + "thing { }", "", {"DLG280"}},
    {"doubled quote", HDR + "obj { TYPE=STATIC ROW=1 COL=1 TEXT = 'It''s' }", "", {"DLG360"}},
    {"unknown header property", "dialog { CAPTION=x }", "", {"DLG360"}},
    {"no equal sign", HDR + "obj { TYPE STATIC", "", {"DLG355"}},
    {"no objects", HDR, "", {"DLG290"}},
    {"object never closed is dropped", HDR + "obj { TYPE=STATIC ROW=1 COL=1 TEXT=x", "", {"DLG290"}},
    {"no VAR and no TYPE", HDR + "obj { ROW=1 COL=1 WIDTH=4 }", "", {"DLG295", "DLG305"}},
    {"later objects not checked", HDR + "obj { TYPE=STATIC ROW=1 COL=1 TEXT=x VAR=&V }\nobj { TYPE=INPUT }", "", {"DLG300"}},
    {"zero col, row, width", HDR + "obj { TYPE=INPUT VAR=&V }", "", {"DLG310", "DLG315", "DLG320"}},
    {"negative col, row, width", HDR + "obj { TYPE=INPUT ROW=-1 COL=-2 WIDTH=-3 VAR=&V }", "",
     {"DLG310", "DLG315", "DLG320"}},
    {"col, row, width off the grid", HDR + "obj { TYPE=INPUT ROW=1001 COL=2147483647 WIDTH=99999999999 VAR=&V }", "",
     {"DLG310", "DLG315", "DLG320"}},
    {"labelled object at the last column", HDR + "obj { TYPE=INPUT ROW=1 COL=2147483647 WIDTH=2 LABEL=Name VAR=&V }",
     "", {"DLG310"}},
    {"depth off the grid is the default", HDR + "obj { TYPE=BUTTON ROW=1 COL=1 WIDTH=4 TEXT=OK DEPTH=-7 }",
     "BUTTON 1,1,4,1 text=OK", {}},
    {"list depth off the grid is the list default", HDR + "obj { TYPE=LIST ROW=1 COL=1 WIDTH=9 DEPTH=5000 VAR=&L }",
     "LIST 1,1,9,8 var=PATHS.L", {}},
    {"static without text", HDR + "obj { TYPE=STATIC ROW=1 COL=1 }", "", {"DLG320", "DLG330"}},
    {"button without text", HDR + "obj { TYPE=BUTTON ROW=1 COL=1 WIDTH=4 }", "", {"DLG335"}},
    {"SORT off a list", HDR + Input("SORT=YES"), "", {"DLG340"}},
    {"COLOR off a static", HDR + Input("COLOR=1,2"), "", {"DLG345"}},

    {"TYPE bad", HDR + "obj { TYPE=EDIT }", "", {"DLG50"}},
    {"VAR not a reference", HDR + "obj { TYPE=INPUT VAR=F }", "", {"DLG55"}},
    {"VAR empty", HDR + "obj { TYPE=INPUT VAR= }", "", {"DLG60"}},
    {"POPUP empty", HDR + "obj { TYPE=LIST POPUP='' }", "", {"DLG65"}},
    {"POPUP off a list", HDR + "obj { TYPE=INPUT POPUP=a }", "", {"DLG70"}},
    {"CHOICES empty", HDR + "obj { TYPE=COMBO CHOICES= }", "", {"DLG75"}},
    {"CHOICES off a combo", HDR + "obj { TYPE=LIST CHOICES=a }", "", {"DLG80"}},
    {"RANGE max missing", HDR + "obj { TYPE=INPUT_NUMBER RANGE=5 }", "", {"DLG85"}},
    {"RANGE negative", HDR + "obj { TYPE=INPUT_NUMBER RANGE=-1,5 }", "", {"DLG90"}},
    {"RANGE empty", HDR + "obj { TYPE=INPUT_NUMBER RANGE= }", "", {"DLG95"}},
    {"RANGE off a number", HDR + "obj { TYPE=INPUT RANGE=1,2 }", "", {"DLG100"}},
    {"REQUIRED bad", HDR + "obj { TYPE=INPUT REQUIRED=Y }", "", {"DLG105"}},
    {"ROW empty", HDR + "obj { ROW= }", "", {"DLG110"}},
    {"COL empty", HDR + "obj { COL='' }", "", {"DLG115"}},
    {"COLOR foreground", HDR + "obj { TYPE=STATIC COLOR=16,1 }", "", {"DLG120"}},
    {"COLOR background", HDR + "obj { TYPE=STATIC COLOR=1,-1 }", "", {"DLG125"}},
    {"COLOR equal", HDR + "obj { TYPE=STATIC COLOR=0 }", "", {"DLG130"}},
    {"COLOR all three", HDR + "obj { TYPE=STATIC COLOR=16,16 }", "", {"DLG120", "DLG125", "DLG130"}},
    {"COLOR empty", HDR + "obj { TYPE=STATIC COLOR= }", "", {"DLG135"}},
    {"DEPTH empty", HDR + "obj { TYPE=LIST DEPTH= }", "", {"DLG140"}},
    {"DEPTH off a list", HDR + "obj { TYPE=INPUT DEPTH=2 }", "", {"DLG145"}},
    {"WIDTH empty", HDR + "obj { TYPE=INPUT WIDTH= }", "", {"DLG150"}},
    {"WIDTH on a check box", HDR + "obj { TYPE=CHECKBOX WIDTH=3 }", "", {"DLG155"}},
    {"TEXT empty", HDR + "obj { TYPE=STATIC TEXT=\"\" }", "", {"DLG160"}},
    {"PASSWORD bad", HDR + "obj { PASSWORD=1 }", "", {"DLG165"}},
    {"VSCROLL bad", HDR + "obj { VSCROLL= }", "", {"DLG170"}},
    {"HSCROLL bad", HDR + "obj { HSCROLL=on }", "", {"DLG175"}},
    {"UPCASE bad", HDR + "obj { UPCASE=true }", "", {"DLG180"}},
    {"LABEL empty", HDR + "obj { TYPE=INPUT LABEL= }", "", {"DLG185"}},
    {"LABEL reference empty", HDR + "obj { TYPE=INPUT LABEL=&Nothing }", "", {"DLG185"}},
    {"LABEL on a list", HDR + "obj { TYPE=LIST LABEL=x }", "", {"DLG190"}},
    {"LOWCASE bad", HDR + "obj { LOWCASE=x }", "", {"DLG195"}},
    {"MULTICOL off a list", HDR + "obj { TYPE=COMBO MULTICOL=YES }", "", {"DLG200"}},
    {"MULTISELECT bad", HDR + "obj { TYPE=LIST MULTISELECT=maybe }", "", {"DLG205"}},
    {"MULTISELECT off a list", HDR + "obj { TYPE=INPUT MULTISELECT=YES }", "", {"DLG210"}},
    {"COMMIT bad", HDR + "obj { TYPE=LIST COMMIT=2 }", "", {"DLG215"}},
    {"COMMIT off", HDR + "obj { TYPE=INPUT COMMIT=YES }", "", {"DLG220"}},
    {"SORT bad", HDR + "obj { TYPE=LIST SORT=up }", "", {"DLG225"}},
    {"DEFAULT bad", HDR + "obj { TYPE=BUTTON DEFAULT=1 }", "", {"DLG230"}},
    {"DEFAULT off a button", HDR + "obj { TYPE=INPUT DEFAULT=YES }", "", {"DLG235"}},
    {"CANCEL bad", HDR + "obj { TYPE=BUTTON CANCEL=x }", "", {"DLG240"}},
    {"CANCEL off a button", HDR + "obj { CANCEL=YES }", "", {"DLG245"}},
    {"FOCUS bad", HDR + "obj { TYPE=INPUT FOCUS=x }", "", {"DLG250"}},
    {"FOCUS on a static", HDR + "obj { TYPE=STATIC FOCUS=YES }", "", {"DLG255"}},
    {"MODIFIABLE bad", HDR + "obj { TYPE=COMBO MODIFIABLE=x }", "", {"DLG260"}},
    {"MODIFIABLE off a combo", HDR + "obj { TYPE=LIST MODIFIABLE=YES }", "", {"DLG265"}},
    {"NAME empty", HDR + "obj { NAME= }", "", {"DLG275"}},
    {"reference too long", HDR + "obj { TYPE=INPUT VAR=&" + std::string(58, 'v') + " }", "", {"DLG365"}},
    {"Z reference of 64", HDR + "obj { TYPE=INPUT VAR=&Z" + std::string(63, 'v') + " }", "", {"DLG365"}},
};

// The texts of the parser's messages; %s and %d stand for any text.
struct MsgFormat {
    const char *id, *format;
};
// Each message the parser shows in DefinitionTextsGiveObjectsOrMessages must have its id here, or
// that test fails. A new message therefore needs a row of its own.
const MsgFormat MSG_FORMATS[] = {
    {"DLG40", "Dialog %s: Label '%s', label not allowed when COL value is a runtime var."},
    {"DLG45", "Dialog %s: Label '%s', label not allowed when WIDTH value is a runtime var."},
    {"DLG50", "Dialog %s: invalid value, TYPE=%s"},
    {"DLG55", "Dialog %s: VAR keyword value must be in form '&varname'"},
    {"DLG60", "Dialog %s: VAR keyword specified with no value"},
    {"DLG65", "Dialog %s: POPUP keyword specified with no value"},
    {"DLG70", "Dialog %s: POPUP only allowed on object type LIST"},
    {"DLG75", "Dialog %s: CHOICES keyword specified with no value"},
    {"DLG80", "Dialog %s: CHOICES only allowed on object type INPUT_CHOICE"},
    {"DLG85", "Dialog %s: RANGE, MIN value must be less or equal to MAX value"},
    {"DLG90", "Dialog %s: RANGE, MIN value must be equal or greater than 0 (no negative numbers)"},
    {"DLG95", "Dialog %s: RANGE keyword specified with no value"},
    {"DLG100", "Dialog %s: RANGE only allowed on object type INPUT_NUMBER"},
    {"DLG105", "Dialog %s: invalid value, REQUIRED=%s"},
    {"DLG110", "Dialog %s: ROW keyword specified with no value"},
    {"DLG115", "Dialog %s: COL keyword specified with no value"},
    {"DLG120", "Dialog %s: COLOR, foreground must be in range 0..15"},
    {"DLG125", "Dialog %s: COLOR, background must be in range 0..15"},
    {"DLG130", "Dialog %s: COLOR, FG must be different than BG"},
    {"DLG135", "Dialog %s: COLOR keyword specified with no value"},
    {"DLG140", "Dialog %s: DEPTH keyword specified with no value"},
    {"DLG145", "Dialog %s: DEPTH only valid for BUTTON, COMBO, or LIST"},
    {"DLG150", "Dialog %s: WIDTH keyword specified with no value"},
    {"DLG155", "Dialog %s: WIDTH not allowed on object type STATIC, CHECKBOX, or SEPARATOR"},
    {"DLG160", "Dialog %s: TEXT keyword specified with no value"},
    {"DLG165", "Dialog %s: invalid value, PASSWORD=%s"},
    {"DLG170", "Dialog %s: invalid value, VSCROLL=%s"},
    {"DLG175", "Dialog %s: invalid value, HSCROLL=%s"},
    {"DLG180", "Dialog %s: invalid value, UPCASE=%s"},
    {"DLG185", "Dialog %s: LABEL keyword specified with no value"},
    {"DLG190", "Dialog %s: LABEL only allowed on object types\n    OUTPUT\n    INPUT_BOOL\n    INPUT_CHOICE\n    INPUT_NUMBER\n    INPUT_TEXT"},
    {"DLG195", "Dialog %s: invalid value, LOWCASE=%s"},
    {"DLG200", "Dialog %s: MULTICOL only allowed on object type LIST"},
    {"DLG205", "Dialog %s: MULTISELECT must be YES or NO"},
    {"DLG210", "Dialog %s: MULTISELECT only allowed on object type LIST"},
    {"DLG215", "Dialog %s: invalid value, COMMIT=%s"},
    {"DLG220", "Dialog %s: only valid for LIST, COMBO, BUTTON, or CHECKBOX"},
    {"DLG225", "Dialog %s: invalid value, SORT=%s"},
    {"DLG230", "Dialog %s: invalid value, DEFAULT=%s"},
    {"DLG235", "Dialog %s: only valid for BUTTON"},
    {"DLG240", "Dialog %s: invalid value, CANCEL=%s"},
    {"DLG245", "Dialog %s: only valid for BUTTON"},
    {"DLG250", "Dialog %s: invalid value, FOCUS=%s"},
    {"DLG255", "Dialog %s: only valid for INPUT_*, LIST, or BUTTON"},
    {"DLG260", "Dialog %s: invalid value, MODIFIABLE=%s"},
    {"DLG265", "Dialog %s: MODIFIABLE only valid for COMBO"},
    {"DLG270", "Dialog %s: diagnostic name '%s' too long"},
    {"DLG275", "Dialog %s: NAME keyword specified with no value"},
    {"DLG280", "Dialog %s: expected OBJECT, got %s"},
    {"DLG285", "Dialog %s: expected DIALOG, got %s"},
    {"DLG290", "Dialog %s: has no OBJECTS"},
    {"DLG350", "Dialog definition '%s' not found."},
    {"DLG355", "Dialog %s: expected equal sign after %s, got %s"},
    {"DLG360", "Dialog %s: unknown property %s"},
    {"DLG365", "Dialog %s: varname '%s' too long"},
    {"DLG295", "Dialog %s: OBJECT %d has no TYPE"},
    {"DLG300", "Dialog %s: OBJECT %d must not have VAR"},
    {"DLG305", "Dialog %s: OBJECT %d must have VAR"},
    {"DLG310", "Dialog %s: OBJECT %d column invalid, %d"},
    {"DLG315", "Dialog %s: OBJECT %d row invalid, %d"},
    {"DLG320", "Dialog %s: OBJECT %d width invalid, %d"},
    {"DLG330", "Dialog %s: OBJECT %d must have TEXT"},
    {"DLG335", "Dialog %s: OBJECT %d must have TEXT or ZVAR"},
    {"DLG340", "Dialog %s: OBJECT %d can not have SORT"},
    {"DLG345", "Dialog %s: OBJECT %d can not have COLOR"},
};

// True when text is format with its %s and %d filled in (the dialog name PATHS
// for a leading "Dialog %s").
bool FitsFormat(const std::string &text, std::string format)
{
    // Position 7 is just after "Dialog " and 2 is the length of "%s". Filling the name in makes it
    // part of the fixed text, so a message with a wrong dialog name does not fit. The format of
    // DLG350 starts differently and keeps its placeholder.
    if (format.rfind("Dialog %s", 0) == 0)
        format.replace(7, 2, "PATHS");
    // The fixed text between the placeholders. There is always one piece more than there are
    // placeholders, and a piece may be empty: "Dialog PATHS: OBJECT %d row invalid, %d" gives
    // "Dialog PATHS: OBJECT ", " row invalid, " and "".
    std::vector<std::string> pieces{""};
    for (size_t i = 0; i < format.size(); i++) {
        // The length is tested before the next character is read, so a percent sign at the very
        // end counts as plain text.
        if (format[i] == '%' && i + 1 < format.size() && (format[i + 1] == 's' || format[i + 1] == 'd')) {
            pieces.push_back("");
            // Steps over the letter after the percent sign, which would otherwise start the next
            // piece.
            i++;
        } else {
            pieces.back() += format[i];
        }
    }
    // Without placeholders the whole text must be equal. Going on would let the first and last
    // piece be the same one, and the length test below would ask for it twice.
    if (pieces.size() == 1)
        return text == format;
    // The first piece must begin the text and the last must end it. The length test comes before
    // the comparison at the end, so that the unsigned subtraction cannot wrap and the two pieces
    // cannot overlap.
    if (text.rfind(pieces.front(), 0) != 0 || text.size() < pieces.front().size() + pieces.back().size() ||
        text.compare(text.size() - pieces.back().size(), std::string::npos, pieces.back()) != 0)
        return false;
    // The middle pieces are looked for from left to right, each after the one before. Taking the
    // earliest match leaves the most room for the rest, so there is no need to go back and try a
    // later one.
    size_t at = pieces.front().size();
    for (size_t i = 1; i + 1 < pieces.size(); i++) {
        at = text.find(pieces[i], at);
        if (at == std::string::npos)
            return false;
        at += pieces[i].size();
    }
    // The middle pieces must end before the last one starts. For "Dialog PATHS: OBJECT 1 row
    // invalid, 0" the search starts at 21, finds " row invalid, " at 22 and ends at 36. The last
    // piece is empty and the text has 37 characters, so it fits.
    return at <= text.size() - pieces.back().size();
}

// Gives null for an id that is not in the table, which the caller turns into a failure of its own.
const char *FormatOf(const std::string &id)
{
    for (const MsgFormat &f : MSG_FORMATS)
        if (id == f.id)
            return f.format;
    return nullptr;
}

TEST_F(DlgDefTest, DefinitionTextsGiveObjectsOrMessages)
{
    for (const ParseCase &c : PARSE_CASES) {
        SCOPED_TRACE(c.what);
        ClearMessages();
        DlgDef *d = Parse(c.text);
        // Compares the whole list, so a missing message, an extra one or a changed order fails the
        // case.
        EXPECT_EQ(Ids(), c.ids);
        for (const ShownMsg &m : Messages()) {
            const char *format = FormatOf(m.id);
            if (format)
                EXPECT_TRUE(FitsFormat(m.text, format)) << m.id << ": " << m.text;
            else
                ADD_FAILURE() << "no text known for " << m.id;
        }
        // Both ways of going wrong are covered: a definition where none is expected, and none
        // where objects are. The second is recorded as a failure instead of passing null to
        // Describe.
        if (c.objects.empty()) {
            EXPECT_EQ(d, nullptr);
        } else if (d) {
            EXPECT_EQ(Describe(d), c.objects);
        } else {
            ADD_FAILURE() << "no definition";
        }
        // Each round frees its own definition. Clearing def afterwards keeps TearDown from freeing
        // the last one a second time.
        if (d)
            DlgFree(sess, d);
        def = nullptr;
    }
}

TEST_F(DlgDefTest, HeaderGivesNameAndTitle)
{
    // The title is in double quotes here, where HDR uses single ones. Both kinds are removed, and
    // the blank inside is kept.
    ASSERT_NE(Parse("dialog { TITLE = \"My title\" }\n" + Input("")), nullptr);
    EXPECT_STREQ(def->name, "PATHS");
    EXPECT_STREQ(def->title, "My title");
}

TEST_F(DlgDefTest, LongTitleIsCutToTheRecord)
{
    // A title of 120 characters is cut to 95 and the parse still succeeds, so a long title is no
    // error.
    ASSERT_NE(Parse("dialog { TITLE = '" + std::string(120, 't') + "' }\n" + Input("")), nullptr);
    EXPECT_EQ(std::string(def->title), std::string(95, 't'));
}

TEST_F(DlgDefTest, FlagsAndTextsOfAnObject)
{
    // The switches are written as on, yes, Yes and YES to show that case does not matter and that
    // MULTICOL also takes "on". The list definition runs over several lines, so a line end does
    // not end an object.
    ASSERT_NE(Parse(HDR + "obj { TYPE=LIST ROW=1 COL=1 WIDTH=9 VAR=&L MULTICOL=on MULTISELECT=yes SORT=Yes\n"
                          "  COMMIT=YES FOCUS=YES VSCROLL=YES HSCROLL=NO REQUIRED=YES UPCASE=YES LOWCASE=no\n"
                          "  PASSWORD=YES NAME=Files POPUP='Edit,--------,Browse' }\n"
                          "obj { TYPE=INPUT_NUMBER ROW=2 COL=1 WIDTH=3 RANGE=1,10 VAR=&N }\n"
                          "obj { TYPE=BUTTON ROW=3 COL=1 TEXT=OK DEFAULT=YES CANCEL=NO }\n"
                          "obj { TYPE=OUTPUT ROW=4 COL=1 WIDTH=2 COLOR=4,15 VAR=&O }\n"
                          "obj { TYPE=COMBO ROW=5 COL=1 WIDTH=2 MODIFIABLE=YES CHOICES=\"a,b\" VAR=&O }\n"),
              nullptr);
    // The objects are reached in the order of the text. None of them has a LABEL, so no static is
    // put in between and each step leads to the next object written above.
    const DlgObj *list = ListFirstAs<DlgObj>(&def->objects);
    EXPECT_EQ(list->multicol, 1);
    EXPECT_EQ(list->multiselect, 1);
    EXPECT_EQ(list->sort, 1);
    EXPECT_EQ(list->commit, 1);
    EXPECT_EQ(list->focus, 1);
    EXPECT_EQ(list->vscroll, 1);
    EXPECT_EQ(list->hscroll, 0);
    EXPECT_EQ(list->required, 1);
    EXPECT_EQ(list->upcase, 1);
    EXPECT_EQ(list->lowcase, 0);
    EXPECT_EQ(list->password, 1);
    EXPECT_STREQ(list->name, "Files");
    // POPUP and CHOICES are kept as one string, with the commas and the dashed entry left as they
    // are; only the quotes are gone.
    EXPECT_STREQ(list->popup, "Edit,--------,Browse");
    const DlgObj *num = ListNextAs(list);
    EXPECT_EQ(num->rangeMin, 1);
    EXPECT_EQ(num->rangeMax, 10);
    const DlgObj *btn = ListNextAs(num);
    EXPECT_EQ(btn->isDefault, 1);
    EXPECT_EQ(btn->cancel, 0);
    const DlgObj *out = ListNextAs(btn);
    // The color comes as foreground, then background. hasColor is what tells a given color from
    // none.
    EXPECT_EQ(out->hasColor, 1);
    EXPECT_EQ(out->fg, 4);
    EXPECT_EQ(out->bg, 15);
    const DlgObj *combo = ListNextAs(out);
    EXPECT_EQ(combo->modifiable, 1);
    EXPECT_STREQ(combo->choices, "a,b");
}

TEST_F(DlgDefTest, ReferencesGoToTheirSlotsAndLabelRangeAreReadAtOnce)
{
    // Both variables must be set before the parse, because LABEL and RANGE are looked up while the
    // text is read. The reference is written &Lbl and the variable PATHS.LBL, so the lookup does
    // not depend on case.
    VarStorePut(sess, "PATHS.LBL", "Folder:");
    VarStorePut(sess, "ZRANGE", "2,9");
    ASSERT_NE(Parse(HDR + "obj { TYPE=INPUT_NUMBER ROW=&R COL=3 WIDTH=4 LABEL=&Lbl RANGE=&ZRANGE NAME=&Nm VAR=&N }\n"
                          "obj { TYPE=LIST ROW=2 COL=1 WIDTH=&W DEPTH=&D POPUP=&Pop VAR=&L }\n"
                          "obj { TYPE=COMBO ROW=2 COL=1 WIDTH=2 CHOICES=&Ch VAR=&L }\n"
                          "obj { TYPE=STATIC ROW=3 COL=&C TEXT=&Zx COLOR=&Clr }\n"),
              nullptr);
    // The first object is the static made from the label, holding the value of the variable and
    // not its name. The number field comes second.
    const DlgObj *label = ListFirstAs<DlgObj>(&def->objects);
    EXPECT_STREQ(label->text, "Folder:");
    const DlgObj *num = ListNextAs(label);
    // Each property has a slot of its own for the name of its variable. The dialog's name is put
    // in front, except for names that begin with Z, so &R becomes PATHS.R and &ZRANGE stays
    // ZRANGE. The spelling of the reference is kept.
    EXPECT_STREQ(num->var[DLGVAR_ROW], "PATHS.R");
    EXPECT_STREQ(num->var[DLGVAR_LABEL], "PATHS.Lbl");
    EXPECT_STREQ(num->var[DLGVAR_RANGE], "ZRANGE");
    EXPECT_STREQ(num->var[DLGVAR_NAME], "PATHS.Nm");
    EXPECT_EQ(num->rangeMin, 2);
    EXPECT_EQ(num->rangeMax, 9);
    // The column written in the text is 3. The label "Folder:" takes 7 columns from there and one
    // blank follows, so the field itself starts at 11.
    EXPECT_EQ(num->col, 3 + 7 + 1);
    const DlgObj *list = ListNextAs(num);
    EXPECT_STREQ(list->var[DLGVAR_WIDTH], "PATHS.W");
    EXPECT_STREQ(list->var[DLGVAR_DEPTH], "PATHS.D");
    EXPECT_STREQ(list->var[DLGVAR_POPUP], "PATHS.Pop");
    // Unlike LABEL and RANGE, a POPUP reference is only noted: the slot holds the name and there
    // is no list of entries yet.
    EXPECT_EQ(list->popup, nullptr);
    const DlgObj *combo = ListNextAs(list);
    EXPECT_STREQ(combo->var[DLGVAR_CHOICES], "PATHS.Ch");
    const DlgObj *st = ListNextAs(combo);
    EXPECT_STREQ(st->text, "&Zx") << "TEXT is taken as written";
    EXPECT_STREQ(st->var[DLGVAR_COL], "PATHS.C");
    EXPECT_STREQ(st->var[DLGVAR_COLOR], "PATHS.Clr");
}

TEST_F(DlgDefTest, MessageTextsAreExact)
{
    struct TextCase {
        std::string text;
        std::string shown;
    };
    // Only the letters OBJ are taken as the keyword, so OBJECT leaves "ECT" behind, which is read
    // as a property. Property names are upper-cased, as 's' turning into 'S' shows, but a bad
    // value is shown as it was written. At the end of the text the "got" part is empty. Objects
    // are numbered from 1, and a COL that was never given is reported as 0.
    const TextCase cases[] = {
        {HDR + "OBJECT { }", "Dialog PATHS: unknown property ECT"},
        {HDR + "obj { text=a 's'", "Dialog PATHS: unknown property 'S'"},
        {HDR + "obj { TYPE", "Dialog PATHS: expected equal sign after TYPE, got "},
        {"Dialog {", "Dialog PATHS: expected DIALOG, got Dialog {"},
        {HDR + "x y", "Dialog PATHS: expected OBJECT, got x y"},
        {HDR + "obj { TYPE=LIST LABEL=x }",
         "Dialog PATHS: LABEL only allowed on object types\n    OUTPUT\n    INPUT_BOOL\n    INPUT_CHOICE\n"
         "    INPUT_NUMBER\n    INPUT_TEXT"},
        {HDR + "obj { TYPE=BUTTON DEFAULT=maybe }", "Dialog PATHS: invalid value, DEFAULT=maybe"},
        {HDR + "obj { TYPE=Edit }", "Dialog PATHS: invalid value, TYPE=Edit"},
        {HDR + "obj { TYPE=INPUT ROW=1 COL=2 LABEL=Ab WIDTH=&W VAR=&V }",
         "Dialog PATHS: Label 'Ab', label not allowed when WIDTH value is a runtime var."},
        {HDR + "obj { TYPE=INPUT ROW=1 WIDTH=1 VAR=&V }", "Dialog PATHS: OBJECT 1 column invalid, 0"},
        {HDR, "Dialog PATHS: has no OBJECTS"},
    };
    for (const TextCase &c : cases) {
        SCOPED_TRACE(c.text);
        ClearMessages();
        // No case gives a definition, so def stays null and there is nothing to free between
        // rounds.
        EXPECT_EQ(Parse(c.text), nullptr);
        // Stops the test when there is no message, since the next line reads the first one. Later
        // messages are not compared.
        ASSERT_FALSE(Messages().empty());
        EXPECT_EQ(Messages()[0].text, c.shown);
    }
}

TEST_F(DlgDefTest, TextWithoutDialogKeywordFailsSilently)
{
    // Comments and blank lines hold no token at all. That is a failure without a message, unlike a
    // wrong first word, which gives DLG285.
    EXPECT_EQ(Parse("// only a comment\n\n   \n"), nullptr);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(DlgDefTest, LongLinesAreReadWhole)
{
    std::string choices;
    // Builds 530 characters, 10 entries of 8 and 50 of 9 with their commas, all on one line of the
    // definition. The comparison covers the trailing comma too, so neither cutting nor trimming
    // goes unnoticed.
    for (int i = 0; i < 60; i++)
        choices += "choice" + std::to_string(i) + ",";
    ASSERT_NE(Parse(HDR + "obj { TYPE=COMBO ROW=1 COL=1 WIDTH=9 CHOICES='" + choices + "' VAR=&C }"), nullptr);
    EXPECT_EQ(std::string(ListFirstAs<DlgObj>(&def->objects)->choices), choices);
}

// Reading definition files along the folder list and keeping them in the cache.
class DlgDefFileTest : public DlgDefTest {
protected:
    // Puts the file into the Dialogs folder of the installation, where a definition is found when
    // no folder list is set.
    void WriteDialog(const std::string &fileName, const std::string &text)
    {
        WriteFile(instDir + "/Dialogs/" + fileName, text);
    }
    // The cached definitions are freed first, while the session still has its dialog record. The
    // pointer is cleared after the record is freed, so the base class does not meet a dangling
    // one. These tests leave def null, because the cache owns what DlgDefParse returns and freeing
    // it through def as well would free it twice.
    void TearDown() override
    {
        DlgCacheFreeAll(sess);
        MemFree(SessGetCurDialog(sess)); // the session would keep its cache for good
        SessSetCurDialog(sess, nullptr);
        DlgDefTest::TearDown();
    }
};

TEST_F(DlgDefFileTest, ParseFindsTheFileAndCachesTheDefinition)
{
    WriteDialog("PATHS.dlg", HDR + Input(""));
    // Asked for in lower case, the definition still gets its name in upper case. The cache must
    // hold the very object that was returned, not a copy, which is why the pointers are compared.
    DlgDef *d = DlgDefParse(sess, "paths");
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->name, "PATHS");
    DlgCache *cache = DlgCacheGet(sess, 0);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(ListFirstAs<DlgDef>(&cache->definitions), d);
    // Removal ignores case as well: "Paths" takes out the definition named PATHS. The pointer d is
    // not used after this.
    DlgCacheRemove(sess, "Paths");
    EXPECT_EQ(cache->definitions.count, 0);
}

TEST_F(DlgDefFileTest, FileNameMatchesWithoutRegardToCase)
{
    // The file is in lower case and the request in upper case, so on a file system that tells them
    // apart the name has to be matched against the folder's entries.
    WriteDialog("paths.dlg", HDR + Input(""));
    EXPECT_NE(DlgDefParse(sess, "PATHS"), nullptr);
}

TEST_F(DlgDefFileTest, MissingFileGivesDlg350)
{
    EXPECT_EQ(DlgDefParse(sess, "NOSUCH"), nullptr);
    // Stops here unless there is exactly one message, so that reading the first one below is
    // valid. The text names the file looked for, with .dlg added to the name as it was asked for.
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].id, "DLG350");
    EXPECT_EQ(Messages()[0].text, "Dialog definition 'NOSUCH.dlg' not found.");
}

TEST_F(DlgDefFileTest, FailedParseLeavesNothingInTheCache)
{
    // The first object is complete and the second fails at SORT, after some of its properties were
    // taken. This makes sure that a half-built definition does not stay in the cache. The bad
    // value is reported before it matters that SORT does not belong on an INPUT.
    WriteDialog("BAD.dlg", HDR + Input("") + "obj { TYPE=INPUT ROW=1 COL=1 WIDTH=2 VAR=&X FOCUS=no\nSORT=maybe }\n");
    EXPECT_EQ(DlgDefParse(sess, "BAD"), nullptr);
    EXPECT_TRUE(Shown("DLG225"));
    DlgCache *cache = DlgCacheGet(sess, 0);
    // Either there is no cache yet or it is empty; both mean that nothing was kept.
    EXPECT_TRUE(cache == nullptr || cache->definitions.count == 0);
}

TEST_F(DlgDefFileTest, FolderListComesBeforeTheInstallation)
{
    WriteDialog("PATHS.dlg", "dialog { TITLE=Installed }\n" + Input(""));
    std::string own = tmpDir + "/mydialogs";
    WriteFile(own + "/PATHS.dlg", "dialog { TITLE=Own }\n" + Input(""));
    // Both folders hold a PATHS.dlg and only the titles differ, so the title tells which file was
    // read. The folder named in ZPATH.DIALOGS wins over the installation.
    VarStorePut(sess, "ZPATH.DIALOGS", own.c_str());
    DlgDef *d = DlgDefParse(sess, "PATHS");
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->title, "Own");
}

} // namespace
