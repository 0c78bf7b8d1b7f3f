// The command line the tool was started with, as the history keeps it:
// the arguments joined by blanks, each that a shell would split or expand
// in single quotes ('it'\''s' for a quote inside). It is text to show and
// never run.
#ifndef VARNOK_TOOL_COMMANDLINE_H
#define VARNOK_TOOL_COMMANDLINE_H

#include <string>

void RememberCommandLine(int argc, const char* const* argv);
// "varnok" with the arguments; "varnok" alone before RememberCommandLine.
const std::string& CommandLineText();

#endif
