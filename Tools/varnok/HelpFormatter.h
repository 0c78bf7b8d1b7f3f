// THelpFormatter: the help text of varnok and of each command in plain words.
//
// CLI11's own formatter shows its notation beside the options: the checks
// of a value ("ID:ID", "FORM:{three-level,...}"), "Excludes:" and "Needs:"
// lists and the arguments' type next to their name. This one shows an
// option's value name alone (choices and relations are in its help text),
// calls the positionals "Arguments" and ends a command's help with the
// example of its table row.
#ifndef VARNOK_TOOL_HELPFORMATTER_H
#define VARNOK_TOOL_HELPFORMATTER_H

#include <string>

#include <CLI/CLI.hpp>

class THelpFormatter : public CLI::Formatter {
public:
    THelpFormatter();

    std::string make_option_opts(const CLI::Option* pOption) const override;
};

#endif
