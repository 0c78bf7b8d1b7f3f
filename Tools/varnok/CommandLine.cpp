/*
 * Keeps one process-wide text of the command line, "varnok" until RememberCommandLine replaces it,
 * with arguments quoted where needed.
 */
#include "CommandLine.h"

namespace {

std::string& Remembered()
{
    static std::string strText = "varnok";
    return strText;
}

std::string Quoted(const std::string& strArgument)
{
    // An empty argument is not plain: it becomes '' and stays visible instead of vanishing between
    // two blanks.
    const bool bPlain = !strArgument.empty() &&
                        strArgument.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                      "0123456789-_./=:,+@%") == std::string::npos;
    if (bPlain)
        return strArgument;
    std::string strQuoted = "'";
    // A quote cannot stand inside single quotes, so it closes them, adds an escaped quote and
    // opens them again.
    for (char c : strArgument)
        strQuoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return strQuoted + "'";
}

} // namespace

void RememberCommandLine(int argc, const char* const* argv)
{
    std::string strText = "varnok";
    for (int i = 1; i < argc; ++i)
        strText += " " + Quoted(argv[i]);
    Remembered() = strText;
}

const std::string& CommandLineText()
{
    return Remembered();
}
