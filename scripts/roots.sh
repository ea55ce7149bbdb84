# Shared by scripts/debian-root and scripts/fresh-machine: minimal Debian
# systems made on this machine with debootstrap, from the archive and keyring
# its own apt uses, and entered with chroot in a private mount namespace.
# Needs scripts/common.sh.

# Downloaded packages, kept per release and shared by every root of it, so
# that no package is fetched twice.
package_cache() {
    echo "${XDG_CACHE_HOME:-$HOME/.cache}/quillbrae/packages-$1"
}

# apt sources for a release from this machine's archive and security archive:
# deb822 as newer systems have them, or one-line as Debian 12's installer
# writes /etc/apt/sources.list.
release_sources() {
    local codename=$1 form=$2 own suite uri key components
    local archive="" security=""
    own=$(. /etc/os-release && echo "$VERSION_CODENAME")
    while read -r suite uri key components; do
        [ "$suite" = "$own" ] && [ -z "$archive" ] && archive="$uri|$components"
        [ "$suite" = "$own-security" ] && [ -z "$security" ] && security="$uri|$components"
    done < <(apt_suites)
    [ -n "$archive" ] || return 1
    if [ "$form" = one-line ]; then
        printf 'deb %s %s %s\n' "${archive%%|*}" "$codename" "${archive#*|}"
        printf 'deb %s %s-updates %s\n' "${archive%%|*}" "$codename" "${archive#*|}"
        [ -z "$security" ] || printf 'deb %s %s-security %s\n' "${security%%|*}" "$codename" "${security#*|}"
        return
    fi
    printf 'Types: deb\nURIs: %s\nSuites: %s %s-updates\nComponents: %s\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
        "${archive%%|*}" "$codename" "$codename" "${archive#*|}"
    [ -z "$security" ] ||
        printf '\nTypes: deb\nURIs: %s\nSuites: %s-security\nComponents: %s\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
            "${security%%|*}" "$codename" "${security#*|}"
}

# Makes a minimal root of a release (debootstrap's minbase, with any packages
# named after it) and gives it its apt sources in the form named.
bootstrap_root() {
    local codename=$1 root=$2 form=$3 include=${4:-}
    local archive keyring cache
    read -r archive keyring < <(own_archive) || {
        echo "no archive for this machine's release in its apt sources" >&2
        return 1
    }
    [ "$keyring" != - ] || keyring=/usr/share/keyrings/debian-archive-keyring.gpg
    cache=$(package_cache "$codename")
    mkdir -p "$root" "$cache"
    debootstrap --variant=minbase --keyring="$keyring" --cache-dir="$cache" ${include:+--include="$include"} \
        "$codename" "$root" "$archive"
    rm -f "$root/etc/apt/sources.list" "$root/etc/apt/sources.list.d/debian.sources"
    if [ "$form" = one-line ]; then
        release_sources "$codename" one-line >"$root/etc/apt/sources.list"
    else
        release_sources "$codename" deb822 >"$root/etc/apt/sources.list.d/debian.sources"
    fi
}

# Mounts what a running system needs into the root, and the release's package
# cache as its apt's. Only ever called in a private mount namespace: the
# mounts go with it.
mount_system() {
    local root=$1 codename=$2
    cp -L /etc/resolv.conf "$root/etc/resolv.conf"
    # The root a mount of its own, as / is on a machine: a namespace made
    # inside it (scripts/debian-root run in a fresh-machine root) can then
    # make its mounts private.
    mount --bind "$root" "$root"
    mount -t proc proc "$root/proc"
    for d in sys dev dev/pts dev/shm; do
        mount --bind "/$d" "$root/$d"
    done
    mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
    mount --bind "$(package_cache "$codename")" "$root/var/cache/apt/archives"
}

# Runs "$0 --inside-namespace ARGS" as root in a private mount and process
# namespace. unshare ignores SIGINT and SIGTERM while its child runs; killed,
# it takes the namespaces' first process with it (--kill-child), and the
# kernel every other process in them: the mounts and every process in the
# root go with the run, however it ends.
in_private_namespace() {
    local script=$1
    shift
    unshare --mount --propagation private --pid --fork --kill-child "$script" --inside-namespace "$@" <&0 &
    local namespace=$!
    trap 'kill -KILL '$namespace' 2>/dev/null; exit 130' INT
    trap 'kill -KILL '$namespace' 2>/dev/null; exit 143' TERM HUP
    local status=0
    wait $namespace || status=$?
    trap - INT TERM HUP
    return $status
}

# Gives the package cache back to the user who asked through sudo: it lies in
# their own cache folder.
return_package_cache() {
    local cache
    cache=$(package_cache "$1")
    [ -z "${SUDO_UID:-}" ] || [ ! -d "$cache" ] || chown -R "$SUDO_UID:$SUDO_GID" "$cache"
}
