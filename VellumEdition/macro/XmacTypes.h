// Records of the macro language: environment, compiled block, source lines, tokens, nodes, functions, PSWs.
#pragma once

#include <cstdint>
#include <cstdio>
#include "core/List.h"

struct SessionRec;
struct MemPool;
struct MacroEnv;
struct MacroNode;
struct MacroFunc;
struct DllEntry;

constexpr int XMAC_NAME_MAX = 31;      // function, file and reference names
constexpr int XMAC_TEXT_MAX = 255;     // paths, argument text, source line text
constexpr int XMAC_LITERAL_MAX = 1023; // quoted literals and built-in answers
constexpr int XMAC_OPEN_FILES = 32;
constexpr int XMAC_RUNNING_MAX = 32;
constexpr int XMAC_FRAMES = 15;
constexpr int XMAC_PSW_COUNT = 64;
constexpr int XMAC_ARG_MAX = 32;
constexpr int XMAC_CHUNK_SLOTS = 50;
constexpr int XMAC_ARRAY_MAX = 65536;   // elements one array may hold
constexpr int XMAC_INCLUDE_DEPTH = 16;  // nesting of #include files
constexpr int XMAC_NEST_MAX = 256;      // nested statements and parentheses the parser accepts

// Pools of a compiled block, by what they hold.
enum XmacPool { XPOOL_LINES, XPOOL_TOKENS, XPOOL_NODES, XPOOL_VARS, XPOOL_CHUNKS, XPOOL_TEXTS, XPOOL_COUNT };

// One line read from a macro source (or include); text keeps its line feed.
struct SourceLine {
    SListNode link;
    int32_t line;
    char file[XMAC_NAME_MAX + 1];
    char text[XMAC_TEXT_MAX + 1];
};

// Token types and the operator / reserved-word codes the lexer gives them.
enum TokenType { TT_OPERATOR = 1, TT_RESERVED = 2, TT_IDENT = 3, TT_TYPEWORD = 4, TT_FUNCNAME = 5, TT_VARIABLE = 6, TT_LITERAL = 7 };
enum TokenCode {
    OP_EQ = 1, OP_GT, OP_LT, OP_GE, OP_LE, OP_NE, OP_ASSIGN, OP_PLUS, OP_MINUS, OP_STAR, OP_SLASH, OP_PERCENT,
    OP_INC, OP_DEC, OP_ADDEQ, OP_SUBEQ, OP_MULEQ, OP_DIVEQ, OP_MODEQ, OP_ANDAND, OP_OROR, OP_NOT, OP_LPAREN,
    OP_RPAREN, OP_COLON, OP_LBRACE, OP_RBRACE, OP_LBRACKET, OP_RBRACKET, OP_SEMI, OP_COMMA, OP_AMP,
    RW_BOOL = 33, RW_CHAR, RW_INT, RW_VOID, RW_CONST, RW_LITWORD, RW_BREAK, RW_CASE, RW_DEFAULT, RW_DO, RW_ELSE,
    RW_FOR, RW_IF, RW_RETURN, RW_SWITCH, RW_WHILE
};

// One token; text is null for operators and reserved words and for the empty literal.
struct MacroToken {
    ListNode link;
    char *text;
    int32_t type;
    int32_t code;
    int32_t line;
    int32_t col;
    int32_t textCap;
    char file[XMAC_NAME_MAX + 1];
};

// Variable types.
enum VarType { VT_BOOL = 0, VT_STRING = 1, VT_INT = 2 };

// Known-number cache of a value: the number that arithmetic reads from the text,
// and whether the text is a plain integer ("-" and digits).
enum NumState : uint8_t { NUM_UNKNOWN = 0, NUM_KNOWN = 1 };

struct ArrayChunk;

// A variable, array element or RESULT. value is null until a non-empty text was set.
// Invariant: numState NUM_KNOWN means num/intForm describe the current value.
// textStale 1: the value is the number num, whose text is written into the
// buffer (which has room for it) only when read; read values through VarText.
struct MacroVar {
    ListNode link;
    ArrayChunk *chunkFirst;
    ArrayChunk *chunkLast;
    char *value;
    int32_t type;
    int32_t count;
    int32_t capacity;
    uint8_t isArray;
    uint8_t isElement;
    uint8_t isConst;
    uint8_t isGlobal;
    uint8_t isPointer;
    NumState numState;
    bool intForm;   // bool, not a byte type: its stores do not make the compiler reload everything
    bool textStale;
    int32_t num;
    int32_t length;
    char name[64];
};

struct ArrayChunk {
    ArrayChunk *next;
    MacroVar *slot[XMAC_CHUNK_SLOTS];
};

// A variable name as written: the parser's declarator, also the target of references.
struct Declarator {
    Declarator *next;
    MacroNode *subscript;
    int32_t subscripted;
    int32_t pointer;
    char name[XMAC_NAME_MAX + 1];
    MacroVar *global;    // the global it names, found once (globals never move)
    int32_t localIndex;  // position among the function's variables, -1 unknown
    uint8_t notGlobal;   // 1: no global has the name (the globals are all known once the run starts)
    // The local found last, valid while its function is cacheFunc and that
    // function's set of variables is still the one numbered cacheGen.
    MacroFunc *cacheFunc;
    uint32_t cacheGen;
    MacroVar *cacheVar;
};

