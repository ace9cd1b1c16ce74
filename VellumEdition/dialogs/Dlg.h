// Dialogs, help and the common dialogs: the operations the rest of the editor calls.
#pragma once

#include <cstdint>
#include "dialogs/DlgDef.h"

struct SessionRec;

// Results of DlgRun.
enum DlgResult : int {
    DLG_DONE = 0,      // OK or a push button; the dialog's activity is still on the stack
    DLG_HELP = 1,      // help asked: the caller posts "HELP"
    DLG_RETURN = 2,    // the RETURN key (F4)
    DLG_CANCELLED = 3, // the caller pops the dialog's activity
    DLG_FAILED = 4,    // definition missing or dialog not shown; the caller pops the activity
};

// Reads "<name>.dlg" along ZPATH.DIALOGS and shows the dialog modally, its
// fields preset from and stored back into the variables "<name>.<field>".
// Pushes (or reuses) a "dialog" activity named after the dialog. Returns a DlgResult.
int DlgRun(SessionRec *sess, const char *name);

// Dialog openers: each presets its dialog's variables, runs it and applies the reply.
void DlgAboutOpen(SessionRec *sess);
void DlgAliasCmdOpen(SessionRec *sess);
void DlgAEditCmdOpen(SessionRec *sess);
void DlgAEditPrfOpen(SessionRec *sess);
void DlgAliasPrfOpen(SessionRec *sess);
void DlgAttributesOpen(SessionRec *sess);
void DlgBackupOpen(SessionRec *sess);
void DlgBackupNewOpen(SessionRec *sess);
void DlgClrFieldOpen(SessionRec *sess);
void DlgClrModeOpen(SessionRec *sess);
void DlgClrNewOpen(SessionRec *sess);
void DlgClrPaletteOpen(SessionRec *sess);
void DlgClrTypeOpen(SessionRec *sess);
void DlgClrWordOpen(SessionRec *sess);
void DlgColorsDisplayOpen(SessionRec *sess);
void DlgCompareOpen(SessionRec *sess);
// Applies the Compare dialog's reply: its file buttons, or the checks, the
// compare and the browse of its report. Expects the dialog's activity on top.
void DlgCompareApply(SessionRec *sess);
void DlgCompDirOpen(SessionRec *sess);
void DlgConvv1Open(SessionRec *sess);
void DlgConvv2Open(SessionRec *sess);
void DlgConvf1Open(SessionRec *sess);
void DlgConvf2Open(SessionRec *sess);
void DlgConvf3Open(SessionRec *sess);
void DlgConvf4Open(SessionRec *sess);
void DlgConvc1Open(SessionRec *sess);
void DlgCopyObjOpen(SessionRec *sess);
void DlgDisplayCodesOpen(SessionRec *sess);
void DlgTestOpen(SessionRec *sess);
void DlgDriveListOpen(SessionRec *sess);
void DlgDriveToUrlOpen(SessionRec *sess);
void DlgDriveToUrl2Open(SessionRec *sess);
void DlgDynListNewOpen(SessionRec *sess);
void DlgDynListOpenOpen(SessionRec *sess);
void DlgEdOptOpen(SessionRec *sess);
void DlgEdOptGenOpen(SessionRec *sess);
void DlgExecMacroOpen(SessionRec *sess);
void DlgFileOpenOpen(SessionRec *sess);
void DlgFileScanOpen(SessionRec *sess);
void DlgFiltersOpen(SessionRec *sess);
void DlgFilters2Open(SessionRec *sess);
void DlgFlistOpenOpen(SessionRec *sess);
void DlgFlistOptionsOpen(SessionRec *sess);
void DlgFont1Open(SessionRec *sess);
void DlgFont2Open(SessionRec *sess);
void DlgFpTypeOpen(SessionRec *sess);
void DlgFpRecfmFOpen(SessionRec *sess);
void DlgFpRecfmROpen(SessionRec *sess);
void DlgFpRecfmVOpen(SessionRec *sess);
void DlgGenOptionsOpen(SessionRec *sess);
void DlgHelpEditOpen(SessionRec *sess);
void DlgHelpIxOpen(SessionRec *sess);
void DlgHelpTocOpen(SessionRec *sess);
void DlgKeysAltOpen(SessionRec *sess);
void DlgKeysCtrlOpen(SessionRec *sess);
void DlgKeysEnterOpen(SessionRec *sess);
void DlgKeysPfAltOpen(SessionRec *sess);
void DlgKeysPfBaseOpen(SessionRec *sess);
void DlgKeysPfCtrlOpen(SessionRec *sess);
void DlgKeysPfShiftOpen(SessionRec *sess);
void DlgMessagesOpen(SessionRec *sess);
void DlgMessageEditOpen(SessionRec *sess);
void DlgMultOpenOpen(SessionRec *sess);
void DlgPathsOpen(SessionRec *sess);
// The PFShow dialog: the PF-key bar's switches and legends.
void DlgPfShowOpen(SessionRec *sess);
// Applies the PF-show settings after they changed: makes them persistent and
// writes the profile, recounts the rows, pops the top activity (the settings
// dialog, or the stand-in PFSHOW pushes), lets every file list lay itself out
// again and places the bar.
void DlgPfShowApply(SessionRec *sess);
void DlgPrnStyleOpen(SessionRec *sess);
void DlgProjectOpen(SessionRec *sess);
void DlgProjOpenOpen(SessionRec *sess);
void DlgQrfELcmdOpen(SessionRec *sess);
void DlgQrfEPcmdOpen(SessionRec *sess);
void DlgQrfFLcmdOpen(SessionRec *sess);
void DlgQrfFPcmdOpen(SessionRec *sess);
void DlgQrfGPcmdOpen(SessionRec *sess);
void DlgRecentOpen(SessionRec *sess);
void DlgRegAppEditOpen(SessionRec *sess);
void DlgRegExtOpen(SessionRec *sess);
void DlgRegExtEditOpen(SessionRec *sess);
void DlgRenameObjOpen(SessionRec *sess);
void DlgRpcmdOpen(SessionRec *sess);
void DlgUserCmdOpen(SessionRec *sess);
void DlgUserCmd2Open(SessionRec *sess);
void DlgVarsOpen(SessionRec *sess);
void DlgVars2Open(SessionRec *sess);
void DlgWinSavedOpen(SessionRec *sess);
void DlgWordNewOpen(SessionRec *sess);
void DlgWordsOpen(SessionRec *sess);
void DlgNoMatchOnFpOpen(SessionRec *sess);
void DlgFpNewOpen(SessionRec *sess);
void DlgHexinOpen(SessionRec *sess);
void DlgImportOpen(SessionRec *sess);
void DlgFindOpen(SessionRec *sess);
void DlgChangeOpen(SessionRec *sess);
void DlgRegAppOpen(SessionRec *sess);
void DlgXcmdOpen(SessionRec *sess);
void DlgTaskListOpen(SessionRec *sess);
void DlgPrnSetupOpen(SessionRec *sess);

