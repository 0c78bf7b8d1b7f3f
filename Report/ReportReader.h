// TReportReader: what a project report shows, read through the project
// layer into a TReportModel.
//
// Read() loads the tree and every device's tables in one pass, the project
// check's (TProjectCheck, both tables), and reads each device's parameters
// (TDeviceParameters) as it comes; every address's description and value
// type come from the check's read of the texts. A device whose tables
// or parameters cannot be read is shown with the reason; it does not stop
// the report. The link's sub group id gives each address its users, in the
// order of the devices and their objects. Each finding gets the id of its
// element's place in the page (FindingTarget). THostError and the library's
// Exception of the tree load pass through.
#ifndef VARNOK_REPORT_REPORTREADER_H
#define VARNOK_REPORT_REPORTREADER_H

#include <functional>
#include <string>

#include "ProjectCheck.h"
#include "ReportModel.h"
#include "SqliteHost.h"

class TBoxHolder;

class TReportReader {
public:
    // pBoxes: where the caller shows the library's boxes (may be null); the
    // boxes of reads whose cause the check reports are dropped.
    static TReportModel Read(TSqliteHost& host, const TProjectSummary& project, TGrpAddrForm form,
                             TBoxHolder* pBoxes);
    // The same, but each device goes to visitDevice as soon as it is read
    // instead of into model.Devices (which stays empty), so that no more
    // than one device is held; the model's tree is filled before the first.
    using TVisitDevice = std::function<void(const TReportDevice& device)>;
    static void Read(TSqliteHost& host, const TProjectSummary& project, TGrpAddrForm form, TBoxHolder* pBoxes,
                     TReportModel& model, const TVisitDevice& visitDevice);

    // The page id of a finding's element (its first reference): "a<id>" for
    // a group address, "m<id>"/"g<id>" for a main/middle group, "o<id>" for a
    // device object, "d<id>" for a device; "" for elements the page does not
    // show (catalogue parameters and objects, parameter values, sub group ids
    // the tree lacks).
    static std::string FindingTarget(const TFinding& finding);
};

#endif
