#include <cstdio>

// The program's window arrives with the window runtime; until then the build
// only proves that every library links.
int main()
{
    std::puts("Korvinta is built; its window is not yet part of this build.");
    return 0;
}
