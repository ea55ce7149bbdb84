/*
 * Splits a space bar click in two: the press only puts a button down, the release lets it up and
 * clicks it. One walk over the window tree connects the handlers, so buttons added later keep
 * GTK's behaviour. The handlers share a mark on the GTK widget.
 */
#include "frame_setup_gtk.h"

#include <wx/anybutton.h>

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

namespace
{

const char* const k_spaceHeld = "quillbrae-space-held";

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
    // Any non-null pointer serves as the mark; storing NULL removes it.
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
    // A release whose press began on another widget, or was cancelled by a focus loss, finds no
    // mark and clicks nothing.
    if (!IsSpace(event) || !SpaceHeld(widget))
        return FALSE;
    // Cleared before the click, or a focus loss during it would release the button twice.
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

void ClickOnSpaceRelease(wxAnyButton* button)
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
        // Descends further, as buttons may sit on a panel inside the parent.
        ForEachButton(child, apply);
    }
}

} // namespace

void ClickButtonsOnSpaceRelease(wxWindow* parent)
{
    ForEachButton(parent, ClickOnSpaceRelease);
}
