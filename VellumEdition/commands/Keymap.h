// PF keys, Alt keys and Ctrl letters bound to command texts through variables.
#pragma once

#include <cstdint>
#include <string>

struct SessionRec;
struct PlatWnd;

// PF number 1..48 of a key by the modifiers held now (Shift, then Ctrl, then
// Alt add 12, 24, 36); 0 for a key other than F1..F12.
int PfKeyFromVk(uint32_t vk);
// The command of PF key n ("ZPFnn.MAP"); "PFKEY10" and "" outside 1..48.
std::string PfKeyGetMap(SessionRec *sess, int n);
// Runs PF key n in the context of the top activity; "PFKEY5" when unbound.
void PfKeyExecute(SessionRec *sess, int n);
// Key-down entry of the window procedures for F1..F12.
void PfKeyDown(PlatWnd *wnd, uint32_t vk);
// Alt+F1..F12 and F10 come as system keys: posted again as plain key-downs.
// 0 when handled, 1 otherwise.
int PfKeySysKeyDown(PlatWnd *wnd, uint32_t vk, intptr_t keyData);
// The command bound to an Alt key name ("ZALT.name"), "" when unbound.
std::string KeymapGetAltCmd(SessionRec *sess, const char *name);
// Runs the command bound to an Alt key; 0 when one ran, 1 when unbound.
int KeymapHandleAltKey(PlatWnd *wnd, uint32_t vk, intptr_t keyData);
// The command bound to Ctrl+letter (code 1..26), with the field's text
// appended (the field is emptied) unless it is COPY, CUT, PASTE or DELETE.
// "" and "CTRLKEY5" when unbound; "" without a message for codes 27..31.
std::string KeymapGetCtrlCmd(SessionRec *sess, PlatWnd *field, int code);
// The name of a key bound to exactly this command (blanks around it and case
// aside), for menus to show beside their items: "F5", "Ctrl+S", "Shift+F3",
// "Alt+F4"; F1..F12 first, then the Ctrl letters, then the other PF keys.
// "" when no key runs it.
std::string KeymapKeyNameFor(SessionRec *sess, const char *command);
