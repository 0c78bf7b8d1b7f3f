// TGroupTreeSnapshot: a project's group address tree as read by the library,
// copied into plain values for printing and for the tables.
//
// Load() builds a TEtsGruppenAdressen for the device, fills it fully
// (LoadAll) or level by level (LoadAllMainGroups, then LoadMidSubGroups),
// walks it in number order through the library's iteration and copies
// numbers, ids, names and group address values. The library objects are gone
// when Load() returns; the snapshot owns everything it holds.
//
// Failures: a full load lets the library's Exception through (its Message is
// the location message); a lazy load that returns false has already shown its
// "Load MainGroups" box and ends in a TProjectError.
#ifndef VARNOK_PROJECT_GROUPTREESNAPSHOT_H
#define VARNOK_PROJECT_GROUPTREESNAPSHOT_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class TEts2Cdi;

struct TSubGroupEntry {
    int32_t lId;
    int32_t lNumber;
    uint16_t wGrpAddr;
    std::string strName;
};

struct TMiddleGroupEntry {
    int32_t lId;
    int32_t lNumber;
    std::string strName;
    std::vector<TSubGroupEntry> SubGroups;
};

struct TMainGroupEntry {
    int32_t lId;
    int32_t lNumber;
    std::string strName;
    std::vector<TMiddleGroupEntry> MiddleGroups;
};

class TGroupTreeSnapshot {
public:
    enum class TLoad { Full, Lazy };

    static TGroupTreeSnapshot Load(TEts2Cdi& host, int32_t lDeviceId, TLoad load);

    int32_t lProjectId = 0; // as the library read it from the device record
    std::vector<TMainGroupEntry> MainGroups;

    size_t SubGroupCount() const;
    // Sub group id -> group address value: the map the device tables need.
    std::map<int32_t, uint16_t> GrpAddrMap() const;
    // Group address value -> name of the first sub group (in tree order)
    // with that value.
    std::map<uint16_t, std::string> NamesByValue() const;

private:
    template <class TVisit>
    void ForEachSubGroup(TVisit visit) const
    {
        for (const TMainGroupEntry& main : MainGroups)
            for (const TMiddleGroupEntry& middle : main.MiddleGroups)
                for (const TSubGroupEntry& sub : middle.SubGroups)
                    visit(sub);
    }
};

#endif
