// MATCH: the partner of the bracket, comment delimiter or BEGIN/END word under the cursor, highlighted as a span.
#pragma once

struct TaskRec;

// Finds the partner of the token under the cursor (or under the remembered
// home position) counting nesting, and highlights the span with the find colour.
void TaskMatch(TaskRec *task);
