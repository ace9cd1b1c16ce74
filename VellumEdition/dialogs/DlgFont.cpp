// Fonts: the FONTSET command that sets the edit, dialog or print font from
// one line, and the dialogs font1 (the face) and font2 (size, weight and
// character set) that end in the same step.
#include "dialogs/DlgFont.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/Frame.h"
#include "core/Mem.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgApply.h"
#include "dialogs/DlgDef.h"
#include "platform/PlatCommonDlg.h"
#include "platform/PlatDraw.h"

namespace {

// The most characters each FONTSET field keeps: context, face, size, weight, character set.
constexpr size_t kFieldMost[FONTSET_FIELDS] = {15, 63, 7, 15, 15};
// The sizes offered for a face (exact name), each list ended by 0.
struct FaceSizes {
    const char *face;
    // Faces with fewer than ten sizes have the rest filled with 0 by the initialiser, and that 0
    // ends the list. Keep at most nine sizes per face, or the loop in FontSizeChoices finds no
    // end.
    int sizes[10];
};
constexpr FaceSizes kFaceSizes[] = {
    {"Courier", {10, 12}},
    {"Courier New", {8, 9, 10, 11, 12, 14}},
    {"Fixedsys", {11}},
    {"Lucida Console", {8, 9, 10, 11, 12, 14}},
    {"MS LineDraw", {8, 9, 10, 11, 12, 13, 14}},
    {"OCR A Extended", {8, 9, 10, 11, 12, 14}},
    {"OCRB", {8, 9, 10, 11, 12, 14}},
    {"Terminal", {6, 9, 12, 14}},
};
// Used for a face that is not in kFaceSizes. The closing 0 is written out because the array has no
// spare entries.
constexpr int kOtherSizes[] = {6, 7, 8, 9, 10, 11, 12, 13, 14, 0};
// The joined face choices are held in this many bytes.
constexpr size_t kChoicesBuf = 4096;

// ZFONTCONTEXT carries the choice between font1 and font2. The dialogs compare it in upper case
// (EDIT, DIALOG), and it forms the tail of the ZFONT variable's name.
std::string Context(SessionRec *sess) { return DlgGet(sess, "ZFONTCONTEXT"); }

struct FontParts {
    char face[64], size[64], weight[64], charset[64];
};

// The current value of the context's font variable, split.
FontParts CurrentFont(SessionRec *sess)
{
    FontParts parts;
    // The variable holds the four parts in the order FontSetCommand joins them, such as
    // "Courier,10,Normal,DEFAULT".
    FontSpecSplit(VarStoreGet(sess, ("ZFONT." + Context(sess)).c_str()), parts.face, parts.size, parts.weight,
                  parts.charset);
    return parts;
}

void FillFaceListOnce(SessionRec *sess)
{
    // The list stays with the session, so the system is asked only while it is empty.
    if (!SListFirst(SessGetFontList(sess)))
        FontEnumFixedFaces(sess);
}

// The edit font is made again from ZFONT.EDIT, and the view takes it.
void NewEditFont(SessionRec *sess)
{
    TaskRec *task = SessGetCurTask(sess);
    if (task)
        TaskCheckFontCharset(task);
    // The old font is remembered before DlgSetEditFont replaces it and deleted only at the end,
    // after the task's child windows have been given the new one.
    PlatFont *old = SessGetEditFont(sess);
    DlgSetEditFont(sess);
    DlgComputeGrid(sess);
    if (task) {
        TaskSetChildFonts(task);
        TaskBuildFrame(task);
    }
    PlatFont *now = SessGetEditFont(sess);
    // When the font did not change, deleting it would destroy the one in use, and the stock font
    // belongs to the platform.
    if (old && old != now && old != PlatGetStockFixedFont())
        PlatDeleteFont(old);
}

} // namespace

// For "Edit,,Courier New,10" the fields are "Edit", "Courier New" and "10" and the result is 3: a
// run of commas is one separator, and blanks inside a field stay.
int FontSetSplit(const char *text, std::string fields[FONTSET_FIELDS])
{
    const char *p = text ? text : "";
    int found = 0;
    for (; found < FONTSET_FIELDS; ++found) {
        while (*p == ' ')
            ++p;
        // Only an unbroken run of commas is skipped. In ", ," the blank ends the run, so the
        // second comma is met as the start of a field and that field comes out empty.
        while (*p == ',')
            ++p;
        while (*p == ' ')
            ++p;
        if (!*p)
            break;
        const char *start = p;
        while (*p && *p != ',')
            ++p;
        // The cut is made on the copy. The cursor already stands behind the whole field, so the
        // characters cut off do not spill into the next one.
        fields[found] = std::string(start, p).substr(0, kFieldMost[found]);
    }
    return found;
}

