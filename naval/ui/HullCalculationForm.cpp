#include "naval/ui/HullCalculationForm.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "foundation/TextUtils.h"
#include "foundation/Errors.h"
#include "foundation/NumberText.h"
#include "foundation/PolyList.h"
#include "naval/HullSelection.h"
#include "naval/HydroTable.h"
#include "platform/qt/QtUserDialogs.h"
#include "platform/qt/QtMenus.h"
#include "controls/VkStatusBar.h"
#include "controls/VkControls.h"

namespace sarnova {

std::string Fixed3(double Value) { return FloatToStrF(Value, ffFixed, 15, 3); }

void ProcessPendingMessages() {
    if (GProcessMessages)
        GProcessMessages();
    else
        QCoreApplication::processEvents();
}

THullCalculationForm::THullCalculationForm(QWidget* Parent) : QDialog(Parent), Extents(EmptyBox) {
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Button1 = new QPushButton("Calculate", this);
    Button1->setObjectName("Button1");
    Button1->setDefault(true);
    Label4 = new QLabel("0.00", this);
    Label4->setObjectName("Label4");
    Label5 = new QLabel("0.00", this);
    Label5->setObjectName("Label5");
    // Room for any draught the labels show, so that a longer one never pushes the row past the edge.
    for (QLabel* Label : {Label4, Label5}) Label->setMinimumWidth(Label->fontMetrics().horizontalAdvance("-0000.000"));
    StatusBar1 = new TVkStatusBar(this);
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    connect(Button1, &QPushButton::clicked, this, [this] { RunMenuCommand([this] { Calculate(); }); });
}

THullCalculationForm::~THullCalculationForm() = default;

void THullCalculationForm::SetStatusText(const std::string& Text) {
    if (StatusBar1->Panels().Count() > 0) StatusBar1->Panels().Item(0)->SetText(Text);
}

void THullCalculationForm::EnableControls(bool On) {
    Button1->setEnabled(On);
    Edit1->setEnabled(On);
    if (On)
        QApplication::restoreOverrideCursor();
    else
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void THullCalculationForm::Prepare() {
    if (Busy || !DocumentHasSelectedHull(Document)) return;
    Busy = true;
    SetStatusText("Please Wait, Creating Calculation Sections... ");
    EnableControls(false);
    struct TRestore {
        THullCalculationForm& Form;
        ~TRestore() {
            Form.SetStatusText(Form.IdleStatusText());
            Form.EnableControls(true);
            Form.Busy = false;
        }
    } Restore{*this};
    ProcessPendingMessages();
    Sections.reset();
    Hydrostatics.reset();
    // A hull that gives no sections, or is refused, is not tried again at every paint.
    FailedHull = SelectedHull(Document);
    HullName = FailedHull ? FailedHull->GetName() : "";
    Sections = CalculationSectionsOfSelection(Document, &OpenEnds);
    if (Sections && UsesHydrostatics()) {
        try {
            Hydrostatics = HullHydrostaticsOfEntity(*FailedHull);
        } catch (...) {
            Sections.reset();
            throw;
        }
    }
    Extents = Sections ? Sections->Extents() : EmptyBox;
    if (!Sections) return;
    FailedHull = nullptr;
    // The highest draught offered is one the hull gives figures at: below the top where a sheer or an
    // open end would go under water first, shown rounded down so that the draught read is accepted.
    double Highest = Extents.Max.Z;
    if (Hydrostatics && Hydrostatics->MaxDraught() < Highest)
        Highest = std::max(Extents.Min.Z, std::floor(Hydrostatics->MaxDraught() * 1000) / 1000);
    Label4->setText(QString::fromStdString(Fixed3(Extents.Min.Z)));
    Label5->setText(QString::fromStdString(Fixed3(Highest)));
    Edit1->setText(QString::fromStdString(Fixed3((Extents.Min.Z + Highest) / 2)));
    Calculate();
}

void THullCalculationForm::RefuseOpenEnds(double Draught) const {
    RefuseOpenEndsBelow(HullName, OpenEnds, Draught, 1e-6 * VectorDistance(Extents.Min, Extents.Max));
}

void THullCalculationForm::paintEvent(QPaintEvent* Event) {
    QDialog::paintEvent(Event);
    // Not from inside the paint: the work processes events and repaints the window.
    if (Sections || Busy || PrepareQueued) return;
    if (FailedHull != nullptr && SelectedHull(Document) == FailedHull) return;
    PrepareQueued = true;
    QTimer::singleShot(0, this, [this] {
        PrepareQueued = false;
        if (!Sections) RunMenuCommand([this] { Prepare(); });
    });
}

TDraughtListReading ReadDraughtList(const std::string& Typed, char Decimal) {
    if (Decimal != ',') return {Typed, {}};
    if (Typed.find(';') != std::string::npos) {
        // A number with a point besides its decimal comma ("1.234,5") is refused as the user typed it,
        // not as the comma turned into a point would make it.
        const auto Part = [](char C) { return (C >= '0' && C <= '9') || C == '.' || C == ','; };
        for (std::size_t From = 0; From < Typed.size();) {
            std::size_t To = From;
            while (To < Typed.size() && Part(Typed[To])) ++To;
            const std::string Word = Typed.substr(From, To - From);
            if (Word.find('.') != std::string::npos && Word.find(',') != std::string::npos)
                throw EConvertError("Unable to convert string to number (" + Word +
                                    "): with a decimal comma, a draught is written without a point");
            // A comma that is no decimal comma among ";"-separated draughts ("2,5, 3") is refused as
            // typed, not as the comma turned into a point makes it.
            const std::size_t Comma = Word.find(',');
            if (Comma != std::string::npos && (Word.find(',', Comma + 1) != std::string::npos || Comma + 1 == Word.size()))
                throw EConvertError("Unable to convert string to number (" + Word +
                                    "): with a decimal comma, the draughts are separated by \";\"");
            From = To == From ? From + 1 : To;
        }
        std::string Text = Typed;
        for (char& C : Text) C = C == ',' ? '.' : C == ';' ? ',' : C;
        return {Text, {}};
    }
    const auto Digit = [](char C) { return C >= '0' && C <= '9'; };
    const auto Part = [&](char C) { return Digit(C) || C == '.' || C == ','; };
    // Every group of numbers run together by commas, as the user sees them ("1,2,3" is three), each
    // named with how it was read: "2,5 4,5" is told of both splits, not of the first alone. A comma
    // before a number's first digit (",5", the locale's 0,5) is told too: the comma is passed over.
    std::vector<std::string> Told, Examples;
    for (std::size_t I = 0; I + 1 < Typed.size(); ++I) {
        if (Typed[I] != ',' || !Digit(Typed[I + 1])) continue;
        std::size_t From = I, To = I + 1;
        while (From > 0 && Part(Typed[From - 1])) --From;
        while (To < Typed.size() && Part(Typed[To])) ++To;
        const std::size_t End = To;
        while (To > I + 1 && Typed[To - 1] == ',') --To;
        const std::string Word = Typed.substr(From, To - From);
        std::vector<std::string> Numbers{""};
        for (const char C : Word)
            if (C != ',') Numbers.back() += C;
            else if (!Numbers.back().empty()) Numbers.emplace_back();
        if (Numbers.back().empty()) Numbers.pop_back();
        std::string Read;
        for (std::size_t K = 0; K < Numbers.size(); ++K)
            Read += (K == 0 ? "" : K + 1 == Numbers.size() ? " and " : ", ") + Numbers[K];
        const std::string Count = Numbers.size() == 1 ? std::string("one draught")
                                  : (Numbers.size() == 2 ? std::string("two") : std::to_string(Numbers.size())) + " draughts";
        Told.push_back("\"" + Word + "\"" + (Told.empty() ? " was read" : "") + " as " + Count + ", " + Read);
        Examples.push_back(Word.substr(0, Word.find(',', Word.find(',') + 1)));
        I = End;
    }
    if (Told.empty()) return {Typed, {}};
    std::string Notice;
    for (std::size_t K = 0; K < Told.size(); ++K)
        Notice += (K == 0 ? "" : K + 1 == Told.size() ? ", and " : ", ") + Told[K];
    std::string Example;
    for (const std::string& E : Examples) Example += E + "; ";
    Example = Told.size() == 1 ? Example + "8" : Example.substr(0, Example.size() - 2);
    return {Typed, Notice + ": a comma separates the draughts. For a decimal comma, separate the draughts with \";\", as in \"" +
                       Example + "\"."};
}

std::vector<double> THullCalculationForm::TypedDraughts() {
    const QString Point = QLocale().decimalPoint();
    const char Decimal = Point.size() == 1 ? Point.at(0).toLatin1() : '.';
    const std::string Typed = Edit1->text().toStdString();
    const TDraughtListReading Reading = ReadDraughtList(Typed, Decimal);
    std::vector<double> Draughts = DraughtsFromText(Reading.Text);
    if (!Reading.Notice.empty() && Typed != ToldList) {
        ToldList = Typed;
        ProgramUserDialogs().MessageBox("Draughts", Reading.Notice, TMsgDlgType::mtInformation, mbOK);
    }
    return Draughts;
}

}  // namespace sarnova
