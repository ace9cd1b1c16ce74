// Fixture of the LYMSERVICE tests: macros run as commands over tasks loaded through the real loader.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "MacroTestSupport.h"
#include "TaskFixture.h"
#include "commands/Gpcmd.h"
#include "core/Frame.h"
#include "core/Line.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "files/FileProf.h"
#include "macro/XmacService.h"
#include "platform/OS.h"

class LymServiceFixture : public MacroTest {
protected:
    void SetUp() override
    {
        MacroTest::SetUp();
        TaskFixtureFolders(sess, tmpDir, profDir, dataDir);
        VarStorePut(sess, "ZCURSOR.HSCROLL", "TRUE");
        SessSetScreenRows(sess, 20);
        SessSetScreenCols(sess, 80);
        savedHooks = XmacServiceGetHooks();
    }
    void TearDown() override
    {
        XmacServiceSetHooks(savedHooks);
        while (TaskRec *task = SessGetCurTask(sess))
            TaskFree(task);
        SessDropAllActivities(sess);
        MacroTest::TearDown();
    }

    // Loads the bytes as data/<name> under a profile of this text, prefix width
    // 8, cursor on the first data line (row 2), and puts the task on top.
    TaskRec *Open(const std::string &name, const std::string &bytes,
                  const std::string &prof = "Recfm=VARIABLE\nMaxRecLen=255\nTabsIn=0\nTabsOut=0\n")
    {
        WriteFile(profDir + "/T.fp", prof);
        path = WriteFile(dataDir + "/" + name, bytes);
        TaskRec *task = TaskCreate(sess, path.c_str(), 0);
        if (!task)
            return nullptr;
        TaskSetProfile(task, FileProfRead(sess, "T"));
        if (TaskLoad(task) != 0)
            return nullptr;
        SessPushActivity(sess, "task", name.c_str());
        TaskSetLcmdCols(task, 8);
        TaskSetCursorRow(task, 2);
        TaskSetCursorCol(task, 9);
        return task;
    }

    // Runs the macro source as the user would: its name typed as a command.
    void RunAsCommand(const std::string &name, const std::string &source)
    {
        WriteFile(macroDir + "/" + name + ".c", source);
        g_macroVars.clear();
        GpcmdDispatch(sess, name.c_str());
    }

    // A macro whose main function is these statements, with globals r, s and t.
    static std::string Body(const std::string &statements)
    {
        return "char *r;\nchar *s;\nchar *t;\nvoid main(void)\n{\n" + statements + "\n}\n";
    }

    // The IDs of the messages shown since the last ClearMessages.
    std::vector<std::string> Ids() const
    {
        std::vector<std::string> out;
        for (const ShownMsg &m : Messages())
            out.push_back(m.id);
        return out;
    }

    std::string Text(const std::string &id) const
    {
        for (const ShownMsg &m : Messages())
            if (m.id == id)
                return m.text;
        return "<not shown>";
    }

    static std::string LineText(TaskRec *task, int n)
    {
        LineRec *line = TaskGetDataLine(task, n);
        return line ? std::string(LineGetText(line), (size_t)LineGetLength(line)) : "<none>";
    }

    std::string profDir, dataDir, path;
    XmacServiceHooks savedHooks{};
};
