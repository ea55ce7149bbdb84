#include "accessible_name.h"

#include <wx/log.h>
#include <wx/window.h>
#include <wx/msw/wrapwin.h>

#include <commctrl.h>
#include <initguid.h>
#include <oleacc.h>

#include <new>
#include <string>
#include <vector>

namespace
{

// What a window tells screen readers beyond Windows' own object for it, kept
// as long as the window or any object served for it lives. A button has its
// word, maybe a description, and the action every Windows push button has; a
// window that holds named controls (the panel, the frame) lists them as its
// children. Such a window is named by its title if it is a top-level one, and
// has no name otherwise: the toolkit gives a child window without a title its
// internal name ("panel"), which a screen reader would read out.
//
// A screen reader may keep an object after its window has gone, and Windows
// hands the window's handle to a new window soon: the window clears its handle
// here as it goes, and every object served for it is disconnected from then on.
struct AccessibleRecord
{
    LONG references;
    HWND window;
    bool button;
    std::wstring name;
    std::wstring description;

    void AddRef() { ::InterlockedIncrement(&references); }
    void Release()
    {
        if (::InterlockedDecrement(&references) == 0)
            delete this;
    }
};

// Windows' word for a push button's default action.
const wchar_t* const k_pressAction = L"Press";

const UINT_PTR k_subclassId = 1;
// Where a window keeps its record, to be found when it is named again (the
// import library has no GetWindowSubclass).
const wchar_t* const k_recordProperty = L"QuillbraeAccessibleRecord";

// Nothing thrown may cross into Windows or COM: a failed allocation is told
// as such, anything else as a plain failure.
template <typename Answer>
HRESULT Guarded(Answer answer) noexcept
{
    try
    {
        return answer();
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
    catch (...)
    {
        return E_FAIL;
    }
}

HRESULT TextProperty(const std::wstring& text, BSTR* property)
{
    if (text.empty())
        return S_FALSE;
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

// A window's client object as a screen reader gets it, in a VARIANT; for a
// launcher window, the object below.
HRESULT ClientObject(HWND window, VARIANT* object)
{
    IDispatch* dispatch = NULL;
    const HRESULT result = ::AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IDispatch,
                                                        reinterpret_cast<void**>(&dispatch));
    if (SUCCEEDED(result))
    {
        object->vt = VT_DISPATCH;
        object->pdispVal = dispatch;
    }
    return result;
}

HRESULT Nothing(VARIANT* object)
{
    object->vt = VT_EMPTY;
    return S_FALSE;
}

HRESULT Self(VARIANT* object)
{
    object->vt = VT_I4;
    object->lVal = CHILDID_SELF;
    return S_OK;
}

// The accessible object that screen readers get through MSAA for a window's
// client area. Windows' own object alone names a button by its window text but
// under Wine calls it a client area, has no description or action to give,
// and under Wine lists no children of a window; the toolkit's wxAccessible
// needs a toolkit built with accessibility.
//
// The launcher's windows make one tree of these objects, answered here in
// every direction: a window's children are its visible child windows' client
// objects, in Tab order, and a child window's parent is its parent's client
// object. Windows' own object would answer parent, navigation, hit test and
// focus in its tree, where a window object stands between each client object
// and the next (under Wine 8 a dead end); a client that went down one tree
// and up the other would lose its place. Every child is a full
// object, so a child id other than CHILDID_SELF names nothing (MSAA's
// E_INVALIDARG), and navigation, hit test and focus hand out objects. Only
// the top-level window's parent and siblings are Windows' own, which is where
// the launcher meets the rest of the desktop. What this object has nothing of
// its own to say about itself (place, state, value) Windows' object says.
// Its window is told through IOleWindow, as Windows' own object tells it:
// WindowFromAccessibleObject asks that, and else the parents above.
class WindowAccessible final : public IAccessible, public IOleWindow
{
public:
    WindowAccessible(IAccessible* standard, AccessibleRecord* record) : m_standard(standard), m_record(record)
    {
        m_record->AddRef();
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
        if (riid == IID_IOleWindow)
        {
            *object = static_cast<IOleWindow*>(this);
            AddRef();
            return S_OK;
        }
        *object = NULL;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&m_references)); }
    STDMETHODIMP_(ULONG) Release() override
    {
        const LONG left = ::InterlockedDecrement(&m_references);
        if (left == 0)
        {
            m_standard->Release();
            m_record->Release();
            delete this;
        }
        return static_cast<ULONG>(left);
    }

