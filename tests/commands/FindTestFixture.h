// Fixture of the FIND, CHANGE, EXCLUDE and line-edit tests: tasks loaded from files through the real loader.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "TaskFixture.h"
#include "TaskSetup.h"
#include "commands/Find.h"
#include "core/Line.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/Undo.h"
#include "core/VarStore.h"
#include "files/FileProf.h"
#include "files/FileSave.h"

class FindFixture : public TaskFixture {
protected:
    void SetUp() override {
        TaskFixture::SetUp();
        SessSetScreenRows(sess, 20);
        SessSetScreenCols(sess, 86);
        SessSetRowHeight(sess, 10);
        VarStorePut(sess, "ZFIND.GLOBAL", "TRUE");
        VarStorePut(sess, "ZFIND.VERBOSE", "TRUE");
    }
    void TearDown() override {
        while (TaskRec *task = SessGetCurTask(sess))
            TaskFree(task);
        TaskFixture::TearDown();
    }

    // Writes the profile and the file, loads the file into a new current task.
    TaskRec *Open(const std::string &profile, const std::string &bytes, bool undo = false) {
        WriteFile(profDir + "/T.fp", profile);
        path = WriteFile(dataDir + "/f.t", bytes);
        SessSetUndoOn(sess, undo ? 1 : 0);
        TaskRec *task = TaskCreate(sess, path.c_str(), 0);
        if (!task) return nullptr;
        if (undo) UndoNew(task);
        TaskSetProfile(task, FileProfRead(sess, "T"));
        if (TaskLoad(task) != 0) return nullptr;
        SetPrefixWidth(task, 6);
        TaskSetCursorRow(task, 0);
        TaskSetCursorCol(task, 0);
        return task;
    }

    // Every line as a short picture: "T:text" for data (lower-case t when
    // hidden), "X:n" for a marker, TOF/BOF omitted.
    static std::vector<std::string> Shape(const TaskRec *task) {
        std::vector<std::string> out;
        for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l)) {
            if (LineGetType(l) == LINE_TEXT)
                out.push_back(std::string((l->flags & LF_VISIBLE) ? "T:" : "t:") +
                              std::string(LineGetText(l), LineGetLength(l)));
            else if (LineGetType(l) == LINE_EXCLUDED)
                out.push_back("X:" + std::to_string(LineGetExcludedCount(l)));
        }
        return out;
    }
    std::string Saved(TaskRec *task) {
        EXPECT_EQ(FileSave(task, 0), 0);
        return ReadFile(path);
    }
    // Runs one primary command by its word (FIND, RFIND, CHANGE, RCHANGE, EXCLUDE, FLIP).
    int Run(TaskRec *task, const std::string &cmd) {
        size_t sp = cmd.find(' ');
        std::string word = cmd.substr(0, sp), ops = sp == std::string::npos ? "" : cmd.substr(sp + 1);
        if (word == "FIND") return FindCmd(task, ops.c_str());
        if (word == "RFIND") return FindRfindCmd(task, ops.c_str());
        if (word == "CHANGE") return FindChangeCmd(task, ops.c_str());
        if (word == "RCHANGE") return FindRchangeCmd(task);
        if (word == "EXCLUDE") return FindExcludeCmd(task, ops.c_str());
        if (word == "FLIP") return FindFlipCmd(task);
        ADD_FAILURE() << "unknown command " << word;
        return -1;
    }

    std::string path;
};

inline const char kVProfile[] = "Recfm=VARIABLE\nMaxRecLen=100\nTabsIn=0\nTabsOut=0\nNewFileRecordTerminator=LF\n";
