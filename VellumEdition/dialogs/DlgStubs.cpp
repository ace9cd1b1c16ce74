// Stand-ins for the dialogs, help and common dialogs that this build does not have yet: each says so.
#include "dialogs/Dlg.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/Path.h"
#include "core/Sess.h"

namespace {

// Every dialog that is not built shows this one message.
void NotAvailable(SessionRec *sess, const char *name)
{
    SessMsgf(sess, "DLG999", "Dialog '%s' is not available in this build", name);
}

void CopyOut(char *out, size_t size, const std::string &text)
{
    snprintf(out, size, "%s", text.c_str());
}

// The part of a comma-separated setting at index, without surrounding blanks.
std::string SettingPart(const char *setting, int index)
{
    std::string s = setting ? setting : "";
    size_t start = 0;
    for (int i = 0; i < index; i++) {
        size_t comma = s.find(',', start);
        if (comma == std::string::npos)
            return "";
        start = comma + 1;
    }
    size_t end = s.find(',', start);
    std::string part = s.substr(start, end == std::string::npos ? std::string::npos : end - start);
    size_t first = part.find_first_not_of(' ');
    size_t last = part.find_last_not_of(' ');
    return first == std::string::npos ? "" : part.substr(first, last - first + 1);
}

int CountParts(const char *setting)
{
    if (!setting || !*setting)
        return 0;
    int n = 1;
    for (const char *p = setting; *p; p++)
        n += *p == ',';
    return n;
}

} // namespace

#define DLG_OPENER_PLACEHOLDER(Fn, Name) \
    void Fn(SessionRec *sess) { NotAvailable(sess, Name); }
