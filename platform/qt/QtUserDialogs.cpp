/*
 * Shows the program's dialogs with Qt. TQtUserDialogs maps icon and button flags to a QMessageBox
 * and back, and fills a QFileDialog from a TFileDialog's fields, writing the chosen name back.
 * ShowFileDialogWhole sizes a file dialog and sets up its columns once it shows; QtNameFilters
 * converts the filter string; ProgramUserDialogs picks which dialogs the windows use.
 */
#include "platform/qt/QtUserDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

#include "foundation/Console.h"

namespace sarnova {

TModalResult TQtUserDialogs::MessageBox(const std::string& Caption, const std::string& Text, TMsgDlgType Icon,
                                        TMsgDlgButtons Buttons) {
    QMessageBox::Icon Shown = QMessageBox::NoIcon;
    switch (Icon) {
        case TMsgDlgType::mtWarning: Shown = QMessageBox::Warning; break;
        case TMsgDlgType::mtError: Shown = QMessageBox::Critical; break;
        case TMsgDlgType::mtInformation: Shown = QMessageBox::Information; break;
        case TMsgDlgType::mtConfirmation: Shown = QMessageBox::Question; break;
        case TMsgDlgType::mtCustom: break;
    }
    QMessageBox Box(Shown, QString::fromStdString(Caption), QString::fromStdString(Text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    const std::pair<TMsgDlgBtn, QMessageBox::StandardButton> Map[] = {
        {mbYes, QMessageBox::Yes}, {mbNo, QMessageBox::No}, {mbOK, QMessageBox::Ok}, {mbCancel, QMessageBox::Cancel}};
    // Each flag set in Buttons adds its standard button: mbYes | mbNo gives Yes and No.
    for (auto [Button, Standard] : Map)
        if (Buttons & Button) Box.addButton(Standard);
    // A set with none of the four flags still gets OK, so the box can be closed.
    if (Box.buttons().isEmpty()) Box.addButton(QMessageBox::Ok);
    switch (Box.exec()) {
        case QMessageBox::Yes: return TModalResult::mrYes;
        case QMessageBox::No: return TModalResult::mrNo;
        case QMessageBox::Ok: return TModalResult::mrOk;
        case QMessageBox::Cancel: return TModalResult::mrCancel;
        default: return TModalResult::mrNone;
    }
}

namespace {

bool ExecuteFileDialog(TFileDialog& Dialog, bool Save) {
    QFileDialog Box(QApplication::activeWindow(), QString::fromStdString(Dialog.Title),
                    QString::fromStdString(Dialog.InitialDir));
    Box.setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Save accepts a new name; open accepts only an existing file.
    Box.setFileMode(Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList Filters = QtNameFilters(Dialog.Filter);
    if (!Filters.isEmpty()) Box.setNameFilters(Filters);
    Box.setDefaultSuffix(QString::fromStdString(Dialog.DefaultExt));
    if (!Dialog.FileName.empty()) Box.selectFile(QString::fromStdString(Dialog.FileName));
    ShowFileDialogWhole(Box);
    // Cancel, or accept with no file, returns false and leaves Dialog.FileName as it was.
    if (Box.exec() != QDialog::Accepted || Box.selectedFiles().isEmpty()) return false;
    Dialog.FileName = Box.selectedFiles().first().toStdString();
    return true;
}

}  // namespace

bool TQtUserDialogs::ExecuteOpenDialog(TOpenDialog& Dialog) { return ExecuteFileDialog(Dialog, false); }

bool TQtUserDialogs::ExecuteSaveDialog(TSaveDialog& Dialog) { return ExecuteFileDialog(Dialog, true); }

bool InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value) {
    bool Ok = false;
    const QString Text = QInputDialog::getText(QApplication::activeWindow(), QString::fromStdString(Caption),
                                               QString::fromStdString(Prompt), QLineEdit::Normal,
                                               QString::fromStdString(Value), &Ok);
    if (Ok) Value = Text.toStdString();
    return Ok;
}

IUserDialogs& ProgramUserDialogs() {
    static TQtUserDialogs Fallback;
    // The handler's dialogs when there is a handler that has dialogs; otherwise the one static
    // TQtUserDialogs, made on the first call.
    return GExceptionHandler && GExceptionHandler->UserDialogs ? *GExceptionHandler->UserDialogs : Fallback;
}

void ShowFileDialogWhole(QFileDialog& Box) {
    if (const QScreen* Screen = Box.screen()) {
        // Room is the available screen less 60 by 120. On an 800 x 600 available area that is 740
        // x 480, so a smaller dialog grows toward 860 x 500 but stops at 740 x 480; on a larger
        // screen it is at least 860 x 500.
        const QSize Free = Screen->availableGeometry().size() - QSize(60, 120);
        Box.resize(QSize(std::max(Box.width(), 860), std::max(Box.height(), 500)).boundedTo(Free));
    }
    // The dialog makes its file list as it shows.
    QTimer::singleShot(0, &Box, [&Box] {
        auto* Files = Box.findChild<QTreeView*>("treeView");
        // Only the dialog's own widgets include a child named treeView; a native dialog is left as
        // it is.
        if (!Files) return;
        QHeaderView* Header = Files->header();
        Header->setStretchLastSection(false);
        Header->setMinimumSectionSize(40);
        Header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int Column = 1; Column < Header->count(); ++Column)
            Header->setSectionResizeMode(Column, QHeaderView::ResizeToContents);
        // The folder's sizes, types and dates come in after its names: the columns are measured
        // again once they have.
        const auto Measure = [Header] { QMetaObject::invokeMethod(Header, "resizeSections", Qt::QueuedConnection); };
        QAbstractItemModel* Model = Files->model();
        QObject::connect(Model, &QAbstractItemModel::dataChanged, Header, Measure);
        QObject::connect(Model, &QAbstractItemModel::rowsInserted, Header, Measure);
        QObject::connect(Model, &QAbstractItemModel::layoutChanged, Header, Measure);
    });
}

QStringList QtNameFilters(const std::string& Filter) {
    const QStringList Parts = QString::fromStdString(Filter).split('|');
    QStringList Result;
    // Parts come in pairs, text then patterns; an unpaired last part is ignored. "Hull
    // (*.h)|*.h;*.H|All files|*.*" gives "Hull (*.h *.H)" and "All files (*)".
    for (qsizetype I = 0; I + 1 < Parts.size(); I += 2) {
        QString Text = Parts[I].trimmed();
        if (Text.endsWith(')') && Text.contains('(')) Text = Text.left(Text.lastIndexOf('(')).trimmed();
        // SkipEmptyParts drops the gap in "*.a;;*.b", so no empty pattern is joined.
        QStringList Patterns = Parts[I + 1].split(';', Qt::SkipEmptyParts);
        for (QString& Pattern : Patterns) {
            Pattern = Pattern.trimmed();
            if (Pattern == "*.*") Pattern = "*";
        }
        Result.push_back(Text + " (" + Patterns.join(' ') + ")");
    }
    return Result;
}

}  // namespace sarnova
