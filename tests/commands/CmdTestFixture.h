// Shared fixture of the command tests: a profile folder, a data folder and edit tasks loaded through the real loader.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "TaskFixture.h"
#include "core/Line.h"
#include "core/Mem.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "files/FileProf.h"

class CmdFixture : public TaskFixture {
protected:
    void SetUp() override {
        TaskFixture::SetUp();
        std::filesystem::create_directories(tmpDir + "/macros");
        VarStorePut(sess, "ZPATH.MACROS", (tmpDir + "/macros").c_str());
        SessSetScreenRows(sess, 20);
        SessSetRowHeight(sess, 10);
    }
    void TearDown() override {
        while (TaskRec *task = SessGetCurTask(sess))
            TaskFree(task);
        TaskFixture::TearDown();
    }

    // Writes the file, loads it into a new current task under the profile and
    // puts the task on top of the activity stack.
    TaskRec *Open(const std::string &name, const std::string &bytes, const std::string &prof = "T",
                  int browse = 0) {
        std::string path = WriteFile(Data(name), bytes);
        TaskRec *task = TaskCreate(sess, path.c_str(), browse);
        if (!task) return nullptr;
        TaskSetProfile(task, FileProfRead(sess, prof.c_str()));
        if (TaskLoad(task) != 0) return nullptr;
        SessPushActivity(sess, "task", name.c_str());
        return task;
    }

    static void SetText(TaskRec *task, LineRec *line, const std::string &text) {
        LineIncreaseLength(task, line, (int32_t)text.size() + 1);
        std::copy(text.begin(), text.end(), LineGetText(line));
        LineSetLength(line, (int32_t)text.size());
    }
    // The message IDs shown since the test began (or the last ClearMessages), in order.
    std::vector<std::string> Ids() const {
        std::vector<std::string> out;
        for (const ShownMsg &m : Messages()) out.push_back(m.id);
        return out;
    }
};

inline const char kProfV80[] = "Recfm=VARIABLE\nMaxRecLen=80\nTabsIn=0\nTabsOut=0\n";
