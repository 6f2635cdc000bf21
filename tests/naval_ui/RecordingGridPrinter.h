// The program's grid printer with every text it is asked to print written down, in the rectangle it is
// printed in, and a check that each fits that rectangle as the printer's own font measures it.
#pragma once
#include <QFontMetrics>
#include <QPrinter>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/VkGrid.h"
#include "platform/qt/QtCanvas.h"

namespace sarnova::test {

class TRecordingGridPrinter : public TQtGridPrinter {
public:
    explicit TRecordingGridPrinter(QPrinter& Printer) : TQtGridPrinter(Printer), Device(Printer) {}
    void DrawText(const TRect& Rect, const std::string& Text, const TFont& Font, int Alignment) override {
        Drawn.push_back({Rect, Text, Font});
        TQtGridPrinter::DrawText(Rect, Text, Font, Alignment);
    }
    struct TDrawn {
        TRect Rect;
        std::string Text;
        TFont Font;
    };
    // The texts printed wider or taller than their rectangle, or past the page's right edge.
    std::vector<std::string> Cut() {
        std::vector<std::string> Found;
        for (const auto& [Rect, Text, Font] : Drawn) {
            if (Text.empty()) continue;
            TFont Sized = Font;
            Sized.Size = std::max(1, Font.Size);
            const QFontMetrics Metrics(QFont(FontToQFont(Sized), &Device));
            if (Metrics.horizontalAdvance(QString::fromStdString(Text)) > Rect.Right - Rect.Left ||
                Metrics.ascent() + Metrics.descent() > Rect.Bottom - Rect.Top || Rect.Right > PageWidth())
                Found.push_back(Text);
        }
        return Found;
    }
    std::vector<TDrawn> Drawn;
    QPrinter& Device;
};

}  // namespace sarnova::test
