// Shared fixture of the file-list command tests: a file list over a folder of
// files, the texts handed on to the general commands, the texts posted to the
// main window, and the file-list commands that ran.
#pragma once

#include <string>
#include <vector>

#include "FlistTestFixture.h"
#include "filelists/FlistCmd.h"
#include "filelists/FlistOps.h"
#include "platform/PlatInput.h"
#include "platform/PlatTest.h"

class FlistCmdFixture : public FlistFixture {
protected:
    void SetUp() override
    {
        FlistFixture::SetUp();
        Captured().clear();
        Posted().clear();
        saved = FlistGetHooks();
        FlistHooks hooks = saved;
        hooks.runGeneralCommand = [](SessionRec *, const char *text) { Captured().push_back(text); };
        FlistSetHooks(hooks);
        savedOps = FlistGetOpsHooks();
        FlistOpsHooks ops = savedOps;
        ops.commandRun = [](SessionRec *, const char *name, const char *operand) {
            RanList().push_back(std::string(name) + (*operand ? " " : "") + operand);
        };
        FlistSetOpsHooks(ops);
        RanList().clear();
        mainProc = PlatSetWindowProc(main, RecordPosts);
        MainProc() = mainProc;
        PlatTestClearKeyState();
        PlatTestAnswersClear();
        PlatTestLogClear();
    }
    void TearDown() override
    {
        PlatTestClearKeyState();
        PlatTestAnswersClear();
        FlistSetHooks(saved);
        FlistSetOpsHooks(savedOps);
        FlistFixture::TearDown();
    }

    // The main window keeps the command texts posted to it instead of running them.
    static intptr_t RecordPosts(PlatWnd *wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
    {
        if (msg == WM_COMMAND && wParam == 0 && lParam) {
            Posted().push_back(reinterpret_cast<const char *>(lParam));
            return 0;
        }
        return PlatCallWindowProc(MainProc(), wnd, msg, wParam, lParam);
    }
    static std::vector<std::string> &Captured()
    {
        static std::vector<std::string> texts;
        return texts;
    }
    static std::vector<std::string> &RanList()
    {
        static std::vector<std::string> texts;
        return texts;
    }
    void ClearMessages()
    {
        FlistFixture::ClearMessages();
        RanList().clear();
    }
    static std::vector<std::string> &Posted()
    {
        static std::vector<std::string> texts;
        return texts;
    }
    static WNDPROC &MainProc()
    {
        static WNDPROC proc = nullptr;
        return proc;
    }

    // The file-list commands that ran since the last ClearMessages: word and operand.
    std::vector<std::string> Ran() const { return RanList(); }
    std::vector<std::string> Ids() const
    {
        std::vector<std::string> out;
        for (const ShownMsg &m : Messages())
            out.push_back(m.id);
        return out;
    }
    // A folder of dirs d1..dN and files f01.txt..fNN.txt, and a list of it.
    void OpenList(int dirs, int files, const char *mask = "*.*")
    {
        for (int i = 1; i <= dirs; i++)
            MakeDir(Data("d" + std::to_string(i)));
        for (int i = 1; i <= files; i++) {
            char name[32];
            snprintf(name, sizeof name, "f%02d.txt", i);
            MakeFile(Data(name), 100 * i);
        }
        FlistOpen(sess, dataDir.c_str(), mask);
        ASSERT_NE(Cur(), nullptr);
        PlatProcessEvents();
        ClearMessages();
        Posted().clear();
    }
    // The entry of a name in the current list.
    DirEntry *Entry(const std::string &name)
    {
        for (const ListHead *l : {&Cur()->list->dirs, &Cur()->list->files})
            for (DirEntry *e = ListFirstAs<DirEntry>(l); e; e = ListNextAs(e))
                if (name == e->name)
                    return e;
        return nullptr;
    }
    std::vector<std::string> PendingNames()
    {
        std::vector<std::string> out;
        for (SListNode *n = SListFirst(&Cur()->pending); n; n = SListNext(n))
            out.push_back(reinterpret_cast<FlistPending *>(n)->entry->name);
        return out;
    }

    FlistHooks saved{};
    FlistOpsHooks savedOps{};
    WNDPROC mainProc = nullptr;
};
