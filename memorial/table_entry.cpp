#include "memorial/table_entry.h"

#include <new>

#include "geometry/number_text.h"
#include "geometry/sexagesimal.h"

namespace memorial {

table::EntryPanel PanelOfLeg(const Leg& leg, const std::string& previousAzimuth) {
    table::EntryPanel panel;
    panel.pointName = leg.to;
    panel.angle = geometry::DegreesToDms(leg.direction.degrees, geometry::kWholeSeconds);
    panel.distance = geometry::FormatGeneral(leg.distance);
    panel.neighbour = leg.neighbour;
    switch (leg.direction.kind) {
        case DirectionKind::Azimuth: panel.angleMode = table::AngleMode::Azimuth; break;
        case DirectionKind::Bearing:
            panel.angleMode = table::AngleMode::Bearing;
            panel.quadrant = leg.direction.quadrant;
            break;
        case DirectionKind::Deflection:
            panel.angleMode = table::AngleMode::Deflection;
            panel.side = leg.direction.side;
            panel.previousAzimuth = previousAzimuth;
            break;
    }
    return panel;
}

void AppendLegs(table::StringGrid& grid, std::span<const Leg> legs) {
    try {
        table::StringGrid extended = grid;
        for (const Leg& leg : legs) {
            // The azimuth of the row before the entry row is the one AddLeg
            // hands back as the next panel's previous azimuth in deflection
            // mode; read from the table, it holds after legs of any mode.
            const int lastLeg = table::EntryRow(extended) - 1;
            const std::string previousAzimuth = lastLeg >= 1 ? extended.Cell(table::kAzimuth, lastLeg) : "0";
            table::AddLeg(extended, PanelOfLeg(leg, previousAzimuth));
        }
        grid = std::move(extended);
    } catch (const std::bad_alloc&) {
        throw table::GridUnchanged();
    }
}

}  // namespace memorial
