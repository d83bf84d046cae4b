// The progress dialog of a long reading (see readprogress.h).
//
// The toolkit's progress dialog does the work: made with the modal style it
// disables the other windows while it shows, and each Update lets the
// windows paint and the dialog take a click on Cancel.  Updates come at most
// every 50 milliseconds, so that the reading, not the dialog, takes the
// time, and the windows answer within a tenth of a second.
#include "readprogress.h"

#include <wx/numformatter.h>

#include <algorithm>

namespace {

constexpr long updateEvery = 50; // milliseconds between updates of the dialog
constexpr int steps = 1000;      // of the dialog's gauge

} // namespace

long ReadProgress::shownAfter = 500;
std::function<void(wxWindow* pDialog)> ReadProgress::watcher;

ReadProgress::ReadProgress(wxWindow* pParent, const wxString& name) : pParent(pParent), name(name) {}

ReadProgress::~ReadProgress() = default;

bool ReadProgress::update(long lines, double share) {
    if (userCancelled) return false;
    long now = watch.Time();
    if (now < shownAfter || (pDialog && now - lastShown < updateEvery)) return true;
    lastShown = now;
    int percent = static_cast<int>(std::clamp(share, 0.0, 1.0) * 100);
    wxString message = wxString::Format("%s lines read, %d%% of the list", wxNumberFormatter::ToString(lines), percent);
    int value = std::min(static_cast<int>(std::clamp(share, 0.0, 1.0) * steps), steps - 1); // the end closes it
    if (!pDialog) {
        pDialog.reset(new wxProgressDialog("Reading " + name, message, steps, pParent,
                                           wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_ELAPSED_TIME));
    }
    userCancelled = !pDialog->Update(value, message);
    if (!userCancelled && watcher) {
        watcher(pDialog.get());
        userCancelled = pDialog->WasCancelled();
    }
    return !userCancelled;
}
