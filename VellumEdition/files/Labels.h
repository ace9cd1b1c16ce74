// Label files: the labels of a task's lines kept in a text file beside the
// edited file (its full path followed by ".lyml"), one "label = n" line per
// labelled TEXT line, n counting TEXT lines from 1.
#pragma once

#include <string>

struct TaskRec;

// The label file's name: the task's path followed by ".lyml".
std::string LabelsFileName(const TaskRec *task);
// LABELSSAVE: writes the label file (a new file renamed over the old one);
// without labelled lines an older label file stays as it was.
void LabelsSave(TaskRec *task);
// LABELSRESTORE: puts the labels of the label file back on their lines. Only
// well-formed entries are used (a "." and 1 to 8 letters or digits, a line
// number of the file); the rest is ignored. Nothing in the file runs as a command.
void LabelsRestore(TaskRec *task);
// Deletes the task's label file when it exists (RESET of labels).
void LabelsDelete(TaskRec *task);
