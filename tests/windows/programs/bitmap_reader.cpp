// Hands the launcher's bitmap reader a table of bitmap resources, each placed
// at the very end of a readable page with an inaccessible page after it, so
// that reading one byte past its end is an access violation. Prints, for
// each, whether the reader refused it or what it made of it: the size, and
// whether the pixels are those given. A fault there, or a signed overflow
// (a trap in this build), ends the program at once with the fault's code.
// Then asks a picture bundle twice for the title picture at 200 %, as a
// button asks, and prints its size, its scale and whether both answers are
// one bitmap: two would be a copy of the whole picture that the button keeps.

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include <wx/init.h>

#include "resource_bitmap.h"
#include "test_program_msw.h"

namespace
{

// A top-down or bottom-up 2 x 3 picture whose pixels are numbered bytes: rows
// of 6 bytes padded to 8.
const LONG k_width = 2, k_height = 3, k_stride = 8;

BITMAPINFOHEADER Header(LONG width, LONG height)
{
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    return header;
}

std::vector<unsigned char> Resource(const BITMAPINFOHEADER& header, size_t pixelBytes)
{
    std::vector<unsigned char> data(sizeof header + pixelBytes);
    std::memcpy(data.data(), &header, sizeof header);
    for (size_t i = sizeof header; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(i);
    return data;
}

struct Case
{
    const char* name;
    std::vector<unsigned char> data;
};

std::vector<Case> Cases()
{
    const size_t pixels = k_stride * k_height;
    const BITMAPINFOHEADER good = Header(k_width, k_height);
    BITMAPINFOHEADER wrongSize = good, bits32 = good, bits8 = good, rle8 = good, colours = good;
    wrongSize.biSize = sizeof(BITMAPV4HEADER);
    bits32.biBitCount = 32;
    bits8.biBitCount = 8;
    rle8.biCompression = BI_RLE8;
    colours.biClrUsed = 1;
    std::vector<unsigned char> shortHeader = Resource(good, 0);
    shortHeader.pop_back();
    std::vector<unsigned char> shortPixels = Resource(good, pixels);
    shortPixels.pop_back();
    return {
        {"good", Resource(good, pixels)},
        {"good_top_down", Resource(Header(k_width, -k_height), pixels)},
        {"width_0", Resource(Header(0, k_height), pixels)},
        {"width_negative", Resource(Header(-k_width, k_height), pixels)},
        {"height_0", Resource(Header(k_width, 0), pixels)},
        {"height_int_min", Resource(Header(k_width, INT_MIN), pixels)},
        // Three times the width wraps in 32 bits to 2, a row to 4 bytes.
        {"width_times_3_overflows", Resource(Header(0x55555556, 1), 4)},
        // A row of 196608 bytes times the height wraps in 32 bits to 65536.
        {"pixel_bytes_wrap", Resource(Header(65536, 43691), 65536)},
        {"header_size_wrong", Resource(wrongSize, pixels)},
        {"bit_count_32", Resource(bits32, 4 * k_width * k_height)},
        {"bit_count_8", Resource(bits8, 4 * k_height)},
        {"compression_rle8", Resource(rle8, pixels)},
        {"colour_table", Resource(colours, 4 + pixels)},
        {"shorter_than_header", shortHeader},
        {"shorter_than_pixels", shortPixels},
    };
}

// A copy of the data flush against an inaccessible page.
class Guarded
{
public:
    explicit Guarded(const std::vector<unsigned char>& data)
    {
        SYSTEM_INFO system;
        GetSystemInfo(&system);
        const size_t page = system.dwPageSize;
        const size_t readable = (data.size() + page - 1) / page * page;
        m_pages = static_cast<unsigned char*>(VirtualAlloc(NULL, readable + page, MEM_RESERVE | MEM_COMMIT,
                                                           PAGE_READWRITE));
        DWORD old = 0;
        if (m_pages == NULL || !VirtualProtect(m_pages + readable, page, PAGE_NOACCESS, &old))
            return;
        m_data = m_pages + readable - data.size();
        std::memcpy(m_data, data.data(), data.size());
    }
    ~Guarded()
    {
        if (m_pages != NULL)
            VirtualFree(m_pages, 0, MEM_RELEASE);
    }

    // NULL if the pages could not be had.
    const unsigned char* Data() const { return m_data; }

private:
    unsigned char* m_pages = NULL;
    unsigned char* m_data = NULL;
};

std::string Outcome(const Case& c)
{
    const Guarded guarded(c.data);
    const unsigned char* const data = guarded.Data();
    if (data == NULL)
        return "no guarded pages";
    const HBITMAP bitmap = BitmapFromResourceData(data, c.data.size());
    if (bitmap == NULL)
        return "refused";
    DIBSECTION dib;
    std::string outcome = "not a DIB section";
    if (GetObject(bitmap, sizeof dib, &dib) == sizeof dib)
    {
        const BITMAP& b = dib.dsBm;
        const size_t bytes = static_cast<size_t>(b.bmWidthBytes) * b.bmHeight;
        const bool same = bytes == c.data.size() - sizeof(BITMAPINFOHEADER) &&
                          std::memcmp(b.bmBits, data + sizeof(BITMAPINFOHEADER), bytes) == 0;
        outcome = std::to_string(b.bmWidth) + "x" + std::to_string(b.bmHeight) + " " +
                  std::to_string(b.bmBitsPixel) + " bits, " + (same ? "the pixels given" : "other pixels");
    }
    DeleteObject(bitmap);
    return outcome;
}

LONG WINAPI EndOnFault(EXCEPTION_POINTERS* fault)
{
    Print("fault\n");
    ExitProcess(fault->ExceptionRecord->ExceptionCode);
}

std::string TitlePictureAtTwiceTheSize()
{
    const wxBitmapBundle bundle = LoadResourceBitmapBundle("website1");
    const wxSize size = bundle.GetDefaultSize() * 2;
    const wxBitmap first = bundle.GetBitmap(size), second = bundle.GetBitmap(size);
    return std::to_string(first.GetWidth()) + "x" + std::to_string(first.GetHeight()) + " at scale " +
           std::to_string(static_cast<int>(first.GetScaleFactor())) + ", " +
           (first.GetHBITMAP() == second.GetHBITMAP() ? "one bitmap for both asks" : "a copy for each ask");
}

} // namespace

int main()
{
    SetUnhandledExceptionFilter(EndOnFault);
    for (const Case& c : Cases())
    {
        Print(std::string(c.name) + ": ");
        Print(Outcome(c) + "\n");
    }
    wxInitializer toolkit;
    Print("website1 bundle: " + TitlePictureAtTwiceTheSize() + "\n");
    return 0;
}
