// THtmlText: user texts made safe for the places a report page puts them.
//
// Every name, description and parameter text of a project is outside data:
// a device called "<img src=x onerror=alert(1)>" must show as those
// characters and create nothing. Two places take such texts:
//   - Html(): HTML text and quoted attribute values. &, <, >, " and ' become
//     character references, so the text can neither open a tag nor leave
//     its attribute.
//   - AppendJsonString(): a JSON string literal inside a <script> element
//     (data for the page's script). Besides JSON's own escapes, <, > and &
//     become \u003c, \u003e and \u0026 (no "</script>" or "<!--" can close
//     or change the element), and U+2028 and U+2029 become \u2028 and
//     \u2029 (line terminators to older script parsers).
// Bytes that are no valid UTF-8 are passed on as they are; the browser
// reads them as U+FFFD, which changes no markup.
#ifndef VARNOK_REPORT_HTMLTEXT_H
#define VARNOK_REPORT_HTMLTEXT_H

#include <string>

class THtmlText {
public:
    static std::string Html(const std::string& strText);
    static void AppendHtml(std::string& strOut, const std::string& strText);
    // Appends strText as a quoted JSON string, safe inside <script>.
    static void AppendJsonString(std::string& strOut, const std::string& strText);
};

#endif
