// Makes the desktop's PNG icon from the icon that the Windows program file
// carries, so that both come from one drawing, read as the program reads its
// own copy of it.
//
//     ico_to_png <in.ico> <out.png>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include <wx/image.h>
#include <wx/init.h>

#include "program_icon.h"

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: ico_to_png <in.ico> <out.png>\n");
        return 2;
    }
    wxInitializer toolkit;
    wxImage::AddHandler(new wxPNGHandler);
    std::ifstream in(argv[1], std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    wxImage icon;
    if (!ImageFromIconData(reinterpret_cast<const unsigned char*>(file.data()), file.size(), icon))
    {
        std::fprintf(stderr, "ico_to_png: %s is no icon with a 32-bit image\n", argv[1]);
        return 1;
    }
    return icon.SaveFile(argv[2], wxBITMAP_TYPE_PNG) ? 0 : 1;
}
