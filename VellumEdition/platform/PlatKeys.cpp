// Virtual-key codes and Qt keys.
#include "platform/PlatWinImpl.h"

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

} // namespace

int PlatQtKeyFromVk(uint32_t vk)
{
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        return (int)vk; // Qt uses the same codes for digits and letters
    if (vk >= VK_F1 && vk <= VK_F24)
        return Qt::Key_F1 + (int)(vk - VK_F1);
    for (const KeyPair &k : kKeys) {
        if (k.vk == vk)
            return k.qt;
    }
    return 0;
}

uint32_t PlatVkFromQtKey(int key)
{
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return (uint32_t)key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + (uint32_t)(key - Qt::Key_F1);
    if (key == Qt::Key_Enter)
        return VK_RETURN; // the keypad Enter: told apart by the extended-key flag
    if (key == Qt::Key_Backtab)
        return VK_TAB; // Shift+Tab
    for (const KeyPair &k : kKeys) {
        if (k.qt == key)
            return k.vk;
    }
    return 0;
}
