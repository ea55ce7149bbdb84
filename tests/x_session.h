#ifndef TESTS_X_SESSION_H
#define TESTS_X_SESSION_H

#include <functional>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <sys/types.h>

#include "picture.h"

struct Rect
{
    int x = 0, y = 0, width = 0, height = 0;
};

// A private X server (Xvfb, 1024 x 768 at 24 bits unless told another size, on
// a free display number) and a client connection to it that looks at the screen and gives real
// input through the XTest extension. There is no window manager: windows are
// children of the root, and focus goes where the test puts it.
class XSession
{
public:
    static const int k_screenWidth = 1024;
    static const int k_screenHeight = 768;

    explicit XSession(int width = k_screenWidth, int height = k_screenHeight);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    const std::string& DisplayName() const { return m_name; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // Mapped top-level windows of that process, by their _NET_WM_PID.
    std::vector<Window> ViewableWindowsOf(pid_t pid);
    Rect Geometry(Window window);
    std::string Title(Window window);
    Picture Grab(const Rect& area);

    void MovePointer(int x, int y);
    void PressButton();
    void ReleaseButton();
    void KeyDown(KeySym key);
    void KeyUp(KeySym key);
    void Focus(Window window);
    // What a window manager sends when the user closes a window.
    void RequestClose(Window window);

private:
    void Flush();

    int m_width, m_height;
    pid_t m_server = -1;
    std::string m_name;
    Display* m_display = nullptr;
};

// Polls until the condition holds; false if it still does not after `seconds`.
bool WaitUntil(const std::function<bool()>& condition, double seconds = 5.0);

// Lets the client under test catch up before looking for what must not happen.
void Settle();

#endif
