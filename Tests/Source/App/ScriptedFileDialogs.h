// File dialogs answered from a script: each answer either cancels or
// chooses a file name and filter index; every request is recorded as it
// was made. An empty script cancels.
#pragma once

#include "Source/App/Unit_FileDialogs.h"

#include <deque>
#include <vector>

class TScriptedFileDialogs : public IFileDialogs
{
public:
    struct TAnswer
    {
        bool Accept = false;
        QString FileName;
        int32_t FilterIndex = 1;
    };
    struct TRequest
    {
        bool Save = false;
        TFileDialogParams Params;
    };

    std::deque<TAnswer> Answers;
    std::vector<TRequest> Requests;

    void Choose(const QString& fileName, int32_t filterIndex) { Answers.push_back({true, fileName, filterIndex}); }
    void Cancel() { Answers.push_back({}); }

    bool ExecuteOpen(TFileDialogParams& params) override { return Answer(params, false); }
    bool ExecuteSave(TFileDialogParams& params) override { return Answer(params, true); }

private:
    bool Answer(TFileDialogParams& params, bool save)
    {
        Requests.push_back({save, params});
        if (Answers.empty())
            return false;
        const TAnswer answer = Answers.front();
        Answers.pop_front();
        if (!answer.Accept)
            return false;
        params.FileName = answer.FileName;
        params.FilterIndex = answer.FilterIndex;
        return true;
    }
};
