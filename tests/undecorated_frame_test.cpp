// What the undecorated frame takes over from the toolkit on X11, checked against the
// toolkit the launcher is built with: it relies on how wx connects its own
// GTK handlers. Should a wx version change that, these fail by name, rather
// than the window coming up framed, or smaller than made under the window
// managers that answer for a frame it does not have.

#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <wx/log.h>

#include "launch.h"
#include "log_collector.h"

namespace
{

TEST(UndecoratedFrame, TakesFrameAndSizeOverFromTheToolkit)
{
    LogCollector log;
    Launch* window = new Launch("Quillbrae");
    GtkWidget* widget = window->GetHandle();
    for (const auto& message : log.messages)
        ADD_FAILURE() << message.second;

    // wx waits for the manager's frame size before the first show, through
    // this one handler, and then takes it off the window's size.
    EXPECT_EQ(g_signal_handler_find(widget, G_SIGNAL_MATCH_ID, g_signal_lookup("property-notify-event", GTK_TYPE_WIDGET),
                                    0, NULL, NULL, NULL),
              0u)
        << "the toolkit still watches the window's properties for the manager's frame size";

    // wx hands the manager its decorations as the client area is realized.
    window->Show();
    GdkWMDecoration decorations;
    ASSERT_TRUE(gdk_window_get_decorations(gtk_widget_get_window(widget), &decorations))
        << "the window says nothing of its decorations to the manager";
    EXPECT_EQ(decorations, GdkWMDecoration(0)) << "the window asks the manager for a frame";
    window->Destroy();
}

} // namespace
