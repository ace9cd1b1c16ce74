// Every definition these dialogs ship binds what its opener presets and its
// apply step reads: the variables, the list names, the push-button captions
// and the first letters of the pop-up and choice items.
#include <gtest/gtest.h>

#include <set>

#include "DlgShowFixture.h"

namespace {

// One row per dialog. The check runs one way: what is listed must be in the definition, and extra
// objects there do no harm. An empty list or string checks nothing.
struct Binding {
    const char *dialog;
    std::vector<std::string> vars;     // variables of fields and lists, as the code names them
    std::vector<std::string> buttons;  // push-button captions the apply step compares
    std::string popupLetters;          // first letters the apply step acts on (pop-up or buttons)
    std::string choiceLetters;         // first letters of the choices of the one choice field, if any
};

// Joins with a dot, so \"Find\" and \"Mask\" give \"Find.Mask\". Case does not matter here, as
// both sides are upper-cased before they are compared.
std::vector<std::string> Prefixed(const char *prefix, std::initializer_list<const char *> names)
{
    std::vector<std::string> out;
    for (const char *n : names)
        out.push_back(std::string(prefix) + "." + n);
    return out;
}

// Three named variables plus one for each value 0 to 31, from Filescan.x00 to Filescan.x1F, 35 in
// all. The longest generated name has 12 characters and fits the 16-byte buffer.
std::vector<std::string> FilescanVars()
{
    std::vector<std::string> out = Prefixed("Filescan", {"Filespec", "Bytes", "MaxRecLen"});
    char name[16];
    for (int i = 0; i < 32; ++i) {
        snprintf(name, sizeof name, "Filescan.x%02X", i);
        out.push_back(name);
    }
    return out;
}

// The 128 captions are single raw bytes, 0x80 to 0xFF. The counter is an int because a one-byte
// counter could not pass 0xFF and the loop would not end.
std::vector<std::string> HexinButtons()
{
    std::vector<std::string> out;
    for (int c = 0x80; c <= 0xFF; ++c)
        out.push_back(std::string(1, static_cast<char>(c)));
    return out;
}

std::string Upper(std::string s)
{
    // toupper is undefined for negative values, which a plain char above 0x7F can have; hence the
    // step through unsigned char.
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The first letters of a comma-separated item text, separators left out.
std::string FirstLetters(const char *items)
{
    std::string out;
    // A null item text counts as empty and gives no letters.
    std::string text = items ? items : "";
    size_t pos = 0;
    while (pos < text.size()) {
        // Skips commas, blanks and quotes up to the next item. \"'New, Copy', -, Delete\" gives N
        // and C, drops the dash item as a separator, and ends with D: \"NCD\".
        pos = text.find_first_not_of(", '\"", pos);
        if (pos == std::string::npos)
            break;
        if (text[pos] != '-')
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(text[pos])));
        // When no comma is left this is npos, which is larger than any size and so ends the loop.
        pos = text.find(',', pos);
    }
    return out;
}

// Adds nothing to the base; it gives these tests a suite name of their own.
class DlgBindTest : public DlgShowTest {};

