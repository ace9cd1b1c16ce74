// The Find and Change dialogs: the task's last search parameters shown in
// fields, and the fields turned back into a FIND or CHANGE command.
#include "dialogs/DlgApply.h"
#include "dialogs/DlgFind.h"

#include <cstring>
#include <string>

#include "core/FindParms.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgCmd.h"

namespace {

// The dialog a variable set belongs to: its name (the variables' prefix) and verb.
struct SearchDialog {
    const char *name;
    const char *verb;
    bool change;
};
constexpr SearchDialog kFind{"Find", "FIND", false};
constexpr SearchDialog kChange{"Change", "CHANGE", true};

const char *const kMasks[] = {"AnyLine", "ExcludedLines", "NonExcludedLines"};
const char *const kScopes[] = {"FIRST", "LAST", "PREV", "NEXT", "ALL"};
// Indexed by FindMatch; DUPLINES has no field value.
const char *const kConstraints[] = {"NONE", nullptr, "EOL", "PREFIX", "SUFFIX", "WORD"};

std::string VarName(const SearchDialog &d, const char *field) { return std::string(d.name) + "." + field; }

std::string Get(SessionRec *sess, const SearchDialog &d, const char *field) { return DlgGet(sess, VarName(d, field)); }

void Put(SessionRec *sess, const SearchDialog &d, const char *field, const std::string &value)
{
    DlgPut(sess, VarName(d, field), value);
}

std::string ColumnText(int32_t col) { return col == 0 ? std::string() : std::to_string(col); }

template <size_t N>
const char *Pick(const char *const (&names)[N], int32_t index)
{
    return index >= 0 && (size_t)index < N ? names[index] : nullptr;
}

// Presets the dialog's variables from the task's last FIND/CHANGE/EXCLUDE.
void Preset(SessionRec *sess, const SearchDialog &d, const FindParms &fp)
{
    Put(sess, d, "FindStr", fp.str1);
    if (d.change)
        Put(sess, d, "ChangeStr", fp.str2);
    Put(sess, d, "ColStart", ColumnText(fp.colStart));
    Put(sess, d, "ColEnd", ColumnText(fp.colEnd));
    Put(sess, d, "LblStart", fp.lblStart);
    Put(sess, d, "LblEnd", fp.lblEnd);
    if (const char *mask = Pick(kMasks, fp.filter))
        Put(sess, d, "Mask", mask);
    if (const char *scope = Pick(kScopes, fp.occurrence))
        Put(sess, d, "Scope", scope);
    if (const char *constrain = Pick(kConstraints, fp.match))
        Put(sess, d, "Constrain", constrain);
    Put(sess, d, "Exact", fp.exact1 ? "TRUE" : "FALSE");
}

bool IsQuote(char c) { return c == '\'' || c == '"'; }

// A letter followed by a quote: a picture (p) or hex (x) string as typed.
bool IsPrefixed(const std::string &s, char letter)
{
    return s.size() >= 2 && (s[0] == letter || s[0] == letter - 'a' + 'A') && IsQuote(s[1]);
}

// One search string as the operand parser reads it. `exact` puts C in front
// where a quoted form allows it; `hexAllowed` passes X'..' through.
std::string EncodeString(const std::string &s, bool exact, bool hexAllowed)
{
    if (s.empty())
        return "";
    if (IsPrefixed(s, 'p') || (hexAllowed && IsPrefixed(s, 'x')))
        return s;
    const std::string c = exact ? "C" : "";
    if (IsQuote(s[0]))
        return c + s;
    const bool apostrophe = s.find('\'') != std::string::npos;
    const bool doubleQuote = s.find('"') != std::string::npos;
    if (apostrophe && doubleQuote)
        return s;
    if (apostrophe)
        return c + "\"" + s + "\"";
    return c + "'" + s + "'";
}

std::string BuildCommand(SessionRec *sess, const SearchDialog &d)
{
    const bool exact = Get(sess, d, "Exact") == "TRUE";
    std::string cmd = std::string(d.verb) + " " + EncodeString(Get(sess, d, "FindStr"), exact, d.change);
    if (d.change)
        cmd += EncodeString(Get(sess, d, "ChangeStr"), false, true);
    for (const char *field : {"ColStart", "ColEnd", "LblStart", "LblEnd"}) {
        const std::string value = Get(sess, d, field);
        if (!value.empty())
            cmd += " " + value;
    }
    const std::string mask = Get(sess, d, "Mask");
    if (mask.rfind("Excluded", 0) == 0)
        cmd += " X";
    else if (mask.rfind("NonExcluded", 0) == 0)
        cmd += " NX";
    const std::string scope = Get(sess, d, "Scope");
    if (!scope.empty())
        cmd += " " + scope;
    const std::string constrain = Get(sess, d, "Constrain");
    if (!constrain.empty() && constrain != "NONE")
        cmd += " " + constrain;
    return cmd;
}

void Apply(SessionRec *sess, const SearchDialog &d)
{
    const std::string cmd = BuildCommand(sess, d);
    DlgRunEditCommand(sess, cmd.c_str());
    SessPopActivity(sess);
}

// The openers need the task whose parameters they show; without a current
// task there is nothing to search and the dialog is not shown.
void Open(SessionRec *sess, const SearchDialog &d, void (*apply)(SessionRec *))
{
    TaskRec *task = SessGetCurTask(sess);
    if (!task)
        return;
    const FindParms *fp = TaskGetFindBlock(task);
    const FindParms none{};
    Preset(sess, d, fp ? *fp : none);
    switch (DlgRun(sess, d.name)) {
    case DLG_DONE: apply(sess); break;
    case DLG_HELP: SessPostCmd(sess, "HELP"); break;
    case DLG_CANCELLED:
    case DLG_FAILED: SessPopActivity(sess); break;
    default: break;
    }
}

} // namespace

std::string DlgFindCommandText(SessionRec *sess, bool change) { return BuildCommand(sess, change ? kChange : kFind); }

void DlgFindApply(SessionRec *sess) { Apply(sess, kFind); }
void DlgChangeApply(SessionRec *sess) { Apply(sess, kChange); }

void DlgFindOpen(SessionRec *sess) { Open(sess, kFind, DlgFindApply); }
void DlgChangeOpen(SessionRec *sess) { Open(sess, kChange, DlgChangeApply); }
