#include "accessible_name.h"

#include <wx/window.h>
#include <wx/msw/wrapwin.h>

#include <commctrl.h>
#include <initguid.h>
#include <oleacc.h>

#include <string>
#include <vector>

namespace
{

// What a window tells screen readers beyond Windows' own object for it. A
// button has its word, maybe a description, and the action every Windows
// push button has; a window that holds named controls (the panel, the frame)
// lists them as its children. Such a window is named by its title if it is a
// top-level one, and has no name otherwise: the toolkit gives a child window
// without a title its internal name ("panel") as its text, which a screen
// reader would read out.
struct AccessibleProperties
{
    bool button;
    std::wstring name;
    std::wstring description;
};

// Windows' word for a push button's default action.
const wchar_t* const k_pressAction = L"Press";

// Shared by every window that holds controls, and never freed: installing it
// again on a window that has it changes nothing.
const AccessibleProperties k_containerProperties = {false, std::wstring(), std::wstring()};

const UINT_PTR k_subclassId = 1;

HRESULT TextProperty(const std::wstring& text, BSTR* property)
{
    if (text.empty())
    {
        *property = NULL;
        return S_FALSE;
    }
    *property = ::SysAllocString(text.c_str());
    return *property != NULL ? S_OK : E_OUTOFMEMORY;
}

// The visible child windows in the order Tab visits them.
std::vector<HWND> VisibleChildren(HWND parent)
{
    std::vector<HWND> children;
    for (HWND child = ::GetWindow(parent, GW_CHILD); child != NULL; child = ::GetWindow(child, GW_HWNDNEXT))
        if (::IsWindowVisible(child))
            children.push_back(child);
    return children;
}

// The accessible object that screen readers get through MSAA for a window's
// client area. It answers for the window itself from its properties, and passes
// every other question (place, state, focus, navigation) on to Windows' own
// object for the window. Windows' own object alone names a button by its window
// text but under Wine calls it a client area, has no description or action to
// give, and under Wine lists no children of a window; the toolkit's
// wxAccessible needs a toolkit built with accessibility.
class WindowAccessible final : public IAccessible
{
public:
    WindowAccessible(IAccessible* standard, HWND window, const AccessibleProperties& properties)
        : m_standard(standard), m_window(window), m_properties(properties)
    {
    }

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** object) override
    {
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IAccessible)
        {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *object = NULL;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_references; }
    STDMETHODIMP_(ULONG) Release() override
    {
        const ULONG left = --m_references;
        if (left == 0)
        {
            m_standard->Release();
            delete this;
        }
        return left;
    }

