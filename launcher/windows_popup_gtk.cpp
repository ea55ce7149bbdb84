#include "windows_popup.h"

#include <wx/anybutton.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/settings.h>

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include "program_icon.h"

namespace
{

// ----------------------------------------------------------------------------
// The display: X11 first
// ----------------------------------------------------------------------------

// Only an X11 window can be placed in the middle of the work area by the
// program and measured to the pixel; a Wayland compositor places and sizes its
// clients as it likes. So GDK takes Xwayland where it is there (every GNOME or
// KDE Wayland session), Wayland where it is the only display, and anything
// else after those. A user's own GDK_BACKEND still decides: GDK reads it over
// this list. It must be said before the toolkit opens its display, so it is
// said while the program is initialised, before main.
struct PreferX11
{
    PreferX11() { gdk_set_allowed_backends("x11,wayland,*"); }
};
const PreferX11 s_preferX11;

const char* const k_styleClass = "quillbrae-popup";
const char* const k_spaceHeld = "quillbrae-space-held";

// ----------------------------------------------------------------------------
// The look: border line and bare picture buttons
// ----------------------------------------------------------------------------

// The line takes the system's window-frame colour where that shows against
// the black window; themes that give black or nothing get a mid grey.
wxColour BorderColour()
{
    const wxColour frame = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWFRAME);
    if (frame.IsOk() && frame.GetLuminance() > 0.25)
        return frame;
    return wxColour(128, 128, 128);
}

// Installed once for the screen, at the application's priority, so that it
// outweighs the theme whatever the theme's selectors.
void InstallStyle()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;

    const wxString css = wxString::Format(
        "window.%1$s { background-color: %2$s; }\n"
        "window.%1$s button, window.%1$s button:hover, window.%1$s button:active,\n"
        "window.%1$s button:focus, window.%1$s button:checked, window.%1$s button:disabled {\n"
        "  margin: 0; padding: 0; border: none; border-radius: 0;\n"
        "  min-width: 0; min-height: 0;\n"
        "  background: none; box-shadow: none; text-shadow: none;\n"
        "  outline: none; outline-width: 0; outline-offset: 0;\n"
        "  -gtk-icon-effect: none; -gtk-icon-shadow: none; transition: none;\n"
        "}\n",
        k_styleClass, BorderColour().GetAsString(wxC2S_CSS_SYNTAX));

    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, css.utf8_str(), -1, NULL);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(),
                                              GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
}

// ----------------------------------------------------------------------------
// The space bar: pressed picture while held, click on release
// ----------------------------------------------------------------------------

bool IsSpace(const GdkEventKey* event)
{
    return event->keyval == GDK_KEY_space || event->keyval == GDK_KEY_KP_Space;
}

bool SpaceHeld(GtkWidget* widget)
{
    return g_object_get_data(G_OBJECT(widget), k_spaceHeld) != NULL;
}

void SetSpaceHeld(GtkWidget* widget, bool held)
{
    g_object_set_data(G_OBJECT(widget), k_spaceHeld, held ? widget : NULL);
}

gboolean OnKeyPress(GtkWidget* widget, GdkEventKey* event, wxAnyButton* button)
{
    if (!IsSpace(event))
        return FALSE;
    // Held keys repeat their presses; only the first one counts.
    if (!SpaceHeld(widget))
    {
        SetSpaceHeld(widget, true);
        button->GTKPressed();
    }
    return TRUE; // keeps GTK's own timed activation out of it
}

gboolean OnKeyRelease(GtkWidget* widget, GdkEventKey* event, wxAnyButton* button)
{
    if (!IsSpace(event) || !SpaceHeld(widget))
        return FALSE;
    SetSpaceHeld(widget, false);
    button->GTKReleased();
    gtk_button_clicked(GTK_BUTTON(widget));
    return TRUE;
}

