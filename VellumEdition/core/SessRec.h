// The session record's layout. Private to core/: only core/*.cpp and the
// tests of tests/core/ include it; every other folder reaches the session
// through the accessors of core/Sess.h (the CI script rejects any other include).
#pragma once

#include "core/Sess.h"

// The one session of the process. Zero-filled at allocation; SessInit fills
// the defaults. Every member is trivially zero-initialisable.
struct SessionRec {
    ListHead activities;      // ActivityRec, top first
    ListHead flists;          // FlistContext, current first
    ListHead tasks;           // TaskRec, newest first
    SList fontList;
    SList driveList;
    SList aliasCmds;
    SList aliasProfs;
    SList msgSettings;        // MsgSettingRec
    TaskRec *curTask;
    char *fileHist[SESS_FILE_HIST];
    char *cmdHist[SESS_CMD_HIST + 1]; // [1..32]; [0] unused
    Project *project;
    SessWndProc cmdFieldProc;
    SessWndProc retrieveBtnProc;
    SessWndProc enterBtnProc;
    SessWndProc endBtnProc;
    VarTable *varTable;
    DlgCache *curDialog;
    MacroEnv *macroCtx;
    PropSheet *propSheet;
    void *instance;
    void *prevInstance;
    PlatFont *dlgFont;
    PlatFont *editFont;
    PlatFont *smallFont;
    PlatFont *printFont;
    PlatWnd *mainWnd;
    PlatWnd *progressWnd;
    PlatWnd *progressText;
    PlatMenu *popupMenu;
    void *printSetup;
    PlatWnd *pfBarWnd;
    PlatWnd *pfButtons[SESS_PF_BUTTONS];
    int32_t screenCols;
    int32_t screenRows;
    int32_t dlgCharWidth, dlgCharHeight;
    int32_t mainX, mainY, mainWidth, mainHeight;
    int32_t toolbarHeight;
    int32_t cmdAreaHeight;
    int32_t fieldbarHeight;
    int32_t vScrollWidth;
    int32_t hScrollHeight;
    int32_t msgLineHeight;
    int32_t editCharWidth, editCharHeight;
    int32_t rowHeight;
    int32_t msgFieldCols;
    int32_t statusHeight;
    int32_t pfBarRows;
    uint32_t palette[SESS_PALETTE];
    ColorPair colorPairs[SESS_COLOR_PAIRS];
    int32_t cursorLineHighlight;
    int32_t insertMode;
    int32_t mainReady;
    int32_t ibmpcInput;
    int32_t showLineNum;
    int32_t noWindowMode;
    int32_t quietLoad;
    int32_t undoOn;
    int32_t cmdLineStart;
    int32_t fileCopied;       // the last COPY or MOVE of the file services copied something
    int32_t holdMode;
    int32_t maximized;
    int32_t shortMsgShown;
    uint32_t msgCount;        // messages passed to SessMsg so far, shown, suppressed or muted
    int32_t msgMuted;         // above 0: SessMsg only counts (SessMsgMute nests)
    int32_t progressShown;
    int32_t closing;
    int32_t profileLoaded;
    char arrowKeyMode;
    unsigned char displayCodes[256];
    char enter3270Key[SESS_KEY_FIELD];
    char enterCrKey[SESS_KEY_FIELD];
    char enterStyle[SESS_KEY_FIELD];
    char postedCmd[SESS_POSTED_CMD];
    char rwDir[SESS_PATH_FIELD];
    char driveRoot[4];
    char name[SESS_NAME_FIELD];
    char userName[SESS_USER_FIELD];
    char installDir[SESS_PATH_FIELD];
    char idleTitle[SESS_PATH_FIELD];
    char pathSep[4];
    // State that modules keep between messages and commands (SessOnce, edit
    // area, saving, start-up, painting, the File menu, the edit view).
    uint32_t shownOnce;          // SessOnce bits of the messages already shown
    int32_t editRightCtrlAlone;  // edit area: right Ctrl went down, no other key since
    int32_t cmdRightCtrlAlone;   // command field: the same for its own keys
    int32_t dragTimerOn;         // edit area: the automatic drag step's timer runs
    int32_t dragX, dragY;        // edit area: the edge position of the next automatic step
    int32_t exitMacroRunning;    // a save's exit macro runs: the saves it makes run none
    int32_t memReport;           // "/Z": the memory report is written at exit
    uint32_t colorCache[SESS_COLOR_PAIRS][2]; // painting: foreground, background per pair
    PlatMenu *recentSeparatorMenu; // the File menu that got the recent-file separator
    PlatWnd *editWindowsMain;    // the main window the edit view's windows were made for
    EditWindowSet *editWindows;  // MemAlloc, made with the first edit view
    SList backupPaths;           // BackupPathRec of OptionsBackupPaths.txt
    int32_t backupPathsLoaded;   // 1 once the backup-path file was read
    int32_t dirListDots;         // dots of the directory-list progress title, 0 to 100
    uint32_t visibleGen;         // moves on whenever a line is hidden or shown
};
