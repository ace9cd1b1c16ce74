// The built-in library of the macro language: the routines the built-in table
// dispatches to. Each gets the block, the calling function (null during global
// initialisers) and the call node, counts and evaluates its own arguments,
// reports its own messages and returns its value (null for none).
#pragma once

#include "macro/XmacTypes.h"

#define XMAC_BUILTIN(name) const char *name(CompBlk *blk, MacroFunc *caller, MacroNode *call)

// Texts (XmacStr.cpp).
XMAC_BUILTIN(StrCat);
XMAC_BUILTIN(StrCenter);
XMAC_BUILTIN(StrCmp);
XMAC_BUILTIN(StrCompose);
XMAC_BUILTIN(StrCpy);
XMAC_BUILTIN(StrDelSubstr);
XMAC_BUILTIN(StrFindLast);
XMAC_BUILTIN(StrFindSubstr);
XMAC_BUILTIN(StrGenStr);
XMAC_BUILTIN(StrGetSubstr);
XMAC_BUILTIN(StrInsSubstr);
XMAC_BUILTIN(StrIsAlnum);
XMAC_BUILTIN(StrIsAlpha);
XMAC_BUILTIN(StrIsDigit);
XMAC_BUILTIN(StrIsInSet);
XMAC_BUILTIN(StrIsLower);
XMAC_BUILTIN(StrIsUpper);
XMAC_BUILTIN(StrLen);
XMAC_BUILTIN(StrLwr);
XMAC_BUILTIN(StrNCmp);
XMAC_BUILTIN(StrNCpy);
XMAC_BUILTIN(StrOvlSubstr);
XMAC_BUILTIN(StrParse);
XMAC_BUILTIN(StrParseWord);
XMAC_BUILTIN(StrParseX);
XMAC_BUILTIN(StrRev);
XMAC_BUILTIN(StrStripLead);
XMAC_BUILTIN(StrStripTrail);
XMAC_BUILTIN(StrUpr);

// Files (XmacFile.cpp).
XMAC_BUILTIN(XmacFileClose);
XMAC_BUILTIN(XmacFileCopy);
XMAC_BUILTIN(XmacFileDelete);
XMAC_BUILTIN(XmacFileExist);
XMAC_BUILTIN(XmacFileIsDir);
XMAC_BUILTIN(XmacFileOpen);
XMAC_BUILTIN(XmacFilePrint);
XMAC_BUILTIN(XmacFileRecRead);
XMAC_BUILTIN(XmacFileRecWrite);
XMAC_BUILTIN(XmacFileRename);
XMAC_BUILTIN(XmacFileStatus);

// Messages, environment, clock and trace (XmacSys.cpp).
XMAC_BUILTIN(XmacDate);
XMAC_BUILTIN(XmacGetEnv);
XMAC_BUILTIN(XmacMsg);
XMAC_BUILTIN(XmacMsgWithId);
XMAC_BUILTIN(XmacNegate);
XMAC_BUILTIN(XmacPutEnv);
XMAC_BUILTIN(XmacTime);
XMAC_BUILTIN(XmacTrace);

// User libraries (XmacDll.cpp).
XMAC_BUILTIN(DllEpCall);
XMAC_BUILTIN(DllEpRegister);

#undef XMAC_BUILTIN
