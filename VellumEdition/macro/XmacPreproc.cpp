// Macro preprocessor: reads a macro source and its #include files into source lines.
#include "macro/XmacPreproc.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include "core/Sess.h"
#include "macro/CompBlk.h"
#include "platform/OS.h"

namespace {

constexpr int kReadSize = 255; // 254 characters a read

SessionRec *Sess(CompBlk *blk)
{
    return CompBlkGetSession(blk);
}

// A file is known by its upper-cased name; it is looked up by the name as written.
std::string Upper(const char *name)
{
    std::string out = name;
    for (char &c : out)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return out;
}

// The name must come in upper case, since each stored line carries it in that form. A file counts
// as included from its first stored line on, even while it is still being read.
bool AlreadyIncluded(CompBlk *blk, const char *name)
{
    for (auto *n = SListFirst(&blk->lines); n; n = SListNext(n))
        if (strcmp(reinterpret_cast<SourceLine *>(n)->file, name) == 0)
            return true;
    return false;
}

int AppendLine(CompBlk *blk, int32_t lineNo, const char *fileName, const char *text)
{
    auto *sl = static_cast<SourceLine *>(CompBlkAlloc(blk, XPOOL_LINES, sizeof(SourceLine)));
    if (!sl)
        return -1;
    sl->line = lineNo;
    snprintf(sl->file, sizeof sl->file, "%s", fileName);
    snprintf(sl->text, sizeof sl->text, "%s", text);
    SListAppend(&blk->lines, &sl->link);
    blk->curLine = sl;
    return 0;
}

void IncludeFile(CompBlk *blk, const char *name)
{
    // A file whose very first line includes itself has stored no line yet, so AlreadyIncluded
    // cannot catch it. This limit is what ends such a recursion, which otherwise would open the
    // file again at each level.
    if (blk->includeDepth >= XMAC_INCLUDE_DEPTH) {
        SessMsgf(Sess(blk), "XMAC-PREPROC30", "#include nested more than %d levels deep, %s", XMAC_INCLUDE_DEPTH,
                 Upper(name).c_str());
        return;
    }
    blk->includeDepth++;
    XmacPreprocess(blk, name);
    blk->includeDepth--;
}

// An "#include " line (p behind the directive): 0 when handled, -1 when malformed.
int HandleInclude(CompBlk *blk, const char *p)
{
    while (*p == ' ')
        p++;
    if (*p != '"' && *p != '<') {
        SessMsg(Sess(blk), "XMAC-PREPROC15", "#include name must be enclosed in double quotes or <>");
        return -1;
    }
    // The scan stops at the matching closing character, the newline or the end of the text,
    // whichever comes first; only the first of these is accepted below. For "defs.h" in quotes,
    // len is 6 and whatever follows the closing quote is ignored.
    const char closing[3] = {*p == '"' ? '"' : '>', '\n', 0};
    p++;
    size_t len = strcspn(p, closing);
    if (p[len] != closing[0]) {
        SessMsg(Sess(blk), "XMAC-PREPROC5", "#include name missing end quote or >");
        return -1;
    }
    char name[XMAC_TEXT_MAX + 1];
    snprintf(name, sizeof name, "%.*s", static_cast<int>(len), p);
    std::string upper = Upper(name);
    if (AlreadyIncluded(blk, upper.c_str()))
        SessMsgf(Sess(blk), "XMAC-PREPROC10", "Already processed #include for %s", upper.c_str());
    else
        IncludeFile(blk, name);
    // A repeated name, an include nested too deep and a failed included file all end here with 0,
    // so the including file is read on.
    return 0;
}

FILE *OpenSource(CompBlk *blk, const char *fileName)
{
    char path[XMAC_TEXT_MAX + 1];
    if (XmacFindSource(blk, fileName, path, sizeof path) != 0)
        return nullptr;
    return OS_fopen(path, "r");
}

} // namespace

int XmacPreprocess(CompBlk *blk, const char *typedName)
{
    std::string upper = Upper(typedName);
    const char *fileName = upper.c_str();
    if (upper.size() > XMAC_NAME_MAX) {
        SessMsgf(Sess(blk), "XMAC-PREPROC25", "Macro source file name too long, %s", fileName);
        return -1;
    }
    FILE *f = OpenSource(blk, typedName);
    if (!f) {
        SessMsgf(Sess(blk), "XMAC-PREPROC20", "Unable to read macro %s", fileName);
        return -1;
    }
    char buf[kReadSize];
    int32_t lineNo = 0;
    int rc = 0;
    while (rc == 0 && fgets(buf, sizeof buf, f)) {
        lineNo++;
        const char *p = buf;
        while (*p == ' ')
            p++;
        // The directive must be in lower case with a space right behind it; anything else is
        // stored as an ordinary line. The stored text is buf, not p, so the indentation stays in
        // the source line.
        if (strncmp(p, "#include ", 9) == 0)
            rc = HandleInclude(blk, p + 9);
        else if (AppendLine(blk, lineNo, fileName, buf) != 0)
            rc = -1;
    }
    fclose(f);
    return rc;
}
