/*
 * Turns the command model into the text of a completion script, with one generator per shell. Bash
 * and zsh walk the model recursively and write one shell function per command level; a level's
 * function name is its parent's plus "_" and the subcommand's name, which is how a parent calls
 * its child. Fish gets flat complete lines instead, each tied by a condition to the commands typed
 * so far, and the walk there ends at the second level of subcommands. Choices, file names and free
 * values are told apart by the same option fields in all three, and text from the model that lands
 * in a shell word goes through Quoted().
 */
#include "CompletionWriter.h"

#include <sstream>

namespace {

// No separator is written while the text is still empty, and an empty list gives "", which callers
// test before they write a case pattern.
std::string Joined(const std::vector<std::string>& words, const std::string& strSeparator = " ")
{
    std::string strText;
    for (const std::string& strWord : words)
        strText += (strText.empty() ? "" : strSeparator) + strWord;
    return strText;
}

std::vector<std::string> CommandNames(const TCommandModel& command)
{
    std::vector<std::string> names;
    for (const TCommandModel& sub : command.Subcommands)
        names.push_back(sub.strName);
    return names;
}

// Single-quoted for the shells: ' ends the quote, so it is written '\''.
std::string Quoted(const std::string& strText)
{
    // For example, don't becomes 'don'\''t'.
    std::string strQuoted = "'";
    for (char c : strText)
        strQuoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return strQuoted + "'";
}

// The options that take a value, as a bash case pattern ("--db|--csv").
std::string ValueOptionPattern(const TCommandModel& command, bool bFiles)
{
    // Options with choices are left out, because WriteBashLevel() gives each of them a case line
    // of its own.
    std::vector<std::string> names;
    for (const TOptionModel& option : command.Options)
        if (!option.bArgument && !option.strValue.empty() && option.Choices.empty() && option.bFile() == bFiles)
            names.insert(names.end(), option.Names.begin(), option.Names.end());
    return Joined(names, "|");
}

// Used both where a function is defined and where it is called, so the two names stay equal: a-b
// becomes a_b.
std::string FunctionName(const std::string& strName)
{
    std::string strFunction;
    for (char c : strName)
        strFunction += (c == '-' ? '_' : c);
    return strFunction;
}

// Every option that takes a value, as a bash case pattern.
std::string ValuedOptionPattern(const TCommandModel& command)
{
    // Wider than ValueOptionPattern(): the word scan must step over a value whether it is a
    // choice, a file or free text.
    std::vector<std::string> names;
    for (const TOptionModel& option : command.Options)
        if (!option.bArgument && !option.strValue.empty())
            names.insert(names.end(), option.Names.begin(), option.Names.end());
    return Joined(names, "|");
}

// The choices of the command's arguments (help's command names).
std::vector<std::string> ArgumentChoices(const TCommandModel& command)
{
    std::vector<std::string> choices;
    for (const TOptionModel& option : command.Options)
        if (option.bArgument)
            choices.insert(choices.end(), option.Choices.begin(), option.Choices.end());
    return choices;
}

bool HasFileArgument(const TCommandModel& command)
{
    // An argument also counts when its first name contains FILE, so it needs at least one name if
    // bFile() is false.
    for (const TOptionModel& option : command.Options)
        if (option.bArgument && (option.bFile() || option.Names.front().find("FILE") != std::string::npos))
            return true;
    return false;
}

// One bash function per command level: completes at COMP_CWORD given that
// the words from index $1 on belong to this command.
void WriteBashLevel(std::ostringstream& out, const TCommandModel& command, const std::string& strFunction)
{
    out << strFunction << "() {\n"
        << "    local first=$1 cur=\"${COMP_WORDS[COMP_CWORD]}\" prev=\"${COMP_WORDS[COMP_CWORD-1]}\" i\n";
    // Looks for the first subcommand before the cursor and hands over to its function with the
    // index after it. If --db takes a value, "varnok --db x params" starts at 1, skips x, finds
    // params at 3 and calls _varnok_params 4.
    if (!command.Subcommands.empty()) {
        out << "    for ((i = first; i < COMP_CWORD; i++)); do\n"
            << "        case \"${COMP_WORDS[i]}\" in\n";
        const std::string strValued = ValuedOptionPattern(command);
        // An empty pattern would be a syntax error in bash. This line must come before -*, since
        // case takes the first match and the value would then not be skipped.
        if (!strValued.empty())
            out << "            " << strValued << ") ((i++)) ;;\n";
        // After -- no word is taken for a subcommand; this too has to precede -*.
        out << "            --) break ;;\n"
            << "            -*) ;;\n";
        for (const TCommandModel& sub : command.Subcommands)
            out << "            " << sub.strName << ") " << strFunction << "_" << FunctionName(sub.strName)
                << " $((i + 1)); return ;;\n";
        out << "        esac\n"
            << "    done\n";
    }
    // The word before the cursor is tested first and its branches return, so an option's value is
    // never completed as a command or option name.
    out << "    case \"$prev\" in\n";
    for (const TOptionModel& option : command.Options)
        if (!option.bArgument && !option.Choices.empty())
            out << "        " << Joined(option.Names, "|") << ") COMPREPLY=($(compgen -W " << Quoted(Joined(option.Choices))
                << " -- \"$cur\")); return ;;\n";
    const std::string strFiles = ValueOptionPattern(command, true);
    if (!strFiles.empty())
        out << "        " << strFiles << ") COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n";
    const std::string strValues = ValueOptionPattern(command, false);
    if (!strValues.empty())
        out << "        " << strValues << ") COMPREPLY=(); return ;;\n";
    out << "    esac\n";
    const std::vector<std::string> words = command.OptionNames();
    const std::vector<std::string> subs = CommandNames(command);
    out << "    if [[ \"$cur\" == -* ]]; then\n"
        << "        COMPREPLY=($(compgen -W " << Quoted(Joined(words)) << " -- \"$cur\"))\n"
        << "    else\n";
    // Subcommands win over argument choices, and file names are offered only when there are
    // neither.
    const std::vector<std::string> choices = ArgumentChoices(command);
    if (!subs.empty() || !choices.empty())
        out << "        COMPREPLY=($(compgen -W " << Quoted(Joined(subs.empty() ? choices : subs)) << " -- \"$cur\"))\n";
    else if (HasFileArgument(command))
        out << "        COMPREPLY=($(compgen -f -- \"$cur\"))\n";
    else
        out << "        COMPREPLY=()\n";
    out << "    fi\n"
        << "}\n\n";
    // The children may follow their parent, as bash looks a function up when it is called.
    for (const TCommandModel& sub : command.Subcommands)
        WriteBashLevel(out, sub, strFunction + "_" + FunctionName(sub.strName));
}

// ---- zsh: the option lines of _arguments

std::string ZshEscaped(const std::string& strText)
{
    // These characters delimit the parts of an _arguments spec: a:b has to be written a\:b to stay
    // one field.
    std::string strEscaped;
    for (char c : strText) {
        if (c == '[' || c == ']' || c == ':' || c == '\\')
            strEscaped += '\\';
        strEscaped += c;
    }
    return strEscaped;
}

std::string ZshAction(const TOptionModel& option)
{
    // The action part of a spec: a fixed list in parentheses, the file completer, or a single
    // space, which shows the message but offers no matches.
    if (!option.Choices.empty())
        return "(" + Joined(option.Choices) + ")";
    if (option.bFile() || (option.bArgument && option.Names.front().find("FILE") != std::string::npos))
        return "_files";
    return " ";
}

void WriteZshLevel(std::ostringstream& out, const TCommandModel& command, const std::string& strFunction)
{
    out << strFunction << "() {\n"
        << "    local -a specs\n"
        << "    specs=(\n";
    for (const TOptionModel& option : command.Options) {
        if (option.bArgument)
            continue;
        const std::string strHelp = ZshEscaped(option.strHelp);
        for (const std::string& strName : option.Names) {
            // One spec per name, such as --db[help]:FILE:_files; the leading * lets the option be
            // completed again after it was given.
            std::string strSpec = (option.bRepeated ? "*" : "") + strName + "[" + strHelp + "]";
            if (!option.strValue.empty())
                strSpec += ":" + ZshEscaped(option.strValue) + ":" + ZshAction(option);
            out << "        " << Quoted(strSpec) << "\n";
        }
    }
    // The first plain word sets the state to command, the later ones to argument. The double colon
    // narrows the words to those from the subcommand on, so the child's _arguments counts from its
    // own name.
    if (!command.Subcommands.empty()) {
        out << "        '1:command:->command'\n"
            << "        '*::argument:->argument'\n";
    } else {
        // Arguments are matched by position, so their order in the model matters.
        for (const TOptionModel& option : command.Options)
            if (option.bArgument)
                out << "        " << Quoted((option.bRepeated ? "*:" : ":") + ZshEscaped(option.Names.front()) + ":" +
                                            ZshAction(option))
                    << "\n";
    }
    out << "    )\n";
    if (command.Subcommands.empty()) {
        out << "    _arguments -s $specs\n"
            << "}\n\n";
        return;
    }
    // _arguments reports through state and line; they are local so that a nested level does not
    // overwrite its parent's.
    out << "    local state line\n"
        << "    _arguments -s -C $specs\n"
        << "    case $state in\n"
        << "        command)\n"
        << "            local -a commands\n"
        << "            commands=(\n";
    // _describe splits at the first unescaped colon, so only the name is escaped.
    for (const TCommandModel& sub : command.Subcommands)
        out << "                " << Quoted(ZshEscaped(sub.strName) + ":" + sub.strSummary) << "\n";
    out << "            )\n"
        << "            _describe command commands ;;\n"
        << "        argument)\n"
        << "            case $line[1] in\n";
    for (const TCommandModel& sub : command.Subcommands)
        out << "                " << sub.strName << ") " << strFunction << "_" << FunctionName(sub.strName) << " ;;\n";
    out << "            esac ;;\n"
        << "    esac\n"
        << "}\n\n";
    for (const TCommandModel& sub : command.Subcommands)
        WriteZshLevel(out, sub, strFunction + "_" + FunctionName(sub.strName));
}

// ---- fish: one complete line per name

void WriteFishOptions(std::ostringstream& out, const TCommandModel& command, const std::string& strCondition)
{
    for (const TOptionModel& option : command.Options) {
        if (option.bArgument)
            continue;
        out << "complete -c varnok";
        if (!strCondition.empty())
            out << " -n " << Quoted(strCondition);
        // --db becomes -l db and -f becomes -s f, as fish wants the names without dashes.
        for (const std::string& strName : option.Names)
            out << (strName.rfind("--", 0) == 0 ? " -l " + strName.substr(2) : " -s " + strName.substr(1));
        // -x requires a value and offers no files; -r -F requires one and brings files back
        // despite the script's general -f.
        if (!option.Choices.empty())
            out << " -x -a " << Quoted(Joined(option.Choices));
        else if (option.bFile())
            out << " -r -F";
        else if (!option.strValue.empty())
            out << " -x";
        out << " -d " << Quoted(option.strHelp) << "\n";
    }
}

} // namespace

