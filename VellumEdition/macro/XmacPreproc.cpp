// Macro preprocessor: reads a macro source and its #include files into source lines.
#include "macro/XmacPreproc.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include "core/Sess.h"
#include "macro/CompBlk.h"

namespace {

constexpr int kReadSize = 255; // 254 characters a read

SessionRec *Sess(CompBlk *blk)
{
    return CompBlkGetSession(blk);
}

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
    if (blk->includeDepth >= XMAC_INCLUDE_DEPTH) {
        SessMsgf(Sess(blk), "XMAC-PREPROC30", "#include nested more than %d levels deep, %s", XMAC_INCLUDE_DEPTH,
                 name);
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
    const char closing[3] = {*p == '"' ? '"' : '>', '\n', 0};
    p++;
    size_t len = strcspn(p, closing);
    if (p[len] != closing[0]) {
        SessMsg(Sess(blk), "XMAC-PREPROC5", "#include name missing end quote or >");
        return -1;
    }
    char name[XMAC_TEXT_MAX + 1];
    snprintf(name, sizeof name, "%.*s", static_cast<int>(len), p);
    for (char *c = name; *c; c++)
        *c = static_cast<char>(toupper(static_cast<unsigned char>(*c)));
    if (AlreadyIncluded(blk, name))
        SessMsgf(Sess(blk), "XMAC-PREPROC10", "Already processed #include for %s", name);
    else
        IncludeFile(blk, name);
    return 0;
}

FILE *OpenSource(CompBlk *blk, const char *fileName)
{
    char path[XMAC_TEXT_MAX + 1];
    if (XmacFindSource(blk, fileName, path, sizeof path) != 0)
        return nullptr;
    return fopen(path, "r");
}

} // namespace

int XmacPreprocess(CompBlk *blk, const char *fileName)
{
    if (strlen(fileName) > XMAC_NAME_MAX) {
        SessMsgf(Sess(blk), "XMAC-PREPROC25", "Macro source file name too long, %s", fileName);
        return -1;
    }
    FILE *f = OpenSource(blk, fileName);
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
        if (strncmp(p, "#include ", 9) == 0)
            rc = HandleInclude(blk, p + 9);
        else if (AppendLine(blk, lineNo, fileName, buf) != 0)
            rc = -1;
    }
    fclose(f);
    return rc;
}
