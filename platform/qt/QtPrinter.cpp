/*
 * Holds the program's one QPrinter, words the status message after a print, and runs a print job.
 * PrintJob begins a QPainter on the printer, turns its coordinates when asked, and passes a
 * TQtCanvas over that painter, with the page size, to the caller's Draw.
 */
#include "platform/qt/QtPrinter.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QString>

#include "foundation/Errors.h"
#include "platform/qt/QtCanvas.h"

namespace sarnova {

QPrinter& GetPrinter() {
    static QPrinter Printer(QPrinter::HighResolution);
    return Printer;
}

std::string PrintedMessage(const QPrinter& Printer, const std::string& What) {
    const QString File = Printer.outputFileName();
    if (File.isEmpty()) return What + " sent to the printer " + Printer.printerName().toStdString();
    // The file's name before its folder: where the message is cut, the name still shows.
    const QFileInfo Written(File);
    return What + " printed to " + Written.fileName().toStdString() + " in " +
           QDir::toNativeSeparators(Written.absolutePath()).toStdString();
}

void PrintJob(QPrinter& Printer, const std::string& Title,
              const std::function<void(ICanvas& Canvas, int Width, int Height)>& Draw, bool Turned) {
    // A printer already painting is left alone; the call returns without drawing.
    if (Printer.printerState() == QPrinter::Active) return;
    Printer.setDocName(QString::fromStdString(Title));
    QPainter Painter;
    if (!Painter.begin(&Printer)) throw EError("The printer could not start the print job");
    // The job ends whatever the drawing does.
    struct TEndJob {
        QPainter& Painter;
        ~TEndJob() { Painter.end(); }
    } End{Painter};
    if (Turned) {
        // After these two steps a picture point (x, y) lands at (page width − y, x): the picture's
        // origin is at the page's top right and its x axis runs down the page.
        Painter.translate(Printer.width(), 0);
        Painter.rotate(90);
    }
    TQtCanvas Canvas(Painter);
    if (Turned)
        Draw(Canvas, Printer.height(), Printer.width());
    else
        Draw(Canvas, Printer.width(), Printer.height());
}

}  // namespace sarnova
