// Key mapping: the four PF-key banks, the Ctrl and Alt key commands and the
// Enter key's style and signals, each copied into its dialog, run and stored back.
#include "dialogs/DlgKeys.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/OptionsSettings.h"
#include "core/Sess.h"
#include "core/SessTitle.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgApply.h"

namespace {

// One dialog field and the key-mapping variable it edits.
struct KeyField {
    // Name of the dialog's own variable, such as "KeysPFBase.F01.Label"; the prefix before the
    // first dot belongs to one dialog, so the banks never share a field.
    std::string field;
    // Name of the lasting key-mapping variable, such as "ZPF01.LABEL", which is not touched until
    // the apply step.
    std::string variable;
};

// Pads with a zero, so 3 gives "03" and 42 gives "42"; both the field names and the ZPF names are
// built from this form.
std::string TwoDigits(int n)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

// The fields of a PF bank in the order they are copied: all labels, then all maps.
// The Alt bank leaves out key 6 (PF key 42).
std::vector<KeyField> PfBankFields(const char *prefix, int offset, bool withoutSix)
{
    // Two lists are filled in one pass and joined at the end, which is what puts every label ahead
    // of the first map.
    std::vector<KeyField> labels, maps;
    for (int k = 1; k <= 12; ++k) {
        if (withoutSix && k == 6)
            continue;
        const std::string field = std::string(prefix) + ".F" + TwoDigits(k);
        // The field keeps the key's place in the bank while the variable counts through all banks:
        // with offset 12, key 3 pairs field F03 with ZPF15.
        const std::string pf = "ZPF" + TwoDigits(k + offset);
        labels.push_back({field + ".Label", pf + ".LABEL"});
        maps.push_back({field, pf + ".MAP"});
    }
    // The result holds 24 entries for a full bank and 22 when key 6 is left out.
    labels.insert(labels.end(), maps.begin(), maps.end());
    return labels;
}

// Yields 22 of the 26 letters. H, I, J and M are skipped, which are the ASCII control codes for
// backspace, tab, line feed and carriage return, so their ZCTRL variables are neither shown nor
// overwritten by this dialog.
std::vector<KeyField> CtrlFields()
{
    std::vector<KeyField> out;
    for (char c = 'A'; c <= 'Z'; ++c)
        if (c != 'H' && c != 'I' && c != 'J' && c != 'M')
            out.push_back({std::string("KeysCtrl.Ctrl") + c, std::string("ZCTRL.") + c});
    return out;
}

// Yields 37 entries: 26 letters, then the 11 named punctuation keys. Each name is used unchanged
// on both sides, so a renamed key changes its dialog field and its ZALT variable together.
std::vector<KeyField> AltFields()
{
    std::vector<KeyField> out;
    for (char c = 'A'; c <= 'Z'; ++c)
        out.push_back({std::string("KeysAlt.Alt.") + c, std::string("ZALT.") + c});
    for (const char *name : {"Apostrophe", "Hyphen", "Equal", "BracketLeft", "BracketRight", "Slash", "SlashBack",
                             "Semicolon", "QuoteSingle", "Comma", "Period"})
        out.push_back({std::string("KeysAlt.Alt.") + name, std::string("ZALT.") + name});
    return out;
}

// Has to run before DlgRun, so that the dialog starts from the current mapping and not from what
// an earlier run left in its fields.
void CopyIn(SessionRec *sess, const std::vector<KeyField> &fields)
{
    for (const KeyField &f : fields)
        VarStorePut(sess, f.field.c_str(), VarStoreGet(sess, f.variable.c_str()));
}

// Stores every field back, changed or not, rewrites the options file and ends the dialog.
void CopyBack(SessionRec *sess, const std::vector<KeyField> &fields, int (*writer)(SessionRec *))
{
    // The variables are stored before the writer runs, because the writer receives only the
    // session and not the field list.
    for (const KeyField &f : fields)
        VarStorePut(sess, f.variable.c_str(), VarStoreGet(sess, f.field.c_str()));
    writer(sess);
    SessPopActivity(sess);
}

// The offsets split the PF numbers into four runs: 1 to 12, 13 to 24, 25 to 36 and 37 to 48. Open,
// apply and DlgKeysFieldNames all take their list from these functions, so they cannot drift
// apart.
std::vector<KeyField> BaseFields() { return PfBankFields("KeysPFBase", 0, false); }
std::vector<KeyField> ShiftFields() { return PfBankFields("KeysPFShift", 12, false); }
std::vector<KeyField> CtrlBankFields() { return PfBankFields("KeysPFCtrl", 24, false); }
std::vector<KeyField> AltBankFields() { return PfBankFields("KeysPFAlt", 36, true); }

} // namespace

// The pattern of the six bank and key-command dialogs: preset the fields, run the definition, and
// hand the result to DlgFinishRun with the matching apply function.
void DlgKeysPfBaseOpen(SessionRec *sess)
{
    CopyIn(sess, BaseFields());
    DlgFinishRun(sess, DlgRun(sess, "keyspfbase"), DlgKeysPfBaseApply);
}
void DlgKeysPfBaseApply(SessionRec *sess) { CopyBack(sess, BaseFields(), OptionsWritePFKeys); }

