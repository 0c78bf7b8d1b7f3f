#include "EtsLogFile.h"

#include <chrono>
#include <cstdio>

#include "Win32.h"

uint16_t wLogLevel = 0xFFFF;

namespace {

// The longest path LogInit keeps (the classic MAX_PATH less the terminator).
constexpr size_t MAX_LOG_PATH = 259;

const char* const LOG_NEW_CAPTION = "VarnokExt.dll::LogNew()";
const char* const LOG_WRITE_CAPTION = "VarnokExt.dll::LogWrite()";

// Module-wide state: the path of the last LogInit, or the refused one.
struct TLogState {
    std::string strFileName;
    bool bPathRefused = false;
};

std::string TextOrEmpty(const char* szText)
{
    return szText ? szText : "";
}

TLogState& LogState()
{
    static TLogState state;
    return state;
}

std::string CurrentTimeStamp()
{
    using namespace std::chrono;
    // One reading of the clock, so date and time belong to the same instant.
    const system_clock::time_point now = system_clock::now();
    const time_point<system_clock, seconds> wholeSeconds = floor<seconds>(now);
    const std::time_t tNow = system_clock::to_time_t(wholeSeconds);
    const int lHundredths = static_cast<int>(duration_cast<milliseconds>(now - wholeSeconds).count() / 10);
    std::tm tmLocal{};
    if (const std::tm* pLocal = std::localtime(&tNow))
        tmLocal = *pLocal;
    return EtsFormatTimeStamp(tmLocal, lHundredths);
}

void ShowLogFailure(const std::string& strMessage, const char* szCaption)
{
    EtsSystemMessageBox(strMessage.c_str(), szCaption, MB_ICONERROR);
}

// Opens the log file in text mode; null after the "fopen('%s')" box when the
// path was refused or the file cannot be opened.
std::FILE* OpenLog(const char* szMode, const char* szCaption)
{
    const TLogState& state = LogState();
    std::FILE* pFile = state.bPathRefused ? nullptr : std::fopen(state.strFileName.c_str(), szMode);
    if (pFile == nullptr)
        ShowLogFailure("fopen('" + state.strFileName + "')", szCaption);
    return pFile;
}

// Writes and flushes, so that a failure shows here and not only at close.
bool PutText(std::FILE* pFile, const std::string& strText)
{
    return std::fputs(strText.c_str(), pFile) >= 0 && std::fflush(pFile) == 0;
}

// The header line; false after the "fputs('%s generated...')" box.
bool PutHeader(std::FILE* pFile, const char* szCaption)
{
    if (PutText(pFile, CurrentTimeStamp() + "\tgenerated...\n"))
        return true;
    ShowLogFailure("fputs('" + LogState().strFileName + " generated...')", szCaption);
    return false;
}

bool IsEmptyFile(std::FILE* pFile)
{
    return std::fseek(pFile, 0, SEEK_END) == 0 && std::ftell(pFile) == 0;
}

} // namespace

std::string EtsFormatTimeStamp(const std::tm& tmLocal, int lHundredths)
{
    char szStamp[96]; // room for seven full-width ints
    std::snprintf(szStamp, sizeof(szStamp), "%04d-%02d-%02d %02d:%02d:%02d,%03d", tmLocal.tm_year + 1900,
                  tmLocal.tm_mon + 1, tmLocal.tm_mday, tmLocal.tm_hour, tmLocal.tm_min, tmLocal.tm_sec,
                  lHundredths);
    return szStamp;
}

void LogInit(const char* szPath)
{
    TLogState& state = LogState();
    state.strFileName = TextOrEmpty(szPath);
    state.bPathRefused = state.strFileName.size() > MAX_LOG_PATH;
}

bool LogNew()
{
    std::FILE* pFile = OpenLog("w", LOG_NEW_CAPTION);
    if (pFile == nullptr)
        return false;
    const bool bResult = PutHeader(pFile, LOG_NEW_CAPTION);
    std::fclose(pFile);
    return bResult;
}

bool LogWrite(const char* szText)
{
    std::FILE* pFile = OpenLog("a", LOG_WRITE_CAPTION);
    if (pFile == nullptr)
        return false;
    const std::string strText = TextOrEmpty(szText);
    bool bResult = !IsEmptyFile(pFile) || PutHeader(pFile, LOG_WRITE_CAPTION);
    if (bResult && !PutText(pFile, strText + "\n")) {
        ShowLogFailure("fputs('" + LogState().strFileName + "')\nInfo=" + strText, LOG_WRITE_CAPTION);
        bResult = false;
    }
    std::fclose(pFile);
    return bResult;
}

TEtsLogFile::TEtsLogFile(TEts2Cdi* pEts2Cdi)
    : pEts2Cdi(pEts2Cdi), EtsInfo{}
{
    if (pEts2Cdi)
        pEts2Cdi->GetEtsInfo(&EtsInfo);
    const char* szPath = EtsInfo.szPath;
    const char* szName = EtsInfo.szName;
    strLogPath = TextOrEmpty(szPath) + TextOrEmpty(szName) + ".log";
    LogInit(strLogPath.c_str());
}

TEtsLogFile::~TEtsLogFile() = default;

bool TEtsLogFile::New()
{
    return LogNew();
}

bool TEtsLogFile::Write(const std::string& strText)
{
    return LogWrite(strText.c_str());
}

bool TEtsLogFile::Log(const std::string& strText, bool bTimeStamp)
{
    return Write(bTimeStamp ? CurrentTimeStamp() + "\t" + strText : strText);
}

bool TEtsLogFile::Log(const std::string& strText1, const std::string& strText2, const std::string& strText3,
                      bool bTimeStamp)
{
    return Log(strText1 + "\t" + strText2 + "\t" + strText3, bTimeStamp);
}
