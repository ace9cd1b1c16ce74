// Program entry point of the editor.
#include "display/Startup.h"

int main(int argc, char **argv)
{
    return WinMain(argc, argv);
}
