// Registered applications and extensions: opening a file with an external program.
#include "files/RegApp.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "core/DsnVars.h"
#include "core/List.h"
#include "core/Mem.h"
#include "core/Options.h"
#include "core/Sess.h"
#include "platform/OS.h"

namespace {

void FreeList(SList *list)
{
    while (SListNode *node = SListRemoveFront(list))
        MemFree(node);
}

// OpenWith with its &-references replaced, as an argument vector: a leading
// double-quoted path is the program and the words after it its options; else
// the whole text is the program. A file name from a reference is data inside
// its word. 0, or -1 for an unterminated quote among the options.
int ProgramWords(SessionRec *sess, const char *openWith, std::vector<std::string> *words)
{
    DsnText expanded;
    DsnVarsExpand(sess, openWith, &expanded);
    const std::string &t = expanded.text;
    size_t close = std::string::npos;
    if (!t.empty() && t[0] == '"' && !expanded.fromValue[0]) {
        for (size_t i = 1; i < t.size() && close == std::string::npos; i++)
            if (t[i] == '"' && !expanded.fromValue[i])
                close = i;
    }
    if (close == std::string::npos) {
        *words = {t};
        return 0;
    }
    DsnText rest{t.substr(close + 1),
                 std::vector<bool>(expanded.fromValue.begin() + static_cast<std::ptrdiff_t>(close) + 1,
                                   expanded.fromValue.end())};
    if (DsnVarsSplitWords(rest, words) != 0)
        return -1;
    words->insert(words->begin(), t.substr(1, close - 1));
    return 0;
}

int Start(const std::vector<std::string> &args) { return OS_proc_start(args) != 0 ? -1 : 0; }

} // namespace

void RegAppArgs(SessionRec *sess, const char *name, const char *openWith, const char *interpret, const char *file,
                std::vector<std::string> *args)
{
    args->clear();
    bool hasFile = file != nullptr && file[0] != '\0';
    if (std::strcmp(openWith, "NONE") == 0) {
        if (!hasFile) {
            SessMsgf(sess, "REGAPP5", "Application %s requires a fully qualified file name.", name);
            return;
        }
        *args = {"xdg-open", file};
        return;
    }
    if (std::strcmp(interpret, "TRUE") == 0) {
        // The program text is the user's own command; the file names of its
        // references and the file go in as positional parameters, so no name
        // is ever parsed by the shell.
        DsnText expanded;
        DsnVarsExpand(sess, openWith, &expanded);
        std::string text;
        std::vector<std::string> values;
        DsnVarsShellText(expanded, &text, &values);
        if (hasFile) {
            values.push_back(file);
            text += " \"${" + std::to_string(values.size()) + "}\"";
        }
        *args = {"/bin/sh", "-c", text, "sh"};
        args->insert(args->end(), values.begin(), values.end());
        return;
    }
    if (ProgramWords(sess, openWith, args) != 0) {
        args->clear();
        return;
    }
    if (hasFile)
        args->push_back(file);
}

int RegAppLaunch(SessionRec *sess, const char *name, const char *file)
{
    SList list{};
    if (OptionsReadRegApp(sess, &list) != 0)
        return -1;
    int rc = -1;
    for (SListNode *n = SListFirst(&list); n; n = SListNext(n)) {
        auto *app = reinterpret_cast<RegAppRec *>(n);
        if (std::strcmp(app->Name, name) != 0)
            continue;
        std::vector<std::string> args;
        RegAppArgs(sess, name, app->OpenWith, app->Interpret, file, &args);
        rc = args.empty() ? -1 : Start(args);
        break;
    }
    FreeList(&list);
    return rc;
}

void RegExtGetExt(SessionRec *, const char *path, char *out)
{
    out[0] = '\0';
    const char *slash = std::strrchr(path, '/');
    const char *name = slash ? slash + 1 : path;
    const char *dot = std::strrchr(name, '.');
    if (dot == nullptr)
        return;
    size_t i = 0;
    for (const char *p = dot + 1; *p && i < 259; ++p, ++i)
        out[i] = (*p >= 'a' && *p <= 'z') ? static_cast<char>(*p - 'a' + 'A') : *p;
    out[i] = '\0';
}

int RegExtOpen(SessionRec *sess, const char *file)
{
    char ext[260];
    RegExtGetExt(sess, file, ext);
    if (ext[0] == '\0') {
        SessMsg(sess, "REGEXT5", "File has no extension, can not associate with an application.");
        return 1;
    }
    SList list{};
    if (OptionsReadRegExt(sess, &list) != 0)
        return 1;
    int rc = 1;
    for (SListNode *n = SListFirst(&list); n; n = SListNext(n)) {
        auto *rec = reinterpret_cast<RegExtRec *>(n);
        if (std::strcmp(rec->Extension, ext) == 0) {
            rc = RegAppLaunch(sess, rec->Application, file) == 0 ? 0 : 1;
            break;
        }
    }
    FreeList(&list);
    return rc;
}

void RegAppListFree(SessionRec *, SList *list) { FreeList(list); }
void RegExtListFree(SessionRec *, SList *list) { FreeList(list); }
