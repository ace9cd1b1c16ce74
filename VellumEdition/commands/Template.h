// TEMPLATE: inserts a template file of the edited file's type at the cursor.
#pragma once

struct TaskRec;

// Inserts the template name (its file "<Template>/<name>.tpl" along
// ZPATH.TEMPLATES, Template being the profile's binding) above the cursor
// line, each line indented to the cursor's data column; a "%cursor%" marker
// in it is removed and the cursor put there. Refusals go through SessMsg and
// leave the task unchanged.
void TemplateInsert(TaskRec *task, const char *name);

// The TEMPLATE command: refused in browse; with an operand inserts that
// template, without one offers the list of the type's templates.
void TemplateEntry(TaskRec *task, const char *operand);

struct SessionRec;
// Lists the templates of the current file's type in the variables
// "Template.List.n" and runs the dialog "template" to choose one.
void TemplateCommand(SessionRec *sess);
// The dialog's apply step: exactly one chosen name is inserted; otherwise the
// dialog comes back after the message.
void TemplateChoose(SessionRec *sess);
