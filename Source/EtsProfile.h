// TEtsProfile: typed access to the host's profile store (text values under a
// section and a key), through ProfileRead and ProfileWrite of the host.
//
// Text forms: a string as it is; int and long as signed decimal
// (-2147483648..2147483647, minus sign when negative, no blanks or leading
// zeros); unsigned long as unsigned decimal (0..4294967295); bool as "1" or
// "0". A read's default goes to the host in the same form.
//
// Reading a number accepts: optional leading blanks (' '), then either an
// optional '+' or '-' and decimal digits up to the end of the text, or,
// without sign, "$", "x", "X", "0x" or "0X" and hexadecimal digits up to the
// end. Decimal values must lie in -2147483648..2147483647; the unsigned form
// also takes 2147483648..4294967295. A hexadecimal value is a 32-bit pattern,
// at most FFFFFFFF (leading zeros allowed): "$FFFFFFFF" reads as -1 in the
// signed forms and as 4294967295 in the unsigned form, and a negative decimal
// read by the unsigned form gives its 32-bit pattern ("-1": 4294967295). The
// bool form converts as the signed forms and is true for any value but 0.
// Anything else (an empty text, any other character, trailing blanks
// included, a value out of range) raises EConvertError, and the caller's
// variable keeps its value.
//
// The values are 32 bits on every platform: where long is wider, a long or
// unsigned long outside that range (a value to write, a default) raises
// EConvertError before the host is asked.
//
// The object holds only the host interface, which stays the caller's. With a
// null host interface every read and write answers false.
#ifndef VARNOKEXT_SOURCE_ETSPROFILE_H
#define VARNOKEXT_SOURCE_ETSPROFILE_H

#include <string>

#include "Ets2Cdi.h"
#include "VarnokExtExport.h"
#include "Vcl.h" // the exceptions raised

class VARNOKEXT_API TEtsProfile {
public:
    explicit TEtsProfile(TEts2Cdi* pEts2Cdi);
    ~TEtsProfile();

    // Reads: the host's answer; true when it delivered a value, which is
    // then converted into the caller's variable. False: the variable keeps
    // its value. A text that is not a number of the form: EConvertError.
    bool Read(const std::string& strSection, const std::string& strKey, const std::string& strDefault,
              std::string& strValue);
    bool Read(const std::string& strSection, const std::string& strKey, int lDefault, int& lValue);
    bool Read(const std::string& strSection, const std::string& strKey, long lDefault, long& lValue);
    bool Read(const std::string& strSection, const std::string& strKey, unsigned long dwDefault,
              unsigned long& dwValue);
    bool Read(const std::string& strSection, const std::string& strKey, bool bDefault, bool& bValue);

    // Writes: the value in its text form; the host's answer unchanged.
    bool Write(const std::string& strSection, const std::string& strKey, const std::string& strValue);
    // A text literal stays a text (and is not taken for a bool).
    bool Write(const std::string& strSection, const std::string& strKey, const char* szValue);
    bool Write(const std::string& strSection, const std::string& strKey, int lValue);
    bool Write(const std::string& strSection, const std::string& strKey, long lValue);
    bool Write(const std::string& strSection, const std::string& strKey, unsigned long dwValue);
    bool Write(const std::string& strSection, const std::string& strKey, bool bValue);

    TEts2Cdi* pEts2Cdi; // not owned
};

#endif
