// Reads the launcher as a screen reader does on Windows, through MSAA
// (oleacc): waits for the window titled "Quillbrae" and its buttons' words,
// then prints
//
//   - the objects reached from the window's client area through
//     AccessibleChildren, as a screen reader walks a window, one a line,
//     indented two spaces a level;
//   - each button's object asked for by its window, as a screen reader gets
//     it when the button takes the focus, left to right and top to bottom;
//
// each line as: name | role | description | default action, "-" for none.
// With "press NAME" after the seconds, it then does the default action of the
// button of that name and prints "pressed NAME: " and the result.
//
// With "tree", it then goes back over the tree the other ways a screen reader
// does, each object it reaches written as its number in the walk from the
// window (0 the window, counted in the order printed), "none" for no object,
// "self" for the object asked, else the result or "?" for an object not in the
// walk; an object is the one of the walk if its name, role and place agree:
//
//   - from each object below the window, asked for by its window: whether
//     WindowFromAccessibleObject tells that window (else says so), up through
//     get_accParent to the window, previous and next, first and last child
//     through accNavigate, and with child id 1 its name, navigation and child;
//   - down from the window through accHitTest at the middle of each button,
//     and through get_accFocus, each object handed out until one says "self".
//
// With "keep NAME", it keeps the object of the button of that name, presses
// Quit's, waits for the window to go, and prints what the kept object then
// answers to its default action and its name.
//
// Usage: accessible_names [seconds, default 60] [press NAME | tree | keep NAME]
// Ends with 0, 1 if no such window appears in time (or, kept, does not go),
// 2 if an object cannot be had, 3 if there is no button of the name to press.

#include "test_program_msw.h"

#include <initguid.h>
#include <oleacc.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

VARIANT Self()
{
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return self;
}

std::string Text(HRESULT result, BSTR text)
{
    std::string out = SUCCEEDED(result) && text != NULL && *text != 0 ? Utf8(text) : "-";
    SysFreeString(text);
    return out;
}

std::string NameOf(IAccessible* object)
{
    BSTR name = NULL;
    const HRESULT result = object->get_accName(Self(), &name);
    return Text(result, name);
}

std::string Describe(IAccessible* object)
{
    BSTR description = NULL, action = NULL;
    VARIANT role;
    VariantInit(&role);
    std::string roleText = "-";
    if (SUCCEEDED(object->get_accRole(Self(), &role)) && role.vt == VT_I4)
    {
        wchar_t words[64] = {};
        GetRoleTextW(static_cast<DWORD>(role.lVal), words, 64);
        roleText = Utf8(words);
    }
    const HRESULT described = object->get_accDescription(Self(), &description);
    const HRESULT acted = object->get_accDefaultAction(Self(), &action);
    return NameOf(object) + " | " + roleText + " | " + Text(described, description) + " | " + Text(acted, action);
}

// Hands each child object that AccessibleChildren gives to the visitor, which
// keeps it (and returns true) or leaves it to be released here.
template <typename Visit>
void ForEachChild(IAccessible* object, Visit visit)
{
    long count = 0;
    if (FAILED(object->get_accChildCount(&count)) || count <= 0)
        return;
    std::vector<VARIANT> children(count);
    long got = 0;
    if (FAILED(AccessibleChildren(object, 0, count, children.data(), &got)))
        return;
    for (long i = 0; i < got; ++i)
    {
        IAccessible* child = NULL;
        if (children[i].vt == VT_DISPATCH && children[i].pdispVal != NULL &&
            SUCCEEDED(children[i].pdispVal->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(&child))) &&
            !visit(child))
            child->Release();
        VariantClear(&children[i]);
    }
}

// Prints the object and every object below it; remembers each one whose
// role is a push button, by name, for a press.
void Walk(IAccessible* object, int depth, std::vector<std::pair<std::string, IAccessible*>>& buttons)
{
    Print(std::string(depth * 2, ' ') + Describe(object) + "\n");
    ForEachChild(object, [&](IAccessible* child) {
        Walk(child, depth + 1, buttons);
        VARIANT role;
        VariantInit(&role);
        if (!SUCCEEDED(child->get_accRole(Self(), &role)) || role.vt != VT_I4 || role.lVal != ROLE_SYSTEM_PUSHBUTTON)
            return false;
        buttons.emplace_back(NameOf(child), child);
        return true;
    });
}

IAccessible* ClientObject(HWND window)
{
    IAccessible* object = NULL;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&object))))
        return NULL;
    return object;
}

