// varnok: the command-line tool over a project database.
//
// Parses the command line (CLI11), runs the one subcommand given and maps
// every failure, the parser's too, to one message on standard error
// ("varnok: error: ...", with a suggestion for a mistyped command or option)
// and an exit code: 0 success, 1 the command failed, 2 the command line is
// wrong. The library's message
// boxes are printed on standard error while a command runs.
#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <vector>

#include <CLI/CLI.hpp>

#include "BoxPrinter.h"
#include "CommandLine.h"
#include "CommandLineModel.h"
#include "CommandTable.h"
#include "ControlEscape.h"
#include "CountedText.h"
#include "HelpFormatter.h"
#include "HostError.h"
#include "SqliteDatabase.h"
#include "SqliteError.h"
#include "Subcommand.h"
#include "Suggestion.h"
#include "ToolError.h"
#include "ToolVersion.h"
#include "Vcl.h"

namespace {

int Fail(const std::string& strText, int iExitCode)
{
    TToolError::PrintError(strText);
    return iExitCode;
}

// The database file: a --db given before or after the subcommand, else the
// default. Two different files on both sides are a usage error: neither
// would be the obvious one. strDbPath holds the subcommand's --db.
void ChooseDbPath(const CLI::App& app, const std::vector<std::unique_ptr<TSubcommand>>& commands,
                  const std::string& strTopDbPath, std::string& strDbPath)
{
    bool bSubcommandGave = false;
    for (const auto& pCommand : commands)
        bSubcommandGave = bSubcommandGave || (pCommand->Chosen() && pCommand->DbGiven());
    if (TSubcommand::DbGiven(app)) {
        if (bSubcommandGave && strDbPath != strTopDbPath)
            throw TToolError("--db names two files, '" + strTopDbPath + "' and '" + strDbPath + "': give one",
                             TToolError::iUsageError);
        strDbPath = strTopDbPath;
    } else if (!bSubcommandGave) {
        strDbPath = TSubcommand::DefaultDbPath();
    }
}

// What a command printed must have reached standard output (a full disk, a
// closed or broken stream): checked once here for every command.
int ExpectOutputWritten(int iExitCode)
{
    std::cout.flush();
    if (std::cout)
        return iExitCode;
    std::cout.clear();
    return Fail("cannot write to standard output", TToolError::iFailure);
}

// The subcommand (at any depth) an extra argument was left to, and the
// argument: CLI11 keeps what no option or argument took (extras are allowed
// everywhere, so that they are named here with a suggestion).
const CLI::App* FindExtra(const CLI::App& app, std::string& strExtra)
{
    for (const CLI::App* pSub : app.get_subcommands())
        if (const CLI::App* pFound = FindExtra(*pSub, strExtra))
            return pFound;
    // CLI11 keeps the "--" that ended the options among the extras.
    for (const std::string& strLeft : app.remaining())
        if (strLeft != "--") {
            strExtra = strLeft;
            return &app;
        }
    return nullptr;
}

// "tree", "params set": the words that name a subcommand after varnok.
std::string CommandPath(const CLI::App& app)
{
    if (!app.get_parent())
        return "";
    const std::string strAbove = CommandPath(*app.get_parent());
    return strAbove.empty() ? app.get_name() : strAbove + " " + app.get_name();
}

std::string HelpHint(const std::string& strPath)
{
    return " (see varnok help" + (strPath.empty() ? std::string() : " " + strPath) + ")";
}

// An argument no option or argument took, named with the nearest command or
// option it may have been meant as.
int FailExtra(const CLI::App& app, const std::string& strExtra)
{
    const std::string strPath = CommandPath(app);
    const TCommandModel model = TCommandLineModel::Read(app);
    std::string strText;
    if (strExtra.rfind("-", 0) == 0 && strExtra.size() > 1)
        strText = "unknown option '" + strExtra + "'" + (strPath.empty() ? "" : " for " + strPath) +
                  TSuggestion::DidYouMean(strExtra.substr(0, strExtra.find('=')), model.OptionNames());
    else if (strPath.empty())
        strText = "unknown command or argument '" + strExtra + "'" + TSuggestion::DidYouMean(strExtra, TCommandLineModel::SubcommandNames(app));
    else
        strText = "unexpected argument '" + strExtra + "' for " + strPath +
                  TSuggestion::DidYouMean(strExtra, TCommandLineModel::SubcommandNames(app));
    return Fail(strText + HelpHint(strPath), TToolError::iUsageError);
}

// The name of an option as the user typed it ("-n" for --count), or
// strName when the command line does not show another.
std::string TypedName(const CLI::App& app, const std::string& strName, const std::vector<std::string>& args)
{
    const CLI::Option* pOption = app.get_option_no_throw(strName);
    if (pOption == nullptr)
        return strName;
    for (const std::string& strArg : args) {
        for (const std::string& strShort : pOption->get_snames())
            if (strArg.rfind("-" + strShort, 0) == 0 && strArg.rfind("--", 0) != 0)
                return "-" + strShort;
        for (const std::string& strLong : pOption->get_lnames())
            if (strArg == "--" + strLong || strArg.rfind("--" + strLong + "=", 0) == 0)
                return "--" + strLong;
    }
    return strName;
}

// CLI11's wording of the errors met most ("A excludes B", "--only: 1
// required KIND:{a,b} missing", "--count: Value 0 not in range 1 to 9") in
// plain words, the option named as typed; others as CLI11 has them.
std::string PlainParseText(const CLI::App& app, const CLI::ParseError& error, const std::vector<std::string>& args)
{
    const std::string strText = error.what();
    if (dynamic_cast<const CLI::ExcludesError*>(&error)) {
        const size_t nAt = strText.find(" excludes ");
        if (nAt != std::string::npos)
            return TypedName(app, strText.substr(0, nAt), args) + " and " +
                   TypedName(app, strText.substr(nAt + 10), args) + " cannot be given together";
    }
    const size_t nColon = strText.find(": ");
    if (nColon == std::string::npos)
        return strText;
    const std::string strName = TypedName(app, strText.substr(0, nColon), args);
    const std::string strRest = strText.substr(nColon + 2);
    const std::string strMissing = " missing";
    const size_t nRequired = strRest.find(" required ");
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) && nRequired != std::string::npos &&
        strRest.size() > strMissing.size() &&
        strRest.compare(strRest.size() - strMissing.size(), strMissing.size(), strMissing) == 0) {
        std::string strType = strRest.substr(nRequired + 10, strRest.size() - strMissing.size() - nRequired - 10);
        const size_t nSet = strType.find(":{");
        if (nSet == std::string::npos)
            return strName + " needs a " + strType;
        std::string strChoices = strType.substr(nSet + 2);
        if (!strChoices.empty() && strChoices.back() == '}')
            strChoices.pop_back();
        for (size_t nComma = strChoices.find(','); nComma != std::string::npos;
             nComma = strChoices.find(',', nComma + 2))
            strChoices.replace(nComma, 1, ", ");
        std::string strKind = strType.substr(0, nSet);
        std::transform(strKind.begin(), strKind.end(), strKind.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        return strName + " needs a " + strKind + ": " + strChoices;
    }
    const std::string strValue = "Value ";
    const size_t nRange = strRest.find(" not in range ");
    if (strRest.rfind(strValue, 0) == 0 && nRange != std::string::npos) {
        return strName + " needs a number from " + strRest.substr(nRange + 14) + ", not " +
               strRest.substr(strValue.size(), nRange - strValue.size());
    }
    return strName + ": " + strRest;
}