    // IOleWindow
    STDMETHODIMP GetWindow(HWND* window) override
    {
        *window = NULL;
        return Answer([&] {
            *window = m_record->window;
            return S_OK;
        });
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override
    {
        return Answer([] { return E_NOTIMPL; });
    }

    // IDispatch
    STDMETHODIMP GetTypeInfoCount(UINT* count) override
    {
        return Answer([&] { return m_standard->GetTypeInfoCount(count); });
    }
    STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override
    {
        return Answer([&] { return m_standard->GetTypeInfo(index, locale, info); });
    }
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override
    {
        return Answer([&] { return m_standard->GetIDsOfNames(riid, names, count, locale, ids); });
    }
    STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                        EXCEPINFO* exception, UINT* wrong) override
    {
        return Answer([&] { return m_standard->Invoke(id, riid, locale, flags, parameters, result, exception, wrong); });
    }

    // IAccessible: the window's own answers
    STDMETHODIMP get_accName(VARIANT child, BSTR* name) override
    {
        *name = NULL;
        return AnswerForSelf(child, [&] { return TextProperty(m_record->button ? m_record->name : Title(), name); });
    }
    STDMETHODIMP get_accRole(VARIANT child, VARIANT* role) override
    {
        ::VariantInit(role);
        return AnswerForSelf(child, [&] {
            if (!m_record->button)
                return m_standard->get_accRole(child, role);
            role->vt = VT_I4;
            role->lVal = ROLE_SYSTEM_PUSHBUTTON;
            return S_OK;
        });
    }
    STDMETHODIMP get_accDescription(VARIANT child, BSTR* text) override
    {
        *text = NULL;
        return AnswerForSelf(child, [&] { return TextProperty(m_record->description, text); });
    }
    STDMETHODIMP get_accDefaultAction(VARIANT child, BSTR* action) override
    {
        *action = NULL;
        return AnswerForSelf(child, [&] {
            return m_record->button ? TextProperty(k_pressAction, action)
                                    : m_standard->get_accDefaultAction(child, action);
        });
    }
    // Pressed as a click presses it: the button tells its parent, which the
    // toolkit turns into the button's event. Posted, so that the press is
    // handled after this call has returned to the screen reader.
    STDMETHODIMP accDoDefaultAction(VARIANT child) override
    {
        return AnswerForSelf(child, [&] {
            const HWND window = m_record->window;
            if (!m_record->button)
                return m_standard->accDoDefaultAction(child);
            if (!::IsWindowEnabled(window))
                return E_FAIL;
            const WPARAM command = MAKEWPARAM(::GetDlgCtrlID(window), BN_CLICKED);
            if (!::PostMessage(::GetParent(window), WM_COMMAND, command, reinterpret_cast<LPARAM>(window)))
                return HRESULT_FROM_WIN32(::GetLastError());
            return S_OK;
        });
    }

