/*
 * Turns a CLI11 application into plain structs. Read handles the root and passes each subcommand
 * to CommandOf, which calls itself for nested ones; both use OptionOf for options and arguments.
 * Only the example comes from the command table, matched by name; the rest is asked of CLI11. The
 * structs hold copies of the texts, not pointers into the application.
 */
#include "CommandLineModel.h"

#include "CommandTable.h"

namespace {

// Takes the items between the first { and the last }, so "FORM:{three-level,free}" gives
// "three-level" and "free". Text without such a pair gives an empty list, and empty items are
// dropped.
std::vector<std::string> ChoicesOf(const std::string& strTypeName)
{
    std::vector<std::string> choices;
    const size_t nOpen = strTypeName.find('{');
    const size_t nClose = strTypeName.rfind('}');
    if (nOpen == std::string::npos || nClose == std::string::npos || nClose < nOpen)
        return choices;
    std::string strItem;
    // Runs up to and including the closing brace, which ends the last item as a comma ends the
    // others.
    for (size_t i = nOpen + 1; i <= nClose; ++i) {
        if (i == nClose || strTypeName[i] == ',') {
            if (!strItem.empty())
                choices.push_back(strItem);
            strItem.clear();
        } else {
            strItem += strTypeName[i];
        }
    }
    return choices;
}

TOptionModel OptionOf(const CLI::Option& option)
{
    TOptionModel model;
    // An option with a long or short name does not count as an argument, even if it can also be
    // given by position.
    model.bArgument = option.get_positional() && option.get_lnames().empty() && option.get_snames().empty();
    if (model.bArgument) {
        model.Names.push_back(option.get_name());
    } else {
        for (const std::string& strName : option.get_lnames())
            model.Names.push_back("--" + strName);
        for (const std::string& strName : option.get_snames())
            model.Names.push_back("-" + strName);
    }
    // CLI11 gives flags a type size of 0, so their strValue stays empty.
    if (option.get_type_size() != 0)
        model.strValue = TCommandLineModel::ValueName(option);
    // Needs the whole type text, since ValueName cuts it at the colon and the choices stand after
    // it.
    model.Choices = ChoicesOf(option.get_type_name());
    model.strHelp = option.get_description();
    model.bRepeated = option.get_expected_max() > 1;
    model.bRequired = option.get_required();
    return model;
}

std::string ExampleOf(const std::string& strName)
{
    for (const TCommandRow& row : CommandTable())
        if (strName == row.szName)
            return row.szExample ? row.szExample : "";
    return "";
}

// bTableRow is true only for direct subcommands of the root. ExampleOf compares bare names, so a
// nested subcommand that shares a row's name would otherwise get that row's example.
TCommandModel CommandOf(const CLI::App& app, bool bTableRow)
{
    TCommandModel model;
    model.strName = app.get_name();
    model.strSummary = app.get_description();
    if (bTableRow)
        model.strExample = ExampleOf(model.strName);
    for (const CLI::Option* pOption : app.get_options())
        model.Options.push_back(OptionOf(*pOption));
    // The empty filter asks CLI11 for every subcommand; the call without an argument would give
    // only those parsed from the command line.
    for (const CLI::App* pSub : app.get_subcommands({}))
        model.Subcommands.push_back(CommandOf(*pSub, false));
    return model;
}

} // namespace

bool TOptionModel::bFile() const
{
    // Searches within the name, so "FILE.json" counts too; a flag's empty value does not.
    return strValue.find("FILE") != std::string::npos || strValue.find("DIR") != std::string::npos;
}

std::vector<std::string> TCommandModel::OptionNames() const
{
    std::vector<std::string> names;
    for (const TOptionModel& option : Options)
        if (!option.bArgument)
            names.insert(names.end(), option.Names.begin(), option.Names.end());
    return names;
}

// The result points into Subcommands, so it is valid only while this model lives and that list is
// unchanged; an unknown name gives null.
const TCommandModel* TCommandModel::Subcommand(const std::string& strWanted) const
{
    for (const TCommandModel& sub : Subcommands)
        if (sub.strName == strWanted)
            return &sub;
    return nullptr;
}

std::string TCommandLineModel::ValueName(const CLI::Option& option)
{
    const std::string strType = option.get_type_name();
    // Without a colon find gives npos, and substr then keeps the whole text.
    return strType.substr(0, strType.find(':'));
}

TCommandModel TCommandLineModel::Read(const CLI::App& root)
{
    TCommandModel model;
    model.strName = "varnok";
    model.strSummary = root.get_description();
    for (const CLI::Option* pOption : root.get_options())
        model.Options.push_back(OptionOf(*pOption));
    for (const CLI::App* pSub : root.get_subcommands({}))
        model.Subcommands.push_back(CommandOf(*pSub, true));
    return model;
}

std::vector<std::string> TCommandLineModel::SubcommandNames(const CLI::App& app)
{
    std::vector<std::string> names;
    for (const CLI::App* pSub : app.get_subcommands({}))
        names.push_back(pSub->get_name());
    return names;
}
