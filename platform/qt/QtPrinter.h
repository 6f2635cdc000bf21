// The program's printer: one for the whole program, so that a choice of printer, paper or
// orientation made for one print holds for the next.
#pragma once
#include <functional>
#include <string>

class QPrinter;

namespace sarnova {

class ICanvas;

// Created on first use at the printer's full resolution; lives until the program ends.
QPrinter& GetPrinter();

// One print job titled Title: nothing while Printer is busy; Draw paints the page on a canvas of the
// page's Width x Height device pixels; the job ends also when Draw fails. Throws EError "The printer
// could not start the print job" when the job cannot begin. Turned draws the picture a quarter turn
// clockwise on the page, Width and Height then being the page's height and width.
void PrintJob(QPrinter& Printer, const std::string& Title,
              const std::function<void(ICanvas& Canvas, int Width, int Height)>& Draw, bool Turned = false);

// What a status bar says once What (as "Lines plan") went to Printer: the file it was printed to, or
// the printer it was sent to.
std::string PrintedMessage(const QPrinter& Printer, const std::string& What);

}  // namespace sarnova
