#ifndef TESTS_SUPPORT_LOG_COLLECTOR_H
#define TESTS_SUPPORT_LOG_COLLECTOR_H

#include <utility>
#include <vector>

#include <wx/log.h>

// While it lives, keeps what the toolkit's error log is given instead of
// showing it: the text as the error box would show it, without a time stamp.
class LogCollector : public wxLog
{
public:
    LogCollector() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~LogCollector() wxOVERRIDE { wxLog::SetActiveTarget(m_previous); }

    std::vector<std::pair<wxLogLevel, wxString>> messages;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) wxOVERRIDE
    {
        messages.emplace_back(level, msg);
    }

private:
    wxLog* m_previous;
};

#endif
