// A small user library for the macro library's tests: entry points with 0 to 8
// text arguments, one that returns nothing, one that returns null and one
// whose text is longer than a macro value.
#include <cstring>
#include <string>

namespace {

// The text the last call returned; valid until the next call.
std::string g_answer;
void (*g_onCall)() = nullptr;

const char *Answer(const std::string &text)
{
    g_answer = text;
    return g_answer.c_str();
}

} // namespace

extern "C" {

const char *XtHello()
{
    if (g_onCall)
        g_onCall();
    return "hello";
}

const char *XtJoin2(const char *a, const char *b)
{
    return Answer(std::string(a) + "+" + b);
}

const char *XtJoin8(const char *a, const char *b, const char *c, const char *d, const char *e, const char *f,
                    const char *g, const char *h)
{
    return Answer(std::string(a) + b + c + d + e + f + g + h);
}

const char *XtNull()
{
    return nullptr;
}

const char *XtLong()
{
    return Answer(std::string(2000, 'L'));
}

// Test seam: a function every XtHello call runs first (null: none).
void XtSetOnCall(void (*fn)())
{
    g_onCall = fn;
}

} // extern "C"
