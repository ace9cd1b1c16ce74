// Fixture of the line-command tests: a file loaded through the real loader,
// commands typed into prefix fields, and Enter processing.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "VeTest.h"
#include "commands/EnterProc.h"
#include "core/Line.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/TaskLine.h"
#include "core/Undo.h"
#include "core/VarStore.h"
#include "files/FileLoad.h"
#include "files/FileProf.h"
#include "files/FileSave.h"

class LcmdFixture : public VeTest {
protected:
    void SetUp() override {
        VeTest::SetUp();
        profDir = tmpDir + "/prof";
        std::filesystem::create_directories(profDir);
        std::filesystem::create_directories(tmpDir + "/data");
        VarStorePut(sess, "ZPATH.FILEPROFILES", profDir.c_str());
        VarStorePut(sess, "ZEDITVIRTUALLOAD", "FALSE");
        VarStorePut(sess, "ZBACKUP", "NEVER");
        VarStorePut(sess, "ZLCMDCOLS.EDIT", "7");
        VarStorePut(sess, "ZSHIFT", "");
        SessSetScreenRows(sess, 20);
        SessSetScreenCols(sess, 80);
        SessSetRowHeight(sess, 10);
    }
    void TearDown() override {
        if (task)
            TaskFree(task);
        VeTest::TearDown();
    }

    // Loads the lines (joined with LF) under a profile; the top of data is
    // the top line and the cursor is in the command field.
    TaskRec *Open(const std::vector<std::string> &lines,
                  const std::string &prof = "Recfm=VARIABLE\nMaxRecLen=80\n", int browse = 0) {
        std::string text;
        for (const std::string &l : lines)
            text += l + "\n";
        WriteFile(profDir + "/T.fp", prof);
        path = WriteFile(tmpDir + "/data/a.txt", text);
        task = TaskCreate(sess, path.c_str(), browse);
        TaskSetProfile(task, FileProfRead(sess, "T"));
        TaskLoad(task);
        TaskSetTopLine(task, TaskGetFirstLine(task));
        ClearMessages();
        return task;
    }

    // The n-th data line (1-based); 0 is the top of data, -1 the bottom.
    LineRec *L(int n) const {
        if (n == 0)
            return TaskGetFirstLine(task);
        if (n < 0)
            return TaskGetLastLine(task);
        return TaskGetDataLine(task, n);
    }
    // Types a command into a line's prefix field, as typing there records it.
    void Type(LineRec *line, const char *cmd) {
        LineSetCommand(task, line, cmd);
        TaskAddLineCmd(task, line);
    }
    void Type(int n, const char *cmd) { Type(L(n), cmd); }
    int Enter() { return EditEnterProcess(task); }

    std::string Field(LineRec *line) const {
        std::string f(LineGetCommand(line), 9);
        while (!f.empty() && f.back() == ' ')
            f.pop_back();
        return f;
    }
    std::string Field(int n) const { return Field(L(n)); }

    // Texts of the shown data lines; hidden ones are written in brackets.
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l))
            if (LineGetType(l) == LINE_TEXT) {
                std::string t(LineGetText(l), LineGetLength(l));
                out.push_back(LineIsVisible(l) ? t : "[" + t + "]");
            }
        return out;
    }
    // Line types in list order, for checks on special lines.
    std::vector<int> Types() const {
        std::vector<int> out;
        for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l))
            out.push_back(LineGetType(l));
        return out;
    }
    // Saves the task and gives the file's bytes.
    std::string Saved() {
        EXPECT_EQ(FileSave(task, 0), 0);
        return ReadFile(path);
    }
    std::string LastText() const {
        std::vector<ShownMsg> m = Messages();
        return m.empty() ? std::string() : m.back().text;
    }

    TaskRec *task = nullptr;
    std::string profDir, path;
};

// Lines "l1".."ln".
inline std::vector<std::string> Numbered(int n) {
    std::vector<std::string> out;
    for (int i = 1; i <= n; i++)
        out.push_back("l" + std::to_string(i));
    return out;
}
