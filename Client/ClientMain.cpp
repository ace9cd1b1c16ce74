// The console installer that prepares a client workstation.
#include <cstdio>

int main()
{
    std::printf("client: prepares this workstation for a server installation of VellumEdition60.\n"
                "usage: client\n");
    return 0;
}