// A button that loses the focus while the space bar is down lets go without a click.
gboolean OnFocusOut(GtkWidget* widget, GdkEventFocus*, wxAnyButton* button)
{
    if (SpaceHeld(widget))
    {
        SetSpaceHeld(widget, false);
        button->GTKReleased();
    }
    return FALSE;
}

void PressWithSpaceAsWindowsDoes(wxAnyButton* button)
{
    GtkWidget* widget = button->GetHandle();
    g_signal_connect(widget, "key-press-event", G_CALLBACK(OnKeyPress), button);
    g_signal_connect(widget, "key-release-event", G_CALLBACK(OnKeyRelease), button);
    g_signal_connect(widget, "focus-out-event", G_CALLBACK(OnFocusOut), button);
}

void ForEachButton(wxWindow* parent, void (*apply)(wxAnyButton*))
{
    for (wxWindow* child : parent->GetChildren())
    {
        if (wxAnyButton* button = dynamic_cast<wxAnyButton*>(child))
            apply(button);
        ForEachButton(child, apply);
    }
}

// ----------------------------------------------------------------------------
// The window manager: no frame, and no say in the size
// ----------------------------------------------------------------------------

bool OnX11(GtkWidget* widget)
{
#ifdef GDK_WINDOWING_X11
    return GDK_IS_X11_DISPLAY(gtk_widget_get_display(widget));
#else
    wxUnusedVar(widget);
    return false;
#endif
}

void OnClientAreaRealized(GtkWidget*, GtkWidget* window)
{
    GdkWindow* gdkWindow = gtk_widget_get_window(window);
    gdk_window_set_decorations(gdkWindow, GdkWMDecoration(0));
#ifdef GDK_WINDOWING_WAYLAND
    // GTK takes a window that draws no title bar of its own for one that
    // wants the compositor's, undecorated or not, and asks for it through
    // the decoration protocol KWin and sway speak. The window draws its own
    // frame, the line, so it says so; the request goes out as it is mapped.
    if (GDK_IS_WAYLAND_WINDOW(gdkWindow))
        gdk_wayland_window_announce_csd(gdkWindow);
#endif
}

// GTK leaves a window without a frame only for wxBORDER_NONE; any other style
// asks the manager for one (the Motif hints), and on Wayland wx adds a header
// bar of GTK's own, which takes the window's title for its own empty one.
// Neither is wanted, and the title goes back.
void LeaveUndecorated(wxFrame* frame)
{
    GtkWindow* window = GTK_WINDOW(frame->GetHandle());
    gtk_window_set_titlebar(window, NULL);
    gtk_window_set_title(window, frame->GetTitle().utf8_str());
    gtk_window_set_decorated(window, FALSE);
    // wx hands the style's decorations to the manager once the client area is
    // realized; connected after wx's, this takes them back at once, before
    // the window is mapped.
    g_signal_connect(frame->m_wxwindow, "realize", G_CALLBACK(OnClientAreaRealized), window);

    // Before its first show wx asks the manager how big a frame it would put
    // around the window (_NET_REQUEST_FRAME_EXTENTS) and shrinks the window by
    // the answer; some managers answer with a decorated frame's size even for
    // an undecorated window. With no frame there is nothing to ask: without
    // wx's watch on the window's properties it shows the window at once, at
    // the size it was made.
    wxTopLevelWindowGTK* const tlw = frame;
    const guint stopped = g_signal_handlers_disconnect_matched(
        window, GSignalMatchType(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_DATA),
        g_signal_lookup("property-notify-event", GTK_TYPE_WIDGET), 0, NULL, NULL, tlw);
    // wx keeps that watch on X11 only, one handler with the window as its
    // data. Should a wx version connect it otherwise, the window would come
    // up smaller than made under some managers, with nothing to say why:
    // this says it, and the tests fail on it.
    if (stopped != (OnX11(GTK_WIDGET(window)) ? 1u : 0u))
        wxLogDebug("The toolkit's watch for the window manager's frame size was not found (%u handlers "
                   "matched): this wx version keeps it otherwise, and the window may come up smaller than made.",
                   stopped);
}

