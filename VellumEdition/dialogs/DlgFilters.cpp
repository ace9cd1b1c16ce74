// The filter dialogs: "filters" lists the sixteen file filters ZFILTERS.1..16
// of the open dialog, "filters2" edits one; changes are saved at once.
#include <string>
#include <vector>

#include "core/OptionsSettings.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgHandler.h"
#include "dialogs/DlgSettings.h"

namespace {

constexpr int SLOTS = 16;
const char kAgain[] = "FILTERS";

std::string SlotVar(int slot) { return "ZFILTERS." + std::to_string(slot); }
std::string Slot(SessionRec *sess, int slot) { return VarStoreGet(sess, SlotVar(slot).c_str()); }

// The description ends at the last blank; the type part follows it.
size_t DescriptionLength(const std::string &filter)
{
    size_t blank = filter.rfind(' ');
    return blank == std::string::npos ? 0 : blank;
}

std::string Row(const std::string &filter, size_t width)
{
    const size_t d = DescriptionLength(filter);
    const std::string type = filter.find(' ') == std::string::npos ? filter : filter.substr(d + 1);
    return DlgPad(filter.substr(0, d), width) + "   " + type;
}

std::string WithoutBlanks(const std::string &text)
{
    std::string out;
    for (char c : text)
        if (c != ' ')
            out += c;
    return out;
}

// The first slot whose text equals the row when blanks are left out of both; 0 for none.
int SlotOfRow(SessionRec *sess, const std::string &row)
{
    const std::string key = WithoutBlanks(row);
    for (int slot = 1; slot <= SLOTS; slot++)
        if (!Slot(sess, slot).empty() && WithoutBlanks(Slot(sess, slot)) == key)
            return slot;
    return 0;
}

// Slot k takes the text of slot k + 1 from the deleted slot on; slot 16 empties.
void DeleteSlot(SessionRec *sess, int slot)
{
    for (int k = slot; k < SLOTS; k++)
        VarStorePut(sess, SlotVar(k).c_str(), Slot(sess, k + 1).c_str());
    VarStorePut(sess, SlotVar(SLOTS).c_str(), "");
    OptionsWriteFilters(sess);
}

// With no slot used, the new filter goes to slot 1: the open dialog's type
// search stops at the first empty slot, so a filter in slot 2 would never be found.
void NewFilter(SessionRec *sess)
{
    const long high = DlgDecimal(VarStoreGet(sess, "ZFILTERS.HIGH.INDEX"));
    const long n = Slot(sess, 1).empty() && high == 0 ? 0 : high + 1;
    if (n >= SLOTS) {
        SessMsgf(sess, "DLGFILTERS15", "Maximum number of filters allowed is %d.", SLOTS);
        DlgShowAgain(sess, kAgain);
        return;
    }
    VarStorePut(sess, "Filters.Zindex", std::to_string(n).c_str());
    VarStorePut(sess, "Filters2.Filter", "");
    SessPostCmd(sess, "DIALOG FILTERS2");
}

void EditOrDelete(SessionRec *sess, char action)
{
    if (DlgSelectionCount(sess, "Filters.List") < 1) {
        DlgRefuse(sess, kAgain, "DLGFILTERS10", "Must select at least one entry.");
        return;
    }
    const int slot = SlotOfRow(sess, DlgSelectedRow(sess, "Filters.List"));
    if (slot == 0) {
        DlgRefuse(sess, kAgain, "DLGFILTERS5", "Selected entry is not a ZFILTERS* var");
        return;
    }
    if (action == 'D') {
        DeleteSlot(sess, slot);
        DlgShowAgain(sess, kAgain);
        return;
    }
    VarStorePut(sess, "Filters.Zindex", std::to_string(slot - 1).c_str());
    VarStorePut(sess, "Filters2.Filter", Slot(sess, slot).c_str());
    SessPostCmd(sess, "DIALOG FILTERS2");
}

} // namespace

void DlgFiltersOpen(SessionRec *sess)
{
    VarStorePut(sess, "ZFILTERS.HIGH.INDEX", "0");
    size_t width = 0;
    for (int slot = 1; slot <= SLOTS; slot++) {
        const std::string filter = Slot(sess, slot);
        if (filter.empty())
            continue;
        VarStorePut(sess, "ZFILTERS.HIGH.INDEX", std::to_string(slot - 1).c_str());
        width = std::max(width, DescriptionLength(filter));
    }
    std::vector<std::string> rows;
    for (int slot = 1; slot <= SLOTS; slot++) {
        const std::string filter = Slot(sess, slot);
        rows.push_back(filter.empty() ? std::string() : Row(filter, width));
    }
    DlgPutRows(sess, "Filters.List", rows);
    const std::string header = DlgPad("File Content", width) + "   File Type(s)";
    VarStorePut(sess, "Filters.Header", header.c_str());
    VarStorePut(sess, "Filters.Popup.Reply", "");
    DlgHandle(sess, "filters", DlgFiltersApply);
}

void DlgFiltersApply(SessionRec *sess)
{
    const char action = DlgListAction(sess, "Filters");
    if (action == 'N')
        NewFilter(sess);
    else if (action == 'E' || action == 'D')
        EditOrDelete(sess, action);
    else
        SessPopActivity(sess);
}

void DlgFilters2Open(SessionRec *sess) { DlgHandle(sess, "filters2", DlgFilters2Apply); }

void DlgFilters2Apply(SessionRec *sess)
{
    const std::string typed = VarStoreGet(sess, "Filters2.Filter");
    const size_t start = typed.find_first_not_of(' ');
    if (start == std::string::npos) {
        SessPopActivity(sess);
        return;
    }
    const size_t blank = typed.find(' ', start);
    const char *const usage = "Filter requires file type (e.g. 'All files *.*')";
    const char *refusal = nullptr;
    if (blank == std::string::npos)
        refusal = "DLGFILTERS25";
    else if (typed.find('*', blank) == std::string::npos)
        refusal = "DLGFILTERS20";
    if (refusal) {
        SessMsg(sess, refusal, usage);
        SessDropActivity(sess);
        DlgFilters2Open(sess); // again at once, with the user's text
        return;
    }
    const long slot = DlgDecimal(VarStoreGet(sess, "Filters.Zindex")) + 1;
    if (slot >= 1 && slot <= SLOTS) {
        VarStorePut(sess, SlotVar(static_cast<int>(slot)).c_str(), typed.c_str());
        OptionsWriteFilters(sess);
    }
    SessPopActivity(sess);
}
