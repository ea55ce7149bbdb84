// Built with the launcher's flags, for hardening-check to find every
// protection they give in it: the launcher itself may have no call that
// fortification can check (none copies into a buffer of known size) and no
// frame large enough for stack-clash probes, and then hardening-check cannot
// tell. Never run.

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    char page[8192]; // larger than a page: probed, and guarded by the stack protector
    std::strcpy(page, argc > 1 ? argv[1] : ""); // fortified: the buffer's size is known
    std::puts(page);
    return 0;
}
