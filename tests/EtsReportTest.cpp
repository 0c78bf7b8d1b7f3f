// The failure forms: location message, plain exception, error box, box then
// exception, and the tree drivers' catching rule.
#include <gtest/gtest.h>

#include <stdexcept>

#include "BoxRecorder.h"
#include "EtsReport.h"

TEST(EtsReport, LocationMessageHasTextFileAndLineEachOnItsLine)
{
    EXPECT_EQ(EtsLocationMessage("T", "Source/X.cpp", 42), "T\nFile: Source/X.cpp\nLine: 42\n");
}

TEST(EtsReport, UnknownReturnValueIsSignedDecimal)
{
    EXPECT_EQ(EtsUnknownReturnValue(9), "unknown DAL_ReturnValue = 9");
    EXPECT_EQ(EtsUnknownReturnValue(-1), "unknown DAL_ReturnValue = -1");
    // The smallest value has no positive counterpart in 32 bits, so a conversion that negates
    // first would not produce this text.
    EXPECT_EQ(EtsUnknownReturnValue(INT32_MIN), "unknown DAL_ReturnValue = -2147483648");
}

TEST(EtsReport, RaisedLocationMessageEndsWithALineFeed)
{
    try {
        EtsRaiseLocation("Where()", __FILE__, __LINE__);
        // Reached only if the raise returns. Without it a function that throws nothing would pass
        // the test.
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(LocationText(e.Message), "Where()");
        EXPECT_GT(LocationLine(e.Message), 0);
        EXPECT_EQ(e.Message.back(), '\n');
    }
}

TEST(EtsReport, EachReportingStatementCarriesItsOwnLine)
{
    TBoxRecorder boxes;
    // The two statements have to stay on neighbouring lines, since the check expects line numbers
    // that differ by exactly 1.
    ETS_ERROR_BOX("Op()", "first");
    ETS_ERROR_BOX("Op()", "second");
    ASSERT_EQ(boxes.Boxes.size(), 2u);
    EXPECT_EQ(LocationLine(boxes.Boxes[1].strText), LocationLine(boxes.Boxes[0].strText) + 1);
}

TEST(EtsReport, PlainExceptionCarriesTheWhereTextAlone)
{
    try {
        EtsRaisePlain("TEtsGruppenAdressenA::LoadAllMainGroups()");
        FAIL() << "no exception";
    } catch (const Exception& e) {
        // Equality with the whole message shows that no file or line is added in this form.
        EXPECT_EQ(e.Message, "TEtsGruppenAdressenA::LoadAllMainGroups()");
    }
}

TEST(EtsReport, ErrorBoxCaptionIsWhereTextWithErrorAndStopIcon)
{
    TBoxRecorder boxes;
    EtsErrorBox("TEtsDeviceParamBasis::ReadDeviceParam()", EtsUnknownReturnValue(9), "Source/F.cpp", 7);
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].strCaption, "TEtsDeviceParamBasis::ReadDeviceParam()-Error");
    // The caption is made from the where text alone; the location goes into the box text in the
    // same form as EtsLocationMessage.
    EXPECT_EQ(boxes.Boxes[0].strText, "unknown DAL_ReturnValue = 9\nFile: Source/F.cpp\nLine: 7\n");
    EXPECT_EQ(boxes.Boxes[0].lFlags, 16);
    EXPECT_FALSE(boxes.Boxes[0].bSystem);
}

TEST(EtsReport, BoxThenExceptionCarryTheSameMessage)
{
    TBoxRecorder boxes;
    try {
        ETS_ERROR_BOX_THEN_RAISE("TEtsProgressDialog::DoRegisterWindowMessage()",
                                 "RegisterWindowMessage('WM_SHOWMETER')");
        FAIL() << "no exception";
    } catch (const Exception& e) {
        ASSERT_EQ(boxes.Boxes.size(), 1u);
        EXPECT_EQ(boxes.Boxes[0].strCaption, "TEtsProgressDialog::DoRegisterWindowMessage()-Error");
        // Both texts include the line number, so box and exception must be built from one and the
        // same location.
        EXPECT_EQ(boxes.Boxes[0].strText, e.Message);
        EXPECT_EQ(LocationText(e.Message), "RegisterWindowMessage('WM_SHOWMETER')");
    }
}

TEST(EtsReport, CatchLoadFailureShowsExceptionsOfTheFamilyAndAnswersFalse)
{
    TBoxRecorder boxes;
    // The return type is spelled out because a lambda that only throws would be deduced as void,
    // not bool.
    EXPECT_FALSE(EtsCatchLoadFailure([]() -> bool { throw Exception("boom"); }));
    // A derived type is caught as well, with its own message intact.
    EXPECT_FALSE(EtsCatchLoadFailure([]() -> bool { throw EConvertError("derived"); }));
    // The callback's own answer is passed through and no box is shown, hence two boxes for three
    // calls.
    EXPECT_TRUE(EtsCatchLoadFailure([] { return true; }));
    ASSERT_EQ(boxes.Boxes.size(), 2u);
    EXPECT_EQ(boxes.Boxes[0].strText, "boom");
    // The caption is fixed and has no "-Error" ending, and the flags are 0, unlike the boxes of
    // EtsErrorBox.
    EXPECT_EQ(boxes.Boxes[0].strCaption, "Load MainGroups");
    EXPECT_EQ(boxes.Boxes[0].lFlags, 0);
    EXPECT_EQ(boxes.Boxes[1].strText, "derived");
}

TEST(EtsReport, CatchLoadFailureLetsOtherExceptionTypesPass)
{
    TBoxRecorder boxes;
    // std::runtime_error is not derived from Exception, so it reaches the caller unchanged and
    // without a box.
    EXPECT_THROW(EtsCatchLoadFailure([]() -> bool { throw std::runtime_error("other"); }), std::runtime_error);
    EXPECT_TRUE(boxes.Boxes.empty());
}