    // IAccessible: the tree
    STDMETHODIMP get_accChildCount(long* count) override
    {
        *count = 0;
        return Answer([&] {
            *count = static_cast<long>(VisibleChildren(m_record->window).size());
            return S_OK;
        });
    }
    STDMETHODIMP get_accChild(VARIANT child, IDispatch** object) override
    {
        *object = NULL;
        return Answer([&] {
            const std::vector<HWND> children = VisibleChildren(m_record->window);
            if (child.vt != VT_I4 || child.lVal < 1 || static_cast<size_t>(child.lVal) > children.size())
                return E_INVALIDARG;
            return ::AccessibleObjectFromWindow(children[child.lVal - 1], static_cast<DWORD>(OBJID_CLIENT),
                                                IID_IDispatch, reinterpret_cast<void**>(object));
        });
    }
    STDMETHODIMP get_accParent(IDispatch** parent) override
    {
        *parent = NULL;
        return Answer([&] {
            if (!IsChildWindow())
                return m_standard->get_accParent(parent);
            return ::AccessibleObjectFromWindow(::GetParent(m_record->window), static_cast<DWORD>(OBJID_CLIENT),
                                                IID_IDispatch, reinterpret_cast<void**>(parent));
        });
    }
    // Logical navigation among the same children as above; a child window's
    // neighbours on the screen are left to the client, which has their places.
    STDMETHODIMP accNavigate(long direction, VARIANT start, VARIANT* end) override
    {
        ::VariantInit(end);
        return AnswerForSelf(start, [&] {
            if (direction == NAVDIR_FIRSTCHILD || direction == NAVDIR_LASTCHILD)
            {
                const std::vector<HWND> children = VisibleChildren(m_record->window);
                if (children.empty())
                    return Nothing(end);
                return ClientObject(direction == NAVDIR_FIRSTCHILD ? children.front() : children.back(), end);
            }
            if (!IsChildWindow())
                return m_standard->accNavigate(direction, start, end);
            if (direction != NAVDIR_NEXT && direction != NAVDIR_PREVIOUS)
                return direction >= NAVDIR_UP && direction <= NAVDIR_RIGHT ? DISP_E_MEMBERNOTFOUND : E_INVALIDARG;
            const std::vector<HWND> siblings = VisibleChildren(::GetParent(m_record->window));
            size_t at = 0;
            while (at < siblings.size() && siblings[at] != m_record->window)
                ++at;
            if (at == siblings.size())
                return Nothing(end);
            if (direction == NAVDIR_NEXT)
                return at + 1 < siblings.size() ? ClientObject(siblings[at + 1], end) : Nothing(end);
            return at > 0 ? ClientObject(siblings[at - 1], end) : Nothing(end);
        });
    }
    // The child under the point, not its descendants: a client asks on down.
    STDMETHODIMP accHitTest(long left, long top, VARIANT* child) override
    {
        ::VariantInit(child);
        return Answer([&] {
            const POINT point = {left, top};
            RECT area;
            ::GetClientRect(m_record->window, &area);
            ::MapWindowPoints(m_record->window, HWND_DESKTOP, reinterpret_cast<POINT*>(&area), 2);
            if (!::PtInRect(&area, point))
                return Nothing(child);
            for (HWND window : VisibleChildren(m_record->window))
            {
                RECT place;
                if (::GetWindowRect(window, &place) && ::PtInRect(&place, point))
                    return ClientObject(window, child);
            }
            return Self(child);
        });
    }
    // Likewise the child that holds the focus. The object is called on the
    // window's own thread, whose focus is the launcher's.
    STDMETHODIMP get_accFocus(VARIANT* child) override
    {
        ::VariantInit(child);
        return Answer([&] {
            HWND focus = ::GetFocus();
            if (focus == m_record->window)
                return Self(child);
            if (focus == NULL || !::IsChild(m_record->window, focus))
                return Nothing(child);
            while (::GetParent(focus) != m_record->window)
                focus = ::GetParent(focus);
            return ClientObject(focus, child);
        });
    }
    STDMETHODIMP get_accSelection(VARIANT* children) override
    {
        ::VariantInit(children);
        return Answer([&] { return Nothing(children); });
    }

    // IAccessible: Windows' own answers about the window itself
    STDMETHODIMP get_accValue(VARIANT child, BSTR* value) override
    {
        *value = NULL;
        return AnswerForSelf(child, [&] { return m_standard->get_accValue(child, value); });
    }
    STDMETHODIMP get_accState(VARIANT child, VARIANT* state) override
    {
        ::VariantInit(state);
        return AnswerForSelf(child, [&] { return m_standard->get_accState(child, state); });
    }
    STDMETHODIMP get_accHelp(VARIANT child, BSTR* help) override
    {
        *help = NULL;
        return AnswerForSelf(child, [&] { return m_standard->get_accHelp(child, help); });
    }
    STDMETHODIMP get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override
    {
        *file = NULL;
        *topic = 0;
        return AnswerForSelf(child, [&] { return m_standard->get_accHelpTopic(file, child, topic); });
    }
    STDMETHODIMP get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override
    {
        *shortcut = NULL;
        return AnswerForSelf(child, [&] { return m_standard->get_accKeyboardShortcut(child, shortcut); });
    }
    STDMETHODIMP accSelect(long flags, VARIANT child) override
    {
        return AnswerForSelf(child, [&] { return m_standard->accSelect(flags, child); });
    }
    STDMETHODIMP accLocation(long* left, long* top, long* width, long* height, VARIANT child) override
    {
        *left = *top = *width = *height = 0;
        return AnswerForSelf(child, [&] { return m_standard->accLocation(left, top, width, height, child); });
    }
    STDMETHODIMP put_accName(VARIANT child, BSTR name) override
    {
        return AnswerForSelf(child, [&] { return m_standard->put_accName(child, name); });
    }
    STDMETHODIMP put_accValue(VARIANT child, BSTR value) override
    {
        return AnswerForSelf(child, [&] { return m_standard->put_accValue(child, value); });
    }

private:
    // Nothing is answered, nor done, for a window that has gone.
    template <typename Work>
    HRESULT Answer(Work work)
    {
        if (m_record->window == NULL)
            return CO_E_OBJNOTCONNECTED;
        return Guarded(work);
    }
    template <typename Work>
    HRESULT AnswerForSelf(const VARIANT& child, Work work)
    {
        return Answer([&] { return child.vt == VT_I4 && child.lVal == CHILDID_SELF ? work() : E_INVALIDARG; });
    }

