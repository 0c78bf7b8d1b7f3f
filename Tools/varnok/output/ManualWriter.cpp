/*
 * Renders the command model as roff source, one string for the whole page. The root command
 * supplies the name line and the general options, then each of its subcommands is written depth
 * first with a usage line, summary, options and example. Model text passes through Roff() exactly
 * once on its way out, while the font and macro codes around it are added afterwards. Everything
 * is collected in one string stream that the helpers share.
 */
#include "ManualWriter.h"

#include <sstream>

namespace {

// Text for roff: backslashes escaped, hyphens as \- (so they are not broken
// or turned into dashes), and a line never starting with a control character.
std::string Roff(const std::string& strText)
{
    std::string strOut;
    // One pass over the input, so the backslashes added here are not escaped again: a\b-c becomes
    // a\eb\-c.
    for (char c : strText) {
        if (c == '\\')
            strOut += "\\e";
        else if (c == '-')
            strOut += "\\-";
        else
            strOut += c;
    }
    // roff would take a leading dot or apostrophe as a request and not print the line. The
    // zero-width \& in front prevents that: .5 s becomes \&.5 s.
    if (!strOut.empty() && (strOut[0] == '.' || strOut[0] == '\''))
        strOut = "\\&" + strOut;
    return strOut;
}

// The tag of an option's paragraph. The names -o and --output with the value FILE give "-o,
// --output FILE", names bold and value italic; a repeated option gets dots after its value. Needs
// at least one name.
std::string OptionHead(const TOptionModel& option)
{
    // A positional argument has no dashes or value, so its first name stands alone in italics.
    if (option.bArgument)
        return "\\fI" + Roff(option.Names.front()) + "\\fR";
    std::string strHead;
    for (const std::string& strName : option.Names)
        strHead += (strHead.empty() ? "" : ", ") + std::string("\\fB") + Roff(strName) + "\\fR";
    if (!option.strValue.empty())
        strHead += " \\fI" + Roff(option.strValue) + "\\fR" + (option.bRepeated ? "..." : "");
    return strHead;
}

// strPrefix must already be escaped, since it is inserted as it is. Options are summed up as
// [options], and only positional arguments are spelled out: an optional, repeated NAME appears as
// [NAME...].
std::string Usage(const TCommandModel& command, const std::string& strPrefix)
{
    std::string strUsage = "\\fBvarnok\\fR " + strPrefix + "\\fB" + Roff(command.strName) + "\\fR";
    if (!command.Subcommands.empty())
        strUsage += " [\\fIsubcommand\\fR]";
    strUsage += " [\\fIoptions\\fR]";
    for (const TOptionModel& option : command.Options)
        if (option.bArgument)
            strUsage += std::string(" ") + (option.bRequired ? "" : "[") + "\\fI" + Roff(option.Names.front()) +
                        "\\fR" + (option.bRepeated ? "..." : "") + (option.bRequired ? "" : "]");
    return strUsage;
}

// bSkipShared: leave out what every command takes (--help, --db), which the
// description names once.
void WriteOptions(std::ostringstream& out, const TCommandModel& command, bool bSkipShared)
{
    for (const TOptionModel& option : command.Options) {
        // --help is left out in both modes; only --db depends on the flag, which lets the root's
        // list show it.
        if (option.Names.front() == "--help" || (bSkipShared && option.Names.front() == "--db"))
            continue;
        // .TP takes the next line as the hanging tag and what follows as the indented body, so
        // head and help need lines of their own.
        out << ".TP\n" << OptionHead(option) << "\n" << Roff(option.strHelp) << "\n";
    }
}

void WriteCommand(std::ostringstream& out, const TCommandModel& command, const std::string& strPrefix)
{
    // strPrefix holds the parent commands as plain text, each followed by a blank, and is escaped
    // at each use. Handing an escaped prefix down would escape it twice.
    out << ".SS \"" << Roff(strPrefix + command.strName) << "\"\n"
        << Usage(command, Roff(strPrefix)) << "\n.br\n"
        << Roff(command.strSummary) << ".\n";
    WriteOptions(out, command, true);
    // .nf and .fi keep the example's own line breaks, which roff would otherwise fill into a
    // paragraph.
    if (!command.strExample.empty())
        out << ".PP\nExample:\n.PP\n.RS\n.nf\n" << Roff(command.strExample) << "\n.fi\n.RE\n";
    for (const TCommandModel& sub : command.Subcommands)
        WriteCommand(out, sub, strPrefix + command.strName + " ");
}

} // namespace

std::string TManualWriter::Write(const TCommandModel& root, const std::string& strVersion)
{
    std::ostringstream out;
    // The name line drops a leading "name: " from the root's summary: in "varnok: edits projects"
    // the colon is at 6, so the text starts at 8. A summary without a colon is used whole.
    out << ".TH VARNOK 1 \"\" \"varnok " << Roff(strVersion) << "\" \"User Commands\"\n"
        << ".SH NAME\n"
        << "varnok \\- " << Roff(root.strSummary.substr(root.strSummary.find(':') == std::string::npos ? 0 : root.strSummary.find(':') + 2)) << "\n"
        << ".SH SYNOPSIS\n"
        << "\\fBvarnok\\fR [\\fB\\-\\-db\\fR \\fIFILE\\fR] \\fIcommand\\fR [\\fIoptions\\fR] [\\fB\\-\\-\\fR] [\\fIarguments\\fR]\n"
        << ".br\n\\fBvarnok help\\fR [\\fIcommand\\fR]\n"
        << ".br\n\\fBvarnok \\-\\-version\\fR\n"
        << ".SH DESCRIPTION\n"
        << "\\fBvarnok\\fR works on a project database (an SQLite file): it imports and exports projects, shows the "
           "group address tree and each device's group address table and association table, checks a project and "
           "changes it. Every command takes \\fB\\-\\-db\\fR \\fIFILE\\fR; where it works on a project it takes "
           "\\fB\\-\\-project\\fR \\fIID\\fR (default: the database's only project). After \\fB\\-\\-\\fR every "
           "word is an argument, so a name may start with \\fB\\-\\fR.\n"
        << ".SH OPTIONS\n";
    WriteOptions(out, root, false);
    out << ".SH COMMANDS\n";
    // Starts at the root's children with an empty prefix, so the root gets no section of its own.
    for (const TCommandModel& command : root.Subcommands)
        WriteCommand(out, command, "");
    // Exit codes and environment variables are literal text, not taken from the model, and must be
    // kept in step by hand.
    out << ".SH EXIT STATUS\n"
        << ".TP\n0\nSuccess (for \\fBcheck\\fR: nothing to report; for \\fBdiff\\fR: the projects are equal).\n"
        << ".TP\n1\nThe command failed (the message on standard error says why; the database is unchanged), "
           "\\fBcheck\\fR has findings or \\fBdiff\\fR found differences.\n"
        << ".TP\n2\nThe command line is wrong.\n"
        << ".SH ENVIRONMENT\n"
        << ".TP\n\\fBVARNOK_DB\\fR\nThe project database when \\fB\\-\\-db\\fR is not given (else \\fIproject.db\\fR).\n"
        << ".TP\n\\fBNO_COLOR\\fR\nWhen set, messages are never coloured (they are coloured only on a terminal).\n";
    return out.str();
}
