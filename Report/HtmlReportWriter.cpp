#include "HtmlReportWriter.h"

#include <charconv>
#include <map>

#include "HtmlText.h"
#include "ReportPage.h"
#include "AddressForm.h"

namespace {

// Decimal digits straight into the page (the page has hundreds of thousands).
void AppendNumber(std::string& out, long long llNumber)
{
    // A 64-bit number takes at most 20 characters (sign and 19 digits), so to_chars has room and
    // its error code is not looked at. It writes no terminating null; result.ptr marks the end.
    char szDigits[24];
    const std::to_chars_result result = std::to_chars(szDigits, szDigits + sizeof szDigits, llNumber);
    out.append(szDigits, result.ptr);
}

// GrpAddrText's forms, appended without a string of their own.
void AppendAddress(std::string& out, uint16_t wGrpAddr, TGrpAddrForm form)
{
    if (form == TGrpAddrForm::Free) {
        AppendNumber(out, wGrpAddr);
        return;
    }
    AppendNumber(out, GrpAddrMain(wGrpAddr));
    out += '/';
    if (form == TGrpAddrForm::TwoLevel) {
        AppendNumber(out, GrpAddrSub11(wGrpAddr));
        return;
    }
    AppendNumber(out, GrpAddrMiddle(wGrpAddr));
    out += '/';
    AppendNumber(out, GrpAddrSub(wGrpAddr));
}

void AppendCell(std::string& out, const std::string& strText)
{
    out += "<td>";
    THtmlText::AppendHtml(out, strText);
    out += "</td>";
}

// Numbers stand in the columns the style sheet aligns right.
void AppendNumberCell(std::string& out, long long llNumber)
{
    out += "<td>";
    AppendNumber(out, llNumber);
    out += "</td>";
}

// Class and column names go in unescaped, so pass literals only. The table stays open: the caller
// adds the rows and then closes tbody and table.
void AppendTableHead(std::string& out, const char* szClass, std::initializer_list<const char*> columns)
{
    out += "<table class=\"";
    out += szClass;
    out += "\"><thead><tr>";
    for (const char* szColumn : columns) {
        out += "<th>";
        out += szColumn;
        out += "</th>";
    }
    out += "</tr></thead><tbody>";
}

void AppendHeading(std::string& out, const char* szTitle, size_t nEntries)
{
    out += "<h4>";
    out += szTitle;
    out += " <span class=\"count\">(";
    AppendNumber(out, static_cast<long long>(nEntries));
    out += nEntries == 1 ? " entry)" : " entries)";
    out += "</span></h4>";
}

// The chooser's text for a form: its name with an example.
std::string FormLabel(TGrpAddrForm form)
{
    // The example is one fixed address, 1/2/5 in three levels, rewritten in the given form, so the
    // options can be compared.
    return std::string(TAddressForm::Name(form)) + " (" + GrpAddrText(GrpAddrCompose(1, 2, 5), form) + ")";
}

const char* FlagWord(uint16_t wLinkFlag)
{
    return wLinkFlag != 0 ? "sending" : "listening";
}

} // namespace

THtmlReportWriter::THtmlReportWriter(const TReportModel& model) : Model(model) {}

std::string THtmlReportWriter::Write() const
{
    std::string out;
    out.reserve(4096 + Model.AddressCount() * 160 + Model.Devices.size() * 16384);
    WriteStart(out, Model.Devices.size(), Model.Findings.size());
    for (const TReportDevice& device : Model.Devices)
        WriteDevice(out, device);
    WriteDataStart(out);
    for (size_t d = 0; d < Model.Devices.size(); ++d)
        WriteDeviceEntry(out, Model.Devices[d], d == 0);
    WriteEnd(out);
    return out;
}

void THtmlReportWriter::WriteStart(std::string& out, size_t nDevices, size_t nFindings) const
{
    out += "<!DOCTYPE html>\n<html lang=\"en\">\n";
    WriteHead(out);
    out += "<body>\n";
    WriteHeader(out, nDevices, nFindings);
    out += "<main>\n<section id=\"addresses\"><h2>Group addresses</h2>"
           "<div id=\"tree\" class=\"tree\"></div>"
           "<div id=\"address-results\" class=\"results\" hidden></div></section>\n"
           "<section id=\"findings\" class=\"screen-only\"><h2>Check findings</h2><p id=\"finding-summary\"></p>"
           "<div id=\"finding-kinds\"></div></section>\n"
           "<section id=\"devices\"><h2>Devices</h2>"
           "<div id=\"object-results\" class=\"results\" hidden></div>\n";
}

