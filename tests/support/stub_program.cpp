// Stands in for the game, the setup program, the PDF viewer and the web
// browser in the tests. It writes down how it was started (when by its clock,
// arguments, working directory, open descriptors, the startup notification id
// a desktop launch hands on) to $RECORD_DIR/<its file name>.<pid>, then stays
// for $STUB_LINGER seconds, or ends at once.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <time.h>
#include <limits.h>
#include <unistd.h>

namespace
{

std::string OwnFileName()
{
    char path[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    const std::string exe(path, n > 0 ? static_cast<size_t>(n) : 0);
    return exe.substr(exe.rfind('/') + 1);
}

// The descriptors open at start, but for the listing's own.
std::vector<int> OpenDescriptors()
{
    std::vector<int> open;
    DIR* listing = opendir("/proc/self/fd");
    const int own = dirfd(listing);
    while (const dirent* entry = readdir(listing))
        if (entry->d_name[0] != '.' && std::atoi(entry->d_name) != own)
            open.push_back(std::atoi(entry->d_name));
    closedir(listing);
    return open;
}

void Record(const char* folder, int argc, char** argv, const timespec& started)
{
    const std::vector<int> fds = OpenDescriptors();
    const std::string file = std::string(folder) + "/" + OwnFileName() + "." + std::to_string(getpid());
    {
        std::ofstream out(file + ".part");
        char when[32];
        std::snprintf(when, sizeof when, "%lld.%09ld", static_cast<long long>(started.tv_sec), started.tv_nsec);
        out << "started\t" << when << "\n";
        if (const char* id = std::getenv("DESKTOP_STARTUP_ID"))
            out << "startup-id\t" << id << "\n";
        for (int i = 0; i < argc; ++i)
            out << "arg\t" << argv[i] << "\n";
        char cwd[PATH_MAX];
        out << "cwd\t" << (getcwd(cwd, sizeof cwd) != nullptr ? cwd : "(unreadable)") << "\n";
        for (int fd : fds)
            out << "fd\t" << fd << "\n";
    }
    std::rename((file + ".part").c_str(), file.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    timespec started;
    clock_gettime(CLOCK_REALTIME, &started);
    if (const char* folder = std::getenv("RECORD_DIR"))
        Record(folder, argc, argv, started);
    if (const char* linger = std::getenv("STUB_LINGER"))
        sleep(static_cast<unsigned>(std::atoi(linger)));
    return 0;
}