void FontSetCommand(SessionRec *sess, const char *text)
{
    std::string f[FONTSET_FIELDS];
    // With fewer than five fields nothing is stored and no font changes.
    if (FontSetSplit(text, f) < FONTSET_FIELDS)
        return SessMsg(sess, "FONTSET15",
                       "FONTSET requires five parameters separated by comma:\n\nP1 = Edit | Dialog | Print\n\n"
                       "P2 = ...face...\n\nP3 = ...size...\n\nP4 = Normal | Bold\n\nP5 = ANSI | DEFAULT | OEM\n\n"
                       "Example:   fontset  Edit,Courier,10,Normal,DEFAULT");
    const std::string context = DlgUpper(f[0]);
    // Stored before the branches below, because NewEditFont builds from this variable.
    // "Edit,Courier,10,Normal,DEFAULT" stores "Courier,10,Normal,DEFAULT" in ZFONT.EDIT.
    DlgPut(sess, ("ZFONT." + context).c_str(), f[1] + "," + f[2] + "," + f[3] + "," + f[4]);
    if (context == "DIALOG") {
        DlgCacheFreeAll(sess); // the next dialog is laid out with the new font
    } else if (context == "PRINT") {
        PlatDeleteFont(SessGetPrintFont(sess)); // printing makes it again
        // Cleared so that the deleted font is not used again.
        SessSetPrintFont(sess, nullptr);
    } else if (context == "EDIT") {
        NewEditFont(sess);
    }
}

// With "Courier" and "Terminal" in the list, "Fixedsys" is put before "Terminal"; a face greater
// than all others is appended.
void FontEnumProc(SessionRec *sess, const char *face)
{
    SList *list = SessGetFontList(sess);
    SListNode *before = nullptr;
    for (SListNode *n = SListFirst(list); n; n = n->next) {
        // The cast from list node to FontFaceNode holds only while link is that struct's first
        // member.
        const int order = std::strcmp(reinterpret_cast<FontFaceNode *>(n)->face, face);
        if (order == 0)
            return;
        // Only the first greater face is remembered, while the scan goes on to the end looking for
        // an equal one.
        if (order > 0 && !before)
            before = n;
    }
    auto *node = static_cast<FontFaceNode *>(MemAlloc(sizeof(FontFaceNode)));
    if (!node)
        return;
    std::snprintf(node->face, sizeof node->face, "%s", face);
    if (before)
        SListInsertBefore(list, before, &node->link);
    else
        SListAppend(list, &node->link);
}

void FontEnumFixedFaces(SessionRec *sess)
{
    // The lambda captures nothing, so it can serve as a plain callback; the session travels
    // through the context pointer.
    PlatEnumFixedPitchFamilies([](void *ctx, const char *face) { FontEnumProc(static_cast<SessionRec *>(ctx), face); },
                               sess);
}

void FontSizeChoices(SessionRec *, const char *face, int flags[FONT_SIZE_FLAGS])
{
    for (int i = 0; i < FONT_SIZE_FLAGS; ++i)
        flags[i] = 0;
    const int *sizes = kOtherSizes;
    for (const FaceSizes &s : kFaceSizes)
        if (std::strcmp(face, s.face) == 0)
            sizes = s.sizes;
    // The size itself is the index, so each size in the tables must stay below FONT_SIZE_FLAGS.
    // The largest now is 14. "Terminal" sets flags 6, 9, 12 and 14.
    for (; *sizes; ++sizes)
        flags[*sizes] = 1;
}