// ---- the data element: {"form":..., "devices":[...], "tree":[...], "findings":[...]}
//   devices:  [id, name, [[device object id, number, name], ...]]
//   tree:     [id, number, name, [[id, number, name, [address, ...]], ...]] per main group,
//             address: [sub group id, value, name, value type, description, [[device, object, flag], ...]]
//   findings: [kind, [[element, text, target], ...], the kind's words] per kind

void THtmlReportWriter::WriteDataStart(std::string& out) const
{
    out += "</section>\n</main>\n";
    out += "<script type=\"application/json\" id=\"report-data\">{\"form\":\"";
    out += TAddressForm::Name(Model.Form);
    out += "\",\"findingCounts\":";
    THtmlText::AppendJsonString(out, Model.strFindingCounts);
    out += ",\n\"devices\":[";
}

void THtmlReportWriter::WriteEnd(std::string& out) const
{
    out += "],\n\"tree\":";
    WriteTreeData(out);
    out += ",\n\"findings\":";
    WriteFindingData(out);
    out += "}</script>\n";
    out += "<script>";
    out += szReportScript;
    out += "</script>\n</body>\n</html>\n";
}

void THtmlReportWriter::WriteHead(std::string& out) const
{
    // The policy must stand before the style element, since a meta policy does not cover what
    // precedes it. It also blocks style attributes and inline event handlers, so new markup here
    // has to work through classes and ids.
    out += "<head>\n<meta charset=\"utf-8\">\n"
           "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src data:; style-src '";
    out += szReportStyleDigest;
    out += "'; script-src '";
    out += szReportScriptDigest;
    out += "'; base-uri 'none'; form-action 'none'\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
    // A title element decodes character references but no tags, so the same escaping as for the
    // heading fits.
    THtmlText::AppendHtml(out, Model.strProjectName);
    out += " - group addresses and devices</title>\n<style>";
    out += szReportStyle;
    out += "</style>\n</head>\n";
}

void THtmlReportWriter::WriteHeader(std::string& out, size_t nDevices, size_t nFindings) const
{
    out += "<header>\n<h1>";
    THtmlText::AppendHtml(out, Model.strProjectName);
    out += "</h1>\n<p class=\"summary\">Project ";
    AppendNumber(out, Model.lProjectId);
    out += ": <span id=\"address-count\">";
    AppendNumber(out, static_cast<long long>(Model.AddressCount()));
    out += "</span> group addresses, <span id=\"device-count\">";
    AppendNumber(out, static_cast<long long>(nDevices));
    out += "</span> devices, <span id=\"finding-count\">";
    AppendNumber(out, static_cast<long long>(nFindings));
    out += "</span> check findings</p>\n"
           "<div class=\"controls screen-only\">"
           "<input type=\"search\" id=\"search\" placeholder=\"Search addresses, devices and objects by name or "
           "address\" aria-label=\"Search\" autocomplete=\"off\">"
           "<label>Address form <select id=\"form\">";
    for (TGrpAddrForm form : {TGrpAddrForm::ThreeLevel, TGrpAddrForm::TwoLevel, TGrpAddrForm::Free}) {
        out += "<option value=\"";
        out += TAddressForm::Name(form);
        out += form == Model.Form ? "\" selected>" : "\">";
        out += FormLabel(form);
        out += "</option>";
    }
    out += "</select></label>"
           "<button type=\"button\" id=\"expand-all\">Expand all</button>"
           "<button type=\"button\" id=\"collapse-all\">Collapse all</button>"
           "<span id=\"search-status\" role=\"status\"></span></div>\n</header>\n";
}

// The page's script reads the value back from the text (in the page's form)
// when it switches forms.
void THtmlReportWriter::WriteAddress(std::string& out, uint16_t wGrpAddr) const
{
    if (SubGroupIdByValue.empty()) {
        SubGroupIdByValue.assign(0x10000, 0);
        for (const TReportMainGroup& main : Model.MainGroups)
            for (const TReportMiddleGroup& middle : main.MiddleGroups)
                for (const TReportAddress& address : middle.Addresses)
                    if (SubGroupIdByValue[address.wGrpAddr] == 0)
                        SubGroupIdByValue[address.wGrpAddr] = address.lId;
    }
    const int32_t lSubGroupId = SubGroupIdByValue[wGrpAddr];
    if (lSubGroupId != 0) {
        out += "<a class=\"ga\" href=\"#a";
        AppendNumber(out, lSubGroupId);
        out += "\">";
    } else {
        out += "<span class=\"ga\">";
    }
    AppendAddress(out, wGrpAddr, Model.Form);
    out += lSubGroupId != 0 ? "</a>" : "</span>";
}