std::vector<std::string> TCompletionWriter::Shells()
{
    return {"bash", "zsh", "fish"};
}

// Any name other than zsh and fish gives the bash script; nothing is rejected here.
std::string TCompletionWriter::Write(const std::string& strShell, const TCommandModel& root)
{
    if (strShell == "zsh")
        return Zsh(root);
    if (strShell == "fish")
        return Fish(root);
    return Bash(root);
}

std::string TCompletionWriter::Bash(const TCommandModel& root)
{
    std::ostringstream out;
    out << "# bash completion of varnok, made by: varnok completion bash\n\n";
    WriteBashLevel(out, root, "_varnok");
    // Bash passes the command name as $1, but _varnok expects a word index there, hence the
    // wrapper. The index starts at 1 because word 0 is varnok. With -o default, readline offers
    // file names when COMPREPLY stays empty.
    out << "_varnok_complete() {\n"
        << "    _varnok 1\n"
        << "}\n"
        << "complete -o default -F _varnok_complete varnok\n";
    return out.str();
}

std::string TCompletionWriter::Zsh(const TCommandModel& root)
{
    std::ostringstream out;
    // compinit reads the #compdef tag from the first line, so nothing may be written before it.
    out << "#compdef varnok\n# zsh completion of varnok, made by: varnok completion zsh\n\n";
    WriteZshLevel(out, root, "_varnok");
    // When zsh autoloads the script, its first run merely defines the functions, so it must end
    // with the call.
    out << "_varnok \"$@\"\n";
    return out.str();
}

