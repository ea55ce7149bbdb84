#!/usr/bin/python3
"""Looks at a running launcher through AT-SPI, as a screen reader or a switch
access tool does, on the accessibility bus of the session in
DBUS_SESSION_BUS_ADDRESS. Needs Debian's python3-pyatspi.

    atspi_probe.py buttons <pid>       one line per push button, in tree order:
                                       role, name and description, tab-separated
    atspi_probe.py click <pid> <name>  carries out the button's "click" action
"""

import sys
import time

import pyatspi


def application(pid, seconds=20.0):
    """The accessible application of that process, once it has its buttons."""
    deadline = time.monotonic() + seconds
    while True:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == pid and buttons(app):
                return app
        if time.monotonic() > deadline:
            sys.exit(f"no accessible application with buttons for process {pid}")
        time.sleep(0.05)


def buttons(app):
    return pyatspi.utils.findAllDescendants(app, lambda o: o.getRole() == pyatspi.ROLE_PUSH_BUTTON)


def click(button):
    action = button.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == "click":
            return action.doAction(i)
    sys.exit(f"the button {button.name!r} has no click action")


def main():
    command, pid = sys.argv[1], int(sys.argv[2])
    found = buttons(application(pid))
    if command == "buttons":
        for b in found:
            print(f"{b.getRoleName()}\t{b.name}\t{b.description}")
    elif command == "click":
        named = [b for b in found if b.name == sys.argv[3]]
        if len(named) != 1:
            sys.exit(f"{len(named)} buttons named {sys.argv[3]!r}")
        print("done" if click(named[0]) else "refused")
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