// The three failure texts differ in reach. strFailure replaces the address, association and object
// tables; strAssociationFailure only adds a paragraph above the association table;
// strParameterFailure replaces the parameter table, whether or not the other tables were written.
void THtmlReportWriter::WriteDevice(std::string& out, const TReportDevice& device) const
{
    out += "<article class=\"device\" id=\"d";
    AppendNumber(out, device.lId);
    out += "\"><h3><span class=\"device-id\">Device ";
    AppendNumber(out, device.lId);
    out += "</span> ";
    THtmlText::AppendHtml(out, device.strName);
    out += "</h3>\n";
    if (!device.strFailure.empty()) {
        out += "<p class=\"failure\">Its tables could not be computed: ";
        THtmlText::AppendHtml(out, device.strFailure);
        out += "</p>\n";
    } else {
        AppendHeading(out, "Group address table", device.GroupAddresses.size());
        AppendTableHead(out, "group-addresses", {"Group", "Address", "Name"});
        for (const TReportGroupAddressRow& row : device.GroupAddresses) {
            out += "<tr>";
            AppendNumberCell(out, row.uGroupNumber);
            out += "<td>";
            WriteAddress(out, row.wGrpAddr);
            out += "</td>";
            AppendCell(out, row.strName);
            out += "</tr>\n";
        }
        out += "</tbody></table>\n";
        // No else here: the heading and table follow in either case, with "(0 entries)" when there
        // are no rows.
        if (!device.strAssociationFailure.empty()) {
            out += "<p class=\"failure\">Its association table could not be computed: ";
            THtmlText::AppendHtml(out, device.strAssociationFailure);
            out += "</p>\n";
        }
        AppendHeading(out, "Association table", device.Associations.size());
        AppendTableHead(out, "associations", {"Group", "Object", "Address", "Group address", "Object name"});
        for (const TReportAssociationRow& row : device.Associations) {
            out += "<tr>";
            AppendNumberCell(out, row.uGroupNumber);
            AppendNumberCell(out, row.uObjectNumber);
            out += "<td>";
            // wGrpAddr is used only when the group number names an entry of the address table;
            // otherwise the cell shows a dash instead of a misleading address.
            if (row.bKnownGroup)
                WriteAddress(out, row.wGrpAddr);
            else
                out += "-";
            out += "</td>";
            AppendCell(out, row.strGroupAddressName);
            AppendCell(out, row.strObjectName);
            out += "</tr>\n";
        }
        out += "</tbody></table>\n";
        AppendHeading(out, "Objects", device.Objects.size());
        AppendTableHead(out, "objects", {"Object", "Name", "Group addresses"});
        for (const TReportObject& object : device.Objects) {
            // The row's id is built from the device object id, not the object number: numbers can
            // repeat from device to device, while an id must be unique in the page.
            out += "<tr id=\"o";
            AppendNumber(out, object.lDeviceObjectId);
            out += "\">";
            AppendNumberCell(out, object.uNumber);
            AppendCell(out, object.strName);
            out += "<td>";
            for (const TReportLink& link : object.Links) {
                out += "<span class=\"link\">";
                WriteAddress(out, link.wGrpAddr);
                out += " <span class=\"flag ";
                // The class word (send, listen) and the visible word (sending, listening) differ,
                // but both follow the same non-zero test and must stay in step.
                out += link.wLinkFlag != 0 ? "send" : "listen";
                out += "\">";
                out += FlagWord(link.wLinkFlag);
                out += "</span></span> ";
            }
            // Both endings close the cell and the row; an object without links gets a dash first.
            out += object.Links.empty() ? "-</td></tr>\n" : "</td></tr>\n";
        }
        out += "</tbody></table>\n";
    }
    if (!device.strParameterFailure.empty()) {
        out += "<p class=\"failure\">Its parameters could not be read: ";
        THtmlText::AppendHtml(out, device.strParameterFailure);
        out += "</p>\n";
    } else {
        AppendHeading(out, "Parameters", device.Parameters.size());
        AppendTableHead(out, "parameters", {"Number", "Name", "Value", "Text", "Objects for the value"});
        for (const TReportParameter& parameter : device.Parameters) {
            out += "<tr>";
            AppendNumberCell(out, parameter.lNumber);
            AppendCell(out, parameter.strName);
            AppendNumberCell(out, parameter.lValue);
            AppendCell(out, parameter.strText);
            AppendCell(out, parameter.strObjects);
            out += "</tr>\n";
        }
        out += "</tbody></table>\n";
    }
    out += "</article>\n";
}

