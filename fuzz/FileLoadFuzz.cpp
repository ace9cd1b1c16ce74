// Fuzz target: the record loader. The first byte picks a file profile (record
// format, character set, long-record rule, numbering) and whether the file is
// loaded in batches; the rest are the file's bytes.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include "FuzzSession.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "files/FileLoad.h"
#include "files/FileProf.h"

namespace {

// Each entry becomes a profile file once per process, named by its position (P0.fp, P1.fp and so
// on), and later inputs reuse those files. An input gets a fresh session, overwrites the one data
// file with its bytes, then creates a task for it, attaches the chosen profile and loads.
const char *const kProfiles[] = {
    "Recfm=VARIABLE\nMaxRecLen=100\nTabsIn=0\n",
    "Recfm=VARIABLE\nMaxRecLen=100\nTabsIn=0\nBOOLreadeorstrict=TRUE\nBOOLeofread=TRUE\n",
    "Recfm=VARIABLE\nMaxRecLen=100\nTabsIn=0\nCharsetFile=EBCDIC\n",
    "Recfm=VARIABLE\nMaxRecLen=20\nTabsIn=4\nLongRecordOption=Fold\n",
    "Recfm=VARIABLE\nMaxRecLen=10\nTabsIn=0\nLongRecordOption=Truncate\n",
    "Recfm=VARIABLE\nMaxRecLen=10\nBounds=1,10\nTabsIn=0\nLongRecordOption=AutoIncrease\n",
    "Recfm=VARIABLE\nMaxRecLen=10\nTabsIn=0\nLongRecordOption=Notify\n",
    "Recfm=VARIABLE\nMaxRecLen=80\nTabsIn=8\nNumberType=COBOL\nNumberAuto=Incr\nCharsetFile=ASCII-IBMPC\n",
    "Recfm=VARIABLE\nMaxRecLen=80\nTabsIn=0\nNumberType=STANDARD\nCapsMode=AUTO\nOffset=6\n",
    "Recfm=FIXED\nMaxRecLen=8\n",
    "Recfm=FIXED\nMaxRecLen=80\nCharsetFile=EBCDIC\nNumberType=COB+STD\n",
    "Recfm=RDP\nMaxRecLen=100\n",
    "Recfm=RDP\nMaxRecLen=100\nRDPReclenByteOrder=Intel\nRDPAddToReclen=2\n",
    "Recfm=RDP\nMaxRecLen=40\nRDPReclenByteOrder=IBM\nRDPStaticBefore=C1\nRDPStaticAfter=F0\n",
    "Recfm=RDP\nMaxRecLen=8\nCharsetFile=EBCDIC\nLongRecordOption=Fold\n",
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzInit(argc, argv);
    for (size_t i = 0; i < std::size(kProfiles); i++)
        FuzzSession::Write("prof/P" + std::to_string(i) + ".fp", kProfiles[i]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Without a first byte there is nothing to choose by, and size - 1 below would wrap round to a
    // huge length.
    if (size == 0)
        return 0;
    FuzzSession fs;
    SessionRec *sess = fs.Sess();
    // With 15 profiles, 0x83 (131) gives 131 % 15 = 11, so P11 loaded in batches, while 0x03 gives
    // P3 loaded without them. Adding or removing an entry changes which profile a stored input
    // selects.
    std::string profile = "P" + std::to_string(data[0] % std::size(kProfiles));
    bool batches = (data[0] & 0x80) != 0;
    VarStorePut(sess, "ZEDITVIRTUALLOAD", batches ? "TRUE" : "FALSE");
    // A one-byte input yields an empty file, which is still loaded.
    std::string path = FuzzSession::Write("data/input.txt", data + 1, size - 1);
    TaskRec *task = TaskCreate(sess, path.c_str(), 1);
    if (!task)
        return 0;
    TaskSetProfile(task, FileProfRead(sess, profile.c_str()));
    // The remaining records are asked for only after the first load has returned 0.
    if (TaskLoad(task) == 0 && batches)
        FileLoadRest(task);
    TaskFree(task);
    return 0;
}
