// The remembered settings (remembered.h): one key per setting, a row of a
// table each, read and written through the configuration the program set.
// A value out of its range (a hand-edited file) is not taken.
#include "remembered.h"

#include <algorithm>

#include <wx/config.h>
#include <wx/event.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include "messages.h"
#include "settings.h"

namespace {

// One remembered setting: its key, the command-line option that gives it
// instead, and how it is read from and written to the core.
struct RememberedSetting {
    const char* key;
    const char* option; // by its long name, or "d"
    long (*get)();
    void (*set)(long value); // value as remembered; out of range: nothing
};

// Each row is loaded and saved in this order; every set function checks its own range, so a value
// read from a hand-edited file that is out of range leaves the core's setting as it was.
const RememberedSetting rememberedSettings[] = {
    {"/Settings/Worksheet", "form", [] { return long{settings.worksheet}; },
     [](long value) { settings.worksheet = value != 0; }},
    {"/Settings/FirstYear", "firstYear", [] { return settings.firstYear; },
     [](long value) {
         // -1 or any year from 1 on is taken; 0 or -5, for example, is ignored.
         if (value == -1 || value >= 1) settings.firstYear = value;
     }},
    {"/Settings/FiscalStart", "fiscalStart", [] { return long{settings.fiscalStart}; },
     [](long value) {
         // Only months 1 to 12 are taken.
         if (value >= 1 && value <= 12) settingsSetFiscalStart(static_cast<int>(value));
     }},
    {"/Settings/Part", "part", [] { return long{settings.parts}; },
     [](long value) {
         // Taken only between ScheduleBothParts and SchedulePartIII, both included.
         if (value >= ScheduleBothParts && value <= SchedulePartIII) settings.parts = static_cast<ScheduleParts_t>(value);
     }},
    {"/Settings/WholeDollars", "wholeDollars", [] { return long{settings.wholeDollars}; },
     [](long value) { settings.wholeDollars = value != 0; }},
    {"/Settings/MessageLevel", "d", [] { return long{messagesVerbosity}; },
     [](long value) {
         // VerbosityCount itself is out of range.
         if (value >= VerbosityForm && value < VerbosityCount) messagesSetVerbosity(static_cast<Verbosity_t>(value));
     }},
};

const char* const folderKey = "/Lists/Folder";
const char* const historyPath = "/RecentLists";

// Passing false returns the configuration set, or null without creating one; each function below
// returns early on null, so nothing is remembered.
wxConfigBase* config() { return wxConfigBase::Get(false); }

} // namespace

wxString rememberedUserFile() {
    wxString folder;
    // An XDG_CONFIG_HOME that is set but empty counts as unset.
    if (!wxGetEnv("XDG_CONFIG_HOME", &folder) || folder.empty()) folder = wxGetHomeDir() + "/.config";
    return folder + "/quindlemarr/window.ini";
}

void rememberedUseFile(const wxString& path) {
    wxConfigBase* pConfig = nullptr;
    if (!path.empty()) {
        // Creates every missing folder on the path, not just the last one.
        wxFileName::Mkdir(wxFileName(path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        pConfig = new wxFileConfig(wxEmptyString, wxEmptyString, path, wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    }
    // Set returns the previous configuration, which is deleted here; with an empty path, null is
    // set and every later call does nothing.
    delete wxConfigBase::Set(pConfig);
}

void rememberedLoadSettings(const wxCmdLineParser* pGiven) {
    wxConfigBase* pConfig = config();
    if (pConfig == nullptr) return;
    for (const RememberedSetting& setting : rememberedSettings) {
        long value = 0;
        // An option found on the command line wins, so its remembered value is skipped.
        if (pGiven != nullptr && pGiven->Found(setting.option)) continue;
        // A key that is missing leaves the setting unchanged.
        if (pConfig->Read(setting.key, &value)) setting.set(value);
    }
}

void rememberedSaveSettings() {
    wxConfigBase* pConfig = config();
    if (pConfig == nullptr) return;
    for (const RememberedSetting& setting : rememberedSettings) pConfig->Write(setting.key, setting.get());
    // The flush also writes out window sizes, which rememberedSaveSize writes without flushing.
    pConfig->Flush();
}

wxSize rememberedSize(const char* name) {
    wxConfigBase* pConfig = config();
    long width = 0, height = 0;
    wxString key = wxString::Format("/Window/%s/", name);
    // Sizes under 100 or over 100000 in either direction are rejected: 80 by 600, for example,
    // gives wxDefaultSize.
    if (pConfig == nullptr || !pConfig->Read(key + "Width", &width) || !pConfig->Read(key + "Height", &height) ||
        width < 100 || height < 100 || width > 100000 || height > 100000)
        return wxDefaultSize;
    return wxSize(static_cast<int>(width), static_cast<int>(height));
}

void rememberedSaveSize(const char* name, const wxSize& size) {
    wxConfigBase* pConfig = config();
    if (pConfig == nullptr) return;
    wxString key = wxString::Format("/Window/%s/", name);
    pConfig->Write(key + "Width", size.x);
    pConfig->Write(key + "Height", size.y);
}

void rememberedSizeOf(wxTopLevelWindow* pWindow, const char* name, const wxSize& largest) {
    wxSize size = rememberedSize(name);
    // Each dimension is clamped separately: a remembered 2000 by 900 with largest 1600 by 1200
    // gives 1600 by 900.
    if (size != wxDefaultSize) pWindow->SetSize(wxSize(std::min(size.x, largest.x), std::min(size.y, largest.y)));
    // The handler keeps the name pointer, so name must stay valid for as long as the window lives.
    pWindow->Bind(wxEVT_SIZE, [pWindow, name](wxSizeEvent& event) {
        // Skip lets the window's own size handling still run.
        event.Skip();
        // A maximized or iconized size is not saved, so the normal size remembered earlier stays.
        if (!pWindow->IsMaximized() && !pWindow->IsIconized()) rememberedSaveSize(name, pWindow->GetSize());
    });
}

wxString rememberedFolder() {
    wxConfigBase* pConfig = config();
    return pConfig == nullptr ? wxString() : pConfig->Read(folderKey, wxString());
}

void rememberedSaveFolder(const wxString& folder) {
    wxConfigBase* pConfig = config();
    if (pConfig == nullptr) return;
    pConfig->Write(folderKey, folder);
    pConfig->Flush();
}

void rememberedLoadHistory(wxFileHistory& history) {
    wxConfigBase* pConfig = config();
    if (pConfig == nullptr) return;
    wxString old = pConfig->GetPath();
    // The history's keys go under historyPath; the old path is restored afterwards so that later
    // relative keys are unaffected.
    pConfig->SetPath(historyPath);
    history.Load(*pConfig);
    pConfig->SetPath(old);
}

void rememberedSaveHistory(wxFileHistory& history) {
    wxConfigBase* pConfig = config();
    if (pConfig == nullptr) return;
    wxString old = pConfig->GetPath();
    pConfig->SetPath(historyPath);
    history.Save(*pConfig);
    pConfig->SetPath(old);
    pConfig->Flush();
}