    // IDispatch
    STDMETHODIMP GetTypeInfoCount(UINT* count) override { return m_standard->GetTypeInfoCount(count); }
    STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override
    {
        return m_standard->GetTypeInfo(index, locale, info);
    }
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override
    {
        return m_standard->GetIDsOfNames(riid, names, count, locale, ids);
    }
    STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                        EXCEPINFO* exception, UINT* wrong) override
    {
        return m_standard->Invoke(id, riid, locale, flags, parameters, result, exception, wrong);
    }

    // IAccessible: the window's own answers
    STDMETHODIMP get_accName(VARIANT child, BSTR* name) override
    {
        if (!IsSelf(child))
            return m_standard->get_accName(child, name);
        return TextProperty(m_properties.button ? m_properties.name : Title(), name);
    }
    STDMETHODIMP get_accRole(VARIANT child, VARIANT* role) override
    {
        if (!IsSelf(child) || !m_properties.button)
            return m_standard->get_accRole(child, role);
        ::VariantInit(role);
        role->vt = VT_I4;
        role->lVal = ROLE_SYSTEM_PUSHBUTTON;
        return S_OK;
    }
    STDMETHODIMP get_accDescription(VARIANT child, BSTR* text) override
    {
        if (!IsSelf(child))
            return m_standard->get_accDescription(child, text);
        return TextProperty(m_properties.description, text);
    }
    STDMETHODIMP get_accDefaultAction(VARIANT child, BSTR* action) override
    {
        if (!IsSelf(child) || !m_properties.button)
            return m_standard->get_accDefaultAction(child, action);
        return TextProperty(k_pressAction, action);
    }
    // Pressed as a click presses it: the button tells its parent, which the
    // toolkit turns into the button's event. Posted, so that the press is
    // handled after this call has returned to the screen reader.
    STDMETHODIMP accDoDefaultAction(VARIANT child) override
    {
        if (!IsSelf(child) || !m_properties.button)
            return m_standard->accDoDefaultAction(child);
        if (!::IsWindow(m_window) || !::IsWindowEnabled(m_window))
            return E_FAIL;
        const WPARAM command = MAKEWPARAM(::GetDlgCtrlID(m_window), BN_CLICKED);
        if (!::PostMessage(::GetParent(m_window), WM_COMMAND, command, reinterpret_cast<LPARAM>(m_window)))
            return HRESULT_FROM_WIN32(::GetLastError());
        return S_OK;
    }
    STDMETHODIMP get_accChildCount(long* count) override
    {
        if (m_properties.button)
            return m_standard->get_accChildCount(count);
        *count = static_cast<long>(VisibleChildren(m_window).size());
        return S_OK;
    }
    STDMETHODIMP get_accChild(VARIANT child, IDispatch** object) override
    {
        *object = NULL;
        if (m_properties.button || child.vt != VT_I4)
            return m_standard->get_accChild(child, object);
        const std::vector<HWND> children = VisibleChildren(m_window);
        if (child.lVal < 1 || static_cast<size_t>(child.lVal) > children.size())
            return E_INVALIDARG;
        return ::AccessibleObjectFromWindow(children[child.lVal - 1], static_cast<DWORD>(OBJID_CLIENT), IID_IDispatch,
                                            reinterpret_cast<void**>(object));
    }

    // IAccessible: Windows' own answers
    STDMETHODIMP get_accParent(IDispatch** parent) override { return m_standard->get_accParent(parent); }
    STDMETHODIMP get_accValue(VARIANT child, BSTR* value) override { return m_standard->get_accValue(child, value); }
    STDMETHODIMP get_accState(VARIANT child, VARIANT* state) override { return m_standard->get_accState(child, state); }
    STDMETHODIMP get_accHelp(VARIANT child, BSTR* help) override { return m_standard->get_accHelp(child, help); }
    STDMETHODIMP get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override
    {
        return m_standard->get_accHelpTopic(file, child, topic);
    }
    STDMETHODIMP get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override
    {
        return m_standard->get_accKeyboardShortcut(child, shortcut);
    }
    STDMETHODIMP get_accFocus(VARIANT* child) override { return m_standard->get_accFocus(child); }
    STDMETHODIMP get_accSelection(VARIANT* children) override { return m_standard->get_accSelection(children); }
    STDMETHODIMP accSelect(long flags, VARIANT child) override { return m_standard->accSelect(flags, child); }
    STDMETHODIMP accLocation(long* left, long* top, long* width, long* height, VARIANT child) override
    {
        return m_standard->accLocation(left, top, width, height, child);
    }
    STDMETHODIMP accNavigate(long direction, VARIANT start, VARIANT* end) override
    {
        return m_standard->accNavigate(direction, start, end);
    }
    STDMETHODIMP accHitTest(long left, long top, VARIANT* child) override
    {
        return m_standard->accHitTest(left, top, child);
    }
    STDMETHODIMP put_accName(VARIANT child, BSTR name) override { return m_standard->put_accName(child, name); }
    STDMETHODIMP put_accValue(VARIANT child, BSTR value) override { return m_standard->put_accValue(child, value); }

private:
    static bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

    std::wstring Title() const
    {
        wchar_t text[256] = {};
        if (!(::GetWindowLong(m_window, GWL_STYLE) & WS_CHILD))
            ::GetWindowTextW(m_window, text, WXSIZEOF(text));
        return text;
    }

    ULONG m_references = 1;
    IAccessible* m_standard;
    HWND m_window;
    const AccessibleProperties m_properties;
};

// Hands screen readers the object above for the window's client area. The
// properties live as long as the window: freed when it goes.
LRESULT CALLBACK ServeAccessibleObject(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                       DWORD_PTR data)
{
    const AccessibleProperties* properties = reinterpret_cast<const AccessibleProperties*>(data);
    if (message == WM_GETOBJECT && static_cast<LONG>(lParam) == OBJID_CLIENT)
    {
        IAccessible* standard = NULL;
        if (SUCCEEDED(::CreateStdAccessibleObject(window, OBJID_CLIENT, IID_IAccessible,
                                                  reinterpret_cast<void**>(&standard))))
        {
            WindowAccessible* accessible = new WindowAccessible(standard, window, *properties);
            const LRESULT result = ::LresultFromObject(IID_IAccessible, wParam, accessible);
            accessible->Release();
            return result;
        }
    }
    if (message == WM_NCDESTROY)
    {
        ::RemoveWindowSubclass(window, ServeAccessibleObject, id);
        if (properties != &k_containerProperties)
            delete properties;
    }
    return ::DefSubclassProc(window, message, wParam, lParam);
}

void InstallAccessibleProperties(HWND window, const AccessibleProperties* properties)
{
    ::SetWindowSubclass(window, ServeAccessibleObject, k_subclassId, reinterpret_cast<DWORD_PTR>(properties));
}

} // namespace

// Every window above the control, up to the top-level one, lists its children,
// so that a screen reader finds the control from the launcher's window.
void NameForAssistiveTechnology(wxWindow* window, const wxString& name, const wxString& description)
{
    HWND control = static_cast<HWND>(window->GetHandle());
    InstallAccessibleProperties(control,
                                new AccessibleProperties{true, name.ToStdWstring(), description.ToStdWstring()});
    for (HWND child = control; ::GetWindowLong(child, GWL_STYLE) & WS_CHILD;)
    {
        child = ::GetParent(child);
        if (child != NULL)
            InstallAccessibleProperties(child, &k_containerProperties);
    }
}
