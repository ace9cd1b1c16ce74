// Shared base of the options-file tests: the user's and the shared folder, and the write-failure check.
#pragma once

#include <filesystem>
#include <string>

#include "VeTest.h"
#include "core/Sess.h"

class OptionsFileTest : public VeTest {
protected:
    std::string UserDir() const { return rwDir + "/System/" + userName; }
    std::string SharedDir() const { return rwDir + "/System/AllUsers"; }

    // One writer of an options file and the message ID it reports a failed write under.
    struct WriteCase {
        int (*write)(SessionRec *);
        const char *file;
        const char *id;
    };
    // A folder in the way of the user's file makes the write fail: -1, the file's message,
    // and the shared copy left as it was.
    void ExpectWriteFails(const WriteCase &c) {
        std::filesystem::create_directories(UserDir() + "/" + c.file);
        WriteFile(SharedDir() + "/" + c.file, "shared\n");
        ClearMessages();
        EXPECT_EQ(c.write(sess), -1) << c.file;
        ASSERT_TRUE(Shown(c.id)) << c.file;
        EXPECT_EQ(Messages().back().text, std::string("Unable to write option file '") + c.file + "'");
        EXPECT_EQ(ReadFile(SharedDir() + "/" + c.file), "shared\n");
    }
};