// Node kinds of the compiled tree.
enum NodeKind {
    NK_ASSIGN = 2, NK_CALL = 3, NK_ADD = 4, NK_SUB, NK_MUL, NK_DIV, NK_MOD, NK_IF = 9, NK_WHILE = 10, NK_SWITCH = 11,
    NK_CASE = 12, NK_RETURN = 15, NK_ENDFUNC = 16, NK_CMP_EQ = 17, NK_CMP_NE, NK_CMP_GT, NK_CMP_LT, NK_CMP_GE,
    NK_CMP_LE, NK_AND = 23, NK_OR = 24, NK_VARREF = 26, NK_LITERAL = 27
};

// One node. What first/second/third hold depends on the kind:
// assign: target ref, value; call: name, args, id, value-used; arith: left, right;
// if: condition, then-list, else-list; while: condition, body; switch: value, case groups;
// case: value texts (char**), statements, count, default flag; return: value;
// comparison: left, right; varref: declarator; literal: text.
struct MacroNode {
    MacroNode *next;
    void *first;
    MacroNode *second;
    MacroNode *secondLast;
    MacroNode *third;
    MacroNode *thirdLast;
    int32_t id;     // call: built-in id; case: number of values
    int32_t flag;   // call: value used; case: default flag
    int32_t kind;
    int32_t line;
    int32_t col;
    char file[XMAC_NAME_MAX + 1];
    uint8_t numState; // literal: cached number of its text
    uint8_t intForm;
    uint8_t shape;    // statement or comparison: its direct form, found on first run (0: not yet)
    uint8_t listShape; // first statement of a list: whether the list calls nothing (0: not yet known)
    int32_t num;
    int32_t textLen;  // literal: the length of its text plus one, once measured (0: not yet)
    void *direct;     // assignment or comparison over globals: its direct form, kept from its first run
    int32_t argCount; // call: the number of its arguments (the list in second)
};

// A user function. vars is the current set, frames[0] the most recent saved one.
struct MacroFunc {
    SListNode link;
    ListHead vars;
    ListHead frames[XMAC_FRAMES];
    int32_t frameCount;
    uint32_t frameGen;  // number of the current set of variables; every push and pop gives a new one
    Declarator *paramFirst;
    Declarator *paramLast;
    MacroNode *initFirst;
    MacroNode *initLast;
    MacroNode *bodyFirst;
    MacroNode *bodyLast;
    int32_t traceCount;
    int32_t traceFlag;
    int32_t traceCounted;
    int32_t returnsValue;
    int32_t hasReturn;
    int32_t returnRequest;
    char name[XMAC_NAME_MAX + 1];
};

// One statement list being run.
struct PSW {
    SListNode link;
    MacroFunc *func;
    MacroNode *next;
    MacroNode *cont;
    int32_t allocated;
};

// The compiled block of one macro run.
struct CompBlk {
    SListNode link;
    ListHead tokens;
    ListHead globals;
    SList lines;
    MacroNode *initFirst;
    MacroNode *initLast;
    SList funcs;
    SList psws;
    DllEntry *dll[32];
    int32_t dllCount;
    SourceLine *curLine;
    MacroVar *result;
    MacroEnv *env;
    FILE *errFile;
    MemPool *pools[XPOOL_COUNT];
    const char *bufPtr;
    int32_t col;
    int32_t errorCode;
    int32_t depth;
    int32_t endMacro;
    char name[XMAC_NAME_MAX + 1];
    char args[XMAC_TEXT_MAX + 1];
    char macroDir[XMAC_TEXT_MAX + 1];
    char errPath[XMAC_TEXT_MAX + 1];
    char srcPath[XMAC_TEXT_MAX + 1];
    char lastError[XMAC_TEXT_MAX + 1];
    char answer[XMAC_LITERAL_MAX + 1]; // the value a built-in gives, until RESULT takes it
    int32_t answerLen;      // its length, or -1 when the built-in gave another text
    int32_t answerNum;      // its number when answerIsNum
    int32_t answerIsNum;    // 1: the answer is the number answerNum (answer's text is not written)
    char empty[1];
    // Run bookkeeping.
    int32_t useCount;       // runs now using this block; freed with the last
    int32_t dirTyped;       // 1 when the macro word carried its own folder
    int32_t includeDepth;
    uint32_t frameSerial;   // the last number given to a function's set of variables
    int32_t escCountdown;   // statements until the next look at the clock for an Esc poll
    int64_t escPolledAt;    // steady-clock nanoseconds of the last Esc poll; 0 before the first
    // Parser state.
    int32_t section;
    MacroFunc *curFunc;
    int32_t braceDepth;
    int32_t openCases;
    int32_t openSwitches;
    int32_t nesting;        // statements and expressions being compiled inside each other
};

// The session's macro environment, created by the first run.
struct MacroEnv {
    SList blocks;
    SessionRec *sess;
    FILE *files[XMAC_OPEN_FILES];
    int32_t fileRun[XMAC_OPEN_FILES];   // the run that opened each stream; its end closes it
    uint8_t fileBinary[XMAC_OPEN_FILES]; // 1: opened with "b", records keep a carriage return
    int32_t runSerial;                  // runs started so far in the session
    int32_t currentRun;                 // the run now going on (0: none)
    char traceLine[XMAC_TEXT_MAX + 1];  // the traced statement's text
    char traceVars[2048];               // the variables it uses, with their values
    CompBlk *running[XMAC_RUNNING_MAX];
    PSW psws[XMAC_PSW_COUNT]; // the pool PswNew hands out; allocated marks the ones in use
};
