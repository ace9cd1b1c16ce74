// Shared base of the fixtures that load tasks from files through the real loader: a profile
// folder, a data folder and helpers to look at the loaded lines and the messages shown.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "VeTest.h"
#include "core/Line.h"
#include "core/Task.h"
#include "core/VarStore.h"

// Creates "prof" and "data" under the temporary folder, points the profile path at the
// first, and loads files whole with no backups.
inline void TaskFixtureFolders(SessionRec *sess, const std::string &tmpDir, std::string &profDir,
                               std::string &dataDir) {
    profDir = tmpDir + "/prof";
    dataDir = tmpDir + "/data";
    std::filesystem::create_directories(profDir);
    std::filesystem::create_directories(dataDir);
    VarStorePut(sess, "ZPATH.FILEPROFILES", profDir.c_str());
    VarStorePut(sess, "ZEDITVIRTUALLOAD", "FALSE");
    VarStorePut(sess, "ZBACKUP", "NEVER");
}

class TaskFixture : public VeTest {
protected:
    // The folders of TaskFixtureFolders.
    void SetUp() override {
        VeTest::SetUp();
        TaskFixtureFolders(sess, tmpDir, profDir, dataDir);
    }

    // Writes "<name>.fp" into the profile folder.
    void Profile(const std::string &name, const std::string &text) {
        WriteFile(profDir + "/" + name + ".fp", text);
    }
    std::string Data(const std::string &name) const { return dataDir + "/" + name; }

    // The texts of the task's TEXT lines.
    static std::vector<std::string> Lines(const TaskRec *task) {
        std::vector<std::string> out;
        for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l))
            if (LineGetType(l) == LINE_TEXT) out.emplace_back(LineGetText(l), LineGetLength(l));
        return out;
    }
    // The n-th TEXT line (1-based), null past the end.
    static LineRec *TextLine(const TaskRec *task, int n) {
        for (LineRec *l = TaskGetFirstLine(task); l; l = ListNextAs(l))
            if (LineGetType(l) == LINE_TEXT && --n == 0) return l;
        return nullptr;
    }
    // The text of the first message shown under the ID ("" when none).
    std::string MsgText(const std::string &id) const {
        for (const ShownMsg &m : Messages())
            if (m.id == id) return m.text;
        return "";
    }

    std::string profDir, dataDir;
};
