// Tests of the path-string utilities: qualified and root tests, trailing separator, resolving names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/Path.h"

TEST(PathTest, FullyQualifiedMeansFromTheRoot)
{
    // A leading "/" is the whole test: drive letters and backslashes do not make a path qualified.
    struct Case {
        const char *path;
        int expected;
    } cases[] = {
        {"/", 1}, {"/home/a", 1}, {"//server/share", 1}, {"home/a", 0},
        {"./a", 0}, {"", 0}, {"C:\\work", 0}, {"\\work", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PathIsFullyQualified(c.path), c.expected) << c.path;
    EXPECT_EQ(PathIsFullyQualified(nullptr), 0);
}

TEST(PathTest, OnlyTheLeadingSeparatorIsTheRoot)
{
    EXPECT_EQ(PathIsRootPos("/", 0), 1);
    EXPECT_EQ(PathIsRootPos("/usr/lib", 0), 1);
    // Index 4 is a separator too, the one after "usr", but not the leading one.
    EXPECT_EQ(PathIsRootPos("/usr/lib", 4), 0);
    EXPECT_EQ(PathIsRootPos("usr/lib", 0), 0);
    EXPECT_EQ(PathIsRootPos("usr/lib", 3), 0);
    EXPECT_EQ(PathIsRootPos("", 0), 0);
}

TEST(PathTest, AddBackslashAppendsOneSeparator)
{
    // An empty path becomes "/", and a trailing backslash is no separator, so one is still added
    // after it.
    struct Case {
        const char *in;
        const char *out;
    } cases[] = {{"/", "/"}, {"/a", "/a/"}, {"/a/", "/a/"}, {"", "/"}, {"a\\", "a\\/"}};
    for (const Case &c : cases) {
        char buf[PATH_BUF];
        std::strcpy(buf, c.in);
        PathAddBackslash(buf);
        EXPECT_STREQ(buf, c.out) << c.in;
    }
}

TEST(PathTest, ResolveFollowsTheTypingRules)
{
    // Quotes come off before the name is tested for a leading "/", so a quoted "/b/c" replaces the
    // base. A trailing separator is dropped unless it is the root itself. For "/a/b" and
    // "../../c", the first ".." removes "b" and the second is copied, giving "/a/../c"; at the
    // root, ".." stays there.
    struct Case {
        const char *base;
        const char *name;
        const char *result;
    } cases[] = {
        {"/work", "file.txt", "/work/file.txt"},
        {"/work/", "file.txt", "/work/file.txt"},
        {"/work", "/etc/passwd", "/etc/passwd"},
        {"/work", "//srv/x", "//srv/x"},
        {"/work/sub", "..", "/work"},
        {"/", "..", "/"},
        {"/work", "..", "/"},
        {"/a/b", "../c", "/a/c"},
        {"/a/b", "../../c", "/a/../c"},   // only the first ".." is folded
        {"/", "../c", "/c"},
        {"/a", ".", "/a"},
        {"/", ".", "/"},
        {"/a", "./x", "/a/x"},
        {"/a", "\"my file\"", "/a/my file"},
        {"/a", "'my file'", "/a/my file"},
        {"/a", "\"/b/c\"", "/b/c"},
        {"/a", "sub/", "/a/sub"},
        {"/a", "/", "/"},
        {"/a", "back\\slash", "/a/back\\slash"},  // a backslash is an ordinary character
    };
    for (const Case &c : cases) {
        char out[PATH_BUF] = "junk";
        EXPECT_EQ(PathResolve(nullptr, c.base, c.name, out), 0);
        EXPECT_STREQ(out, c.result) << c.base << " + " << c.name;
    }
}

TEST(PathTest, ResolveRefusesAResultTooLongForAPathBuffer)
{
    // The name alone fills the buffer with no room for the terminating null. On failure the output
    // is emptied, not left as junk or cut short.
    std::string longName(PATH_BUF, 'x');
    char out[PATH_BUF] = "junk";
    EXPECT_EQ(PathResolve(nullptr, "/a", longName.c_str(), out), -1);
    EXPECT_STREQ(out, "");

    // The longest result accepted: it leaves exactly one byte for the terminating null.
    std::string fits(PATH_BUF - 1 - 3, 'y');  // "/a/" + name = PATH_BUF - 1 characters
    EXPECT_EQ(PathResolve(nullptr, "/a", fits.c_str(), out), 0);
    EXPECT_EQ(std::strlen(out), PATH_BUF - 1);
}
