// The Hexin dialog: a grid of buttons, one per character code 128 to 255, each
// typing its character at the cursor a number of times.
#include <string>

#include "core/Sess.h"
#include "core/VarStore.h"
#include "dialogs/Dlg.h"
#include "dialogs/DlgApply.h"
#include "dialogs/DlgCmd.h"
#include "dialogs/DlgCommands.h"

namespace {

constexpr int REPEAT_MAX = 99;

// The repeat count: 1 to 99 in decimal digits, else 0.
int RepeatCount(const std::string &text)
{
    if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    const int n = std::stoi(text);
    return n >= 1 && n <= REPEAT_MAX ? n : 0;
}

} // namespace

void DlgHexinOpen(SessionRec *sess)
{
    if (std::string(VarStoreGet(sess, "ZFONT.EDIT")).compare(0, 8, "Terminal") == 0) {
        SessMsg(sess, "DLGHEXIN5",
                "Dialog is not available for edit font 'Terminal'. Use HEXIN with parameters to insert character "
                "codes that are not on the keyboard.");
        return;
    }
    VarStorePut(sess, "Hexin.Times", "1");
    DlgFinishRun(sess, DlgRun(sess, "Hexin"), DlgHexinApply);
}

void DlgHexinApply(SessionRec *sess)
{
    const std::string pushed = VarStoreGet(sess, "Hexin.BtnPushed");
    if (pushed.empty() || static_cast<unsigned char>(pushed[0]) < 0x80)
        return SessPopActivity(sess);
    const int count = RepeatCount(VarStoreGet(sess, "Hexin.Times"));
    if (count == 0)
        return DlgRefuse(sess, "HEXIN", "DLGHEXIN10", "Repeat count must be in range 1 to 99.");
    std::string command = "data ";
    for (int i = 0; i < count; ++i)
        command += pushed[0];
    DlgRunEditCommand(sess, command.c_str());
    SessPopActivity(sess);
}
