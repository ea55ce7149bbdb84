// Built with the launcher's flags, for hardening-check to find every
// protection they give in it: the launcher itself may have no call that
// fortification can check (none copies into a buffer of known size) and no
// stack allocation that needs stack-clash probes, and then hardening-check
// cannot tell. Never run.

#include <alloca.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    char name[64];
    std::strcpy(name, argv[0]); // fortified: the buffer's size is known
    // Sized at run time: probed page by page, and guarded by the stack protector.
    char* line = static_cast<char*>(alloca(4096 * static_cast<size_t>(argc)));
    std::snprintf(line, 4096, "%s", name);
    std::puts(line);
    return 0;
}
