// TProfileCommand: "varnok profile get|set" reads and writes the profile
// store of the database through TEtsProfile.
//
//   profile get SECTION KEY [--default TEXT] [--type T]
//   profile set SECTION KEY VALUE [--type T]
//
// T is string (default), int, unsigned or bool; typed values go through the
// typed reads and writes of TEtsProfile, so "get --type int" of a stored
// text that is no number fails with a clear error. A key that is not stored
// (and no --default) is exit code 1.
#ifndef VARNOK_TOOL_PROFILECOMMAND_H
#define VARNOK_TOOL_PROFILECOMMAND_H

#include "Command.h"

class TEtsProfile;

class TProfileCommand : public TCommand {
public:
    TProfileCommand(CLI::App& parent, std::string& strDbPath);

protected:
    int Run() override;

private:
    bool ReadValue(TEtsProfile& profile, std::string& strValue) const;
    bool WriteValue(TEtsProfile& profile) const;

    CLI::App* pGet = nullptr;
    CLI::App* pSet = nullptr;
    std::string strSection;
    std::string strKey;
    std::string strValue;
    std::optional<std::string> strDefault;
    std::string strType = "string";
};

#endif
