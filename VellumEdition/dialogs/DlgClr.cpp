// Colorization types in dialogs: the type list (clrtype), a new type
// (clrnew), the choice of what to edit (clrmode), the word colours (clrword)
// with the words of a word set (words, wordnew), and the column fields
// (clrfield). Every successful apply writes the type at once.
#include "dialogs/DlgClr.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/Mem.h"
#include "core/Options.h"
#include "core/PathList.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgApply.h"
#include "dialogs/DlgDef.h"
#include "dialogs/DlgFileProf.h"
#include "files/ClrSpec.h"
#include "platform/OS.h"

namespace {

const char kClrPath[] = "ZPATH.COLORIZATION";

std::string Num(int n) { return std::to_string(n); }
int NumberOf(SessionRec *sess, const std::string &var)
{
    // Text without leading digits, the empty string included, gives 0, and anything after the
    // digits is ignored. Callers rely on this when they test for less than 1 to catch a missing
    // number.
    return static_cast<int>(std::strtol(VarStoreGet(sess, var.c_str()), nullptr, 10));
}
std::string Indexed(const char *format, int n)
{
    // The format must hold exactly one %d. Indexed("ClrWord.FG%d", 3) gives "ClrWord.FG3".
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

// Equal colours stand for "no colour" throughout the type, so a cleared pair is stored as 0 and 0.
// ClrColorPairCheck refuses equal colours for a pair that the user did fill in.
bool NoColor(int fg, int bg) { return fg == bg; }

// The first character of the pop-up reply, else of the pushed button.
char Choice(SessionRec *sess, const char *dialog)
{
    // The reply wins over the button, so openers clear it before a run; an old reply would
    // otherwise decide the action. With neither set the result is '\0', which the switches send to
    // their default.
    std::string choice = DlgGet(sess, std::string(dialog) + ".Popup.Reply");
    if (choice.empty())
        choice = DlgGet(sess, std::string(dialog) + ".BtnPushed");
    return choice.empty() ? '\0' : choice[0];
}

std::string WithoutLeadingBlanks(const std::string &text)
{
    const size_t first = text.find_first_not_of(' ');
    // Text of blanks only becomes empty and so counts as not given. Trailing blanks are kept.
    return first == std::string::npos ? "" : text.substr(first);
}

// Longer text is cut to size - 1 characters and terminated. That is why lengths are measured on
// the buffer afterwards and not on the source text.
void CopyText(char *out, size_t size, const std::string &text) { std::snprintf(out, size, "%s", text.c_str()); }

// Presets one pair: its combined variable and, with a colour, FG and BG.
void PresetPair(SessionRec *sess, const std::string &combined, const std::string &fgVar, const std::string &bgVar,
                int fg, int bg, bool colored)
{
    // Colours 4 and 7 give "4,7", "4" and "7". Without a colour the combined variable gets "0,2"
    // while FG and BG stay empty, which CheckWordPair reads back as no colour.
    DlgPut(sess, combined, colored ? Num(fg) + "," + Num(bg) : "0,2");
    DlgPut(sess, fgVar, colored ? Num(fg) : "");
    DlgPut(sess, bgVar, colored ? Num(bg) : "");
}

// Checks one pair of the word dialog: empty FG or BG means no colour.
bool CheckWordPair(SessionRec *sess, const std::string &label, const char *fgVar, const char *bgVar, int32_t *fg,
                   int32_t *bg)
{
    const std::string fgText = DlgGet(sess, std::string("ClrWord.") + fgVar);
    const std::string bgText = DlgGet(sess, std::string("ClrWord.") + bgVar);
    // One empty field is enough to clear the pair, and this counts as success.
    if (fgText.empty() || bgText.empty()) {
        *fg = 0;
        *bg = 0;
        return true;
    }
    // The two fields are joined to the "fg,bg" form that the check parses. On failure the stored
    // pair keeps its former values.
    return ClrColorPairCheck(sess, label.c_str(), fg, bg, (fgText + "," + bgText).c_str()) == 0;
}

bool AnyPairColored(const ClrSpec *s)
{
    // Looks at the literal pair and the three comment pairs only; the word sets are left to the
    // caller.
    return !NoColor(s->litFg, s->litBg) || !NoColor(s->begEndFg, s->begEndBg) || !NoColor(s->toEndFg, s->toEndBg) ||
           !NoColor(s->colToEndFg, s->colToEndBg);
}

// The collected checks of the word dialog's OK; true without error.
bool TakeComments(SessionRec *sess, ClrSpec *s)
{
    // A failed check does not stop the others, so one OK reports all the comment errors together.
    // The colour pairs tested here are those already in the type, so DlgClrWordCheckColors has to
    // run first.
    bool ok = true;
    const std::string begin = WithoutLeadingBlanks(DlgGet(sess, "ClrWord.CommentBegin"));
    if (begin.empty()) {
        // Without begin characters the whole begin/end comment is cleared, its end characters and
        // colours too, whatever the user entered for them.
        s->beginStr[0] = s->endStr[0] = '\0';
        s->beginLen = s->endLen = 0;
        s->begEndFg = s->begEndBg = 0;
    } else {
        CopyText(s->beginStr, sizeof s->beginStr, begin);
        // Measured after the copy, so the length agrees with the text even when it was cut.
        s->beginLen = static_cast<int32_t>(std::strlen(s->beginStr));
        const std::string end = WithoutLeadingBlanks(DlgGet(sess, "ClrWord.CommentEnd"));
        if (end.empty()) {
            SessMsg(sess, "DLGCLRIZ04", "Comment 'to chars' missing.");
            ok = false;
        }
        CopyText(s->endStr, sizeof s->endStr, end);
        s->endLen = static_cast<int32_t>(std::strlen(s->endStr));
        if (NoColor(s->begEndFg, s->begEndBg)) {
            SessMsg(sess, "DLGCLRIZ03", "Comment 'begin/end' colors missing.");
            ok = false;
        }
    }
    CopyText(s->toEndStr, sizeof s->toEndStr, DlgGet(sess, "ClrWord.CommentToEnd"));
    s->toEndLen = static_cast<int32_t>(std::strlen(s->toEndStr));
    if (s->toEndStr[0] && NoColor(s->toEndFg, s->toEndBg)) {
        SessMsg(sess, "DLGCLRIZ5", "Comment 'to end' colors missing.");
        ok = false;
    }
    CopyText(s->colToEndStr, sizeof s->colToEndStr, DlgGet(sess, "ClrWord.CommentColToEnd"));
    s->colToEndLen = static_cast<int32_t>(std::strlen(s->colToEndStr));
    if (!s->colToEndStr[0]) {
        // The column has a meaning only together with its characters, so it goes back to 0 with
        // them.
        s->colToEndCol = 0;
    } else {
        if (NoColor(s->colToEndFg, s->colToEndBg)) {
            SessMsg(sess, "DLGCLRIZ06", "Comment col-to-end specified, but no colors specified.");
            ok = false;
        }
        // An empty column field reads as 0 and is refused by the same test as a negative one.
        const int col = NumberOf(sess, "ClrWord.CommentColToEndCol");
        if (col < 1) {
            SessMsg(sess, "DLGCLRIZ07", "Comment column must be greater than 0.");
            ok = false;
        } else {
            s->colToEndCol = col;
        }
    }
    const int intFg = NumberOf(sess, "ClrWord.ColorIntegersFG");
    const int intBg = NumberOf(sess, "ClrWord.ColorIntegersBG");
    // Two empty fields both read as 0, so they end as "no colour" like any other equal pair: 3 and
    // 3 are stored as 0 and 0.
    s->intFg = intFg == intBg ? 0 : intFg;
    s->intBg = intFg == intBg ? 0 : intBg;
    return ok;
}

} // namespace

// The type under edit lives in the session's cache: the type list loads it there, and the mode,
// word and field dialogs all change that same object until DlgClrEditEnd frees it. Callers borrow
// the pointer, must not free it, and get null when nothing is being edited.
ClrSpec *DlgClrEditSpec(SessionRec *sess)
{
    DlgCache *cache = DlgCacheGet(sess, 0);
    return cache ? cache->clrEditSpec : nullptr;
}

// Counts from 1, so users subtract 1 to index wordSets; 0 means that no word set has been chosen.
int DlgClrEditWordSet(SessionRec *sess)
{
    DlgCache *cache = DlgCacheGet(sess, 0);
    return cache ? cache->clrEditWordSet : 0;
}

// Frees the edited type and forgets it together with the word set number. Pointers obtained
// earlier from DlgClrEditSpec are invalid afterwards. Changes not yet written are lost.
void DlgClrEditEnd(SessionRec *sess)
{
    DlgCache *cache = DlgCacheGet(sess, 0);
    if (!cache)
        return;
    ClrSpecFree(cache->clrEditSpec);
    cache->clrEditSpec = nullptr;
    cache->clrEditWordSet = 0;
}

// Parses "fg,bg" with optional blanks before each number, as in "4, 7". Returns 0 after storing
// both colours; otherwise it shows one message, returns -1 and leaves fg and bg untouched.
int ClrColorPairCheck(SessionRec *sess, const char *label, int32_t *fg, int32_t *bg, const char *text)
{
    const char *p = text;
    while (*p == ' ')
        ++p;
    const long fgValue = std::strtol(p, nullptr, 10);
    const char *comma = std::strchr(p, ',');
    // Without a comma, p moves to the end of the text and the background reads as 0, so "5" is
    // taken as 5 and 0.
    p = comma ? comma + 1 : p + std::strlen(p);
    while (*p == ' ')
        ++p;
    const long bgValue = std::strtol(p, nullptr, 10);
    // Taken as unsigned, a negative number is as far out of range as a large one.
    const auto fgU = static_cast<unsigned long>(fgValue);
    const auto bgU = static_cast<unsigned long>(bgValue);
    if (fgU >= 16)
        SessMsgf(sess, "DLGCLRIZ14", "'%s' foreground color must be between 0 and 15.", label);
    else if (bgU >= 16)
        SessMsgf(sess, "DLGCLRIZ13", "'%s' background color must be between 0 and 15.", label);
    else if (fgU == bgU)
        SessMsgf(sess, "DLGCLRIZ12", "'%s' foreground color must be different than background color.", label);
    else {
        *fg = static_cast<int32_t>(fgU);
        *bg = static_cast<int32_t>(bgU);
        return 0;
    }
    return -1;
}

// ---- The type list ----

void DlgClrTypeOpen(SessionRec *sess)
{
    // Returning to the list ends the edit in progress, so the later dialogs find no type until one
    // is chosen with 'E'.
    DlgClrEditEnd(sess);
    ObjTypeList(sess, kClrPath, "*.clr", "ClrType.Type");
    DlgPut(sess, "ClrType.Type.Select", "1");
    DlgPut(sess, "ClrType.Type.Top", "0");
    // Reply.0 holds the number of selected rows. Resetting it keeps a selection from an earlier
    // run from being applied to this one.
    DlgPut(sess, "ClrType.Type.Reply.0", "0");
    DlgPut(sess, "ClrType.Popup.Reply", "");
    DlgFinishRun(sess, DlgRun(sess, "clrtype"), DlgClrTypeApply);
}

void DlgClrTypeApply(SessionRec *sess)
{
    // 'N' is handled before the selection is tested, because a new type needs no selected row.
    const char action = Choice(sess, "ClrType");
    if (action == 'N')
        return SessPostCmd(sess, "DIALOG CLRNEW");
    if (NumberOf(sess, "ClrType.Type.Reply.0") < 1)
        return DlgRefuse(sess, "CLRTYPE", "DLGCLRIZ02", "Must select color type before requesting operation.");
    const std::string row = DlgGet(sess, "ClrType.Type.Reply.1");
    // Rows that begin with '<' are path markers between the types and name no type themselves.
    if (!row.empty() && row[0] == '<')
        return DlgRefuse(sess, "CLRTYPE", "DLGCLRIZ01", "Not allowed to select PATH marker.");
    switch (action) {
    case 'C':
        DlgPut(sess, "ZCOPYOBJ.TITLE", "Copy Program Source Colorization");
        DlgPut(sess, "COPYOBJ.FROM", row);
        DlgPut(sess, "COPYOBJ.TO", "");
        SessPostCmd(sess, "DIALOG COPYOBJ");
        break;
    case 'R':
        DlgPut(sess, "ZRENAMEOBJ.TITLE", "Rename Program Source Colorization");
        DlgPut(sess, "RENAMEOBJ.FROM", row);
        DlgPut(sess, "RENAMEOBJ.TO", "");
        SessPostCmd(sess, "DIALOG RENAMEOBJ");
        break;
    case 'D': {
        char found[PATHLIST_OUT];
        // The rows carry no extension, so ".clr" is added for the search. An empty result means
        // that no file was found; then nothing is deleted and the list simply comes back.
        PathListFind(sess, kClrPath, (row + ".clr").c_str(), found);
        if (found[0])
            OS_file_delete(sess, found);
        DlgShowAgain(sess, "CLRTYPE");
        break;
    }
    case 'E': {
        ClrSpec *spec = ClrSpecLoad(sess, row.c_str());
        // A cache is created only for a type that did load. If either step fails, the type is
        // released here, since no cache has taken it over.
        DlgCache *cache = spec ? DlgCacheGet(sess, 1) : nullptr;
        if (!cache) {
            ClrSpecFree(spec);
            return DlgShowAgain(sess, "CLRTYPE");
        }
        ClrSpecFree(cache->clrEditSpec); // a type edited before from this list
        // From here the cache owns the type, and the word set chosen for the former type no longer
        // applies.
        cache->clrEditSpec = spec;
        cache->clrEditWordSet = 0;
        // The content picks the dialog. Any column field leads to the field dialog; a type with no
        // coloured literal or comment and an unused first word set asks what to edit; the rest go
        // to the word dialog. A type with fieldCount 2 therefore opens CLRFIELD even if it also
        // has words.
        if (spec->fieldCount > 0)
            SessPostCmd(sess, "DIALOG CLRFIELD");
        else if (!AnyPairColored(spec) && !spec->wordSets[0].used)
            SessPostCmd(sess, "DIALOG CLRMODE");
        else
            SessPostCmd(sess, "DIALOG CLRWORD");
        break;
    }
    default: break;
    }
}

// ---- A new type ----

void DlgClrNewOpen(SessionRec *sess)
{
    DlgPut(sess, "ClrNew.Type", "");
    DlgFinishRun(sess, DlgRun(sess, "clrnew"), DlgClrNewApply);
}

void DlgClrNewApply(SessionRec *sess)
{
    const std::string type = DlgGet(sess, "ClrNew.Type");
    if (type.empty())
        return DlgRefuse(sess, "CLRNEW", "DLGCLRIZ15", "Colorization type must be specified.");
    ClrSpec *spec = ClrSpecNew(sess, type.c_str());
    if (!spec)
        return DlgShowAgain(sess, "CLRNEW");
    // An existing type is not replaced by an empty one.
    const std::string folder = OptionsFirstFolder(sess, kClrPath);
    // Only the first folder of the path is searched here, and the test is skipped when there is
    // none.
    if (!folder.empty() && OS_file_exists(sess, (folder + "/" + spec->name + ".clr").c_str())) {
        SessMsgf(sess, "DLGCLRIZ16", "Colorization type '%s' already exists.", spec->name);
        ClrSpecFree(spec);
        return DlgShowAgain(sess, "CLRNEW");
    }
    // This object is separate from the one under edit in the cache, so it is freed as soon as it
    // is written.
    ClrSpecWrite(sess, spec);
    ClrSpecFree(spec);
    SessPopActivity(sess);
}

// ---- What to edit ----

void DlgClrModeOpen(SessionRec *sess) { DlgFinishRun(sess, DlgRun(sess, "clrmode"), DlgClrModeApply); }

void DlgClrModeApply(SessionRec *sess)
{
    // The labels are compared in upper case, so their case in the dialog definition does not
    // matter. A button other than these two posts nothing.
    const std::string button = DlgUpper(DlgGet(sess, "ClrMode.BtnPushed"));
    DlgPut(sess, "ClrMode.BtnPushed", button);
    if (button == "EDIT WORD COLORS...")
        SessPostCmd(sess, "DIALOG CLRWORD");
    else if (button == "EDIT FIELD COLORS...")
        SessPostCmd(sess, "DIALOG CLRFIELD");
}

// ---- Word colours ----

void DlgClrWordOpen(SessionRec *sess)
{
    ClrSpec *s = DlgClrEditSpec(sess);
    if (!s)
        return;
    // The cached definition is discarded so that the run below starts without the one left from an
    // earlier run.
    DlgCacheRemove(sess, "clrword");
    DlgPut(sess, "ClrWord.Title", std::string("Word Colorization for type: ") + s->name);
    DlgPut(sess, "ClrWord.Delimiters", s->delimiters);
    DlgPut(sess, "ClrWord.BlankIsDelimiter", s->blankIsDelim ? "TRUE" : "FALSE");
    DlgPut(sess, "ClrWord.CaseSense", s->caseSense ? "TRUE" : "FALSE");
    PresetPair(sess, "ClrWord.ColorLiteral", "ClrWord.LiteralFG", "ClrWord.LiteralBG", s->litFg, s->litBg,
               !NoColor(s->litFg, s->litBg));
    const bool begEnd = !NoColor(s->begEndFg, s->begEndBg);
    PresetPair(sess, "ClrWord.ColorCommentBegEnd", "ClrWord.BegEndFG", "ClrWord.BegEndBG", s->begEndFg, s->begEndBg,
               begEnd);
    // Comment texts are shown only when their pair has a colour; otherwise the fields start empty,
    // even if the type holds text.
    DlgPut(sess, "ClrWord.CommentBegin", begEnd ? s->beginStr : "");
    DlgPut(sess, "ClrWord.CommentEnd", begEnd ? s->endStr : "");
    const bool toEnd = !NoColor(s->toEndFg, s->toEndBg);
    PresetPair(sess, "ClrWord.ColorCommentToEnd", "ClrWord.ToEndFG", "ClrWord.ToEndBG", s->toEndFg, s->toEndBg, toEnd);
    DlgPut(sess, "ClrWord.CommentToEnd", toEnd ? s->toEndStr : "");
    const bool colToEnd = !NoColor(s->colToEndFg, s->colToEndBg);
    PresetPair(sess, "ClrWord.ColorCommentColToEnd", "ClrWord.ColToEndFG", "ClrWord.ColToEndBG", s->colToEndFg,
               s->colToEndBg, colToEnd);
    DlgPut(sess, "ClrWord.CommentColToEnd", colToEnd ? s->colToEndStr : "");
    DlgPut(sess, "ClrWord.CommentColToEndCol", colToEnd ? Num(s->colToEndCol) : "");
    PresetPair(sess, "ClrWord.ColorIntegers", "ClrWord.ColorIntegersFG", "ClrWord.ColorIntegersBG", s->intFg,
               s->intBg, !NoColor(s->intFg, s->intBg));
    for (int n = 1; n <= CLR_WORD_SETS; ++n) {
        const ClrSpecWordSet &set = s->wordSets[n - 1];
        // Unlike the pairs above, a word set is shown with its colours according to its used flag,
        // not by comparing them.
        PresetPair(sess, Indexed("ClrWord.Color%d", n), Indexed("ClrWord.FG%d", n), Indexed("ClrWord.BG%d", n),
                   set.fg, set.bg, set.used != 0);
    }
    DlgFinishRun(sess, DlgRun(sess, "clrword"), DlgClrWordApply);
}

// Stores the colours of the word sets and then of the literal and comment pairs, stopping at the
// first bad one. Pairs before that one have already been changed in the type, in memory only. The
// integer pair is left to TakeComments.
int DlgClrWordCheckColors(SessionRec *sess)
{
    ClrSpec *s = DlgClrEditSpec(sess);
    if (!s)
        return -1;
    for (int n = 1; n <= CLR_WORD_SETS; ++n) {
        ClrSpecWordSet &set = s->wordSets[n - 1];
        // For n = 3 this reads ClrWord.FG3 and ClrWord.BG3 and names the pair "Wordset 3" in
        // messages.
        if (!CheckWordPair(sess, Indexed("Wordset %d", n), Indexed("FG%d", n).c_str(), Indexed("BG%d", n).c_str(),
                           &set.fg, &set.bg))
            return -1;
    }
    if (!CheckWordPair(sess, "Literal", "LiteralFG", "LiteralBG", &s->litFg, &s->litBg) ||
        !CheckWordPair(sess, "Comment begin/end", "BegEndFG", "BegEndBG", &s->begEndFg, &s->begEndBg) ||
        !CheckWordPair(sess, "Comment to-end", "ToEndFG", "ToEndBG", &s->toEndFg, &s->toEndBg) ||
        !CheckWordPair(sess, "Comment col-to-end", "ColToEndFG", "ColToEndBG", &s->colToEndFg, &s->colToEndBg))
        return -1;
    return 0;
}

void DlgClrWordApply(SessionRec *sess)
{
    ClrSpec *s = DlgClrEditSpec(sess);
    if (!s)
        return;
    const std::string button = DlgUpper(DlgGet(sess, "ClrWord.BtnPushed"));
    DlgPut(sess, "ClrWord.BtnPushed", button);
    // A button other than OK still stores the colours first, because DlgWordsFill refuses a word
    // set that has none. Nothing is written to the file on this path.
    if (button != "OK") {
        if (DlgClrWordCheckColors(sess) != 0)
            return DlgShowAgain(sess, "CLRWORD");
        // The word set buttons are a digit and three dots: "3..." has size 4 and opens word set
        // '3' - '0' = 3.
        if (button.size() == 4 && button[0] >= '1' && button[0] <= '8' && button.compare(1, 3, "...") == 0)
            DlgWordsFill(sess, button[0] - '0');
        return;
    }
    CopyText(s->delimiters, sizeof s->delimiters, DlgGet(sess, "ClrWord.Delimiters"));
    s->blankIsDelim = DlgGet(sess, "ClrWord.BlankIsDelimiter") == "TRUE";
    s->caseSense = DlgGet(sess, "ClrWord.CaseSense") == "TRUE";
    // Colours come before comments, since TakeComments decides by the new pairs whether a comment
    // lacks its colours.
    if (DlgClrWordCheckColors(sess) != 0)
        return DlgShowAgain(sess, "CLRWORD");
    if (!TakeComments(sess, s))
        return DlgShowAgain(sess, "CLRWORD");
    // Reached only when every check has passed, so a refused entry never gets into the file from
    // here.
    ClrSpecWrite(sess, s);
    SessPopActivity(sess);
}

// ---- The words of a word set ----

void DlgWordsFill(SessionRec *sess, int wordSet)
{
    // Fills the rows of the word list and posts the dialog that shows them. The word dialog calls
    // it for its buttons, and the two word steps call it again after a change so that the list is
    // current.
    ClrSpec *s = DlgClrEditSpec(sess);
    DlgCache *cache = DlgCacheGet(sess, 0);
    // A word set of 0, which DlgClrEditWordSet returns when none is chosen, ends here without a
    // dialog.
    if (!s || !cache || wordSet < 1 || wordSet > CLR_WORD_SETS)
        return;
    ClrSpecWordSet &set = s->wordSets[wordSet - 1];
    if (NoColor(set.fg, set.bg))
        return DlgRefuse(sess, "CLRWORD", "DLGCLRIZ08", "Specify colors before invoking word edit.");
    // Remembered for DlgWordsApply and DlgWordNewApply, which are not told the word set in any
    // other way.
    cache->clrEditWordSet = wordSet;
    // Rows are numbered from 1, and the total goes into Words.List.0 once all are set. An unused
    // word set gives 0 rows, and the dialog still opens so that words can be added.
    int rows = 0;
    if (set.used)
        for (ListHead &bucket : set.buckets)
            for (ClrSpecWord *w = ListFirstAs<ClrSpecWord>(&bucket); w; w = ListNextAs(w))
                DlgPut(sess, Indexed("Words.List.%d", ++rows), std::string(w->text, static_cast<size_t>(w->length)));
    DlgPut(sess, "Words.List.0", Num(rows));
    SessPostCmd(sess, "DIALOG WORDS");
}

void DlgWordsOpen(SessionRec *sess)
{
    DlgPut(sess, "Words.Popup.Reply", "");
    DlgFinishRun(sess, DlgRun(sess, "words"), DlgWordsApply);
}

void DlgWordsApply(SessionRec *sess)
{
    ClrSpec *s = DlgClrEditSpec(sess);
    const int wordSet = DlgClrEditWordSet(sess);
    switch (Choice(sess, "Words")) {
    case 'N':
        DlgPut(sess, "WordNew.Word", "");
        SessPostCmd(sess, "DIALOG WORDNEW");
        return;
    case 'D':
        // With nothing selected only the message is shown; the code after it still drops the
        // activity and opens the list again.
        if (NumberOf(sess, "Words.List.Reply.0") < 1) {
            SessMsg(sess, "DLGCLRIZ09", "Must select entry to delete.");
        } else if (s && wordSet >= 1 && !DlgGet(sess, "Words.List.Reply.1").empty()) {
            const std::string word = DlgGet(sess, "Words.List.Reply.1");
            // Words are kept in buckets by their first byte. The cast is needed because a byte
            // such as 0xE4 may be negative as a char and would index before the array.
            ListHead &bucket = s->wordSets[wordSet - 1].buckets[static_cast<unsigned char>(word[0])];
            for (ClrSpecWord *w = ListFirstAs<ClrSpecWord>(&bucket); w; w = ListNextAs(w))
                if (std::string(w->text, static_cast<size_t>(w->length)) == word) {
                    // The word is unlinked before it is freed, and the loop must end there, as its
                    // step would read the freed word.
                    ListRemove(&bucket, &w->links);
                    MemFree(w);
                    break;
                }
            ClrSpecWrite(sess, s);
        }
        // The old list is dropped first because DlgWordsFill posts a new WORDS dialog with the
        // remaining rows.
        SessDropActivity(sess);
        return DlgWordsFill(sess, wordSet);
    default: SessPopActivity(sess); return;
    }
}

void DlgWordNewOpen(SessionRec *sess) { DlgFinishRun(sess, DlgRun(sess, "wordnew"), DlgWordNewApply); }

void DlgWordNewApply(SessionRec *sess)
{
    ClrSpec *s = DlgClrEditSpec(sess);
    const int wordSet = DlgClrEditWordSet(sess);
    if (s && wordSet >= 1) {
        const std::string text = DlgGet(sess, "WordNew.Word");
        bool handed = false;
        // Splits the entry at blanks. For "if  else" the start moves from 0 to 3, 4 and 8, giving
        // "if", an empty piece that is skipped, and "else".
        for (size_t at = 0; at < text.size();) {
            const size_t blank = text.find(' ', at);
            const std::string word = text.substr(at, blank == std::string::npos ? std::string::npos : blank - at);
            at = blank == std::string::npos ? text.size() : blank + 1;
            if (word.empty())
                continue;
            ClrSpecAddWords(sess, s, &s->wordSets[wordSet - 1], word.c_str(), s->caseSense);
            handed = true;
        }
        // One write covers all the words entered; an entry of blanks only leaves the file alone.
        if (handed)
            ClrSpecWrite(sess, s);
    }
    SessDropActivity(sess);
    DlgWordsFill(sess, wordSet);
}

// ---- Column fields ----

void DlgClrFieldOpen(SessionRec *sess)
{
    ClrSpec *s = DlgClrEditSpec(sess);
    if (!s)
        return;
    DlgPut(sess, "ClrField.Title", std::string("Field Colorization for type: ") + s->name);
    for (int n = 1; n <= CLR_FIELDS; ++n) {
        // Fields past fieldCount are shown with defaults: colours 0 and 2, columns 1 to 80 and the
        // name "Undefined".
        const bool exists = n <= s->fieldCount;
        const ClrSpecField &f = s->fields[n - 1];
        DlgPut(sess, Indexed("ClrField.Color%d", n), exists ? Num(f.fg) + "," + Num(f.bg) : "0,2");
        DlgPut(sess, Indexed("ClrField.FG%d", n), exists ? Num(f.fg) : "0");
        DlgPut(sess, Indexed("ClrField.BG%d", n), exists ? Num(f.bg) : "2");
        DlgPut(sess, Indexed("ClrField.From%d", n), exists ? Num(f.from) : "1");
        DlgPut(sess, Indexed("ClrField.To%d", n), exists ? Num(f.to) : "80");
        DlgPut(sess, Indexed("ClrField.Name%d", n), exists ? f.name : "Undefined");
    }
    DlgCacheRemove(sess, "ClrField");
    DlgFinishRun(sess, DlgRun(sess, "clrfield"), DlgClrFieldApply);
}

void DlgClrFieldApply(SessionRec *sess)
{
    ClrSpec *s = DlgClrEditSpec(sess);
    if (!s)
        return;
    // The count is built up again below and ends as the number of the last accepted field, not as
    // how many there are. With fields 1 and 3 filled in it becomes 3.
    s->fieldCount = 0;
    for (int n = 1; n <= CLR_FIELDS; ++n) {
        ClrSpecField &f = s->fields[n - 1];
        // A field without both colours is zeroed but keeps its slot, so the fields after it do not
        // change their numbers.
        if (DlgGet(sess, Indexed("ClrField.FG%d", n)).empty() || DlgGet(sess, Indexed("ClrField.BG%d", n)).empty()) {
            f.from = f.to = f.fg = f.bg = 0;
            continue;
        }
        const std::string pair = DlgGet(sess, Indexed("ClrField.FG%d", n)) + "," + DlgGet(sess, Indexed("ClrField.BG%d", n));
        if (ClrColorPairCheck(sess, Indexed("Field %d", n).c_str(), &f.fg, &f.bg, pair.c_str()) != 0)
            return DlgShowAgain(sess, "CLRFIELD");
        if (NoColor(f.fg, f.bg))
            continue;
        const int from = NumberOf(sess, Indexed("ClrField.From%d", n));
        const int to = NumberOf(sess, Indexed("ClrField.To%d", n));
        if (from < 1 || to < 1) {
            SessMsgf(sess, "DLGCLRIZ11", "Field %d, 'From' and 'To' columns must be greater than 0.", n);
            return DlgShowAgain(sess, "CLRFIELD");
        }
        // Both columns belong to the field, so equal values are accepted: from 5 to 5 is a field
        // of one column.
        if (from > to) {
            SessMsgf(sess, "DLGCLRIZ10", "Field %d, 'To' column must be greater or equal to 'From' column.", n);
            return DlgShowAgain(sess, "CLRFIELD");
        }
        f.from = from;
        f.to = to;
        CopyText(f.name, sizeof f.name, DlgGet(sess, Indexed("ClrField.Name%d", n)));
        s->fieldCount = n;
    }
    ClrSpecWrite(sess, s);
    SessPopActivity(sess);
}
