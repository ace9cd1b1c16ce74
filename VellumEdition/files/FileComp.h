// Line compare of two files into a message or the report "lymcompare.txt", and a byte compare.
#pragma once

#include <cstdint>

struct SessionRec;

// Name of the compare report, written into the first folder of ZPATH.TEMP.
constexpr const char COMPARE_REPORT_NAME[] = "lymcompare.txt";

// Compares the lines of oldPath with those of newPath over the columns from
// to to (1-based, inclusive) under the ZCOMP settings. Mode "Quick" answers
// with one message; any other mode writes the report beside its final name
// and renames it into place. 0 when the compare ran and its result was shown
// or written; -1 after a message when it could not run or its report could not
// be written (an older report is then removed, so it is never taken for this one).
int FileCompare(SessionRec *sess, const char *oldPath, const char *newPath, int32_t fromCol, int32_t toCol);
// The full path of the report: the first folder of ZPATH.TEMP and the name.
void FileCompareReportPath(SessionRec *sess, char *out, int32_t outSize);
// Squeezes white space of text in place: tabs become blanks, leading and
// trailing blanks go, inner runs of blanks become one. Returns the new length.
int32_t FileCompareSqueeze(char *text, int32_t length, char blank, char tab);
// Byte compare in blocks of FILE_COMPARE_BLOCK bytes: 0 equal, 1 different,
// -1 after a message.
constexpr long FILE_COMPARE_BLOCK = 32768;
int FileCompareBytes(SessionRec *sess, const char *pathA, const char *pathB);
