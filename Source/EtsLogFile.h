// The log file: one module-wide text file, written a line at a time.
//
// LogInit sets the path that every later LogNew and LogWrite use (one path
// for the whole library); each of those opens the file, writes, and closes it
// again, so the file is complete after every call. The file is written in
// text mode (line ends stored as CR LF on Windows) and starts with a header
// line: the time stamp, a tab and "generated...".
//
// Time stamp: local date and time as "YYYY-MM-DD hh:mm:ss,0hh", the last
// field carrying hundredths of a second in three digits (000 to 099).
//
// Failures are shown in the system message box (flags 16, captions
// "VarnokExt.dll::LogNew()" / "VarnokExt.dll::LogWrite()") and answered with
// false; the file is left closed and the module state unchanged.
//
// TEtsLogFile names the log file after the host: the host's path, then its
// name, then ".log"; every object writes to the one module-wide path, which
// the last constructed object (or the last LogInit) set. The object owns its
// strings only; the host interface stays the caller's.
//
// The functions share module-wide buffers: one thread at a time.
#ifndef VARNOKEXT_SOURCE_ETSLOGFILE_H
#define VARNOKEXT_SOURCE_ETSLOGFILE_H

#include <cstdint>
#include <ctime>
#include <string>

#include "DalRecords.h"
#include "Ets2Cdi.h"
#include "VarnokExtExport.h"

// The caller's log level: starts as 0xFFFF; the library never reads it.
extern VARNOKEXT_API uint16_t wLogLevel;

// Sets the path of the log file. A path of up to 259 characters is kept
// whole. A longer one is refused (never cut): LogNew and LogWrite then fail
// with the "fopen('%s')" box naming the refused path, until the next LogInit
// with a usable path. A null path counts as "". Touches no file.
VARNOKEXT_API void LogInit(const char* szPath);

// Creates or empties the log file and writes the header line. True on
// success; false after the box "fopen('<path>')" (cannot open) or
// "fputs('<path> generated...')" (header not written).
VARNOKEXT_API bool LogNew();

// Appends szText and a line end (a null text counts as ""). A new or empty
// file gets the header line first. True on success; false after the box
// "fopen('<path>')", "fputs('<path> generated...')" (then the text is not
// written) or "fputs('<path>')\nInfo=<text>".
VARNOKEXT_API bool LogWrite(const char* szText);

// The time stamp form of a broken-down local time and hundredths (0..99):
// "%04d-%02d-%02d %02d:%02d:%02d,%03d".
VARNOKEXT_API std::string EtsFormatTimeStamp(const std::tm& tmLocal, int lHundredths);

class VARNOKEXT_API TEtsLogFile {
public:
    // Asks the host for its information and calls LogInit with
    // szPath + szName + ".log"; the file itself is not touched. A null host,
    // or null texts in its answer, count as empty texts.
    explicit TEtsLogFile(TEts2Cdi* pEts2Cdi);
    ~TEtsLogFile();

    bool New();                               // the result of LogNew()
    bool Write(const std::string& strText);   // the result of LogWrite(strText)
    // strText, after the time stamp and a tab when bTimeStamp; LogWrite's result.
    bool Log(const std::string& strText, bool bTimeStamp);
    // strText1, tab, strText2, tab, strText3, as the Log above.
    bool Log(const std::string& strText1, const std::string& strText2, const std::string& strText3,
             bool bTimeStamp);

    TEts2Cdi* pEts2Cdi;     // not owned
    tagETSINFO EtsInfo;     // the host's answer at construction
    std::string strLogPath; // the path handed to LogInit
};

#endif