DLG_OPENER_PLACEHOLDER(DlgAboutOpen, "About")
DLG_OPENER_PLACEHOLDER(DlgAliasCmdOpen, "AliasCmd")
DLG_OPENER_PLACEHOLDER(DlgAEditCmdOpen, "AEditCmd")
DLG_OPENER_PLACEHOLDER(DlgAEditPrfOpen, "AEditPrf")
DLG_OPENER_PLACEHOLDER(DlgAliasPrfOpen, "AliasPrf")
DLG_OPENER_PLACEHOLDER(DlgAttributesOpen, "Attributes")
DLG_OPENER_PLACEHOLDER(DlgBackupOpen, "Backup")
DLG_OPENER_PLACEHOLDER(DlgBackupNewOpen, "BackupNew")
DLG_OPENER_PLACEHOLDER(DlgClrFieldOpen, "ClrField")
DLG_OPENER_PLACEHOLDER(DlgClrModeOpen, "ClrMode")
DLG_OPENER_PLACEHOLDER(DlgClrNewOpen, "ClrNew")
DLG_OPENER_PLACEHOLDER(DlgClrPaletteOpen, "ClrPalette")
DLG_OPENER_PLACEHOLDER(DlgClrTypeOpen, "ClrType")
DLG_OPENER_PLACEHOLDER(DlgClrWordOpen, "ClrWord")
DLG_OPENER_PLACEHOLDER(DlgColorsDisplayOpen, "ColorsDisplay")
DLG_OPENER_PLACEHOLDER(DlgConvv1Open, "Convv1")
DLG_OPENER_PLACEHOLDER(DlgConvv2Open, "Convv2")
DLG_OPENER_PLACEHOLDER(DlgConvf1Open, "Convf1")
DLG_OPENER_PLACEHOLDER(DlgConvf2Open, "Convf2")
DLG_OPENER_PLACEHOLDER(DlgConvf3Open, "Convf3")
DLG_OPENER_PLACEHOLDER(DlgConvf4Open, "Convf4")
DLG_OPENER_PLACEHOLDER(DlgConvc1Open, "Convc1")
DLG_OPENER_PLACEHOLDER(DlgCopyObjOpen, "CopyObj")
DLG_OPENER_PLACEHOLDER(DlgDisplayCodesOpen, "DisplayCodes")
DLG_OPENER_PLACEHOLDER(DlgTestOpen, "Test")
DLG_OPENER_PLACEHOLDER(DlgDriveListOpen, "DriveList")
DLG_OPENER_PLACEHOLDER(DlgDriveToUrlOpen, "DriveToUrl")
DLG_OPENER_PLACEHOLDER(DlgDriveToUrl2Open, "DriveToUrl2")
DLG_OPENER_PLACEHOLDER(DlgDynListNewOpen, "DynListNew")
DLG_OPENER_PLACEHOLDER(DlgDynListOpenOpen, "DynListOpen")
DLG_OPENER_PLACEHOLDER(DlgEdOptOpen, "EdOpt")
DLG_OPENER_PLACEHOLDER(DlgEdOptGenOpen, "EdOptGen")
DLG_OPENER_PLACEHOLDER(DlgFiltersOpen, "Filters")
DLG_OPENER_PLACEHOLDER(DlgFilters2Open, "Filters2")
DLG_OPENER_PLACEHOLDER(DlgFlistOpenOpen, "FlistOpen")
DLG_OPENER_PLACEHOLDER(DlgFlistOptionsOpen, "FlistOptions")
DLG_OPENER_PLACEHOLDER(DlgFont1Open, "Font1")
DLG_OPENER_PLACEHOLDER(DlgFont2Open, "Font2")
DLG_OPENER_PLACEHOLDER(DlgGenOptionsOpen, "GenOptions")
DLG_OPENER_PLACEHOLDER(DlgHelpEditOpen, "HelpEdit")
DLG_OPENER_PLACEHOLDER(DlgHelpIxOpen, "HelpIx")
DLG_OPENER_PLACEHOLDER(DlgHelpTocOpen, "HelpToc")
DLG_OPENER_PLACEHOLDER(DlgKeysAltOpen, "KeysAlt")
DLG_OPENER_PLACEHOLDER(DlgKeysCtrlOpen, "KeysCtrl")
DLG_OPENER_PLACEHOLDER(DlgKeysEnterOpen, "KeysEnter")
DLG_OPENER_PLACEHOLDER(DlgKeysPfAltOpen, "KeysPfAlt")
DLG_OPENER_PLACEHOLDER(DlgKeysPfBaseOpen, "KeysPfBase")
DLG_OPENER_PLACEHOLDER(DlgKeysPfCtrlOpen, "KeysPfCtrl")
DLG_OPENER_PLACEHOLDER(DlgKeysPfShiftOpen, "KeysPfShift")
DLG_OPENER_PLACEHOLDER(DlgMessagesOpen, "Messages")
DLG_OPENER_PLACEHOLDER(DlgMessageEditOpen, "MessageEdit")
DLG_OPENER_PLACEHOLDER(DlgMultOpenOpen, "MultOpen")
DLG_OPENER_PLACEHOLDER(DlgPathsOpen, "Paths")
DLG_OPENER_PLACEHOLDER(DlgPrnStyleOpen, "PrnStyle")
DLG_OPENER_PLACEHOLDER(DlgProjectOpen, "Project")
DLG_OPENER_PLACEHOLDER(DlgProjOpenOpen, "ProjOpen")
DLG_OPENER_PLACEHOLDER(DlgQrfELcmdOpen, "QrfELcmd")
DLG_OPENER_PLACEHOLDER(DlgQrfEPcmdOpen, "QrfEPcmd")
DLG_OPENER_PLACEHOLDER(DlgQrfFLcmdOpen, "QrfFLcmd")
DLG_OPENER_PLACEHOLDER(DlgQrfFPcmdOpen, "QrfFPcmd")
DLG_OPENER_PLACEHOLDER(DlgQrfGPcmdOpen, "QrfGPcmd")
DLG_OPENER_PLACEHOLDER(DlgRecentOpen, "Recent")
DLG_OPENER_PLACEHOLDER(DlgRegAppEditOpen, "RegAppEdit")
DLG_OPENER_PLACEHOLDER(DlgRegExtOpen, "RegExt")
DLG_OPENER_PLACEHOLDER(DlgRegExtEditOpen, "RegExtEdit")
DLG_OPENER_PLACEHOLDER(DlgRenameObjOpen, "RenameObj")
DLG_OPENER_PLACEHOLDER(DlgUserCmdOpen, "UserCmd")
DLG_OPENER_PLACEHOLDER(DlgUserCmd2Open, "UserCmd2")
DLG_OPENER_PLACEHOLDER(DlgVarsOpen, "Vars")
DLG_OPENER_PLACEHOLDER(DlgVars2Open, "Vars2")
DLG_OPENER_PLACEHOLDER(DlgWinSavedOpen, "WinSaved")
DLG_OPENER_PLACEHOLDER(DlgWordNewOpen, "WordNew")
DLG_OPENER_PLACEHOLDER(DlgWordsOpen, "Words")
DLG_OPENER_PLACEHOLDER(DlgRegAppOpen, "RegApp")
DLG_OPENER_PLACEHOLDER(DlgXcmdOpen, "Xcmd")
DLG_OPENER_PLACEHOLDER(DlgPrnSetupOpen, "PrnSetup")
#undef DLG_OPENER_PLACEHOLDER

int32_t DlgUnitsToPixelsX(int32_t units, int32_t avgCharWidth) { return (units * avgCharWidth + 2) / 4; }
int32_t DlgUnitsToPixelsY(int32_t units, int32_t charHeight) { return (units * charHeight + 4) / 8; }

void CodSelectFile(SessionRec *sess, char *out, const char *, const char *)
{
    if (out)
        out[0] = '\0';
    NotAvailable(sess, "Navigate then select or specify a file");
}

void CodOpenFiles(SessionRec *sess) { NotAvailable(sess, "Open Files"); }

void FontSpecSplit(const char *setting, char *face, char *size, char *style, char *charset)
{
    char *outs[4] = {face, size, style, charset};
    for (int i = 0; i < 4; i++)
        CopyOut(outs[i], 64, SettingPart(setting, i));
    if (CountParts(setting) < 4)
        CopyOut(charset, 64, "DEFAULT");
}

void FontSetCommand(SessionRec *sess, const char *) { NotAvailable(sess, "FONTSET"); }
void HelpCommand(SessionRec *sess, const char *) { NotAvailable(sess, "HELP"); }

int UserCmdRun(SessionRec *sess, const char *)
{
    NotAvailable(sess, "UserCmd");
    return -1;
}
