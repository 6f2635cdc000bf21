/*
 * Answers the program's dialogs from queues for tests: each call first records what was shown in
 * Shown or ShownFileDialogs, then takes the oldest queued answer, so answers are used in the order
 * the code asks for them.
 */
#include "platform/ScriptedUserDialogs.h"

#include "foundation/Errors.h"

namespace sarnova {

TModalResult TScriptedUserDialogs::MessageBox(const std::string& Caption, const std::string& Text,
                                              TMsgDlgType Icon, TMsgDlgButtons Buttons) {
    // Recorded first, so a box that throws still appears in Shown.
    Shown.push_back({Caption, Text, Icon, Buttons});
    if (Answers.empty()) {
        if (Buttons == mbOK) return TModalResult::mrOk;
        throw EError("No answer queued for the message box \"" + Text + "\"");
    }
    const TModalResult Result = Answers.front();
    Answers.pop_front();
    return Result;
}

bool TScriptedUserDialogs::ExecuteOpenDialog(TOpenDialog& Dialog) { return ExecuteFileDialog(Dialog, false); }

bool TScriptedUserDialogs::ExecuteSaveDialog(TSaveDialog& Dialog) { return ExecuteFileDialog(Dialog, true); }

bool TScriptedUserDialogs::ExecuteFileDialog(TFileDialog& Dialog, bool Save) {
    ShownFileDialogs.push_back({Save, Dialog.Title, Dialog.FileName, Dialog.InitialDir});
    if (FileAnswers.empty())
        throw EError("No answer queued for the file dialog \"" + Dialog.Title + "\"");
    std::optional<std::string> Answer = std::move(FileAnswers.front());
    FileAnswers.pop_front();
    // A queued Cancel returns false and leaves Dialog.FileName as it was preset.
    if (!Answer) return false;
    Dialog.FileName = std::move(*Answer);
    return true;
}

}  // namespace sarnova
