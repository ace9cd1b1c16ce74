// Test fixture: a fresh session whose installation, read/write and user
// folders live in a temporary directory of the test's own.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <vector>

struct SessionRec;

// One message shown through the message display since the test began.
struct ShownMsg {
    std::string id;
    std::string how;   // "short", "box" or "suppressed"
    std::string text;
};

class VeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Messages shown since SetUp (or the last ClearMessages), oldest first.
    std::vector<ShownMsg> Messages() const;
    // True when a message with this ID was shown.
    bool Shown(const std::string &id) const;
    void ClearMessages();

    // Writes bytes to a file (folders created); returns its full path.
    std::string WriteFile(const std::string &path, const std::string &bytes);
    static std::string ReadFile(const std::string &path);

    SessionRec *sess = nullptr;
    std::string tmpDir;   // the test's own temporary directory
    std::string instDir;  // LYMVE60
    std::string rwDir;    // LYMVE60RW
    std::string userName; // USERNAME
};
