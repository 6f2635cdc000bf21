/*
 * Imports polylines from comma-separated text. Each line's first three fields are read as x, y and
 * z, and consecutive lines carrying numbers form one polyline. A line of fewer than two fields or
 * with no number ends the current run; a run of a single point goes into a point list added after
 * all polylines. Text in a field of a line that also holds a number stops the import with that
 * line's number.
 */
#include "exchange/IoCSV.h"

#include "document/GPline.h"
#include "entities/GPointList.h"
#include "entities/PointList.h"
#include "exchange/ExchangeText.h"
#include "exchange/IoImport.h"
#include "foundation/TextUtils.h"
#include "foundation/Console.h"
#include "foundation/Errors.h"
#include "foundation/Polyline.h"
#include "foundation/TextFile.h"

namespace sarnova {

void ImportCSVPolylines(const std::string& FileName, TGeometryList& Document) {
    RunImport("CSV", FileName, Document, [&](TImportedEntities& Entities) {
        // Read as it streams in, each run straight into its entity: a file of sections holds little
        // else.
        TFileLines Lines(FileName);
        std::unique_ptr<TGeoPline> Current;
        // Runs of one point make no line: they are gathered as points, in one point list after the
        // polylines.
        auto Single = std::make_unique<TPointCloud>();
        const auto EndPolyline = [&] {
            if (!Current) return;
            if (Current->Polyline().Count() == 1) {
                const TRPoint& P = *Current->Polyline().Point(0);
                Single->AddXYZ(P.X, P.Y, P.Z);
                Current.reset();
            } else {
                Entities.push_back(std::move(Current));
            }
        };
        for (std::string_view Line; Lines.Next(Line);) {
            // N is the zero-based index of the line just read; the error message shows it
            // one-based.
            const std::size_t N = Lines.Count() - 1;
            double V[3] = {0, 0, 0};
            int Fields = 0, Numbers = 0;
            std::string_view Text;  // the first field that is text, not a number
            std::size_t Start = 0;
            // Only the first three fields are examined; any further fields on the line are
            // ignored.
            while (Fields < 3) {
                const std::size_t Comma = Line.find(',', Start);
                const std::string_view Field =
                    TrimmedView(Line.substr(Start, Comma == std::string_view::npos ? Line.npos : Comma - Start));
                if (TryStrToFloat(Field, V[Fields]))
                    ++Numbers;
                else if (!Field.empty() && Text.empty())
                    Text = Field;
                ++Fields;
                if (Comma == std::string_view::npos) break;
                Start = Comma + 1;
            }
            // A blank line (one field) or a header such as "x,y" (two fields, no number) ends the
            // run without error; this is what separates sections.
            if (Fields < 2 || Numbers == 0) {
                EndPolyline();
                continue;
            }
            // A line such as "1,abc,3" holds a number, so it is data, and its text field is an
            // error rather than a separator.
            if (!Text.empty())
                throw EConvertError(FileName + "(" + std::to_string(N + 1) + "): Unable to convert string to number (" +
                                    std::string(Text) + ")");
            if (!Current) Current = std::make_unique<TGeoPline>();
            // A line of two fields gives a point with z = 0.
            Current->Polyline().AddPoint(V[0], V[1], Fields >= 3 ? V[2] : 0.0);
        }
        // The last run is closed here, since the file may end without a separating line.
        EndPolyline();
        // With no single points, no point list is added.
        if (Single->Count() == 0) return;
        if (GConsole)
            GConsole->WriteLine("CSV import of " + FileName + ": " + std::to_string(Single->Count()) +
                                (Single->Count() == 1 ? " run of one point imported as a point list"
                                                      : " runs of one point imported as a point list"));
        auto E = std::make_unique<TGeoPointList>();
        E->Cloud().Assign(*Single);
        Entities.push_back(std::move(E));
    });
}

}  // namespace sarnova
