// Shared fixture of the file-loading, saving and numbering tests: a profile
// folder, a data folder and one task loaded through the real loader.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "VeTest.h"
#include "core/Line.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "files/FileLoad.h"
#include "files/FileProf.h"
#include "platform/OS.h"

class FileFixture : public VeTest {
protected:
    void SetUp() override {
        VeTest::SetUp();
        profDir = tmpDir + "/prof";
        dataDir = tmpDir + "/data";
        std::filesystem::create_directories(profDir);
        std::filesystem::create_directories(dataDir);
        VarStorePut(sess, "ZPATH.FILEPROFILES", profDir.c_str());
        VarStorePut(sess, "ZEDITVIRTUALLOAD", "FALSE");
        VarStorePut(sess, "ZBACKUP", "NEVER");
    }
    void TearDown() override {
        OS_write_calls_reset();
        while (!tasks.empty()) {
            TaskFree(tasks.back());
            tasks.pop_back();
        }
        VeTest::TearDown();
    }

    // Writes "<name>.fp" into the profile folder.
    void Profile(const std::string &name, const std::string &text) {
        WriteFile(profDir + "/" + name + ".fp", text);
    }
    std::string Data(const std::string &name) const { return dataDir + "/" + name; }

    // Creates a task for the path with the named profile and loads it.
    TaskRec *Open(const std::string &path, const std::string &prof, int browse = 0) {
        TaskRec *task = TaskCreate(sess, path.c_str(), browse);
        if (!task) return nullptr;
        tasks.push_back(task);
        TaskSetProfile(task, FileProfRead(sess, prof.c_str()));
        loadRc = TaskLoad(task);
        return task;
    }

    // The texts of the task's TEXT lines.
    static std::vector<std::string> Lines(const TaskRec *task) {
        std::vector<std::string> out;
        for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l))
            if (LineGetType(l) == LINE_TEXT) out.emplace_back(LineGetText(l), LineGetLength(l));
        return out;
    }
    static int Count(const TaskRec *task, int type) {
        int n = 0;
        for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l))
            if (LineGetType(l) == type) ++n;
        return n;
    }
    static LineRec *TextLine(const TaskRec *task, int n) {
        for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l))
            if (LineGetType(l) == LINE_TEXT && --n == 0) return l;
        return nullptr;
    }
    static void SetText(TaskRec *task, LineRec *line, const std::string &text) {
        LineIncreaseLength(task, line, (int32_t)text.size());
        std::copy(text.begin(), text.end(), LineGetText(line));
        LineSetLength(line, (int32_t)text.size());
    }

    // The text of the first message shown under the ID ("" when none).
    std::string MsgText(const std::string &id) const {
        for (const ShownMsg &m : Messages())
            if (m.id == id) return m.text;
        return "";
    }

    std::string profDir, dataDir;
    std::vector<TaskRec *> tasks;
    int loadRc = 0;
};