void DlgFont1Open(SessionRec *sess)
{
    const std::string context = Context(sess);
    if (context == "DIALOG")
        SessMsg(sess, "FONTSET05",
                "If you are using LYM File Lists, they will not adopt new Dialog font until LYM terminates.");
    // Refused before any dialog variable is set.
    if (SessTopIs(sess, "task") && context == "EDIT")
        return SessMsg(sess, "FONTDLG06", "Not allowed to change Edit font within active Edit.\n\nExit Edit, then "
                                          "change font.");
    DlgPut(sess, "ZFONT1DLGTITLE", "Font for " + context);
    const FontParts current = CurrentFont(sess);
    FillFaceListOnce(sess);
    std::string choices;
    for (SListNode *n = SListFirst(SessGetFontList(sess)); n; n = n->next) {
        const char *face = reinterpret_cast<FontFaceNode *>(n)->face;
        // Terminal is not offered for the dialog font.
        if (context == "DIALOG" && std::strcmp(face, "Terminal") == 0)
            continue;
        // A face that would not fit the choices buffer is left out.
        if (choices.size() + (choices.empty() ? 0 : 1) + std::strlen(face) >= kChoicesBuf)
            continue;
        choices += (choices.empty() ? "" : ",") + std::string(face);
        // The current face is preselected only when it is among the choices; otherwise Font1.Face
        // keeps the value it had.
        if (std::strcmp(face, current.face) == 0)
            DlgPut(sess, "Font1.Face", face);
    }
    DlgPut(sess, "ZFACECHOICES", choices);
    DlgFinishRun(sess, DlgRun(sess, "font1"), DlgFont1Apply);
}

void DlgFont1Apply(SessionRec *sess)
{
    // The button Default overrides whatever face is selected in the list.
    DlgPut(sess, "Font2.Face", DlgGet(sess, "Font1.BtnPushed") == "Default" ? "Courier" : DlgGet(sess, "Font1.Face"));
    // font1's activity ends before font2 opens, so font2 does not stand on top of it.
    SessPopActivity(sess);
    DlgFont2Open(sess);
}

void DlgFont2Open(SessionRec *sess)
{
    const std::string context = Context(sess);
    const std::string face = DlgGet(sess, "Font2.Face");
    DlgPut(sess, "ZFONT2DLGTITLE", "Font for " + context);
    const FontParts current = CurrentFont(sess);
    FillFaceListOnce(sess);
    int flags[FONT_SIZE_FLAGS];
    FontSizeChoices(sess, face.c_str(), flags);
    std::string sizes;
    for (int size = 1; size < FONT_SIZE_FLAGS; ++size) {
        if (!flags[size])
            continue;
        sizes += (sizes.empty() ? "" : ",") + std::to_string(size);
        // Compared as text with the stored size. A current size that this face does not offer
        // leaves Font2.Size as it was.
        if (std::to_string(size) == current.size)
            DlgPut(sess, "Font2.Size", std::to_string(size));
    }
    DlgPut(sess, "ZSIZECHOICES", sizes);
    // For the dialog font only Normal is offered, whatever the face.
    const bool bold = context != "DIALOG" && (face == "Courier" || face == "Courier New" || face == "FixedSys" ||
                                              face == "Lucida Console" || face == "Terminal");
    if (bold) {
        DlgPut(sess, "ZWEIGHTCHOICES", "Normal,Bold");
        if (std::strcmp(current.weight, "Normal") == 0 || std::strcmp(current.weight, "Bold") == 0)
            DlgPut(sess, "Font2.Weight", current.weight);
    } else {
        DlgPut(sess, "ZWEIGHTCHOICES", "Normal");
        // Set outright, so that a Bold left from an earlier run is not carried into the command.
        DlgPut(sess, "Font2.Weight", "Normal");
    }
    DlgPut(sess, "Font2.Charset", current.charset);
    DlgPut(sess, "ZCHARSETCHOICES", face == "Terminal" ? "DEFAULT,OEM" : "ANSI,DEFAULT");
    DlgFinishRun(sess, DlgRun(sess, "font2"), DlgFont2Apply);
}

void DlgFont2Apply(SessionRec *sess)
{
    // The line has the form a user would type, such as "EDIT,Courier,10,Normal,DEFAULT", so both
    // ways share one check. An empty size would give "EDIT,Courier,,Normal,DEFAULT", which splits
    // into four fields and is refused with nothing stored.
    const std::string line = Context(sess) + "," + DlgGet(sess, "Font2.Face") + "," + DlgGet(sess, "Font2.Size") + "," +
                             DlgGet(sess, "Font2.Weight") + "," + DlgGet(sess, "Font2.Charset");
    FontSetCommand(sess, line.c_str());
    SessPopActivity(sess);
}
