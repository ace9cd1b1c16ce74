// DLLEPCALL gives the keyboard back to where the macro was typed, even when the
// library's function took it.
#include <dlfcn.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include "EditViewTestUtil.h"
#include "macro/Xmac.h"

namespace fs = std::filesystem;

namespace {

// Runs a macro that calls a shared library's function while the command field has the focus, and
// has that function move the focus to a spare edit window. The function calls back into the test
// through a hook that takes no arguments, so the window to focus is passed in this variable. It
// must be set before the macro runs.
HWND g_thief = nullptr;

void TakeFocus()
{
    PlatSetFocus(g_thief);
}

class MacroDllFocusTest : public ViewTest {};

TEST_F(MacroDllFocusTest, TheCommandFieldHasTheFocusAgainAfterTheCall)
{
    std::string libDir = tmpDir + "/libs";
    fs::create_directories(libDir);
    chmod(libDir.c_str(), 0755);
    std::string lib = libDir + "/libxt.so";
    fs::copy_file(XMAC_TEST_LIB, lib);
    chmod(lib.c_str(), 0755);
    VarStorePut(sess, "ZPATH.USERLIBS", libDir.c_str());
    WriteFile(tmpDir + "/macros/callit.c",
              "char *r;\nvoid main(void)\n{\n    r = DLLEPCALL(DLLEPREGISTER(\"libxt.so\", \"XtHello\", \"TRUE\", 0));\n}\n");

    TaskRec *task = Open("f.txt", "one\n");
    ASSERT_NE(task, nullptr);
    PlatSetFocus(TaskGetCmdWnd(task));
    ASSERT_EQ(TaskGetFocusMode(task), 2);
    // The library's function moves the keyboard to another window.
    g_thief = PlatCreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, main, 0);
    // Opening the file the macro loads gives the same library instance within one process, so a
    // hook set through this handle is the one the macro's call finds. The copy in libs must be
    // opened, not XMAC_TEST_LIB, which is a different file.
    void *handle = dlopen(lib.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr);
    auto setOnCall = reinterpret_cast<void (*)(void (*)())>(dlsym(handle, "XtSetOnCall"));
    ASSERT_NE(setOnCall, nullptr);
    setOnCall(TakeFocus);

    EXPECT_EQ(XmacRun(sess, (tmpDir + "/macros/callit").c_str()), 0);
    setOnCall(nullptr);
    dlclose(handle);
    EXPECT_EQ(PlatGetFocus(), TaskGetCmdWnd(task));
    EXPECT_EQ(TaskGetFocusMode(task), 2);
    PlatDestroyWindow(g_thief);
    g_thief = nullptr;
}

} // namespace
