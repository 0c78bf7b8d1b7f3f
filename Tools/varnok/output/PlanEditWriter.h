// TPlanEditWriter: prints what a plan edit changes (TPlanEdit), as text or
// JSON, its addresses in one text form.
//
// Text: one line saying what was done and in which project and file
// ("Moved main group 1/-/- 'Lighting' to 5/-/- in project 1 of 'house.db':
// 4 group addresses, ids kept."), the groups made for it, then a
// table of the addresses it moved (id, from, to, name) or deleted (id,
// address, name) and of the links it removed. A dry run prints the same and
// a last line saying that nothing was changed. JSON: the same as one object
// ("edit", "dryRun", "summary", "source", "target", the lists, and the
// "database" written unless it is a dry run).
#ifndef VARNOK_TOOL_PLANEDITWRITER_H
#define VARNOK_TOOL_PLANEDITWRITER_H

#include <ostream>
#include <string>

#include "GroupAddressLayout.h"
#include "PlanEdit.h"

class TPlanEditWriter {
public:
    // strDbPath: the database file the edit went (or would go) into.
    TPlanEditWriter(const TPlanEdit& edit, TGrpAddrForm form, bool bDryRun, std::string strDbPath);

    void WriteText(std::ostream& out) const;
    void WriteJson(std::ostream& out) const;

private:
    std::string Headline() const;
    std::string Address(const TGroupAddressText& address) const { return address.ToString(Form); }

    const TPlanEdit& Edit;
    TGrpAddrForm Form;
    bool bDryRun;
    std::string strDbPath;
};

#endif