    bool IsChildWindow() const { return (::GetWindowLong(m_record->window, GWL_STYLE) & WS_CHILD) != 0; }

    std::wstring Title() const
    {
        wchar_t text[256] = {};
        if (!IsChildWindow())
            ::GetWindowTextW(m_record->window, text, WXSIZEOF(text));
        return text;
    }

    LONG m_references = 1;
    IAccessible* m_standard;
    AccessibleRecord* m_record;
};

// Hands screen readers the object above for the window's client area.
HRESULT Serve(HWND window, AccessibleRecord* record, WPARAM wParam, LRESULT& result)
{
    IAccessible* standard = NULL;
    const HRESULT made =
        ::CreateStdAccessibleObject(window, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&standard));
    if (FAILED(made))
        return made;
    WindowAccessible* accessible = new (std::nothrow) WindowAccessible(standard, record);
    if (accessible == NULL)
    {
        standard->Release();
        return E_OUTOFMEMORY;
    }
    result = ::LresultFromObject(IID_IAccessible, wParam, static_cast<IAccessible*>(accessible));
    accessible->Release();
    return S_OK;
}

LRESULT CALLBACK ServeAccessibleObject(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                       DWORD_PTR data)
{
    AccessibleRecord* record = reinterpret_cast<AccessibleRecord*>(data);
    if (message == WM_GETOBJECT && static_cast<LONG>(lParam) == OBJID_CLIENT)
    {
        LRESULT result = 0;
        if (SUCCEEDED(Guarded([&] { return Serve(window, record, wParam, result); })))
            return result;
    }
    if (message == WM_NCDESTROY)
    {
        ::RemoveWindowSubclass(window, ServeAccessibleObject, id);
        ::RemovePropW(window, k_recordProperty);
        record->window = NULL;
        record->Release();
    }
    return ::DefSubclassProc(window, message, wParam, lParam);
}

// A window that has its record keeps it: each button names its parents again.
// Should Windows refuse (it takes Windows running out of memory), the window
// answers screen readers as Windows' own object would, without the launcher's
// words, and the player is told in a warning box. The toolkit's debug output
// would say it to nobody: the program as shipped logs nothing below
// information. A box is little use to a sighted player, who has the pictures,
// but it is the one place where the player who needs the words hears why they
// are missing: a screen reader reads a message box.
void InstallAccessibleProperties(HWND window, bool button, const wxString& name, const wxString& description)
{
    AccessibleRecord* record = static_cast<AccessibleRecord*>(::GetPropW(window, k_recordProperty));
    if (record != NULL)
    {
        if (button)
        {
            record->name = name.ToStdWstring();
            record->description = description.ToStdWstring();
        }
        return;
    }
    record = new AccessibleRecord{1, window, button, name.ToStdWstring(), description.ToStdWstring()};
    const bool kept = ::SetPropW(window, k_recordProperty, record) != FALSE;
    if (kept && ::SetWindowSubclass(window, ServeAccessibleObject, k_subclassId, reinterpret_cast<DWORD_PTR>(record)))
        return;
    if (kept)
        ::RemovePropW(window, k_recordProperty);
    record->Release();
    wxLogWarning("Screen readers will not hear the buttons' names: Windows did not let the launcher give them.");
}

// Every window above the control, up to the top-level one, lists its children,
// so that a screen reader finds the control from the launcher's window. A
// screen reader that read the control before hears of its word through the
// name-change event.
void NameNow(HWND control, const wxString& name, const wxString& description)
{
    InstallAccessibleProperties(control, true, name, description);
    for (HWND child = control; ::GetWindowLong(child, GWL_STYLE) & WS_CHILD;)
    {
        child = ::GetParent(child);
        if (child != NULL)
            InstallAccessibleProperties(child, false, wxString(), wxString());
    }
    ::NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, control, OBJID_CLIENT, CHILDID_SELF);
}

} // namespace

// Once a window serves its own objects, every message to it passes through
// the subclass, which looks up its data in the window's properties. Under
// Wine each look-up is a round trip to the Wine server: some 600 of them
// before the first painting, some 3 % of the time to the painted window
// (Windows itself reads properties without leaving the process). So, as on
// GTK, the words are given once the window has been drawn, when the toolkit
// is first idle.
void NameForAssistiveTechnology(wxWindow* window, const wxString& name, const wxString& description)
{
    window->Bind(wxEVT_IDLE, [window, name, description, done = false](wxIdleEvent& event) mutable {
        if (!done)
        {
            done = true;
            NameNow(static_cast<HWND>(window->GetHandle()), name, description);
        }
        event.Skip();
    });
}
