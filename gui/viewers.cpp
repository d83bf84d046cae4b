// How the slots are kept.
//
// The next slot is the number of lists read, so the slots fill in turn and
// Viewers never has to look for a free one.  Each viewer holds a pointer to
// its slot and empties it when destroyed; closeAll first takes that pointer
// back, since the viewers it closes are destroyed only when the toolkit next
// tidies up, by which time their slots may hold new viewers, or be gone.
#include "viewers.h"

#include <wx/gdicmn.h>

#include "messages.h"
#include "viewer.h"

namespace {

constexpr int viewerCascade = 25; // pixels between one viewer and the next

} // namespace

Viewers::Viewers() : slots{}, offset(0) {}

Viewers::~Viewers() { closeAll(); }

bool Viewers::checkRoom() const {
    if (listsRead.size() < viewerSlots) return true;
    messagesSay(MessageTypeError, 0, -1, "Too many input files");
    return false;
}

ReadOutcome_t Viewers::open(const wxString& path, wxString* pReason) {
    // A list read into a slot that another viewer held would take over the
    // problems of that viewer's list, and the viewer would be out of reach.
    if (!checkRoom()) {
        messagesSayLine("  Not read: %s", path.utf8_string().c_str());
        return ReadRefused;
    }
    size_t fileID = listsRead.size();
    Viewer* pViewer = new Viewer;
    pViewer->Centre(wxBOTH);
    pViewer->Move(pViewer->GetPosition() + wxPoint(offset, offset));
    offset += viewerCascade;
    ReadOutcome_t outcome = pViewer->readList(path, static_cast<int>(fileID), pReason);
    if (outcome != ReadDone) {
        pViewer->Destroy();
        offset -= viewerCascade;
        return outcome;
    }
    slots[fileID] = pViewer;
    pViewer->holdIn(&slots[fileID]);
    listsRead.push_back(path);
    pViewer->Show();
    pViewer->Raise();
    checkRoom(); // the last slot taken: said now, not only at the next read
    return ReadDone;
}

void Viewers::closeAll() {
    for (Viewer*& pViewer : slots) {
        if (pViewer == nullptr) continue;
        pViewer->holdIn(nullptr);
        pViewer->Destroy();
        pViewer = nullptr;
    }
    listsRead.clear();
    offset = 0;
}

void Viewers::closeEach() {
    for (Viewer* pViewer : slots)
        if (pViewer != nullptr) pViewer->Close();
}

Viewer* Viewers::viewerOf(size_t fileID) const { return fileID < viewerSlots ? slots[fileID] : nullptr; }

bool Viewers::showLine(size_t fileID, long lineNumber, long position) const {
    Viewer* pViewer = viewerOf(fileID);
    return pViewer != nullptr && pViewer->showLine(lineNumber, position);
}