TEST_F(DlgBindTest, ShippedDefinitionsBindWhatTheirCodeReads)
{
    const std::vector<Binding> bindings = {
        {"FIND",
         Prefixed("Find", {"FindStr", "ColStart", "ColEnd", "LblStart", "LblEnd", "Mask", "Scope", "Constrain", "Exact"}),
         {"OK", "Cancel", "Help"}, "", ""},
        {"CHANGE",
         Prefixed("Change", {"FindStr", "ChangeStr", "ColStart", "ColEnd", "LblStart", "LblEnd", "Mask", "Scope",
                             "Constrain", "Exact"}),
         {"OK", "Cancel", "Help"}, "", ""},
        {"COMPDIR", Prefixed("CompDir", {"PathA", "PathB", "FileType", "PathReport"}), {"OK", "Cancel", "Help"}, "", ""},
        {"EXECMACRO", Prefixed("ExecMacro", {"Command"}), {"OK", "Cancel", "Help"}, "", ""},
        {"FILEOPEN", Prefixed("FileOpen", {"Path", "Name", "Browse"}), {"OK", "Cancel", "Help"}, "", ""},
        {"HEXIN", Prefixed("Hexin", {"Times"}), HexinButtons(), "", ""},
        {"IMPORT", {"ZIMPORT.FILESPEC", "Import.FromLineNumber", "Import.ToLineNumber", "Import.AsNotes"},
         {"...", "OK", "Cancel"}, "", ""},
        {"RPCMD", {"RPCMD.PCMDLIST"}, {"Cancel"}, "ERX", ""},
        {"TASKLIST", {"TASKLIST.LIST"}, {"Cancel"}, "S", ""},
        {"FILESCAN", FilescanVars(), {"OK", "Help"}, "", ""},
        {"FPTYPE", {"FPType.Type"}, {"New", "Copy", "Rename", "Delete", "Edit", "Cancel"}, "NCRDE", ""},
        {"FPNEW", Prefixed("FPNew", {"Type", "Recfm"}), {"OK", "Cancel"}, "", "FRV"},
        {"NOMATCHONFP", Prefixed("NoMatchOnFP", {"FileProf"}), {"OK", "Cancel"}, "", ""},
        {"HELPTOC", {"HelpTOC.List"}, {"Find", "RFind", "Cancel", "Help"}, "FR", ""},
        {"TOCFIND", {"TocFind.Find"}, {"OK", "Cancel", "Help"}, "", ""},
        {"QRFGPCMD", {"QrfGPcmd.List"}, {"Cancel", "Help"}, "", ""},
        {"QRFEPCMD", {"QrfEPcmd.List"}, {"Cancel", "Help"}, "", ""},
        {"QRFFPCMD", {"QrfFPcmd.List"}, {"Cancel", "Help"}, "", ""},
        {"QRFELCMD", {"QrfELcmd.List"}, {"Cancel", "Help"}, "", ""},
        {"QRFFLCMD", {"QrfFLcmd.List"}, {"Cancel", "Help"}, "", ""},
        // The second caption keeps its three trailing blanks: both are compared whole.
        {"HELPEDIT", {}, {"HELP FOR PRIMARY COMMANDS", "HELP FOR LINE COMMANDS   ", "Cancel"}, "", ""},
        {"HELPIX", Prefixed("HelpIx", {"Text", "Exact"}), {"OK", "Cancel", "Help"}, "", ""},
    };
    for (const Binding &b : bindings) {
        SCOPED_TRACE(b.dialog);
        DlgDef *def = DlgDefParse(sess, b.dialog);
        // Fatal, because the loop below walks the objects of this definition.
        ASSERT_NE(def, nullptr) << Messages().size();
        std::set<std::string> vars, buttons;
        std::string popup, choices;
        for (DlgObj *o = ListFirstAs<DlgObj>(&def->objects); o; o = ListNextAs(o)) {
            if (o->var[DLGVAR_VAR][0])
                vars.insert(Upper(o->var[DLGVAR_VAR])); // the full variable name
            if (o->type == DLGOBJ_BUTTON && o->text)
                buttons.insert(o->text);
            // Button initials and pop-up letters go into one string, since either may supply a
            // letter the apply step acts on. FPTYPE's \"NCRDE\" can thus come from its buttons
            // New, Copy, Rename, Delete and Edit.
            if (o->type == DLGOBJ_BUTTON && o->text)
                popup += static_cast<char>(std::toupper(static_cast<unsigned char>(o->text[0])));
            if (o->popup)
                popup += FirstLetters(o->popup);
            if (o->choices)
                choices += FirstLetters(o->choices);
        }
        // Variable names are compared upper-cased, but the captions after them byte for byte,
        // blanks and case included.
        for (const std::string &v : b.vars)
            EXPECT_TRUE(vars.count(Upper(v))) << v;
        for (const std::string &c : b.buttons)
            EXPECT_TRUE(buttons.count(c)) << c;
        // Each letter is looked up on its own, so the order of the letters in the row has no
        // meaning.
        for (char c : b.popupLetters)
            EXPECT_NE(popup.find(c), std::string::npos) << c;
        for (char c : b.choiceLetters)
            EXPECT_NE(choices.find(c), std::string::npos) << c;
        // Comes last because def and its objects are used up to here; the sets hold copies.
        DlgCacheRemove(sess, b.dialog);
    }
}

} // namespace
