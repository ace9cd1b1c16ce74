// SAVEAS: the current edit task written to another file, which becomes the task's file.
#pragma once

struct SessionRec;

// The target is the operand (taken against the task's own folder when
// relative) or, without one, the file-open dialog's choice. It must select
// the task's file profile ("SAVEAS15"); an existing target is asked about
// and replaced only once the new content is wholly written. SAVEAS onto the
// task's own file is a SAVE.
void SaveAs(SessionRec *sess, const char *operand);
