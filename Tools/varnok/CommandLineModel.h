// TCommandLineModel: the command line as data, read back from the CLI11
// application the command table built (AddCommands), for what is made from
// the table: the help command, the shell completions and the manual page.
//
// Read() walks the application: its own options, then each subcommand in
// table order with its options and arguments, its one-line help, the
// example of its table row and its own subcommands (params get/set).
// Choices are the values a member check allows ("three-level", ...), read
// from the option's type text ("FORM:{three-level,two-level,free}").
#ifndef VARNOK_TOOL_COMMANDLINEMODEL_H
#define VARNOK_TOOL_COMMANDLINEMODEL_H

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

struct TOptionModel {
    std::vector<std::string> Names; // "--form", "-o"; an argument's one name ("FILE.json")
    std::string strValue;           // "FORM", "ID", "FILE"; empty for a flag
    std::vector<std::string> Choices;
    std::string strHelp;
    bool bArgument = false; // a positional argument
    bool bRepeated = false; // takes several values
    bool bRequired = false;
    bool bFile() const;     // its value names a file
};

struct TCommandModel {
    std::string strName;
    std::string strSummary;
    std::string strExample; // empty when the row has none
    std::vector<TOptionModel> Options;
    std::vector<TCommandModel> Subcommands;

    // The names of every option (not the arguments), for suggestions.
    std::vector<std::string> OptionNames() const;
    const TCommandModel* Subcommand(const std::string& strName) const;
};

class TCommandLineModel {
public:
    static TCommandModel Read(const CLI::App& root);
    // The names of app's subcommands, in the order they were added.
    static std::vector<std::string> SubcommandNames(const CLI::App& app);
    // An option's value name without the check CLI11 appends ("ID:ID" gives
    // "ID").
    static std::string ValueName(const CLI::Option& option);
};

#endif