// The launcher gives the buttons their words once its window has been drawn;
// a screen reader that looked before hears of them through the name-change
// event.
bool EveryButtonNamed(HWND window)
{
    const std::vector<HWND> buttons = ButtonsLeftThenTop(window);
    return !buttons.empty() && std::all_of(buttons.begin(), buttons.end(), [](HWND button) {
        IAccessible* object = ClientObject(button);
        const bool named = object != NULL && NameOf(object) != "-";
        if (object != NULL)
            object->Release();
        return named;
    });
}

std::string Hex(HRESULT result)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(result));
    return text;
}

// What tells one object from another across the process boundary, where
// each call for an object hands out a new proxy.
std::string Key(IAccessible* object)
{
    long left = 0, top = 0, width = 0, height = 0;
    object->accLocation(&left, &top, &width, &height, Self());
    return Describe(object) + " @" + std::to_string(left) + "," + std::to_string(top) + "," +
           std::to_string(width) + "x" + std::to_string(height);
}

// The objects of the walk from the window, in the order printed.
std::vector<std::string> g_walked;

void Remember(IAccessible* object)
{
    g_walked.push_back(Key(object));
    ForEachChild(object, [](IAccessible* child) {
        Remember(child);
        return false;
    });
}

std::string Numbered(IAccessible* object)
{
    const auto found = std::find(g_walked.begin(), g_walked.end(), Key(object));
    return found == g_walked.end() ? "?" : std::to_string(found - g_walked.begin());
}

// The object a call handed out, as told above; takes it over.
std::string Reached(HRESULT result, VARIANT& reached, IAccessible** next = NULL)
{
    std::string out = Hex(result);
    IAccessible* object = NULL;
    if (reached.vt == VT_DISPATCH && reached.pdispVal != NULL &&
        SUCCEEDED(reached.pdispVal->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(&object))))
        out = Numbered(object);
    else if (SUCCEEDED(result) && reached.vt == VT_EMPTY)
        out = "none";
    else if (SUCCEEDED(result) && reached.vt == VT_I4)
        out = reached.lVal == CHILDID_SELF ? "self" : "child " + std::to_string(reached.lVal);
    VariantClear(&reached);
    if (next != NULL)
        *next = object;
    else if (object != NULL)
        object->Release();
    return out;
}

std::string Reached(HRESULT result, IDispatch* dispatch)
{
    VARIANT reached;
    VariantInit(&reached);
    if (dispatch != NULL)
    {
        reached.vt = VT_DISPATCH;
        reached.pdispVal = dispatch;
    }
    return Reached(result, reached);
}

std::string Navigated(IAccessible* object, long direction, long start = CHILDID_SELF)
{
    VARIANT from = Self(), reached;
    from.lVal = start;
    VariantInit(&reached);
    const HRESULT result = object->accNavigate(direction, from, &reached);
    return Reached(result, reached);
}

// The parents of the object up to the window's, at most a few.
std::string Up(IAccessible* object)
{
    std::string out;
    object->AddRef();
    for (int step = 0; step < 4 && object != NULL; ++step)
    {
        IDispatch* parent = NULL;
        const HRESULT result = object->get_accParent(&parent);
        object->Release();
        object = NULL;
        VARIANT reached;
        VariantInit(&reached);
        if (parent != NULL)
        {
            reached.vt = VT_DISPATCH;
            reached.pdispVal = parent;
        }
        const std::string got = Reached(result, reached, &object);
        out += " " + got;
        if (got == "0")
            break;
    }
    if (object != NULL)
        object->Release();
    return out;
}

// Down from the window, each object handed out by ask until one says self.
template <typename Ask>
std::string Down(IAccessible* top, Ask ask)
{
    std::string out;
    IAccessible* object = top;
    object->AddRef();
    for (int step = 0; step < 4 && object != NULL; ++step)
    {
        VARIANT reached;
        VariantInit(&reached);
        const HRESULT result = ask(object, &reached);
        object->Release();
        object = NULL;
        const std::string got = Reached(result, reached, &object);
        out += " " + got;
    }
    if (object != NULL)
        object->Release();
    return out;
}