void DlgKeysPfShiftOpen(SessionRec *sess)
{
    CopyIn(sess, ShiftFields());
    DlgFinishRun(sess, DlgRun(sess, "keyspfshift"), DlgKeysPfShiftApply);
}
void DlgKeysPfShiftApply(SessionRec *sess) { CopyBack(sess, ShiftFields(), OptionsWritePFKeys); }

void DlgKeysPfCtrlOpen(SessionRec *sess)
{
    CopyIn(sess, CtrlBankFields());
    DlgFinishRun(sess, DlgRun(sess, "keyspfctrl"), DlgKeysPfCtrlApply);
}
void DlgKeysPfCtrlApply(SessionRec *sess) { CopyBack(sess, CtrlBankFields(), OptionsWritePFKeys); }

void DlgKeysPfAltOpen(SessionRec *sess)
{
    CopyIn(sess, AltBankFields());
    DlgFinishRun(sess, DlgRun(sess, "keyspfalt"), DlgKeysPfAltApply);
}
void DlgKeysPfAltApply(SessionRec *sess) { CopyBack(sess, AltBankFields(), OptionsWritePFKeys); }

void DlgKeysCtrlOpen(SessionRec *sess)
{
    CopyIn(sess, CtrlFields());
    DlgFinishRun(sess, DlgRun(sess, "keysctrl"), DlgKeysCtrlApply);
}
void DlgKeysCtrlApply(SessionRec *sess) { CopyBack(sess, CtrlFields(), OptionsWriteCtrlKeys); }

void DlgKeysAltOpen(SessionRec *sess)
{
    CopyIn(sess, AltFields());
    DlgFinishRun(sess, DlgRun(sess, "keysalt"), DlgKeysAltApply);
}
void DlgKeysAltApply(SessionRec *sess) { CopyBack(sess, AltFields(), OptionsWriteAltKeys); }

// An unknown name matches no branch and leaves the field list empty, so the result is empty too.
std::vector<std::string> DlgKeysFieldNames(const char *dialog)
{
    const std::string name = DlgUpper(dialog);
    std::vector<KeyField> fields;
    if (name == "KEYSPFBASE")
        fields = BaseFields();
    else if (name == "KEYSPFSHIFT")
        fields = ShiftFields();
    else if (name == "KEYSPFCTRL")
        fields = CtrlBankFields();
    else if (name == "KEYSPFALT")
        fields = AltBankFields();
    else if (name == "KEYSCTRL")
        fields = CtrlFields();
    else if (name == "KEYSALT")
        fields = AltFields();
    else if (name == "KEYSENTER")
        return {"KeysEnter.EnterMode", "KeysEnter.Signal3270Enter", "KeysEnter.SignalCarriageReturn"};
    std::vector<std::string> out;
    for (const KeyField &f : fields)
        out.push_back(f.field);
    return out;
}

// The three ENTER variables do not share a naming pattern with their fields, so they are copied
// one by one; a new field must also be added to DlgKeysFieldNames and to the apply step.
void DlgKeysEnterOpen(SessionRec *sess)
{
    VarStorePut(sess, "KeysEnter.EnterMode", VarStoreGet(sess, "ZENTER.STYLE"));
    VarStorePut(sess, "KeysEnter.Signal3270Enter", VarStoreGet(sess, "ZENTER.KEY.3270"));
    VarStorePut(sess, "KeysEnter.SignalCarriageReturn", VarStoreGet(sess, "ZENTER.KEY.CR"));
    DlgFinishRun(sess, DlgRun(sess, "keysenter"), DlgKeysEnterApply);
}

void DlgKeysEnterApply(SessionRec *sess)
{
    const std::string style = VarStoreGet(sess, "KeysEnter.EnterMode");
    // Style is stored and made current before the signals are compared, so it stays changed even
    // when they are refused.
    VarStorePut(sess, "ZENTER.STYLE", style.c_str());
    SessSetEnterStyle(sess, style.c_str());
    // Kept as a copy before the variable is overwritten below; the Right-CTRL note depends on
    // comparing old with new.
    const std::string old3270 = VarStoreGet(sess, "ZENTER.KEY.3270");
    const std::string signal3270 = VarStoreGet(sess, "KeysEnter.Signal3270Enter");
    const std::string signalCr = VarStoreGet(sess, "KeysEnter.SignalCarriageReturn");
    // Returning here leaves both stored signals as they were, and the dialog's activity is not
    // popped by this function.
    if (signal3270 == signalCr)
        return DlgRefuse(sess, "KEYSENTER", "DLGKEYS5", "3270-ENTER signal must be different than CARRIAGE-RETURN signal");
    VarStorePut(sess, "ZENTER.KEY.3270", signal3270.c_str());
    VarStorePut(sess, "ZENTER.KEY.CR", signalCr.c_str());
    SessSetEnter3270Key(sess, signal3270.c_str());
    SessSetEnterCrKey(sess, signalCr.c_str());
    // Follows the setters, so the title is built with the new style and keys already in the
    // session.
    SessBuildIdleTitle(sess);
    // Shown only on a change to "RightCtrl"; applying the dialog again with that key already set
    // stays quiet.
    if (signal3270 != old3270 && signal3270 == "RightCtrl")
        SessMsg(sess, "DLGKEYS10",
                "The following dialogs do not respond to Right-CTRL key:\n\n Common Open Dialog\n Colors Dialog\n"
                " Message Box Dialog\n Trace Dialog\n Popup menus");
    SessPopActivity(sess);
}
