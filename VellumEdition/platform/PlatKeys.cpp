// Virtual-key codes and Qt keys.
#include "platform/PlatWinImpl.h"

#include <QKeyEvent>

namespace {

struct KeyPair {
    uint32_t vk;
    int qt;
};

// Keys whose codes do not follow a range rule.
constexpr KeyPair kKeys[] = {
    {VK_BACK, Qt::Key_Backspace}, {VK_TAB, Qt::Key_Tab},       {VK_RETURN, Qt::Key_Return},
    {VK_SHIFT, Qt::Key_Shift},    {VK_CONTROL, Qt::Key_Control}, {VK_MENU, Qt::Key_Alt},
    {VK_PAUSE, Qt::Key_Pause},    {VK_CAPITAL, Qt::Key_CapsLock}, {VK_ESCAPE, Qt::Key_Escape},
    {VK_SPACE, Qt::Key_Space},    {VK_PRIOR, Qt::Key_PageUp},   {VK_NEXT, Qt::Key_PageDown},
    {VK_END, Qt::Key_End},        {VK_HOME, Qt::Key_Home},      {VK_LEFT, Qt::Key_Left},
    {VK_UP, Qt::Key_Up},          {VK_RIGHT, Qt::Key_Right},    {VK_DOWN, Qt::Key_Down},
    {VK_INSERT, Qt::Key_Insert},  {VK_DELETE, Qt::Key_Delete},  {VK_MULTIPLY, Qt::Key_Asterisk},
    {VK_ADD, Qt::Key_Plus},       {VK_SUBTRACT, Qt::Key_Minus}, {VK_DECIMAL, Qt::Key_Period},
    {VK_DIVIDE, Qt::Key_Slash},   {VK_NUMLOCK, Qt::Key_NumLock}, {VK_SCROLL, Qt::Key_ScrollLock},
};

// The punctuation keys of the main keyboard: the key as it types alone and with
// Shift (on the US layout), both of one virtual key as Windows reports them.
struct PunctKey {
    uint32_t vk;
    int plain;
    int shifted;
};
constexpr PunctKey kPunct[] = {
    {VK_OEM_1, Qt::Key_Semicolon, Qt::Key_Colon},       {VK_OEM_PLUS, Qt::Key_Equal, Qt::Key_Plus},
    {VK_OEM_COMMA, Qt::Key_Comma, Qt::Key_Less},        {VK_OEM_MINUS, Qt::Key_Minus, Qt::Key_Underscore},
    {VK_OEM_PERIOD, Qt::Key_Period, Qt::Key_Greater},   {VK_OEM_2, Qt::Key_Slash, Qt::Key_Question},
    {VK_OEM_3, Qt::Key_QuoteLeft, Qt::Key_AsciiTilde},  {VK_OEM_4, Qt::Key_BracketLeft, Qt::Key_BraceLeft},
    {VK_OEM_5, Qt::Key_Backslash, Qt::Key_Bar},         {VK_OEM_6, Qt::Key_BracketRight, Qt::Key_BraceRight},
    {VK_OEM_7, Qt::Key_Apostrophe, Qt::Key_QuoteDbl},
};

} // namespace

int PlatQtKeyFromVk(uint32_t vk)
{
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        return (int)vk; // Qt uses the same codes for digits and letters
    if (vk >= VK_F1 && vk <= VK_F24)
        return Qt::Key_F1 + (int)(vk - VK_F1);
    for (const PunctKey &p : kPunct) {
        if (p.vk == vk)
            return p.plain;
    }
    for (const KeyPair &k : kKeys) {
        if (k.vk == vk)
            return k.qt;
    }
    return 0;
}

uint32_t PlatVkFromQtKey(int key, bool keypad)
{
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return (uint32_t)key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + (uint32_t)(key - Qt::Key_F1);
    if (key == Qt::Key_Enter)
        return VK_RETURN; // the keypad Enter: told apart by the extended-key flag
    if (key == Qt::Key_Backtab)
        return VK_TAB; // Shift+Tab
    // The keypad's operator keys have keys of their own (the table below).
    for (const PunctKey &p : kPunct) {
        if (!keypad && (p.plain == key || p.shifted == key))
            return p.vk;
    }
    for (const KeyPair &k : kKeys) {
        if (k.qt == key)
            return k.vk;
    }
    return 0;
}

uint32_t PlatVkOfKeyEvent(const QKeyEvent *e)
{
    return PlatVkFromQtKey(e->key(), (e->modifiers() & Qt::KeypadModifier) != 0);
}
