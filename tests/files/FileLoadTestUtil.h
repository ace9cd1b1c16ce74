// Shared fixture of the file-loading, saving and numbering tests: a profile
// folder, a data folder and one task loaded through the real loader.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "TaskFixture.h"
#include "commands/TaskLife.h"
#include "core/Line.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "files/FileLoad.h"
#include "files/FileProf.h"
#include "platform/OS.h"

class FileFixture : public TaskFixture {
protected:
    void TearDown() override {
        OS_write_calls_reset();
        while (!tasks.empty()) {
            TaskFree(tasks.back());
            tasks.pop_back();
        }
        TaskFixture::TearDown();
    }

    // Creates a task for the path with the named profile and loads it.
    TaskRec *Open(const std::string &path, const std::string &prof, int browse = 0) {
        TaskRec *task = TaskCreate(sess, path.c_str(), browse);
        if (!task) return nullptr;
        tasks.push_back(task);
        TaskSetProfile(task, FileProfRead(sess, prof.c_str()));
        loadRc = TaskLoad(task);
        return task;
    }

    static int Count(const TaskRec *task, int type) {
        int n = 0;
        for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l))
            if (LineGetType(l) == type) ++n;
        return n;
    }
    static void SetText(TaskRec *task, LineRec *line, const std::string &text) {
        LineIncreaseLength(task, line, (int32_t)text.size());
        std::copy(text.begin(), text.end(), LineGetText(line));
        LineSetLength(line, (int32_t)text.size());
    }

    std::vector<TaskRec *> tasks;
    int loadRc = 0;
};