void PrintTree(HWND window, IAccessible* top)
{
    Remember(top);
    Print("the tree every way:\n");
    std::vector<HWND> windows = {window};
    for (size_t i = 0; i < windows.size(); ++i)
        for (HWND child = GetWindow(windows[i], GW_CHILD); child != NULL; child = GetWindow(child, GW_HWNDNEXT))
            if (IsWindowVisible(child))
                windows.push_back(child);
    std::vector<std::string> lines(g_walked.size());
    for (HWND below : windows)
    {
        IAccessible* object = ClientObject(below);
        if (object == NULL || below == window)
        {
            if (object != NULL)
                object->Release();
            continue;
        }
        const std::string number = Numbered(object);
        VARIANT first = Self();
        first.lVal = 1;
        BSTR name = NULL;
        const HRESULT named = object->get_accName(first, &name);
        SysFreeString(name);
        IDispatch* child = NULL;
        const HRESULT had = object->get_accChild(first, &child);
        HWND told = NULL;
        WindowFromAccessibleObject(object, &told);
        std::string line = "  " + number + (told == below ? "" : " (told of another window)") + ": up" + Up(object) + ", previous " +
                           Navigated(object, NAVDIR_PREVIOUS) + ", next " + Navigated(object, NAVDIR_NEXT) +
                           ", first " + Navigated(object, NAVDIR_FIRSTCHILD) + ", last " +
                           Navigated(object, NAVDIR_LASTCHILD) + "; child 1: name " + Hex(named) + ", next " +
                           Navigated(object, NAVDIR_NEXT, 1) + ", object " + Reached(had, child) + "\n";
        if (number != "?" && std::stoul(number) < lines.size())
            lines[std::stoul(number)] = line;
        else
            lines.push_back(line);
        object->Release();
    }
    for (const std::string& line : lines)
        Print(line);
    for (HWND button : ButtonsLeftThenTop(window))
    {
        RECT place;
        GetWindowRect(button, &place);
        const long x = (place.left + place.right) / 2, y = (place.top + place.bottom) / 2;
        IAccessible* object = ClientObject(button);
        if (object == NULL)
            continue;
        Print("  at the middle of " + Numbered(object) + ":" + Down(top, [&](IAccessible* at, VARIANT* reached) {
                  return at->accHitTest(x, y, reached);
              }) + "\n");
        object->Release();
    }
    // The window may still be taking the focus from the desktop.
    WaitUntil(10000, [&] {
        VARIANT focus;
        VariantInit(&focus);
        const HRESULT result = top->get_accFocus(&focus);
        const bool settled = FAILED(result) || focus.vt != VT_EMPTY;
        VariantClear(&focus);
        return settled;
    });
    Print("  focus:" + Down(top, [](IAccessible* at, VARIANT* reached) { return at->get_accFocus(reached); }) +
          "\n");
}

} // namespace

int main(int argc, char** argv)
{
    HWND window = NULL;
    if (!WaitUntil(TimeLimit(argc, argv), [&] { return (window = FindWindowW(NULL, L"Quillbrae")) != NULL; }))
        return 1;
    CoInitialize(NULL);
    WaitUntil(TimeLimit(argc, argv), [&] { return EveryButtonNamed(window); });

    Print("from the window:\n");
    IAccessible* top = ClientObject(window);
    if (top == NULL)
        return 2;
    std::vector<std::pair<std::string, IAccessible*>> reached;
    Walk(top, 1, reached);
    if (argc > 2 && std::string(argv[2]) == "tree")
        PrintTree(window, top);
    top->Release();

    Print("by each button's window:\n");
    for (HWND button : ButtonsLeftThenTop(window))
    {
        IAccessible* object = ClientObject(button);
        if (object == NULL)
            return 2;
        Print("  " + Describe(object) + "\n");
        if (argc > 3 && (std::string(argv[2]) == "press" || std::string(argv[2]) == "keep") &&
            NameOf(object) == argv[3])
            reached.emplace(reached.begin(), NameOf(object), object);
        else
            object->Release();
    }

    int status = 0;
    if (argc > 3 && std::string(argv[2]) == "press")
    {
        // The button asked for by its window when there is one, as a screen
        // reader presses the focused control; else the one reached by walking.
        const auto found = std::find_if(reached.begin(), reached.end(),
                                        [&](const auto& button) { return button.first == argv[3]; });
        if (found == reached.end())
            status = 3;
        else
            Print("pressed " + found->first + ": " + Hex(found->second->accDoDefaultAction(Self())) + "\n");
    }
    if (argc > 3 && std::string(argv[2]) == "keep")
    {
        const auto kept = std::find_if(reached.begin(), reached.end(),
                                       [&](const auto& button) { return button.first == argv[3]; });
        const auto quit = std::find_if(reached.begin(), reached.end(),
                                       [&](const auto& button) { return button.first == "Quit"; });
        if (kept == reached.end() || quit == reached.end())
            status = 3;
        else
        {
            Print("pressed Quit: " + Hex(quit->second->accDoDefaultAction(Self())) + "\n");
            if (!WaitUntil(TimeLimit(argc, argv), [&] { return !IsWindow(window); }))
                status = 1;
            const HRESULT pressed = kept->second->accDoDefaultAction(Self());
            BSTR name = NULL;
            const HRESULT named = kept->second->get_accName(Self(), &name);
            SysFreeString(name);
            Print("after the window went, " + kept->first + ": press " + Hex(pressed) + ", name " + Hex(named) +
                  "\n");
        }
    }
    for (auto& button : reached)
        button.second->Release();
    CoUninitialize();
    return status;
}
