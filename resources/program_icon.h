#ifndef PROGRAM_ICON_H
#define PROGRAM_ICON_H

#include <cstddef>

#include <wx/icon.h>
#include <wx/image.h>

// The first image of an icon file in memory, if it is an uncompressed 32-bit
// one, with its alpha: the toolkit's own icon reader turns every pixel under
// the icon's mask fully transparent and loses the soft edge.
bool ImageFromIconData(const unsigned char* data, size_t size, wxImage& image);

// The program's 48 x 48 icon, compiled in from the icon file that the Windows
// build carries as a resource.
wxIcon LoadProgramIcon();

#endif
