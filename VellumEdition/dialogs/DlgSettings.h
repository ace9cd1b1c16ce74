// The apply steps of the settings dialogs, run by their openers (Dlg.h) when
// the dialog ends with OK or a push button. Each expects its dialog's activity
// on top and reads the dialog's variables.
#pragma once

struct SessionRec;

void DlgVarsApply(SessionRec *sess);
void DlgVars2Apply(SessionRec *sess);
void DlgMessagesApply(SessionRec *sess);
void DlgMessageEditApply(SessionRec *sess);
void DlgPathsApply(SessionRec *sess);
void DlgGenOptionsApply(SessionRec *sess);
void DlgTestApply(SessionRec *sess);
void DlgAliasCmdApply(SessionRec *sess);
void DlgAliasPrfApply(SessionRec *sess);
void DlgAEditCmdApply(SessionRec *sess);
void DlgAEditPrfApply(SessionRec *sess);
void DlgFiltersApply(SessionRec *sess);
void DlgFilters2Apply(SessionRec *sess);
void DlgFlistOptionsApply(SessionRec *sess);
void DlgAttributesApply(SessionRec *sess);
void DlgBackupApply(SessionRec *sess);
void DlgBackupNewApply(SessionRec *sess);
// Checks both folders and appends the pair to the backup-path list: 0, or -1
// after "DLGBACKUP25" / "DLGBACKUP20".
int BackupPairAdd(SessionRec *sess, const char *path, const char *backupPath);
void DlgWinSavedApply(SessionRec *sess);
void DlgConvv1Apply(SessionRec *sess);
void DlgConvv2Apply(SessionRec *sess);
void DlgConvf1Apply(SessionRec *sess);
void DlgConvf2Apply(SessionRec *sess);
void DlgConvf3Apply(SessionRec *sess);
void DlgConvf4Apply(SessionRec *sess);
void DlgConvc1Apply(SessionRec *sess);
void DlgXcmdApply(SessionRec *sess);
void DlgRegAppApply(SessionRec *sess);
void DlgRegAppEditApply(SessionRec *sess);
void DlgRegExtApply(SessionRec *sess);
void DlgRegExtEditApply(SessionRec *sess);