// A parse error of CLI11 in the tool's own style, naming where to read more.
int FailParse(const CLI::App& app, const CLI::ParseError& error, const std::vector<std::string>& args)
{
    const CLI::App* pDeepest = &app;
    for (bool bDeeper = true; bDeeper;) {
        bDeeper = false;
        for (const CLI::App* pSub : pDeepest->get_subcommands())
            if (pSub->parsed()) {
                pDeepest = pSub;
                bDeeper = true;
                break;
            }
    }
    std::string strText = PlainParseText(*pDeepest, error, args);
    // "NAME is required" after a name that starts with "-": CLI11 took it for
    // an option.
    if (dynamic_cast<const CLI::RequiredError*>(&error) && strText.rfind("-", 0) != 0)
        strText += "; a value that starts with - goes after --";
    return Fail(strText + HelpHint(CommandPath(*pDeepest)), TToolError::iUsageError);
}

int RunChosen(const CLI::App& app, const std::vector<std::unique_ptr<TSubcommand>>& commands)
{
    std::string strExtra;
    if (const CLI::App* pExtra = FindExtra(app, strExtra))
        return FailExtra(*pExtra, strExtra);
    for (const auto& pCommand : commands)
        if (pCommand->Chosen())
            return pCommand->Execute();
    return Fail("no command given" + HelpHint(""), TToolError::iUsageError);
}

} // namespace

