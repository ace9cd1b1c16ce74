// Test fixture: a fresh session per test over a temporary directory of its own.
#include "VeTest.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdlib.h>

#include "core/Mem.h"
#include "core/Sess.h"
#include "core/VarStore.h"
#include "core/Task.h"
#include "dialogs/DlgDef.h"
#include "dialogs/DlgFileProf.h"
#include "files/ClrSpec.h"
#include "files/FileLoad.h"
#include "filelists/Flist.h"
#include "platform/PlatDraw.h"
#include "platform/PlatMenu.h"
#include "platform/PlatTest.h"
#include "platform/PlatWin.h"

namespace fs = std::filesystem;

namespace {

// The log writes a newline in a text as the two characters "\n".
std::string UnescapeNewlines(const std::string &text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            i++;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool IsMessageHow(const std::string &how) { return how == "short" || how == "box" || how == "suppressed"; }

void FreeNodes(SList *list)
{
    while (SListNode *n = SListRemoveFront(list))
        MemFree(n);
}

// The session's four fonts, each deleted once even where two slots share one.
void FreeFonts(SessionRec *sess)
{
    PlatFont *fonts[] = {SessGetDlgFont(sess), SessGetEditFont(sess), SessGetSmallFont(sess),
                         SessGetPrintFont(sess)};
    for (size_t i = 0; i < std::size(fonts); i++)
        if (std::find(fonts, fonts + i, fonts[i]) == fonts + i)
            PlatDeleteFont(fonts[i]);
    SessSetDlgFont(sess, nullptr);
    SessSetEditFont(sess, nullptr);
    SessSetSmallFont(sess, nullptr);
    SessSetPrintFont(sess, nullptr);
}

// Gives back what the session holds: activities, file lists, the dialog
// cache, the record lists, fonts and menus, the edit view's window set,
// variables and the history buffers. The program keeps its one session for
// the life of the process; a test makes one per test, so it frees them all.
void FreeSession(SessionRec *sess)
{
    if (!sess)
        return;
    SessDropAllActivities(sess);
    while (TaskRec *task = SessGetFirstTask(sess)) {
        FileClose(task);
        TaskFree(task);
    }
    while (FlistContext *flist = SessPopFlist(sess))
        FlistDestroyWindows(flist);
    // What the settings dialogs keep under edit, then the cached definitions.
    DlgFpEditEnd(sess);
    if (DlgCache *cache = DlgCacheGet(sess, 0)) {
        ClrSpecFree(cache->clrEditSpec);
        cache->clrEditSpec = nullptr;
    }
    DlgCacheFreeAll(sess);
    MemFree(SessGetCurDialog(sess));
    SessSetCurDialog(sess, nullptr);
    for (SList *list : {SessGetMsgSettings(sess), SessGetFontList(sess), SessGetAliasCmdList(sess),
                        SessGetAliasProfList(sess), SessGetBackupPathList(sess)})
        FreeNodes(list);
    FreeFonts(sess);
    PlatMenuDestroy(SessGetPopupMenu(sess));
    SessSetPopupMenu(sess, nullptr);
    MemFree(SessGetEditWindows(sess));
    SessSetEditWindows(sess, nullptr);
    VarStoreFree(sess);
    // The macro environment is made by the first macro run and never freed
    // by the program (the session lives as long as the process).
    MemFree(SessGetMacroCtx(sess));
    SessSetMacroCtx(sess, nullptr);
    for (int i = 0; i < SESS_FILE_HIST; i++)
        MemFree(SessGetFileHist(sess, i));
    for (int i = 1; i <= SESS_CMD_HIST; i++)
        MemFree(SessGetCmdHist(sess, i));
    MemFree(sess);
}

} // namespace

void VeTest::SetUp()
{
    char templ[] = "/tmp/vetest.XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    tmpDir = templ;
    instDir = tmpDir + "/inst";
    rwDir = tmpDir + "/rw";
    userName = "tester";
    fs::create_directories(instDir);
    fs::create_directories(rwDir);
    fs::create_directories(tmpDir + "/temp");
    setenv("LYMVE60", instDir.c_str(), 1);
    setenv("LYMVE60RW", rwDir.c_str(), 1);
    setenv("USERNAME", userName.c_str(), 1);
    PlatTestResetQueue();
    PlatTestAnswersClear();
    sess = SessNew();
    ASSERT_NE(sess, nullptr);
    SessInit(sess);
    SessSetCurrent(sess);
    VarStorePut(sess, "ZPATH.TEMP", (tmpDir + "/temp").c_str());
    PlatTestLogClear();
    PlatTestSoundsClear();
}

void VeTest::TearDown()
{
    PlatTestResetQueue();
    PlatTestAnswersClear();
    if (SessGetCurrent() == sess)
        SessSetCurrent(nullptr);
    FreeSession(sess);
    sess = nullptr;
    std::error_code ec;
    if (!tmpDir.empty())
        fs::remove_all(tmpDir, ec);
}

std::vector<ShownMsg> VeTest::Messages() const
{
    std::vector<ShownMsg> out;
    for (const std::string &line : PlatTestLogLines()) {
        size_t t1 = line.find('\t');
        if (t1 == std::string::npos)
            continue;
        size_t t2 = line.find('\t', t1 + 1);
        if (t2 == std::string::npos)
            continue;
        std::string how = line.substr(t1 + 1, t2 - t1 - 1);
        if (!IsMessageHow(how))
            continue;
        out.push_back({line.substr(0, t1), how, UnescapeNewlines(line.substr(t2 + 1))});
    }
    return out;
}

bool VeTest::Shown(const std::string &id) const
{
    for (const ShownMsg &m : Messages())
        if (m.id == id)
            return true;
    return false;
}

void VeTest::ClearMessages() { PlatTestLogClear(); }

std::string VeTest::WriteFile(const std::string &path, const std::string &bytes)
{
    fs::path full = fs::path(path).is_absolute() ? fs::path(path) : fs::path(tmpDir) / path;
    fs::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return full.string();
}

std::string VeTest::ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
