// File scan: what kind of records a file holds (size, longest LF record, control bytes).
#pragma once

struct SessionRec;

// Reads path as raw bytes and sets Filescan.Filespec, Filescan.Bytes,
// Filescan.MaxRecLen and Filescan.x00 .. Filescan.x1F (numbers with commas).
// 0, or -1 after "FILESCAN5".
int FileScan(SessionRec *sess, const char *path);