void THtmlReportWriter::WriteDeviceEntry(std::string& out, const TReportDevice& device, bool bFirst) const
{
    out += bFirst ? "[" : ",\n[";
    AppendNumber(out, device.lId);
    out += ',';
    THtmlText::AppendJsonString(out, device.strName);
    out += ",[";
    for (size_t o = 0; o < device.Objects.size(); ++o) {
        const TReportObject& object = device.Objects[o];
        out += o == 0 ? "[" : ",[";
        AppendNumber(out, object.lDeviceObjectId);
        out += ',';
        AppendNumber(out, object.uNumber);
        out += ',';
        THtmlText::AppendJsonString(out, object.strName);
        out += ']';
    }
    out += "]]";
}

// Each level has its own first flag, reset for every parent, so that commas stand only between
// entries and an empty list becomes [].
void THtmlReportWriter::WriteTreeData(std::string& out) const
{
    out += '[';
    bool bFirstMain = true;
    for (const TReportMainGroup& main : Model.MainGroups) {
        out += bFirstMain ? "[" : ",\n[";
        bFirstMain = false;
        AppendNumber(out, main.lId);
        out += ',';
        AppendNumber(out, main.lNumber);
        out += ',';
        THtmlText::AppendJsonString(out, main.strName);
        out += ",[";
        bool bFirstMiddle = true;
        for (const TReportMiddleGroup& middle : main.MiddleGroups) {
            out += bFirstMiddle ? "\n[" : ",\n[";
            bFirstMiddle = false;
            AppendNumber(out, middle.lId);
            out += ',';
            AppendNumber(out, middle.lNumber);
            out += ',';
            THtmlText::AppendJsonString(out, middle.strName);
            out += ",[";
            bool bFirstAddress = true;
            for (const TReportAddress& address : middle.Addresses) {
                out += bFirstAddress ? "\n[" : ",\n[";
                bFirstAddress = false;
                AppendNumber(out, address.lId);
                out += ',';
                // The raw value, not the text in the model's form, so this data stays the same
                // whichever form is chosen.
                AppendNumber(out, address.wGrpAddr);
                out += ',';
                THtmlText::AppendJsonString(out, address.strName);
                out += ',';
                THtmlText::AppendJsonString(out, address.strValueType);
                out += ',';
                THtmlText::AppendJsonString(out, address.strDescription);
                out += ",[";
                for (size_t u = 0; u < address.Users.size(); ++u) {
                    const TReportUser& user = address.Users[u];
                    out += u == 0 ? "[" : ",[";
                    AppendNumber(out, user.uDevice);
                    out += ',';
                    AppendNumber(out, user.uObject);
                    out += ',';
                    // Any non-zero flag is reduced to 1, so the data holds only 0 or 1.
                    AppendNumber(out, user.wLinkFlag != 0 ? 1 : 0);
                    out += ']';
                }
                // Closes the users' list and the address; the two pairs below do the same for the
                // middle group and the main group.
                out += "]]";
            }
            out += "]]";
        }
        out += "]]";
    }
    out += ']';
}

void THtmlReportWriter::WriteFindingData(std::string& out) const
{
    // Kinds in the order of their first finding (the check's report order).
    std::vector<std::string> kinds;
    // The map sorts by kind name, so the separate kinds list keeps the order. The pointers lead
    // into Model.Findings and hold because the model is not changed meanwhile.
    std::map<std::string, std::vector<const TReportFinding*>> byKind;
    for (const TReportFinding& finding : Model.Findings) {
        // The lookup creates an empty list for a new kind, so an empty list means first seen.
        // Kinds b, a, b leave kinds as b, a with two findings under b.
        std::vector<const TReportFinding*>& list = byKind[finding.strKind];
        if (list.empty())
            kinds.push_back(finding.strKind);
        list.push_back(&finding);
    }
    out += '[';
    for (size_t k = 0; k < kinds.size(); ++k) {
        out += k == 0 ? "[" : ",\n[";
        THtmlText::AppendJsonString(out, kinds[k]);
        out += ",[";
        bool bFirst = true;
        for (const TReportFinding* pFinding : byKind[kinds[k]]) {
            out += bFirst ? "\n[" : ",\n[";
            bFirst = false;
            THtmlText::AppendJsonString(out, pFinding->strElement);
            out += ',';
            THtmlText::AppendJsonString(out, pFinding->strText);
            out += ',';
            THtmlText::AppendJsonString(out, pFinding->strTarget);
            out += ']';
        }
        out += "],";
        // A kind without words gets an empty string, so each entry keeps its three elements.
        const auto words = Model.KindWords.find(kinds[k]);
        THtmlText::AppendJsonString(out, words == Model.KindWords.end() ? std::string() : words->second);
        out += ']';
    }
    out += ']';
}
