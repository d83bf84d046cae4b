// Print Preview of the report panel under Xvfb: the pages of the real
// preview frame, and how the report's lines fill them.
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/print.h>

#include "identifiers.h"
#include "mainframe.h"
#include "messages.h"
#include "textpanel.h"
#include "printing.h"
#include "window_support.h"

// The preview has as many pages as the report's lines fill, every line
// printed once in order, whole, between the heading and the foot of a page.
TEST_F(WindowTest, PrintPreviewPaginatesTheReport) {
    wxMenuBar* pMenus = pFrame->GetMenuBar();
    EXPECT_FALSE(pMenus->IsEnabled(CommandPrintPreview)) << "nothing calculated to print";
    EXPECT_FALSE(pMenus->IsEnabled(CommandPrint));
    messagesSetVerbosity(VerbosityAllData); // a report of several pages
    readFile(fixture("colours.tsv"));
    command(CommandCalculate);
    std::vector<wxString> report = reportLines();
    ASSERT_TRUE(pMenus->IsEnabled(CommandPrintPreview));

    command(CommandPrintPreview);
    wxPreviewFrame* pPreviewFrame = openPreview();
    ASSERT_NE(pPreviewFrame, nullptr);
    wxPrintPreviewBase* pPreview = pPreviewFrame->GetControlBar()->GetPrintPreview();
    ASSERT_TRUE(pPreview->IsOk());
    ReportPrintout* pPrintout = dynamic_cast<ReportPrintout*>(pPreview->GetPrintout());
    ASSERT_NE(pPrintout, nullptr);

    int perPage = pPrintout->rowsPerPage();
    EXPECT_GE(perPage, 40) << "a page of 10-point lines";
    EXPECT_LE(perPage, 110);
    int pages = pPreview->GetMaxPage();
    EXPECT_GE(pages, 2);
    std::vector<wxString> printed;
    for (int page = 1; page <= pages; ++page) {
        std::vector<wxString> rows = pPrintout->pageRows(page);
        EXPECT_LE(rows.size(), static_cast<size_t>(perPage));
        if (page < pages) {
            EXPECT_EQ(rows.size(), static_cast<size_t>(perPage)) << "page " << page << " is full";
        }
        EXPECT_FALSE(rows.empty()) << "page " << page;
        printed.insert(printed.end(), rows.begin(), rows.end());
    }
    // A line too wide for the page continues on the next row; tabs (of
    // input lines quoted in messages) are printed as blanks to the next of
    // the stops every eight columns.
    std::vector<wxString> expected;
    for (const wxString& line : report) {
        wxString shown;
        for (wxUniChar c : line) {
            if (c == '\t')
                shown.append(8 - shown.length() % 8, ' ');
            else
                shown += c;
        }
        expected.push_back(shown);
    }
    std::vector<wxString> joined;
    for (const wxString& row : printed) {
        if (!joined.empty() && expected[joined.size() - 1].length() > joined.back().length())
            joined.back() += row;
        else
            joined.push_back(row);
    }
    EXPECT_EQ(joined, expected);
    EXPECT_TRUE(pPreview->RenderPage(pages)) << "the last page draws";

    pPreviewFrame->Close(true);
    settle();
    EXPECT_EQ(openPreview(), nullptr);
}

// A short report is one page.
TEST_F(WindowTest, PrintPreviewOfAShortReportIsOnePage) {
    dialogs.answerMessage(wxID_OK); // no list read: calculate all the same
    command(CommandCalculate);
    pFrame->pReportPanel->clear();
    pFrame->pReportPanel->AddLine("! one line");
    command(CommandPrintPreview);
    wxPreviewFrame* pPreviewFrame = openPreview();
    ASSERT_NE(pPreviewFrame, nullptr);
    EXPECT_EQ(pPreviewFrame->GetControlBar()->GetPrintPreview()->GetMaxPage(), 1);
    pPreviewFrame->Close(true);
    settle();
}
