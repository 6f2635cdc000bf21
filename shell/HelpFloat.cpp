/*
 * Builds a file name under GExeDir for the help index and for numbered help topics, and keeps one
 * docked Help window whose help panel shows them. ShowHelpContext opens a topic in that window,
 * and the control library calls it for context help.
 */
#include "shell/HelpFloat.h"

#include <QPointer>
#include <QVBoxLayout>

#include <string>

#include "foundation/TextUtils.h"
#include "controls/VkDockPanel.h"
#include "controls/VkHelpPanel.h"

namespace sarnova {

namespace {
QPointer<THelpForm> GHelpForm;
// The frames' "?" buttons reach the Help window through the control library.
const bool HelpHandlerSet = (SetContextHelpHandler(ShowHelpContext), true);
}  // namespace

std::string HelpIndexFileName() { return GExeDir + "help/index.html"; }

// Context 7 gives GExeDir + "help/topic7.html"; the number is written with no padding.
std::string HelpContextFileName(int Context) { return GExeDir + "help/topic" + std::to_string(Context) + ".html"; }

THelpForm::THelpForm(QWidget* Parent) : TToolWindowForm(Parent, "HelpForm", "Help", false) {
    resize(420, 480);
    VkHelpPanel1 = new TVkHelpPanel(VkDockPanel1);
    VkHelpPanel1->setObjectName("VkHelpPanel1");
    VkHelpPanel1->SetFileName(HelpIndexFileName());
    Contents()->addWidget(VkHelpPanel1);
}

THelpForm* GetHelpForm() { return GetToolWindow(GHelpForm); }

void ShowHelpContext(int Context) {
    THelpForm* Form = GetHelpForm();
    // A window made by this call loads the index first, and the topic then replaces it at once.
    Form->VkHelpPanel1->SetFileName(HelpContextFileName(Context));
    ShowToolWindow(Form);
}

}  // namespace sarnova