int main(int argc, char** argv)
{
    RememberCommandLine(argc, argv);
    // Names come from databases and lists made elsewhere: their control
    // characters are shown as escapes, never sent to the terminal.
    const TControlEscape::TGuard escapedOut(std::cout);
    const TControlEscape::TGuard escapedErrors(std::cerr);
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN); // over a file size limit a write fails (EFBIG) and is reported
#endif
#ifdef SIGPIPE
    // A reader that stopped (`| head`): the write fails (EPIPE) and is reported
    // after what the command changed was committed, instead of a signal
    // ending the command halfway.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    CLI::App app{"varnok: group addresses, device tables and parameters of a project database"};
    app.name("varnok"); // not the path it was started by
    app.formatter(std::make_shared<THelpFormatter>());
    app.footer("Example: varnok --db house.db import samples/sample-building.json && varnok --db house.db tree\n"
               "'varnok help COMMAND' explains one command. After -- every word is an argument, so a name may "
               "start with -.");
    std::string strTopDbPath; // --db before the subcommand
    std::string strDbPath;    // the subcommand's --db, and the file chosen once the command line is parsed
    TSubcommand::AddDbOption(app, strTopDbPath);
    bool bVersion = false;
    app.add_flag("--version", bVersion, "print the version and the database format version it writes");
    TBoxPrinter boxes; // the library's boxes on standard error while a command runs
    TSqliteDatabase::SetLockWaitNotice([](const std::string& strPath) {
        TToolError::PrintNote("waiting for another program to release the project database '" + strPath + "' (up to " +
                              CountedText(lSqliteBusyTimeoutMs / 1000, "second") + ")");
    });

    const std::vector<std::unique_ptr<TSubcommand>> commands = AddCommands(app, strDbPath, boxes);

    // Extras only at the top level, so an unknown command can be named below;
    // the commands (made above) keep refusing theirs.
    app.allow_extras();
    app.require_subcommand(0, 1); // "help tables": tables is help's argument, no second command
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return ExpectOutputWritten(app.exit(help));
    } catch (const CLI::CallForAllHelp& help) {
        return ExpectOutputWritten(app.exit(help));
    } catch (const CLI::ParseError& error) {
        return FailParse(app, error, std::vector<std::string>(argv + 1, argv + argc));
    }
    if (bVersion) {
        std::cout << TToolVersion::Text();
        return ExpectOutputWritten(0);
    }

    try {
        ChooseDbPath(app, commands, strTopDbPath, strDbPath);
        return ExpectOutputWritten(RunChosen(app, commands));
    } catch (const TToolError& error) {
        return Fail(error.what(), error.ExitCode());
    } catch (const THostError& error) {
        return Fail(error.what(), TToolError::iFailure);
    } catch (const Exception& error) {
        return Fail(error.Message, TToolError::iFailure);
    } catch (const std::exception& error) {
        return Fail(error.what(), TToolError::iFailure);
    }
}
