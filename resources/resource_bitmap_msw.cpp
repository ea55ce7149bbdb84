#include "resource_bitmap.h"

#include <wx/image.h>
#include <wx/math.h>
#include <wx/msw/wrapwin.h>

#include <cstdlib>
#include <utility>
#include <vector>

namespace
{

// True if a pixel of the bitmap may be the light grey (192, 192, 192) that
// the toolkit masks out; read straight from a 24-bit bitmap's pixels, and
// assumed of any other.
bool MayHoldMaskGrey(const DIBSECTION& dib)
{
    const BITMAP& bits = dib.dsBm;
    if (bits.bmBits == NULL || bits.bmBitsPixel != 24)
        return true;
    const unsigned char* row = static_cast<const unsigned char*>(bits.bmBits);
    for (int y = 0; y < bits.bmHeight; ++y, row += bits.bmWidthBytes)
        for (int x = 0; x < bits.bmWidth; ++x)
            if (row[3 * x] == 192 && row[3 * x + 1] == 192 && row[3 * x + 2] == 192)
                return true;
    return false;
}

// Where a bitmap resource's data lie in the program file, found through the
// resource table without touching the data themselves.
struct ResourceData
{
    DWORD offset;
    DWORD size;
};

bool FindBitmapResource(const wxString& name, ResourceData& found)
{
    const HMODULE module = ::GetModuleHandle(NULL);
    const HRSRC info = ::FindResource(module, name.t_str(), RT_BITMAP);
    const HGLOBAL loaded = info != NULL ? ::LoadResource(module, info) : NULL;
    const BYTE* const data = loaded != NULL ? static_cast<const BYTE*>(::LockResource(loaded)) : NULL;
    if (data == NULL)
        return false;
    const BYTE* const base = reinterpret_cast<const BYTE*>(module);
    const DWORD address = static_cast<DWORD>(data - base);
    const IMAGE_NT_HEADERS* const headers =
        reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(headers);
    for (WORD i = 0; i < headers->FileHeader.NumberOfSections; ++i, ++section)
        if (address >= section->VirtualAddress && address - section->VirtualAddress < section->SizeOfRawData)
        {
            found.offset = address - section->VirtualAddress + section->PointerToRawData;
            found.size = ::SizeofResource(module, info);
            return true;
        }
    return false;
}

// Reads from the program file, opened once and kept open for the next
// pictures; it goes with the program.
bool ReadProgramFile(DWORD offset, void* into, DWORD size)
{
    static HANDLE file = INVALID_HANDLE_VALUE;
    if (file == INVALID_HANDLE_VALUE)
    {
        wchar_t path[MAX_PATH + 1] = {};
        const DWORD length = ::GetModuleFileNameW(NULL, path, MAX_PATH + 1);
        if (length == 0 || length > MAX_PATH)
            return false;
        file = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, NULL, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, NULL);
        if (file == INVALID_HANDLE_VALUE)
            return false;
    }
    OVERLAPPED at = {};
    at.Offset = offset;
    DWORD read = 0;
    return ::ReadFile(file, into, size, &read, &at) && read == size;
}

// The header of a 24-bit bitmap resource as the pictures are kept, without
// colour table or compression; false for any other.
bool ReadPlainBitmapHeader(const ResourceData& found, BITMAPINFOHEADER& header)
{
    return found.size >= sizeof header && ReadProgramFile(found.offset, &header, sizeof header) &&
           header.biSize == sizeof header && header.biBitCount == 24 && header.biCompression == BI_RGB &&
           header.biClrUsed == 0 && header.biWidth > 0 && header.biHeight != 0;
}

// A 24-bit bitmap resource read from the program file straight into the
// bitmap the toolkit draws from. Read through the program's image in memory,
// as the system's loader reads it, the picture would stay there as well, in
// the program's memory twice.
HBITMAP ReadPlainBitmap(const wxString& name)
{
    ResourceData found;
    BITMAPINFOHEADER header;
    if (!FindBitmapResource(name, found) || !ReadPlainBitmapHeader(found, header))
        return NULL;
    const DWORD bytes = static_cast<DWORD>((header.biWidth * 3 + 3) & ~3) * std::abs(header.biHeight);
    if (found.size < sizeof header + bytes)
        return NULL;
    void* bits = NULL;
    const HBITMAP bitmap = ::CreateDIBSection(NULL, reinterpret_cast<const BITMAPINFO*>(&header), DIB_RGB_COLORS,
                                              &bits, NULL, 0);
    if (bitmap != NULL && !ReadProgramFile(found.offset + sizeof header, bits, bytes))
    {
        ::DeleteObject(bitmap);
        return NULL;
    }
    return bitmap;
}

