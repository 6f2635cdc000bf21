/*
 * Embeds a QTextBrowser in the panel while the panel is shown and enabled, and deletes it when the
 * panel is hidden, disabled or destroyed. The show, hide and enabled-change events call ShowViewer
 * and CloseViewer, which keep Embedded and FViewer in step. DisplayFile loads FileName only while
 * the viewer is embedded. A file-local slot passes context-help requests to whichever handler the
 * program registers.
 */
#include "controls/VkHelpPanel.h"

#include <QEvent>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <filesystem>
#include <system_error>

#include "foundation/Console.h"
#include "foundation/UserDialogs.h"

namespace sarnova {

namespace {
// A function-local static is built on first use. It stays empty until SetContextHelpHandler runs,
// so ShowContextHelp does nothing before then.
std::function<void(int)>& ContextHelpHandler() {
    static std::function<void(int)> Handler;
    return Handler;
}
}  // namespace

void ShowContextHelp(int Context) {
    if (ContextHelpHandler()) ContextHelpHandler()(Context);
}

void SetContextHelpHandler(std::function<void(int Context)> Handler) { ContextHelpHandler() = std::move(Handler); }

TVkHelpPanel::TVkHelpPanel(QWidget* Parent) : QWidget(Parent) {
    auto* Fill = new QVBoxLayout(this);
    Fill->setContentsMargins(0, 0, 0, 0);
}

TVkHelpPanel::~TVkHelpPanel() { CloseViewer(); }

void TVkHelpPanel::SetFileName(const std::string& Value) {
    FileName = Value;
    if (Embedded) DisplayFile();
}

void TVkHelpPanel::ShowViewer() {
    if (Embedded || !isEnabled()) return;
    std::error_code Ignored;
    // With the error-code overload, a failed check does not throw. A missing path, or one that is
    // a directory, leaves the panel without a viewer.
    if (!std::filesystem::is_regular_file(std::filesystem::path(FileName), Ignored)) {
        LastError = "Help file not found " + FileName;
        // LastError is set either way; the box appears only when a global handler with dialogs
        // exists.
        if (GExceptionHandler && GExceptionHandler->UserDialogs)
            GExceptionHandler->UserDialogs->MessageBox("Error", LastError, TMsgDlgType::mtError, mbOK);
        return;
    }
    // The layout keeps the viewer the size of the panel.
    FViewer = new QTextBrowser(this);
    FViewer->setObjectName("HelpViewer");
    FViewer->setOpenExternalLinks(true);
    layout()->addWidget(FViewer);
    // Embedded must be set first, because DisplayFile returns at once while it is false.
    Embedded = true;
    DisplayFile();
}

void TVkHelpPanel::DisplayFile() {
    if (!Embedded) return;
    FViewer->setSource(QUrl::fromLocalFile(QString::fromStdString(FileName)));
}

void TVkHelpPanel::CloseViewer() {
    if (!Embedded) return;
    // Clearing the pointer afterwards keeps Viewer from handing out a deleted widget.
    delete FViewer;
    FViewer = nullptr;
    Embedded = false;
}

void TVkHelpPanel::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    if (isEnabled() && !Embedded) ShowViewer();
}

void TVkHelpPanel::hideEvent(QHideEvent* Event) {
    QWidget::hideEvent(Event);
    if (Embedded) CloseViewer();
}

// Only enabled changes matter here: disabling drops the viewer and enabling embeds it again.
void TVkHelpPanel::changeEvent(QEvent* Event) {
    QWidget::changeEvent(Event);
    if (Event->type() != QEvent::EnabledChange) return;
    if (!isEnabled())
        CloseViewer();
    else
        ShowViewer();
}

}  // namespace sarnova
