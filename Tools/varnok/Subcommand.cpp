/*
 * Puts one row of the command table on the command line and later runs it. The constructor
 * declares the options; CLI11 fills the members bound to them during parsing; Execute then opens
 * the session, lets Choose turn the ids into a project and device, and runs the command. The
 * accessors hand that state to the command, and those for the session and the project throw when
 * it isn't there.
 */
#include "Subcommand.h"

#include "BoxPrinter.h"

#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "NumberText.h"
#include "AddressForm.h"
#include "ProjectAddressForm.h"
#include "ProjectSession.h"
#include "ToolError.h"
#include "ControlEscape.h"
#include "Utf8Text.h"

// Ids are read by the strict number reader: CLI11's own conversion takes
// "0x1" and " 1" as 1 and an empty text as no option.
CLI::Validator TSubcommand::StrictId()
{
    // CLI11 takes an empty text from the validator as acceptance and any other as the error
    // message, so Refusal's result can be passed on as it is.
    return CLI::Validator(
        [](std::string& strText) { return TNumberText::Refusal(strText, 1, std::numeric_limits<int32_t>::max()); },
        "ID");
}

TGroupAddressText TSubcommand::AddressArgument(const std::string& strText)
{
    const std::optional<TGroupAddressText> address = TGroupAddressText::Parse(strText, false);
    // Blanks around an argument are a quoting slip, not part of an address.
    if (strText != TGroupAddressText::Trimmed(strText))
        throw TToolError("bad group address '" + strText + "': no blanks around it", TToolError::iUsageError);
    // The reason is recognised by its wording: if Refusal stopped saying "leading zeros", such an
    // address would get the general message below.
    if (!address && TGroupAddressText::Refusal(strText).find("leading zeros") != std::string::npos)
        throw TToolError("bad group address '" + strText + "': " + TGroupAddressText::Refusal(strText),
                         TToolError::iUsageError);
    if (!address)
        throw TToolError("bad group address '" + strText +
                             "': expected main/middle/sub (main 0..15, middle 0..7, sub 0..255, as in 1/2/5), "
                             "main/sub (sub 0..2047, as in 1/517) or a number 0.." +
                             std::to_string(TGroupAddressText::lFreeMax),
                         TToolError::iUsageError);
    return *address;
}

// The row, the path and the printer are kept by reference, so they must outlive this object. The
// path is also the string --db writes to, so a default put into it after parsing is the one
// Execute opens.
TSubcommand::TSubcommand(CLI::App& parent, const TCommandRow& row, std::string& strDbPath, TBoxPrinter& boxes)
    : CommandRow(row), pApp(parent.add_subcommand(row.szName, row.szSummary)), strDbPath(strDbPath), Printer(boxes),
      pCommand(row.Make())
{
    const TCommandNeeds& Needs = CommandRow.Needs;
    // Its own example, not the one of the level above; extras are kept so
    // that main() can name them with a suggestion.
    pApp->footer(row.szExample ? std::string("Example: ") + row.szExample : std::string());
    pApp->allow_extras();
    pApp->group("Commands");
    AddDbOption(*pApp, strDbPath);
    // Neither option is marked as required: a missing --project is settled in Choose, once the
    // database is open.
    if (Needs.Project == TCommandNeeds::TProject::IfGiven)
        pApp->add_option("--project", lProjectId, "select this project")->type_name("ID")->check(StrictId());
    else if (Needs.Project == TCommandNeeds::TProject::Chosen)
        pApp->add_option("--project", lProjectId, "the project (default: the database's only project)")
            ->type_name("ID")->check(StrictId());
    if (Needs.Device != TCommandNeeds::TDevice::None) {
        CLI::Option* pDevice = pApp->add_option("--device", lDeviceId, Needs.szDeviceHelp)->type_name("ID")->check(StrictId());
        if (Needs.Device == TCommandNeeds::TDevice::Required)
            pDevice->required();
    }
    // Comes last, so that the command finds its subcommand with the shared options in place. No
    // session exists yet, and asking for one here would throw.
    pCommand->Declare(*this);
}

TSubcommand::~TSubcommand() = default;

void TSubcommand::AddDbOption(CLI::App& app, std::string& strDbPath)
{
    // No envname: CLI11 would let $VARNOK_DB overwrite a --db given on the
    // other level (before or after the subcommand); the default is chosen
    // once all levels are parsed (DefaultDbPath).
    app.add_option("--db", strDbPath, "the project database (default: $VARNOK_DB, else ./project.db)")
        ->type_name("FILE");
}

bool TSubcommand::DbGiven(const CLI::App& app)
{
    // Looks only at the level passed in, and a level without a --db option counts as not given.
    const CLI::Option* pDb = app.get_option_no_throw("--db");
    return pDb != nullptr && pDb->count() > 0;
}

std::string TSubcommand::DefaultDbPath()
{
    // A variable that is set but empty counts as not set.
    const char* szEnvironment = std::getenv("VARNOK_DB");
    return szEnvironment != nullptr && *szEnvironment != '\0' ? szEnvironment : "project.db";
}

CLI::Option* TSubcommand::AddFormOption()
{
    return pApp->add_option("--form", strForm, "the addresses as three-level (1/2/5), two-level (1/517) or free "
                                               "(2565, the 16-bit value); default: the project's stored form")
        ->type_name("FORM")
        ->check(CLI::IsMember(TAddressForm::Names()));
}