// A bitmap resource as the toolkit loads it, but with the program's own
// pixels kept as they are (no copy in the screen's format), and the toolkit's
// grey mask made only where the grey is: a mask that hides nothing changes no
// pixel, yet costs its making at start-up and makes every drawing of the
// button a masked blit instead of a plain copy. A bitmap kept in another form
// is left to the system's loader. An empty bitmap, and no report, if there
// is no such resource.
wxBitmap LoadBitmapIfPresent(const wxString& name)
{
    HBITMAP handle = ReadPlainBitmap(name);
    if (handle == NULL)
        handle = static_cast<HBITMAP>(
            ::LoadImage(::GetModuleHandle(NULL), name.t_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    DIBSECTION dib;
    if (handle == NULL || ::GetObject(handle, sizeof dib, &dib) != sizeof dib)
    {
        if (handle != NULL)
            ::DeleteObject(handle);
        return wxBitmap();
    }
    wxBitmap bitmap;
    bitmap.InitFromHBITMAP(handle, dib.dsBm.bmWidth, dib.dsBm.bmHeight, dib.dsBm.bmBitsPixel);
    if (MayHoldMaskGrey(dib))
        bitmap.SetMask(new wxMask(bitmap, *wxLIGHT_GREY));
    return bitmap;
}

// The scales, in per cent, that every picture is drawn for besides 100 %,
// each carried as a bitmap resource named after the picture and the scale
// (PLAY1_150). Windows offers these up to 200 %.
const int k_drawnScales[] = {125, 150, 175, 200};

// Lengths at a scale rounded as the toolkit's layout rounds them (FromDIP):
// a picture is always exactly as large as its place.
wxSize ScaledSize(const wxSize& size, double scale)
{
    return wxSize(wxRound(size.x * scale), wxRound(size.y * scale));
}

// The size of a bitmap resource, read from its header without decoding it;
// an empty size if there is no such resource.
wxSize BitmapResourceSize(const wxString& name)
{
    ResourceData found;
    BITMAPINFOHEADER header;
    if (FindBitmapResource(name, found) && ReadPlainBitmapHeader(found, header))
        return wxSize(header.biWidth, std::abs(header.biHeight));
    // Kept in another form: the system's loader decides.
    const wxBitmap bitmap = LoadBitmapIfPresent(name);
    return bitmap.IsOk() ? bitmap.GetSize() : wxSize();
}

// One picture at every scale, each decoded the first time the toolkit asks for
// it: the bitmap at 100 %, and the pictures drawn for the larger scales. A
// button's hover and pressed pictures are not asked for until the window has
// been drawn, so they cost its start-up nothing. The toolkit's own bundle
// would keep the 100 % picture up to 150 % and enlarge it at other scales;
// this one gives the picture drawn for the screen's exact scale, above 200 %
// the 200 % picture enlarged smoothly, and between the drawn scales the next
// larger picture made smaller.
class ResourcePictures : public wxBitmapBundleImpl
{
public:
    ResourcePictures(const wxString& name, const wxSize& size) : m_name(name), m_size(size) {}

    wxSize GetDefaultSize() const wxOVERRIDE { return m_size; }

    wxSize GetPreferredBitmapSizeAtScale(double scale) const wxOVERRIDE { return ScaledSize(m_size, scale); }

    wxBitmap GetBitmap(const wxSize& size) wxOVERRIDE
    {
        if (size == m_size)
            return Normal();
        for (const auto& made : m_made)
            if (made.first == size)
                return made.second;
        m_made.emplace_back(size, Make(size));
        return m_made.back().second;
    }

private:
    const wxBitmap& Normal()
    {
        if (!m_normal.IsOk())
            m_normal = LoadResourceBitmap(m_name);
        return m_normal;
    }

    wxBitmap Make(const wxSize& size)
    {
        int percent = k_drawnScales[WXSIZEOF(k_drawnScales) - 1];
        for (int drawn : k_drawnScales)
        {
            const wxSize drawnSize = ScaledSize(m_size, drawn / 100.0);
            if (drawnSize.x >= size.x && drawnSize.y >= size.y)
            {
                percent = drawn;
                break;
            }
        }
        wxBitmap drawn = LoadBitmapIfPresent(wxString::Format("%s_%d", m_name, percent));
        // Should it be missing, the picture at 100 % rather than none.
        if (!drawn.IsOk())
            drawn = Normal();
        if (drawn.GetSize() == size)
            return drawn;
        return wxBitmap(drawn.ConvertToImage().Scale(size.x, size.y, wxIMAGE_QUALITY_HIGH));
    }

    wxString m_name;
    wxSize m_size;
    wxBitmap m_normal;
    std::vector<std::pair<wxSize, wxBitmap>> m_made;
};

} // namespace

wxBitmap LoadResourceBitmap(const wxString& name)
{
    const wxBitmap bitmap = LoadBitmapIfPresent(name);
    // The toolkit's own loader, which reports a name that is not there.
    return bitmap.IsOk() ? bitmap : wxBitmap(name, wxBITMAP_TYPE_BMP_RESOURCE);
}

wxBitmapBundle LoadResourceBitmapBundle(const wxString& name)
{
    const wxSize size = BitmapResourceSize(name);
    // A picture that is not there is reported now, in the toolkit's words.
    if (size.x <= 0 || size.y <= 0)
        return wxBitmapBundle(LoadResourceBitmap(name));
    return wxBitmapBundle::FromImpl(new ResourcePictures(name, size));
}
