// General commands that work outside the edit buffer: FILEHEAD and FILEPARTITION
// (copying records of a file without loading it), RETURN, and SPLITF, SPLITH and
// SPLITV (a second instance of the program beside this one).
#pragma once

struct SessionRec;

// FILEHEAD P1 P2 P3: the first P3 records of file P1 (record format P2) go to
// "<base>.Head.<ext>". FILEPARTITION: the file is cut into pieces of P3 records,
// "<base>.01.<ext>", "<base>.02.<ext>", ... Every message is under "PCMDGENxx".
void PcmdgenHead(SessionRec *sess, const char *operands);
void PcmdgenPartition(SessionRec *sess, const char *operands);
// RETURN: ends every task (each with its save prompt) and, when none refused,
// drops every activity and closes the file lists.
void PcmdgenReturn(SessionRec *sess);
// Starts a new instance of the program that runs command after start-up (none
// for null) and waits until it is ready. "PCMDGEN25" when it cannot start.
void PcmdgenStartSession(SessionRec *sess, const char *command);
// SPLITH: this instance takes the bottom half, a new one the top half.
void PcmdgenSplitH(SessionRec *sess);
// SPLITV: this instance takes the right half, a new one the left half.
void PcmdgenSplitV(SessionRec *sess);
