// The field bar's window procedure: the COLS ruler or the column-field names above the data columns.
#include "display/FieldBar.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "commands/LineCmdDispatch.h"
#include "core/Mem.h"
#include "core/Sess.h"
#include "core/Task.h"
#include "files/ClrSpec.h"
#include "platform/PlatDraw.h"
#include "platform/PlatWin.h"

namespace {

// Builds the ruler for the whole record, then cuts out the part in view. With a 200-character
// ruler, left column 10, 8 prefix columns and 80 screen columns, 190 characters remain, 72 fit,
// and those start just right of the prefix.
int RulerTexts(TaskRec *task, FieldbarText *out, int max)
{
    SessionRec *sess = TaskGetSession(task);
    int32_t lrecl = TaskGetMaxRecLen(task);
    // The extra element keeps the buffer from being empty when the record length is zero or
    // negative.
    std::vector<char> ruler((size_t)std::max(lrecl, 0) + 1);
    int32_t len = LcmdBuildColsRuler(sess, ruler.data(), lrecl);
    // A length outside 1 to lrecl falls back to lrecl, so the slice taken below cannot run past
    // the buffer.
    if (len <= 0 || len > lrecl)
        len = lrecl;
    int32_t left = TaskGetLeftCol(task);
    if (left >= len || max < 1)
        return 0;
    int32_t prefix = TaskGetLcmdCols(task);
    int32_t count = len - left;
    int32_t room = SessGetScreenCols(sess) - prefix;
    if (count > room)
        count = room;
    if (count <= 0)
        return 0;
    out[0].x = prefix * SessGetEditCharWidth(sess) + 1;
    out[0].y = 1;
    out[0].text.assign(ruler.data() + left, (size_t)count);
    return 1;
}

// The names of the colorization's column fields above their first columns.
int FieldNameTexts(TaskRec *task, FieldbarText *out, int max)
{
    const ClrSpec *spec = TaskGetColorSpec(task);
    if (!spec)
        return 0;
    SessionRec *sess = TaskGetSession(task);
    int n = 0;
    for (int i = 0; i < spec->fieldCount && i < CLR_FIELDS && n < max; i++) {
        const ClrSpecField &f = spec->fields[i];
        // Field columns count from 1, so a field with from 0 has no place on the bar; a reversed
        // range is passed over too.
        if (std::strcmp(f.name, "Undefined") == 0 || f.from == 0 || f.from > f.to)
            continue;
        // from counts from 1 and the left column from 0, hence the -1. With from 5, no scrolling,
        // 8 prefix columns and 8-pixel characters, x is (5 - 0 - 1 + 8) * 8 + 3 = 99.
        out[n].x = (f.from - TaskGetLeftCol(task) - 1 + TaskGetLcmdCols(task)) * SessGetEditCharWidth(sess) + 3;
        out[n].y = 1;
        out[n].text = f.name;
        n++;
    }
    return n;
}

} // namespace

int FieldbarTexts(TaskRec *task, FieldbarText *out, int max)
{
    if (!task || !TaskShowsFieldbar(task))
        return 0;
    if (TaskIsRulerOn(task))
        return RulerTexts(task, out, max);
    return FieldNameTexts(task, out, max);
}

intptr_t FieldbarWndProc(PlatWnd *wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    SessionRec *sess = SessGetCurrent();
    TaskRec *task = sess ? SessGetCurTask(sess) : nullptr;
    if (msg != WM_PAINT || !task || !TaskShowsFieldbar(task))
        return PlatDefWindowProc(wnd, msg, wParam, lParam);
    PlatPaintStruct ps;
    PlatDC *dc = PlatBeginPaint(wnd, &ps);
    if (!dc)
        return 0;
    // The previous font is kept so that it can be selected back before PlatEndPaint gives up the
    // device context.
    PlatFont *old = PlatSelectFont(dc, SessGetEditFont(sess));
    PlatSetBkColor(dc, PlatRgb(192, 192, 192));
    FieldbarText texts[64];
    int n = FieldbarTexts(task, texts, 64);
    for (int i = 0; i < n; i++)
        PlatTextOut(dc, texts[i].x, texts[i].y, texts[i].text.data(), (int)texts[i].text.size());
    PlatSelectFont(dc, old);
    PlatEndPaint(wnd, &ps);
    return 0;
}
