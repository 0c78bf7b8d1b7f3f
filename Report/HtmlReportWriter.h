// THtmlReportWriter: one project report as one self-contained HTML page.
//
// The page carries its style sheet and script inline and loads nothing
// else; a Content-Security-Policy meta element allows exactly those two (by
// their SHA-256 digests) and nothing from anywhere, so a text that slipped
// through as markup could still run nothing.
//
// What is written as HTML: the heading, the address form chooser, the
// search box and every device with its group address table, association
// table, objects and parameters (the printed commissioning report, one
// device per page). The group address tree and the check findings travel as
// JSON in a data element; the script draws a range's addresses when it is
// opened, so a page of 32,768 addresses loads without drawing them all.
// Addresses are written in the model's form; the page switches forms
// without a new file. Every user text goes through THtmlText.
#ifndef VARNOK_REPORT_HTMLREPORTWRITER_H
#define VARNOK_REPORT_HTMLREPORTWRITER_H

#include <string>
#include <vector>

#include "ReportModel.h"

class THtmlReportWriter {
public:
    explicit THtmlReportWriter(const TReportModel& model);

    // The page of the model with its Devices.
    std::string Write() const;

    // The page in three parts, for a caller that hands over one device at a
    // time (the model's Devices then stay empty): the page up to the devices,
    // each device (its article, and its entry of the data element), and the
    // rest. The model's tree must be filled before the first device.
    void WriteStart(std::string& out, size_t nDevices, size_t nFindings) const;
    void WriteDevice(std::string& out, const TReportDevice& device) const;
    void WriteDeviceEntry(std::string& out, const TReportDevice& device, bool bFirst) const;
    // Between the articles and the data element's device entries.
    void WriteDataStart(std::string& out) const;
    void WriteEnd(std::string& out) const;

private:
    void WriteHead(std::string& out) const;
    void WriteHeader(std::string& out, size_t nDevices, size_t nFindings) const;
    void WriteAddress(std::string& out, uint16_t wGrpAddr) const;
    void WriteTreeData(std::string& out) const;
    void WriteFindingData(std::string& out) const;

    const TReportModel& Model;
    // The first sub group (tree order) of each value; 0 for none. Made on
    // first use, when the model's tree is filled.
    mutable std::vector<int32_t> SubGroupIdByValue;
};

#endif