// ----------------------------------------------------------------------------
// The place: the middle of the work area of the monitor with the pointer
// ----------------------------------------------------------------------------

// With two monitors or more the window comes up on the one with the pointer,
// where the user has just started it. The window managers of GNOME, KDE, Xfce
// and MATE put new windows there, and GTK centres its own boxes there, the
// launcher's error box among them: the box after a failed Play comes up where
// the launcher was. (Openbox puts windows that ask for no place on its first
// monitor; the launcher asks.) Where GDK cannot tell where the pointer is, the
// nearest monitor to the point it gives is taken. A display without a seat
// (a compositor with no input devices, such as a headless one) has no
// pointer at all: there the primary monitor, else the first, is taken.
GdkMonitor* PointersMonitor(GdkDisplay* display)
{
    GdkSeat* seat = gdk_display_get_default_seat(display);
    GdkDevice* pointer = seat != NULL ? gdk_seat_get_pointer(seat) : NULL;
    if (pointer == NULL)
    {
        GdkMonitor* primary = gdk_display_get_primary_monitor(display);
        return primary != NULL ? primary : gdk_display_get_monitor(display, 0);
    }
    int x = 0, y = 0;
    gdk_device_get_position(pointer, NULL, &x, &y);
    return gdk_display_get_monitor_at_point(display, x, y);
}

// The desktop's work area (_NET_WORKAREA of the current desktop): the screen
// less the panels, in GDK's units. Empty where the window manager gives none.
GdkRectangle DesktopWorkArea(GdkDisplay* display)
{
    GdkRectangle area = {0, 0, 0, 0};
#ifdef GDK_WINDOWING_X11
    if (!GDK_IS_X11_DISPLAY(display))
        return area;
    GdkScreen* screen = gdk_display_get_default_screen(display);
    GdkWindow* root = gdk_screen_get_root_window(screen);
    GdkAtom type;
    gint format, length;
    guchar* data = NULL;
    // Four items a desktop; GDK hands 32-bit items over as longs.
    if (gdk_property_get(root, gdk_atom_intern_static_string("_NET_WORKAREA"),
                         gdk_atom_intern_static_string("CARDINAL"), gdk_x11_screen_get_current_desktop(screen) * 4,
                         4 * 4, FALSE, &type, &format, &length, &data) &&
        format == 32 && length == 4 * sizeof(long))
    {
        const long* values = reinterpret_cast<const long*>(data);
        // In device pixels.
        const int scale = gdk_window_get_scale_factor(root);
        area = {int(values[0] / scale), int(values[1] / scale), int(values[2] / scale), int(values[3] / scale)};
    }
    g_free(data);
#endif
    return area;
}

// GDK leaves the panels out of the primary monitor only, unless the window
// manager gives it a work area for each monitor (mutter does): elsewhere it
// gives the whole monitor, and a panel that runs along every monitor would
// push the window off the middle of what is left. There the desktop's work
// area, cut to the monitor, stands in.
GdkRectangle WorkArea(GdkMonitor* monitor)
{
    GdkRectangle whole, area;
    gdk_monitor_get_geometry(monitor, &whole);
    gdk_monitor_get_workarea(monitor, &area);
    if (area.x == whole.x && area.y == whole.y && area.width == whole.width && area.height == whole.height)
    {
        const GdkRectangle desktop = DesktopWorkArea(gdk_monitor_get_display(monitor));
        GdkRectangle cut;
        if (gdk_rectangle_intersect(&whole, &desktop, &cut))
            area = cut;
    }
    return area;
}

