#!/usr/bin/python3
"""Looks at a running launcher through AT-SPI, as a screen reader or a switch
access tool does, on the accessibility bus of the session in
DBUS_SESSION_BUS_ADDRESS. Needs Debian's python3-pyatspi.

    atspi_probe.py controls <pid>      one line per control (whatever has
                                       actions), in tree order: role, name and
                                       description, tab-separated
    atspi_probe.py click <pid> <name>  carries out the button's "click" action
    atspi_probe.py focus <pid> <n>     presses Tab n times, each once the focus
                                       event of the one before has come, and
                                       prints the name of each control that
                                       said it took the focus
    atspi_probe.py box <pid>           waits for a message box of the process and
                                       prints its accessible name, then each
                                       text in it
"""

import sys
import time

import gi
import pyatspi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

TAB = 0xFF09


def application(pid, seconds=20.0):
    """The accessible application of that process, once it has its buttons and
    they have their names (given once the window has been drawn)."""
    deadline = time.monotonic() + seconds
    while True:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == pid:
                found = buttons(app)
                if found and all(b.name for b in found):
                    return app
        if time.monotonic() > deadline:
            sys.exit(f"no accessible application with named buttons for process {pid}")
        time.sleep(0.05)


def buttons(app):
    return pyatspi.utils.findAllDescendants(app, lambda o: o.getRole() == pyatspi.ROLE_PUSH_BUTTON)


def controls(app):
    return pyatspi.utils.findAllDescendants(app, lambda o: "Action" in o.get_interfaces())


# Roles are told apart by their values, which stay; AT-SPI's names for them
# change between its versions (a push button is "button" from 2.56 on).
ROLE_WORDS = {pyatspi.ROLE_PUSH_BUTTON: "push button"}


def role_word(accessible):
    role = accessible.getRole()
    return ROLE_WORDS.get(role, f"role {int(role)}")


def message_box(pid, seconds=20.0):
    """The name and the texts of the process's message box, once it shows one."""
    deadline = time.monotonic() + seconds
    while True:
        for app in pyatspi.Registry.getDesktop(0):
            if app is None or app.get_process_id() != pid:
                continue
            for window in app:
                if window is not None and window.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG):
                    labels = pyatspi.utils.findAllDescendants(window, lambda o: o.getRole() == pyatspi.ROLE_LABEL)
                    texts = [label.name for label in labels if label.name]
                    if texts:
                        return [window.name] + texts
        if time.monotonic() > deadline:
            sys.exit(f"no message box of process {pid}")
        time.sleep(0.05)


def click(button):
    action = button.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == "click":
            return action.doAction(i)
    sys.exit(f"the button {button.name!r} has no click action")


def follow_focus(pid, tabs, seconds_each=5.0):
    """Names of the controls that report taking the focus, one per Tab."""
    focused = []
    loop = GLib.MainLoop()
    waiting = []  # the time limit of the Tab last pressed

    def give_up():
        waiting.clear()
        loop.quit()
        return False

    def press():
        Atspi.generate_keyboard_event(TAB, None, Atspi.KeySynthType.SYM)
        waiting.append(GLib.timeout_add(int(seconds_each * 1000), give_up))
        return False

    def on_focus(event):
        if event.detail1 != 1 or event.source.get_process_id() != pid:
            return
        name = event.source.get_name()
        # GTK reports a focus change more than once; Tab never stays put.
        if not waiting or (focused and focused[-1] == name):
            return
        focused.append(name)
        GLib.source_remove(waiting.pop())
        if len(focused) < tabs:
            GLib.idle_add(press)
        else:
            loop.quit()

    listener = Atspi.EventListener.new(on_focus)
    listener.register("object:state-changed:focused")
    GLib.idle_add(press)
    loop.run()
    listener.deregister("object:state-changed:focused")
    return focused


def main():
    command, pid = sys.argv[1], int(sys.argv[2])
    if command == "box":
        for text in message_box(pid):
            print(text)
        return
    app = application(pid)
    found = buttons(app)
    if command == "controls":
        for c in controls(app):
            print(f"{role_word(c)}\t{c.name}\t{c.description}")
    elif command == "click":
        named = [b for b in found if b.name == sys.argv[3]]
        if len(named) != 1:
            sys.exit(f"{len(named)} buttons named {sys.argv[3]!r}")
        print("done" if click(named[0]) else "refused")
    elif command == "focus":
        for name in follow_focus(pid, int(sys.argv[3])):
            print(name)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
