// Control files read and written by position: line i of the file is slot i.
#include "core/PObj.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/Options.h"
#include "core/Sess.h"
#include "core/PathList.h"
#include "platform/OS.h"

namespace {

// The longest line TakeLine accepts is 15 + 1 + 199 = 215 characters, so it fits here whole, and a
// line somewhat over the limits still arrives long enough to be refused.
constexpr size_t LINE_BUF = 255; // 254 characters and the NUL

// Cuts to size - 1 characters instead of failing. The size must be at least 1, because size - 1
// would wrap around for 0.
void CopyCut(char *dst, size_t size, const char *src, size_t len)
{
    if (len > size - 1)
        len = size - 1;
    std::memcpy(dst, src, len);
    dst[len] = '\0';
}

// Empties every buffer of the array; a null pointer shows the message and gives -1.
int EmptyBuffers(SessionRec *sess, char *const bufs[], int32_t n, const char *msgId, const char *text)
{
    // Stops at the first null pointer; the buffers before it are already emptied by then.
    for (int32_t i = 0; i < n; i++) {
        if (!bufs[i]) {
            SessMsg(sess, msgId, text);
            return -1;
        }
        bufs[i][0] = '\0';
    }
    return 0;
}

// Splits one line at its first "=" into slot i; -1 after a message for a part too long.
int TakeLine(SessionRec *sess, const std::string &fileName, const char *line, char *keyword, char *value)
{
    // Only the first "=" splits, so "A=B=C" gives keyword "A" and value "B=C". A line without "="
    // is all keyword with an empty value, and a blank line still uses up its slot.
    const char *eq = std::strchr(line, '=');
    std::string key = eq ? std::string(line, size_t(eq - line)) : std::string(line);
    const char *val = eq ? eq + 1 : "";
    // Both lengths are checked before either buffer is touched, so a refused line leaves its slot
    // empty and the two strcpy calls below stay within their buffers. A keyword of 15 characters
    // passes, one of 16 does not.
    if (key.size() > size_t(POBJ_KEYWORD_BUF - 1)) {
        SessMsgf(sess, "POBJMGR20", "PObjRead: control file '%s', keyword '%s' exceeds max length allowed.",
                 fileName.c_str(), key.c_str());
        return -1;
    }
    if (std::strlen(val) > size_t(POBJ_VALUE_BUF - 1)) {
        SessMsgf(sess, "POBJMGR15",
                 "PObjRead: control file '%s', keyword '%s' has value which exceeds max length allowed.",
                 fileName.c_str(), key.c_str());
        return -1;
    }
    std::strcpy(keyword, key.c_str());
    std::strcpy(value, val);
    return 0;
}

// The file's text: one keyword=value line per slot; -1 after a message for a null buffer.
int SlotsText(SessionRec *sess, int32_t n, char *const keywords[], char *const values[], std::string *text)
{
    // Empty slots are written too, as a bare "=", because dropping one would move every later slot
    // up a line on the next read.
    for (int32_t i = 0; i < n; i++) {
        if (!keywords[i]) {
            SessMsg(sess, "POBJMGR35", "PObjWrite: internal error, null keyword pointer.");
            return -1;
        }
        if (!values[i]) {
            SessMsg(sess, "POBJMGR30", "PObjWrite: internal error, null value pointer.");
            return -1;
        }
        *text += std::string(keywords[i]) + "=" + values[i] + "\n";
    }
    return 0;
}

} // namespace

int PObjRead(SessionRec *sess, const char *pathVar, const char *objName, const char *ext, int32_t n,
             char *const keywords[], char *const values[])
{
    if (n < 1)
        return 0;
    // Emptying comes before the file is opened, so slots the file does not reach read as "", and a
    // null pointer returns with no stream to close.
    if (EmptyBuffers(sess, keywords, n, "POBJMGR5", "PobjRead: internal error, null keyword pointer.") != 0 ||
        EmptyBuffers(sess, values, n, "POBJMGR10", "PObjRead: internal error, null value pointer") != 0)
        return -1;
    std::string fileName = std::string(objName) + ext;
    FILE *f = FileOpenByPath(sess, pathVar, fileName.c_str(), "r");
    if (!f) {
        SessMsgf(sess, "POBJMGR25", "PObjRead: unable to open control file '%s' for read.", fileName.c_str());
        return -1;
    }
    int result = 0;
    char line[LINE_BUF];
    // The slot count is tested first, so no line is read once the slots are full.
    for (int32_t i = 0; i < n && OptionsReadLine(f, line, sizeof line); i++) {
        if (TakeLine(sess, fileName, line, keywords[i], values[i]) != 0) {
            result = -1;
            // Leaves the loop rather than the function so that the stream is still closed.
            break;
        }
    }
    std::fclose(f);
    return result;
}

// Unlike PObjRead, this looks the keyword up by text, whatever its line, and the first match wins.
void PObjReadKey(SessionRec *sess, const char *pathVar, const char *objName, const char *ext, const char *keyword,
                 char *value)
{
    value[0] = '\0';
    std::string fileName = std::string(objName) + ext;
    char path[PATHLIST_OUT];
    PathListFind(sess, pathVar, fileName.c_str(), path);
    if (!path[0])
        return;
    FILE *f = OS_fopen(path, "r");
    if (!f)
        return;
    // The "=" belongs to the prefix, so looking for "Fold" does not stop at a line
    // "FoldAtColumn=80".
    std::string prefix = std::string(keyword) + "=";
    char line[LINE_BUF];
    while (OptionsReadLine(f, line, sizeof line)) {
        if (std::strncmp(line, prefix.c_str(), prefix.size()) == 0) {
            const char *val = line + prefix.size();
            // A value over 199 characters is cut here, where PObjRead would refuse the line.
            CopyCut(value, POBJ_VALUE_BUF, val, std::strlen(val));
            break;
        }
    }
    std::fclose(f);
}

int PObjWrite(SessionRec *sess, const char *pathVar, const char *objName, const char *ext, int32_t n,
              char *const keywords[], char *const values[])
{
    if (n < 1)
        return 0;
    std::string fileName = std::string(objName) + ext;
    std::string folder = OptionsFirstFolder(sess, pathVar);
    // A missing folder and a failed begin both end as a null handle and share the message below.
    OsReplace *rep = folder.empty() ? nullptr : OS_replace_begin(sess, (folder + "/" + fileName).c_str());
    if (!rep) {
        SessMsgf(sess, "POBJMGR40", "PObjWrite: unable to open control file '%s' for write.", fileName.c_str());
        return -1;
    }
    std::string text;
    // The whole text is built before anything is written. SlotsText has already shown its message,
    // so the replacement is only dropped here.
    if (SlotsText(sess, n, keywords, values, &text) != 0) {
        OS_replace_abort(rep);
        return -1;
    }
    if (OS_replace_write(rep, text.data(), text.size()) != 0) {
        OS_replace_abort(rep);
        // Null marks the handle as finished, so the test below skips the commit and one message
        // serves for both a failed write and a failed commit.
        rep = nullptr;
    }
    if (!rep || OS_replace_commit(rep) != 0) {
        SessMsgf(sess, "POBJMGR40", "PObjWrite: unable to open control file '%s' for write.", fileName.c_str());
        return -1;
    }
    return 0;
}