// Before the window is shown, so that it appears there. Wholly on one monitor:
// it is never placed across the seam between two.
void CentreOnPointersMonitor(wxFrame* frame)
{
    GdkMonitor* monitor = PointersMonitor(gtk_widget_get_display(frame->GetHandle()));
    // No monitor yet (a compositor with no output): nothing to centre on.
    if (monitor == NULL)
        return;
    const GdkRectangle area = WorkArea(monitor);
    const wxSize size = frame->GetSize();
    frame->Move(area.x + (area.width - size.x) / 2, area.y + (area.height - size.y) / 2);
}

// ----------------------------------------------------------------------------
// The error box: never lost
// ----------------------------------------------------------------------------

// The launcher's title, which users know, for the boxes; set once, with the window.
wxString& LauncherTitle()
{
    static wxString title;
    return title;
}

// The toolkit's error log titles its box with the program file's name
// ("Quillbrae-launcher Error"); the user knows the launcher by its title.
void RetitleBox(GtkWindow* box)
{
    const wxString title = wxString::FromUTF8(gtk_window_get_title(box));
    const wxString programName = wxTheApp->GetAppDisplayName();
    if (!LauncherTitle().empty() && title.StartsWith(programName))
        gtk_window_set_title(box, (LauncherTitle() + title.Mid(programName.length())).utf8_str());
}

// After a failed Play the box comes when the launcher window has gone, so it
// has no window to stand over and the manager would treat it as a dialog of
// nothing: placed anywhere, buried by a click elsewhere, listed nowhere, while
// the launcher waits on it. It is made a window of its own: centred, on top,
// in the taskbar and in the window switcher.
void StandAlone(GtkWindow* box)
{
    gtk_window_set_type_hint(box, GDK_WINDOW_TYPE_HINT_NORMAL);
    gtk_window_set_position(box, GTK_WIN_POS_CENTER);
    // GTK centres the box's own area; the manager then puts its frame round
    // it with the frame's top left corner where the box's was, so the framed
    // box would sit low by half its title bar (mutter, KWin, xfwm4, openbox
    // and metacity alike). Centre gravity has the manager keep the middle
    // instead: the box is centred with its frame, whatever the frame's size.
    gtk_window_set_gravity(box, GDK_GRAVITY_CENTER);
    gtk_window_set_keep_above(box, TRUE);
    gtk_window_set_skip_taskbar_hint(box, FALSE);
    gtk_window_set_skip_pager_hint(box, FALSE);
}

// The toolkit makes and runs its message boxes in one go, so they are caught
// as GTK realizes them, before they are mapped.
gboolean OnWidgetRealized(GSignalInvocationHint*, guint, const GValue* values, gpointer)
{
    GObject* object = static_cast<GObject*>(g_value_get_object(&values[0]));
    if (GTK_IS_MESSAGE_DIALOG(object))
    {
        GtkWindow* box = GTK_WINDOW(object);
        RetitleBox(box);
        if (gtk_window_get_transient_for(box) == NULL)
            StandAlone(box);
    }
    return TRUE; // and the next ones
}

void WatchForErrorBoxes(const wxString& launcherTitle)
{
    if (!LauncherTitle().empty())
        return;
    LauncherTitle() = launcherTitle;
    g_signal_add_emission_hook(g_signal_lookup("realize", GTK_TYPE_WIDGET), 0, OnWidgetRealized, NULL, NULL);
}

} // namespace

void ActLikeWindowsPopup(wxFrame* frame)
{
    InstallStyle();
    LeaveUndecorated(frame);
    // The program's icon, which Windows takes from the program file.
    frame->SetIcon(LoadProgramIcon());
    WatchForErrorBoxes(frame->GetTitle());
    CentreOnPointersMonitor(frame);
    GtkWidget* window = frame->GetHandle();
    gtk_style_context_add_class(gtk_widget_get_style_context(window), k_styleClass);
    // The window's own background shows in this one-pixel ring around its content.
    gtk_container_set_border_width(GTK_CONTAINER(window), 1);

    ForEachButton(frame, PressWithSpaceAsWindowsDoes);
}
