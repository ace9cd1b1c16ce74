// PRINT SCREEN: the edit area's rows written to a temporary text file, printed, and the file deleted.
#include "display/PrintScreen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "commands/Print.h"
#include "commands/Select.h"
#include "core/Frame.h"
#include "core/Line.h"
#include "core/Path.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "core/VarStore.h"
#include "display/Paint.h"
#include "platform/OS.h"

namespace {

constexpr int32_t PREFIX_TEXT = 9; // the prefix texts are nine characters

// The prefix of a row cut to the prefix width; a wider prefix is filled with blanks.
std::string RowPrefix(TaskRec *task, LineRec *line, int32_t width)
{
    char text[PREFIX_TEXT + 1];
    PaintPrefixText(task, line, text);
    std::string prefix(text, (size_t)std::min(width, PREFIX_TEXT));
    // A width of 6 has already cut the text to six characters; a width of 12 leaves nine and adds
    // three blanks here, so the data starts in the same column on each row.
    prefix.resize((size_t)width, ' ');
    return prefix;
}

std::string ScreenText(TaskRec *task)
{
    SessionRec *sess = TaskGetSession(task);
    int32_t prefixWidth = std::max(TaskGetLcmdCols(task), 0);
    // On 80 columns a prefix of 8 leaves 72 for data; a prefix wider than the screen gives 0
    // instead of a negative count.
    int32_t dataWidth = std::max(SessGetScreenCols(sess) - prefixWidth, 0);
    std::string text;
    for (int32_t row = 1; row <= SessGetScreenRows(sess); row++) {
        LineRec *line = TaskGetRowLine(task, row);
        if (!line)
            break;
        if (prefixWidth >= 1)
            text += RowPrefix(task, line, prefixWidth);
        const char *data = LineGetDisplayText(task, line);
        // A line without data adds nothing here but still gets its newline below, so the printed
        // rows stay in step with the screen.
        int32_t n = std::min(LineGetLength(line), dataWidth);
        if (data && n > 0)
            text.append(data, (size_t)n);
        text += '\n';
    }
    return text;
}

} // namespace

void TaskPrintScreen(TaskRec *task)
{
    if (!task)
        return;
    SessionRec *sess = TaskGetSession(task);
    SelectClear(task);
    char file[PATH_BUF];
    std::snprintf(file, sizeof file, "%s", VarStoreGet(sess, "ZPATH.TEMP"));
    PathAddBackslash(file);
    // The count is the room left less one byte for the NUL, so a long folder cuts the name short
    // and does not overrun the buffer.
    std::strncat(file, "LYMPrntScr.txt", sizeof file - std::strlen(file) - 1);
    std::string text = ScreenText(task);
    FILE *f = OS_fopen(file, "w");
    bool written = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Buffered bytes may reach the disk only at the close, so a failure here counts as a failed
    // write.
    if (f && std::fclose(f) != 0)
        written = false;
    if (!written) {
        // The stream is closed by now; f just tells that a file was opened and may be left
        // incomplete.
        if (f)
            OS_file_delete(sess, file);
        SessMsgf(sess, "PrntScr", "Unable to open temp file for current screen content.\n\nFile: %s", file);
        return;
    }
    FlatFilePrint(sess, file, TaskGetPath(task));
    OS_file_delete(sess, file);
}
