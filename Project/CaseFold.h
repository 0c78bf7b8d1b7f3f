// Case-insensitive matching of UTF-8 texts in every script.
//
// FoldedCase maps a text to its Unicode NFKC case fold (ICU's
// "nfkc_cf"): upper, lower and title case of any script become one form,
// and so do canonically equal spellings (a precomposed "é" and "e" with a
// combining accent) and compatibility forms (a full-width "Ａ" and "a").
// Bytes that are not UTF-8 become U+FFFD. Two texts match case-insensitively
// when their folds are equal; one holds the other when its fold does.
#ifndef VARNOKEXT_PROJECT_CASEFOLD_H
#define VARNOKEXT_PROJECT_CASEFOLD_H

#include <string>

std::string FoldedCase(const std::string& strUtf8);

#endif
