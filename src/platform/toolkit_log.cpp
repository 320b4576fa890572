#include "platform/toolkit_log.h"

#include <wx/log.h>

namespace tebrio {
namespace {

class DiscardedLog : public wxLog {
  protected:
    void DoLogRecord(wxLogLevel, const wxString&, const wxLogRecordInfo&) override {}
};

}  // namespace

void discard_toolkit_log() {
    // Without a target of ours the toolkit would make its own on the first line.
    delete wxLog::SetActiveTarget(new DiscardedLog);
}

}  // namespace tebrio
