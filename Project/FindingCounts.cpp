#include "FindingCounts.h"

#include "CountedText.h"
#include "ProjectCheck.h"

void TFindingCounts::Add(const TFinding& finding)
{
    ++ByKind[finding.strKind];
    ++nTotal;
}

std::string TFindingCounts::Text() const
{
    std::string strCounts;
    for (const TCheckKind& kind : TProjectCheck::Kinds()) {
        const auto found = ByKind.find(kind.szName);
        if (found == ByKind.end())
            continue;
        strCounts += (strCounts.empty() ? "" : ", ") + CountedText(found->second, kind.szOne, kind.szMany);
    }
    return strCounts;
}
