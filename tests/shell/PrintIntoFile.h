// The program's printer writing a PDF file for as long as a test holds the helper: what a confirmed
// print dialog prints then lands in that file, and the printer's own choice comes back afterwards.
#pragma once
#include <QPrinter>

#include <filesystem>

#include "platform/qt/QtPrinter.h"

namespace sarnova::test {

class TPrintIntoFile {
public:
    explicit TPrintIntoFile(const std::filesystem::path& File)
        : Printer(GetPrinter()), Format(Printer.outputFormat()), FileName(Printer.outputFileName()) {
        Printer.setOutputFormat(QPrinter::PdfFormat);
        Printer.setOutputFileName(QString::fromStdString(File.string()));
    }
    ~TPrintIntoFile() {
        Printer.setOutputFormat(Format);
        Printer.setOutputFileName(FileName);
    }
    TPrintIntoFile(const TPrintIntoFile&) = delete;
    TPrintIntoFile& operator=(const TPrintIntoFile&) = delete;

private:
    QPrinter& Printer;
    QPrinter::OutputFormat Format;
    QString FileName;
};

}  // namespace sarnova::test
