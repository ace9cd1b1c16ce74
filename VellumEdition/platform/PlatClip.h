// The system clipboard as bytes: text the editor puts there pastes into other programs and back.
#pragma once

#include <cstdint>
#include <string>

// Replaces the clipboard's content with the bytes (ANSI text, or EBCDIC data
// behind its marker line). Other programs see the bytes as Windows-1252 text;
// the editor reads back the exact bytes. False when the clipboard cannot be had.
bool PlatClipboardSetBytes(const char *bytes, size_t length);
// The clipboard's text as bytes: the exact bytes the editor put there, else
// another program's text in Windows-1252 ('?' for a character it lacks) with
// every line ended by carriage return and line feed. False when it holds no text.
bool PlatClipboardGetBytes(std::string *out);
// Test seam: while set, the clipboard cannot be had (PlatClipboardSetBytes
// fails and leaves the content as it was), as when another program holds it.
void PlatTestSetClipboardRefused(bool refused);