// Gives the focus to the dialog on top of the activity stack, if one is shown
// (the session calls this through its SessActivityHooks).
void DlgFocus(SessionRec *sess);

// Calls from the dialogs up to the edit view: the PF-key bar stays hidden while
// a dialog runs. Installed once at start-up by display's StartupInstallHooks
// (and by the test main); until then each call does nothing.
struct DlgHooks {
    void (*hidePfKeys)(SessionRec *sess);   // PfShowHide
    void (*layoutPfKeys)(SessionRec *sess); // PfShowLayout
    void (*setEditFont)(SessionRec *sess);  // MainSetEditFont: the edit font and row height from ZFONT.EDIT
    void (*computeGrid)(SessionRec *sess);  // WinComputeGrid: the edit view's rows and columns
};
void DlgSetHooks(const DlgHooks &hooks);
void DlgHidePfKeys(SessionRec *sess);
void DlgLayoutPfKeys(SessionRec *sess);
void DlgSetEditFont(SessionRec *sess);
void DlgComputeGrid(SessionRec *sess);

// Loads the named file profile for viewing and editing in the file-profile dialogs.
void DlgFpEditStart(SessionRec *sess, const char *profileName);

// Dialog units to pixels: (units x width + 2) / 4 and (units x height + 4) / 8.
int32_t DlgUnitsToPixelsX(int32_t units, int32_t avgCharWidth);
int32_t DlgUnitsToPixelsY(int32_t units, int32_t charHeight);

// The file-open dialog "Navigate then select or specify a file": the chosen
// full path into out (256 bytes), or "" when cancelled.
void CodSelectFile(SessionRec *sess, char *out, const char *startDir, const char *filter);
// The same chooser for a file to write: its confirming button reads "Save".
void CodSelectSaveFile(SessionRec *sess, char *out, const char *startDir, const char *filter);
// The folder picker: the chosen folder's path into out (PATH_BUF bytes), or "".
void CodBrowseFolder(SessionRec *sess, char *out);
// The multi-file open dialog (ZLAST.COD.PATH, ZLAST.COD.NAME); opens each file chosen.
void CodOpenFiles(SessionRec *sess);
// Directory of path up to its last "/" (the root keeps it) into dir, and the
// mask "*." plus the extension, or "*.*" without one, into mask; an empty path
// gives the root and "*.*". Both outputs hold PATH_BUF bytes.
void FileSpecSplitMask(SessionRec *sess, char *dir, char *mask, const char *path);
// Splits "face,size,style,charset" into four texts (each 64 bytes, emptied
// first); charset is "DEFAULT" when the setting has fewer than four parts.
void FontSpecSplit(const char *setting, char *face, char *size, char *style, char *charset);
// FONTSET: sets the font variable of a context, or shows its usage message.
void FontSetCommand(SessionRec *sess, const char *text);
// HELP with the rest of its command text (a command, topic or keyword).
void HelpCommand(SessionRec *sess, const char *rest);
// Runs the user command of that name (upper case), or the chooser for "".
int UserCmdRun(SessionRec *sess, const char *name);
