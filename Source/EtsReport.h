// Failure reporting: the library's three forms, built on fixed where-texts.
//
// Location message on a text T: T, "\n", "File: ", the source path relative
// to the repository root, "\n", "Line: ", the line in decimal, "\n". Every
// reporting statement passes its own __FILE__ and __LINE__ (the macros below),
// so two reports in one operation carry two line numbers.
//
//   ETS_RAISE(where)               throw Exception(location message on where)
//   EtsRaisePlain(where)           throw Exception(where)
//   ETS_ERROR_BOX(where, text)     Application->MessageBox(location message
//                                  on text, where + "-Error", 16); returns
//   ETS_ERROR_BOX_THEN_RAISE(where, text)
//                                  the error box, then throw Exception with
//                                  the same location message (on text)
//
// EtsCatchLoadFailure runs a tree-loading driver: an Exception (or anything
// derived) is shown in a box captioned "Load MainGroups", flags 0, and the
// driver returns false; other exception types pass through.
#ifndef VARNOKEXT_SOURCE_ETSREPORT_H
#define VARNOKEXT_SOURCE_ETSREPORT_H

#include <cstdint>
#include <functional>
#include <string>

#include "Vcl.h"
#include "VarnokExtExport.h"

VARNOKEXT_API std::string EtsLocationMessage(const std::string& strText, const char* szFile, int lLine);

// "unknown DAL_ReturnValue = " followed by the host result in signed decimal.
VARNOKEXT_API std::string EtsUnknownReturnValue(int32_t lResult);

[[noreturn]] VARNOKEXT_API void EtsRaiseLocation(const std::string& strWhere, const char* szFile, int lLine);
[[noreturn]] VARNOKEXT_API void EtsRaisePlain(const std::string& strWhere);
VARNOKEXT_API void EtsErrorBox(const std::string& strWhere, const std::string& strMessage, const char* szFile,
                               int lLine);
[[noreturn]] VARNOKEXT_API void EtsErrorBoxThenRaise(const std::string& strWhere, const std::string& strMessage,
                                                     const char* szFile, int lLine);

VARNOKEXT_API bool EtsCatchLoadFailure(const std::function<bool()>& load);

// Box flags and the tree drivers' caption.
constexpr int ETS_MB_OK = 0;
constexpr int ETS_MB_ICONERROR = 16;
VARNOKEXT_API extern const char* const ETS_LOAD_CAPTION; // "Load MainGroups"

#define ETS_RAISE(strWhere) EtsRaiseLocation((strWhere), __FILE__, __LINE__)
#define ETS_ERROR_BOX(strWhere, strMessage) EtsErrorBox((strWhere), (strMessage), __FILE__, __LINE__)
#define ETS_ERROR_BOX_THEN_RAISE(strWhere, strMessage) \
    EtsErrorBoxThenRaise((strWhere), (strMessage), __FILE__, __LINE__)

#endif
