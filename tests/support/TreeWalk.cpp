/*
 * Lists a group address tree as text lines or as main group numbers, by two routes whose results
 * can be compared: the GetFirst/GetNext iteration and the raw pNext chains. A group with children
 * gets no line of its own, only its descendants do. The iterating walks move cursors kept in the
 * tree and so take a non-const root, while the chain walks only read pointers.
 */
#include "TreeWalk.h"

namespace {

std::string MainText(const TEtsMainGroup& mainGroup)
{
    // The braces refuse a narrowing conversion, so an integer type wider than int32_t would not
    // compile here.
    return std::to_string(int32_t{mainGroup.DalMainGroup.MaingroupNumber});
}

std::string MiddleText(const TEtsMainGroup& mainGroup, const TEtsMiddleGroup& middleGroup)
{
    return MainText(mainGroup) + "/" + std::to_string(int32_t{middleGroup.DalMiddleGroup.MiddlegroupNumber});
}

std::string SubText(const TEtsMainGroup& mainGroup, const TEtsMiddleGroup& middleGroup, const TEtsSubGroup& subGroup)
{
    return MiddleText(mainGroup, middleGroup) + "/" + std::to_string(int32_t{subGroup.DalSubGroup.SubgroupNumber});
}

} // namespace

std::vector<std::string> IndexedTree(TEtsGruppenAdressen& root)
{
    std::vector<std::string> lines;
    for (TEtsMainGroup* pMain = root.GetMainGroupFirst(); pMain; pMain = root.GetMainGroupNext()) {
        TEtsMiddleGroup* pMiddle = pMain->GetMiddleGroupFirst();
        // The loop below does not run for an empty group, so its line is written here. Main group
        // 3 with sub group 3/1/7 and an empty middle group 2 gives "3/1/7" and "3/2", but no "3".
        if (pMiddle == nullptr)
            lines.push_back(MainText(*pMain));
        for (; pMiddle; pMiddle = pMain->GetMiddleGroupNext()) {
            TEtsSubGroup* pSub = pMiddle->GetSubGroupFirst();
            if (pSub == nullptr)
                lines.push_back(MiddleText(*pMain, *pMiddle));
            for (; pSub; pSub = pMiddle->GetSubGroupNext())
                lines.push_back(SubText(*pMain, *pMiddle, *pSub));
        }
    }
    return lines;
}

std::vector<std::string> ChainTree(const TEtsGruppenAdressen& root)
{
    std::vector<std::string> lines;
    for (const TEtsMainGroup* pMain = root.pMainGroup; pMain; pMain = pMain->pNext) {
        if (pMain->pMiddleGroup == nullptr)
            lines.push_back(MainText(*pMain));
        for (const TEtsMiddleGroup* pMiddle = pMain->pMiddleGroup; pMiddle; pMiddle = pMiddle->pNext) {
            if (pMiddle->pSubGroup == nullptr)
                lines.push_back(MiddleText(*pMain, *pMiddle));
            for (const TEtsSubGroup* pSub = pMiddle->pSubGroup; pSub; pSub = pSub->pNext)
                lines.push_back(SubText(*pMain, *pMiddle, *pSub));
        }
    }
    return lines;
}

std::vector<int32_t> IndexedMainNumbers(TEtsGruppenAdressen& root)
{
    std::vector<int32_t> numbers;
    for (TEtsMainGroup* pMain = root.GetMainGroupFirst(); pMain; pMain = root.GetMainGroupNext())
        numbers.push_back(int32_t{pMain->DalMainGroup.MaingroupNumber});
    return numbers;
}

std::vector<int32_t> ChainMainNumbers(const TEtsGruppenAdressen& root)
{
    std::vector<int32_t> numbers;
    for (const TEtsMainGroup* pMain = root.pMainGroup; pMain; pMain = pMain->pNext)
        numbers.push_back(int32_t{pMain->DalMainGroup.MaingroupNumber});
    return numbers;
}