CLI::Option* TSubcommand::AddOutputOption(std::string& strPath, const char* szTypeName)
{
    return pApp
        ->add_option("-o,--output", strPath,
                     "write into FILE (\"-\": standard output, the default); a file is replaced whole, keeping its "
                     "permissions")
        ->type_name(szTypeName);
}

TGrpAddrForm TSubcommand::Form() const
{
    // A --form given wins without a look at the database. With neither it nor a chosen project,
    // the empty text goes to TAddressForm::Of, which then supplies the default.
    if (!strForm.empty() || !pSession || !ChosenProject)
        return TAddressForm::Of(strForm);
    return StoredAddressForm(pSession->Host().Database(), ChosenProject->lProjectId);
}

// --dry-run given (a command without that option never runs dry).
bool TSubcommand::DryRun() const
{
    const CLI::Option* pDryRun = pApp->get_option_no_throw("--dry-run");
    return pDryRun != nullptr && pDryRun->count() > 0;
}

TSqliteHost::TOpenMode TSubcommand::OpenMode() const
{
    // Writing has to be asked for: any need not named here opens the database read-only.
    switch (CommandRow.Needs.Database) {
    case TCommandNeeds::TDatabase::Write:
        return TSqliteHost::TOpenMode::ReadWrite;
    case TCommandNeeds::TDatabase::WriteWithSet:
        return pApp->got_subcommand("set") ? TSqliteHost::TOpenMode::ReadWrite : TSqliteHost::TOpenMode::ReadOnly;
    case TCommandNeeds::TDatabase::WriteWithOption:
        // The row's szWriteOption must name an option the command declared, as CLI11's count
        // throws for an unknown one. With both that option and --dry-run given, the database is
        // still opened read-only.
        return pApp->count(CommandRow.Needs.szWriteOption) > 0 && !DryRun()
                   ? TSqliteHost::TOpenMode::ReadWrite
                   : TSqliteHost::TOpenMode::ReadOnly;
    default:
        return TSqliteHost::TOpenMode::ReadOnly;
    }
}

int TSubcommand::Execute()
{
    // Such a command runs without a session and without Choose, so Session() and Project() throw
    // if it calls them.
    if (CommandRow.Needs.Database == TCommandNeeds::TDatabase::Own)
        return pCommand->Run(*this);
    TProjectSession session(strDbPath, OpenMode());
    pSession = &session;
    // Declared after the session and so destroyed before it, also when an exception passes
    // through: neither pSession nor the printer's callback is left referring to a session that is
    // gone.
    struct TForget {
        TProjectSession*& pSession;
        TBoxPrinter& Printer;
        ~TForget()
        {
            pSession = nullptr;
            Printer.SetQuietWhen(nullptr);
        }
    } forget{pSession, Printer};
    Printer.SetQuietWhen([&session] { return !session.Host().DamageError().empty(); });
    // The choice is made inside the Library call too, so its reads run under the same handling as
    // the command's own.
    return session.Library([&] {
        Choose();
        return pCommand->Run(*this);
    });
}

void TSubcommand::Choose()
{
    // The device goes first because it settles the project as well: with --device 7 alone, the
    // project is the one device 7 belongs to, even if the database holds several.
    if (lDeviceId) {
        // A device names its project (and must be part of the one given).
        ChosenDevice = pSession->ChooseDevice(lDeviceId, lProjectId);
        if (CommandRow.Needs.Project != TCommandNeeds::TProject::None)
            ChosenProject = pSession->ProjectById(ChosenDevice->lProjectId);
    } else if (CommandRow.Needs.Project == TCommandNeeds::TProject::Chosen ||
               (CommandRow.Needs.Project == TCommandNeeds::TProject::IfGiven && lProjectId)) {
        // With Chosen and no --project the id passed is empty, and ChooseProject has to find the
        // project itself. With IfGiven and neither option given this is not reached, and
        // ChosenProject stays empty.
        ChosenProject = pSession->ChooseProject(lProjectId);
    }
}

TProjectSession& TSubcommand::Session() const
{
    // A logic_error and not a TToolError, because only a mistake in a command's code leads here,
    // not what the user typed.
    if (!pSession)
        throw std::logic_error("the command has no open database");
    return *pSession;
}

const TProjectSummary& TSubcommand::Project() const
{
    if (!ChosenProject)
        throw std::logic_error("the command has no project");
    return *ChosenProject;
}

int32_t TSubcommand::TreeDeviceId() const
{
    // Project() is evaluated only without a device, so a command that takes a device but no
    // project can call this.
    return ChosenDevice ? ChosenDevice->lDeviceId : TSqliteHost::ProjectDeviceId(Project().lProjectId);
}

void TSubcommand::CheckNameArgument(const std::string& strName)
{
    const std::string strRefusal = TUtf8Text::Refusal(strName);
    // The refusal is appended to "the name ", so its text has to read on from there.
    if (!strRefusal.empty())
        throw TToolError("the name " + strRefusal, TToolError::iUsageError);
    for (size_t i = 0; i < strName.size(); ++i) {
        // The cast keeps bytes from 0x80 up from turning negative where char is signed. The
        // position reported counts from 1: a TAB after "ab" is at byte 3.
        if (TControlEscape::IsControl(static_cast<unsigned char>(strName[i])))
            throw TToolError("the name holds a control character (" + TControlEscape::Escaped(strName.substr(i, 1)) +
                                 " at byte " + std::to_string(i + 1) + "); a name is one line of printable text",
                             TToolError::iUsageError);
    }
}
