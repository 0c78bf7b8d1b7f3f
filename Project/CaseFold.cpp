/*
 * Folds a UTF-8 text by way of ICU's UTF-16 strings and turns each ICU failure status into a
 * std::runtime_error.
 */
#include "CaseFold.h"

#include <stdexcept>

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

std::string FoldedCase(const std::string& strUtf8)
{
    UErrorCode status = U_ZERO_ERROR;
    // ICU owns this shared instance, so it must not be deleted.
    const icu::Normalizer2* pFold = icu::Normalizer2::getNFKCCasefoldInstance(status);
    if (U_FAILURE(status))
        throw std::runtime_error(std::string("the Unicode case fold is not available: ") + u_errorName(status));
    const icu::UnicodeString folded = pFold->normalize(icu::UnicodeString::fromUTF8(strUtf8), status);
    if (U_FAILURE(status))
        throw std::runtime_error(std::string("the Unicode case fold failed: ") + u_errorName(status));
    std::string strFolded;
    // toUTF8String appends to its target, which therefore starts empty.
    folded.toUTF8String(strFolded);
    return strFolded;
}
