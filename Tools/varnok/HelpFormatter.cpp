/*
 * Renames CLI11's help labels and prints, beside an option, just its value name, "..." for several
 * values and the required mark.
 */
#include "HelpFormatter.h"

#include "CommandLineModel.h"

THelpFormatter::THelpFormatter()
{
    label("Positionals", "Arguments");
    label("REQUIRED", "(required)");
    label("SUBCOMMAND", "COMMAND");
    column_width(26);
}

std::string THelpFormatter::make_option_opts(const CLI::Option* pOption) const
{
    // Positionals, and flags with their type size of 0, get nothing.
    if (pOption->get_positional() || pOption->get_type_size() == 0)
        return "";
    std::string strOpts = " " + TCommandLineModel::ValueName(*pOption);
    if (pOption->get_expected_max() > 1)
        strOpts += "...";
    if (pOption->get_required())
        strOpts += " " + get_label("REQUIRED");
    return strOpts;
}
