// TSuggestion: the known word a mistyped one was probably meant to be, by
// edit distance (insertions, deletions, substitutions and swaps of two
// neighbours count one each).
//
// Nearest() gives the candidate closest to strTyped when it is within reach
// (at most 2 edits, and fewer than half the typed word's length, so that
// short words are not matched to anything); several at the same distance:
// the first in candidates' order. Empty when none is close enough.
#ifndef VARNOK_TOOL_SUGGESTION_H
#define VARNOK_TOOL_SUGGESTION_H

#include <cstddef>
#include <string>
#include <vector>

class TSuggestion {
public:
    static std::string Nearest(const std::string& strTyped, const std::vector<std::string>& candidates);
    static size_t Distance(const std::string& strA, const std::string& strB);
    // " (did you mean 'WORD'?)" for the nearest candidate, else "".
    static std::string DidYouMean(const std::string& strTyped, const std::vector<std::string>& candidates);
};

#endif
