// Reads the launcher's buttons through UI Automation, the interface that
// Windows' own screen reader and today's tools use: waits for the window
// titled "Quillbrae", then asks UI Automation's core for a node of each
// button's window, left to right and top to bottom, and prints one line each:
//
//   name | control type | full description | help text | MSAA description |
//   MSAA default action | invoke pattern
//
// "-" where UI Automation gives nothing. With "press NAME" after the seconds,
// it then invokes the button of that name through the invoke pattern and
// prints "invoked NAME: " and the result. The core's functions are looked up
// at run time: a Wine without them prints "no UI Automation" and ends with 4.
//
// Usage: ui_automation [seconds, default 60] [press NAME]
// Ends with 0, 1 if no such window appears in time, 2 if a button gives no
// node, 3 if there is no button of the name to press.

#include "test_program_msw.h"

#include <uiautomationclient.h>
#include <uiautomationcore.h>

#include <cstdio>

namespace
{

// UI Automation's core, as its documentation declares it (the compiler's own
// declarations of these do not compile as C++): a node and a pattern are
// handles.
using HUIANODE = struct UiaNode*;
using HUIAPATTERNOBJECT = struct UiaPattern*;

struct Core
{
    HRESULT(WINAPI* nodeFromHandle)(HWND, HUIANODE*);
    HRESULT(WINAPI* getPropertyValue)(HUIANODE, PROPERTYID, VARIANT*);
    BOOL(WINAPI* nodeRelease)(HUIANODE);
    HRESULT(WINAPI* getPatternProvider)(HUIANODE, PATTERNID, HUIAPATTERNOBJECT*);
    HRESULT(WINAPI* invoke)(HUIAPATTERNOBJECT);
    BOOL(WINAPI* patternRelease)(HUIAPATTERNOBJECT);
};

template <typename Function>
bool Find(HMODULE library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
    return function != NULL;
}

std::string Property(const Core& core, HUIANODE node, PROPERTYID id)
{
    VARIANT value;
    VariantInit(&value);
    std::string out = "-";
    if (SUCCEEDED(core.getPropertyValue(node, id, &value)))
    {
        if (value.vt == VT_BSTR && value.bstrVal != NULL && *value.bstrVal != 0)
            out = Utf8(value.bstrVal);
        else if (value.vt == VT_I4)
            out = std::to_string(value.lVal);
        else if (value.vt == VT_BOOL)
            out = value.boolVal ? "yes" : "no";
    }
    VariantClear(&value);
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    HWND window = NULL;
    if (!WaitUntil(TimeLimit(argc, argv), [&] { return (window = FindWindowW(NULL, L"Quillbrae")) != NULL; }))
        return 1;
    CoInitialize(NULL);
    Core core = {};
    const HMODULE library = LoadLibraryW(L"uiautomationcore.dll");
    if (library == NULL || !Find(library, "UiaNodeFromHandle", core.nodeFromHandle) ||
        !Find(library, "UiaGetPropertyValue", core.getPropertyValue) ||
        !Find(library, "UiaNodeRelease", core.nodeRelease))
    {
        Print("no UI Automation\n");
        return 4;
    }
    const bool canInvoke = Find(library, "UiaGetPatternProvider", core.getPatternProvider) &&
                           Find(library, "UiaInvokePattern_Invoke", core.invoke) &&
                           Find(library, "UiaPatternRelease", core.patternRelease);

    // The launcher gives the buttons their words once its window has been drawn.
    WaitUntil(TimeLimit(argc, argv), [&] {
        const std::vector<HWND> buttons = ButtonsLeftThenTop(window);
        return !buttons.empty() && std::all_of(buttons.begin(), buttons.end(), [&](HWND button) {
            HUIANODE node = NULL;
            if (FAILED(core.nodeFromHandle(button, &node)) || node == NULL)
                return false;
            const bool named = Property(core, node, UIA_NamePropertyId) != "-";
            core.nodeRelease(node);
            return named;
        });
    });
    const bool pressing = argc > 3 && std::string(argv[2]) == "press";
    int status = pressing ? 3 : 0;
    for (HWND button : ButtonsLeftThenTop(window))
    {
        HUIANODE node = NULL;
        if (FAILED(core.nodeFromHandle(button, &node)) || node == NULL)
            return 2;
        const std::string name = Property(core, node, UIA_NamePropertyId);
        Print(name + " | " + Property(core, node, UIA_ControlTypePropertyId) + " | " +
              Property(core, node, UIA_FullDescriptionPropertyId) + " | " +
              Property(core, node, UIA_HelpTextPropertyId) + " | " +
              Property(core, node, UIA_LegacyIAccessibleDescriptionPropertyId) + " | " +
              Property(core, node, UIA_LegacyIAccessibleDefaultActionPropertyId) + " | " +
              Property(core, node, UIA_IsInvokePatternAvailablePropertyId) + "\n");
        if (pressing && name == argv[3])
        {
            HRESULT result = E_NOTIMPL;
            HUIAPATTERNOBJECT pattern = NULL;
            if (canInvoke && SUCCEEDED(result = core.getPatternProvider(node, UIA_InvokePatternId, &pattern)))
            {
                result = pattern != NULL ? core.invoke(pattern) : E_NOINTERFACE;
                if (pattern != NULL)
                    core.patternRelease(pattern);
            }
            char text[16];
            std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(result));
            Print("invoked " + name + ": " + text + "\n");
            status = 0;
        }
        core.nodeRelease(node);
    }
    CoUninitialize();
    return status;
}
