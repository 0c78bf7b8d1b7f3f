/*
 * Builds failure texts and delivers them as an Exception, a message box or both. Box and exception
 * share EtsLocationMessage, so one failure reads the same in either. EtsCatchLoadFailure is the
 * receiving end, turning an Exception from a load into a box and a false result.
 */
#include "EtsReport.h"

const char* const ETS_LOAD_CAPTION = "Load MainGroups";

std::string EtsLocationMessage(const std::string& strText, const char* szFile, int lLine)
{
    // A null file name leaves the "File: " line empty, since appending a null character pointer to
    // a std::string is undefined.
    return strText + "\nFile: " + (szFile ? szFile : "") + "\nLine: " + std::to_string(lLine) + "\n";
}

std::string EtsUnknownReturnValue(int32_t lResult)
{
    return "unknown DAL_ReturnValue = " + std::to_string(lResult);
}

void EtsRaiseLocation(const std::string& strWhere, const char* szFile, int lLine)
{
    throw Exception(EtsLocationMessage(strWhere, szFile, lLine));
}

void EtsRaisePlain(const std::string& strWhere)
{
    throw Exception(strWhere);
}

void EtsErrorBox(const std::string& strWhere, const std::string& strMessage, const char* szFile, int lLine)
{
    const std::string strText = EtsLocationMessage(strMessage, szFile, lLine);
    const std::string strCaption = strWhere + "-Error";
    Application->MessageBox(strText.c_str(), strCaption.c_str(), ETS_MB_ICONERROR);
}

void EtsErrorBoxThenRaise(const std::string& strWhere, const std::string& strMessage, const char* szFile, int lLine)
{
    // The box must come first because the raise never returns. strWhere appears only in the box's
    // caption; the exception carries strMessage.
    EtsErrorBox(strWhere, strMessage, szFile, lLine);
    EtsRaiseLocation(strMessage, szFile, lLine);
}

bool EtsCatchLoadFailure(const std::function<bool()>& load)
{
    try {
        return load();
    } catch (const Exception& e) {
        // The false returned after this box looks the same to the caller as a false from load
        // itself.
        Application->MessageBox(e.Message.c_str(), ETS_LOAD_CAPTION, ETS_MB_OK);
        return false;
    }
}
