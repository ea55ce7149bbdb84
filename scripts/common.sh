# Shared by scripts/run and scripts/test: Debian packages and the build.

# The toolkit's series, and the version the Windows program is built from.
. "$(dirname "${BASH_SOURCE[0]}")/../wxwidgets.pin"

# The packages every build needs: compiler, CMake, the toolkit, and
# dpkg-buildflags (dpkg-dev) for the hardening flags of the release.
BUILD_PACKAGES="cmake g++ make pkg-config libwxgtk$WX_SERIES-dev libgtk-3-dev libx11-dev dpkg-dev"

# What the tests and the benchmark need besides: GoogleTest, a virtual X server
# and XTest, windres for the Windows resource script, libfaketime for the
# countdown and the second of two builds, strace, valgrind (the benchmark's
# instruction count), the tools that make and check the Debian package and
# the programs (lintian, hardening-check in devscripts, diffoscope to show how
# two builds differ), libpng to read screenshots saved as PNG, a private
# session bus with the accessibility bus and Python's AT-SPI client for the
# accessibility test, and debootstrap for the throwaway roots of the
# fresh-machine test.
TEST_PACKAGES="googletest libgtest-dev libxtst-dev libxrandr-dev xvfb binutils-mingw-w64-i686 cpp faketime strace
    valgrind shared-mime-info dpkg-dev file desktop-file-utils dbus-x11 dbus-bin at-spi2-core python3-pyatspi
    libpng-dev debootstrap lintian devscripts diffoscope-minimal"

# The desktops the window tests run under: the window managers of GNOME, KDE
# (with its own window decoration, as Plasma has it), Xfce, LXDE/LXQt and the
# older GNOME, each on a session bus of its own, and Xorg's dummy driver for a
# screen of two monitors; and the Wayland compositors of GNOME (mutter), KDE
# (kwin-wayland, with the same decoration) and sway, and weston, with
# Xwayland. gdbus asks KWin about its windows, swaymsg and python3 read sway's.
DESKTOP_PACKAGES="mutter kwin-x11 kwin-style-breeze xfwm4 openbox metacity dbus-daemon weston xwayland
    xserver-xorg-video-dummy kwin-wayland sway libglib2.0-bin python3"

say() {
    printf '\n==> %s\n' "$*"
}

# Installs whichever of the named Debian packages are missing.
need_packages() {
    local missing=()
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        say "Debian packages: all there"
        return
    fi
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    say "Installing Debian packages: ${missing[*]}"
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Configures build/ with the options given, then builds all of it.
build() {
    configure "$@"
    say "Building"
    cmake --build build --parallel "$(nproc)"
}

configure() {
    say "Configuring into build/"
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
}

# What scripts/windows needs: the mingw-w64 cross compiler, dpkg-source to
# unpack Debian's wxWidgets source, and Wine and Xvfb (xauth for xvfb-run) for
# the Windows tests and the measurement.
WINDOWS_PACKAGES="g++-mingw-w64-x86-64-win32 make dpkg-dev xz-utils cmake wine64 wine xvfb xauth"

# What the Windows tests need where the Windows program is built elsewhere
# (scripts/debian-root lends the root the one built outside it): Wine, Xvfb,
# and mingw-w64's objdump for the look at the program file.
WINE_PACKAGES="wine64 wine xvfb xauth binutils-mingw-w64-x86-64"

# Each suite of this machine's Debian sources as "suite URI keyring
# components...", from the deb822 file or the one-line sources.list.
apt_suites() {
    local sources=/etc/apt/sources.list.d/debian.sources
    if [ -f "$sources" ]; then
        awk '
            function flush(    n, s, i) {
                if (types ~ /(^|[ \t])deb([ \t]|$)/ && uri != "") {
                    n = split(suites, s, /[ \t]+/)
                    for (i = 1; i <= n; i++) if (s[i] != "") print s[i], uri, (key ~ /^\// ? key : "-"), components
                }
                types = suites = uri = key = components = ""
            }
            /^[ \t]*#/ { next }
            /^[ \t]*$/ { flush(); next }
            /^Types:/ { sub(/^Types:[ \t]*/, ""); types = $0 }
            /^URIs:/ { uri = $2 }
            /^Suites:/ { sub(/^Suites:[ \t]*/, ""); suites = $0 }
            /^Components:/ { sub(/^Components:[ \t]*/, ""); components = $0 }
            /^Signed-By:/ { key = $2 }
            END { flush() }' "$sources"
    fi
    if [ -f /etc/apt/sources.list ]; then
        awk '$1 == "deb" {
                key = "-"; i = 2
                if ($2 ~ /^\[/) {
                    for (; i <= NF; i++) {
                        if ($i ~ /signed-by=/) { key = $i; sub(/.*signed-by=/, "", key); sub(/\]$/, "", key) }
                        if ($i ~ /\]$/) break
                    }
                    i++
                }
                components = ""
                for (j = i + 2; j <= NF; j++) components = components " " $j
                print $(i + 1), $i, key, components
            }' /etc/apt/sources.list
    fi
}

# The archive this machine's own release comes from, as "URI keyring" (the
# keyring "-" where the sources name none).
own_archive() {
    local own
    own=$(. /etc/os-release && echo "$VERSION_CODENAME")
    apt_suites | awk -v own="$own" '$1 == own { print $2, $3; exit }'
}
