/*
 * Splits the line into arguments before expanding field codes in each, so a space or quote in the
 * file's path cannot split an argument.
 */
#include "exec_line.h"

#include <glib.h>

namespace
{

std::string FileUri(const std::string& file)
{
    // A relative path gives NULL here and goes in unchanged as a plain path.
    gchar* uri = g_filename_to_uri(file.c_str(), NULL, NULL);
    const std::string result = uri != NULL ? uri : file;
    g_free(uri);
    return result;
}

// Expands the field codes of one argument; false if nothing is left of it.
bool ExpandArgument(const std::string& in, const std::string& file, std::string& out, bool& usedFile)
{
    out.clear();
    bool dropped = false;
    for (size_t i = 0; i < in.size(); ++i)
    {
        // A lone % at the very end has no code after it and stays as text.
        if (in[i] != '%' || i + 1 == in.size())
        {
            out += in[i];
            continue;
        }
        const char code = in[++i];
        if (code == '%')
        {
            out += '%';
        }
        else if (code == 'f' || code == 'F')
        {
            out += file;
            usedFile = true;
        }
        else if (code == 'u' || code == 'U')
        {
            out += FileUri(file);
            usedFile = true;
        }
        else
        {
            dropped = true;
        }
    }
    // An argument quoted as empty is kept, as no code was dropped from it; %i alone goes, and
    // --icon=%i leaves --icon=.
    return !(out.empty() && dropped);
}

} // namespace

std::vector<std::string> ExpandExecLine(const std::string& exec, const std::string& file)
{
    gint argc = 0;
    gchar** argv = NULL;
    if (!g_shell_parse_argv(exec.c_str(), &argc, &argv, NULL))
        return {};

    std::vector<std::string> result;
    bool usedFile = false;
    std::string expanded;
    for (gint i = 0; i < argc; ++i)
        if (ExpandArgument(argv[i], file, expanded, usedFile))
            result.push_back(expanded);
    g_strfreev(argv);

    // Without this check an empty result would make the file itself the command.
    if (!result.empty() && !usedFile)
        result.push_back(file);
    return result;
}
