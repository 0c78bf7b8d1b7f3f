/*
 * Finds the candidate nearest to a typed word by computing the edit distance to each, and words
 * the hint for an error message. Distances count bytes, and upper and lower case differ.
 */
#include "Suggestion.h"

#include <algorithm>

// Optimal string alignment distance over three rows of the table.
size_t TSuggestion::Distance(const std::string& strA, const std::string& strB)
{
    std::vector<size_t> before(strB.size() + 1), previous(strB.size() + 1), current(strB.size() + 1);
    // The row for an empty strA: reaching j characters takes j insertions.
    for (size_t j = 0; j <= strB.size(); ++j)
        previous[j] = j;
    for (size_t i = 1; i <= strA.size(); ++i) {
        current[0] = i;
        for (size_t j = 1; j <= strB.size(); ++j) {
            const size_t nCost = strA[i - 1] == strB[j - 1] ? 0 : 1;
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + nCost});
            // Two neighbours swapped, as in "raed" for "read", cost 1 here, where two
            // substitutions would cost 2. It needs the row before the previous one, hence three
            // rows.
            if (i > 1 && j > 1 && strA[i - 1] == strB[j - 2] && strA[i - 2] == strB[j - 1])
                current[j] = std::min(current[j], before[j - 2] + 1);
        }
        before.swap(previous);
        previous.swap(current);
    }
    return previous[strB.size()];
}

std::string TSuggestion::Nearest(const std::string& strTyped, const std::vector<std::string>& candidates)
{
    if (strTyped.empty())
        return std::string();
    // 7 letters allow 2 edits, 4 letters 1, and 1 or 2 letters none. The empty word was returned
    // above, as its size minus 1 would wrap around.
    const size_t nReach = std::min<size_t>(2, (strTyped.size() - 1) / 2);
    std::string strBest;
    size_t nBest = nReach + 1;
    for (const std::string& strCandidate : candidates) {
        const size_t nDistance = Distance(strTyped, strCandidate);
        if (nDistance < nBest) {
            nBest = nDistance;
            strBest = strCandidate;
        }
    }
    return strBest;
}

std::string TSuggestion::DidYouMean(const std::string& strTyped, const std::vector<std::string>& candidates)
{
    const std::string strNearest = Nearest(strTyped, candidates);
    return strNearest.empty() ? std::string() : " (did you mean '" + strNearest + "'?)";
}