std::string TCompletionWriter::Fish(const TCommandModel& root)
{
    std::ostringstream out;
    out << "# fish completion of varnok, made by: varnok completion fish\n\n"
        << "complete -c varnok -f\n";
    // This condition holds until a subcommand is typed, so the top-level options are offered only
    // before it.
    WriteFishOptions(out, root, "__fish_use_subcommand");
    const std::string strCommands = Joined(CommandNames(root));
    for (const TCommandModel& command : root.Subcommands) {
        out << "complete -c varnok -n " << Quoted("not __fish_seen_subcommand_from " + strCommands) << " -a "
            << Quoted(command.strName) << " -d " << Quoted(command.strSummary) << "\n";
        // Holds once this command has been typed; its options, arguments and subcommands hang on
        // it.
        const std::string strIn = "__fish_seen_subcommand_from " + command.strName;
        WriteFishOptions(out, command, strIn);
        if (HasFileArgument(command))
            out << "complete -c varnok -n " << Quoted(strIn) << " -F\n";
        if (!ArgumentChoices(command).empty())
            out << "complete -c varnok -n " << Quoted(strIn) << " -a " << Quoted(Joined(ArgumentChoices(command))) << "\n";
        // A subcommand is offered while none of its siblings has been typed, its options after it
        // has.
        for (const TCommandModel& sub : command.Subcommands) {
            out << "complete -c varnok -n " << Quoted(strIn + "; and not __fish_seen_subcommand_from " + Joined(CommandNames(command)))
                << " -a " << Quoted(sub.strName) << " -d " << Quoted(sub.strSummary) << "\n";
            WriteFishOptions(out, sub, strIn + "; and __fish_seen_subcommand_from " + sub.strName);
        }
    }
    return out.str();
}
