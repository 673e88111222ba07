#include "memorial/reader.h"

#include <algorithm>
#include <cmath>
#include <variant>
#include <utility>

#include "memorial/events.h"
#include "geometry/brazilian.h"
#include "memorial/tokens.h"
#include "text/ascii.h"

namespace memorial {

namespace {


Span Union(Span a, Span b) { return {std::min(a.begin, b.begin), std::max(a.end, b.end)}; }

// What has been read since the last leg ended: the next leg, or a stretch
// that cannot be one.
struct Stretch {
    std::optional<Span> span;
    std::optional<Direction> direction;
    std::optional<Extended> distance, distanceOtherwise;
    // Why the direction or distance could not be read; strong when a value
    // was written but is illegible, weak for a key word with none after it.
    std::optional<Reason> directionProblem;
    bool directionProblemStrong = false;
    std::optional<Reason> distanceProblem;
    bool distanceProblemStrong = false;
    std::string neighbour;
    NeighbourSource neighbourSource = NeighbourSource::None;
    std::optional<std::string> from;
    // The end vertex when it is named before the direction and distance
    // ("do vértice 1 ao vértice 2: azimute ..."), and its coordinates.
    std::optional<std::string> aheadTo;
    std::optional<Coordinates> aheadCoordinates;
    std::optional<GeographicCoordinates> aheadGeographic;
    // Readings of the stretch's direction and distance to verify, for the
    // leg it becomes.
    std::vector<Verify> verify;
    bool curveCue = false, naturalCue = false;
    bool leftVertex = false;  // the stretch was opened by words of going ("daí", "segue")
    std::vector<Piece> pieces;

    bool HoldsDirection() const { return direction || directionProblemStrong; }
    bool HoldsDistance() const { return distance || distanceProblemStrong; }
    bool HasContent() const { return HoldsDirection() || HoldsDistance(); }
    bool IsLeg() const { return direction && distance && !curveCue; }
    bool HoldsDistanceAlone() const { return HoldsDistance() && !HoldsDirection(); }
    bool HasCues() const { return curveCue || naturalCue; }

    void Cover(Span more) { span = span ? Union(*span, more) : more; }
    void ForgetCues() {
        curveCue = naturalCue = false;
        if (!directionProblemStrong) directionProblem.reset();
        if (!distanceProblemStrong) distanceProblem.reset();
    }

    Reason Why() const {
        if (curveCue) return Reason::NotStraight;
        if (!direction) {
            if (directionProblemStrong) return *directionProblem;
            if (naturalCue) return Reason::NotStraight;
            return directionProblem.value_or(Reason::NoDirection);
        }
        return distanceProblem.value_or(Reason::NoDistance);
    }
};

// Puts the legs together from the events, in the order of the text.
class Assembler {
public:
    void Take(const events::Event& e) {
        std::visit([&](const auto& kind) { On(e, kind); }, e.kind);
    }

    Memorial Finish() {
        if (stretch_.aheadTo) {
            CloseAhead();
        } else if (stretch_.HasContent()) {
            Close("");
        }
        if (memorial_.start.name.empty() && !memorial_.legs.empty()) memorial_.start.name = memorial_.legs[0].from;
        MarkLegsBeforeVertexOne();
        SettleSeparatorsByCoordinates();
        std::stable_sort(memorial_.unread.begin(), memorial_.unread.end(),
                         [](const Unread& a, const Unread& b) { return a.span.begin < b.span.begin; });
        std::stable_sort(memorial_.verify.begin(), memorial_.verify.end(),
                         [](const Verify& a, const Verify& b) { return a.span.begin < b.span.begin; });
        return std::move(memorial_);
    }

private:
    // The vertex the next coordinates are of.
    enum class Target {
        None,
        Start,         // the perimeter's first vertex
        LastLeg,       // the end of the leg just read
        PreviousEnd,   // the same vertex named again to start the next leg: no piece of that leg
        AheadTo,       // the end named ahead of the stretch's direction and distance
        ApproachEnd,   // the end of the approach, the perimeter's first vertex
    };

    // Something of the next leg came: coordinates and a neighbour after it
    // are no longer of the vertex or leg before.
    void NextPieceStarts() {
        trailingNeighbour_ = false;
        coordinatesFor_ = Target::None;
    }

    // Ends the stretch: a leg to `to` when it holds one, otherwise an unread
    // stretch. True for a leg.
    bool Close(const std::string& to) {
        // A deflection turns from the leg before; after a stretch that could
        // not be read, nothing tells from which azimuth.
        const bool deflection = stretch_.direction && stretch_.direction->kind == DirectionKind::Deflection;
        const bool isLeg = stretch_.IsLeg() && !(deflection && azimuthBeforeUnknown_);
        const bool named = stretch_.neighbourSource != NeighbourSource::None;
        if (isLeg) {
            const bool firstLeg = memorial_.legs.empty();
            std::vector<Verify> verify = std::move(stretch_.verify);
            if (deflection && firstLeg) verify.push_back({stretch_.span.value_or(Span{}), Reason::FirstLegDeflection, {}, {}});
            memorial_.legs.push_back(LegOfStretch(to));
            for (Verify& item : verify) {
                item.leg = memorial_.legs.size() - 1;
                memorial_.verify.push_back(std::move(item));
            }
            neighbourBeforeLastLeg_ = previousNeighbour_;
            const Leg& leg = memorial_.legs.back();
            previousNeighbour_ =
                leg.neighbourSource != NeighbourSource::None ? std::optional(leg.neighbour) : std::nullopt;
            TakeApproachFromReference();
        } else if (stretch_.span) {
            const Reason reason = stretch_.IsLeg() ? Reason::DeflectionAfterUnread : stretch_.Why();
            memorial_.unread.push_back({*stretch_.span, reason});
            previousNeighbour_ = named ? std::optional(stretch_.neighbour) : std::nullopt;
        }
        if (stretch_.span) azimuthBeforeUnknown_ = !isLeg;
        current_ = to;
        stretch_ = Stretch{};
        return isLeg;
    }

    void CloseAhead() {
        const std::string to = *stretch_.aheadTo;
        Close(to);
    }

    // The stretch already holds a direction or distance and another comes:
    // the stretch ends where the next leg begins.
    void CloseFull() {
        if (stretch_.aheadTo) {
            CloseAhead();
        } else {
            Close("");
        }
    }

    Leg LegOfStretch(const std::string& to) {
        Leg leg;
        leg.from = stretch_.from.value_or(current_);
        leg.to = to;
        leg.direction = *stretch_.direction;
        leg.distance = *stretch_.distance;
        leg.distanceOtherwise = stretch_.distanceOtherwise;
        leg.neighbour = stretch_.neighbour;
        leg.neighbourSource = stretch_.neighbourSource;
        if (leg.neighbourSource == NeighbourSource::None && previousNeighbour_) {
            leg.neighbour = *previousNeighbour_;
            leg.neighbourSource = NeighbourSource::Carried;
        }
        leg.toCoordinates = stretch_.aheadCoordinates;
        leg.toGeographic = stretch_.aheadGeographic;
        leg.span = *stretch_.span;
        leg.pieces = std::move(stretch_.pieces);
        std::stable_sort(leg.pieces.begin(), leg.pieces.end(),
                         [](const Piece& a, const Piece& b) { return a.span.begin < b.span.begin; });
        return leg;
    }

    void On(const events::Event& e, const events::CoordinatesProblem& problem) {
        memorial_.unread.push_back({e.span, problem.reason});
        coordinatesFor_ = Target::None;
    }

    void On(const events::Event& e, const events::LegStart& start) {
        if (stretch_.aheadTo) {
            CloseAhead();
        } else if (stretch_.curveCue && stretch_.HasContent()) {
            Close("");  // the curve's description ends where the next leg starts
        } else if (start.by == events::LegStart::By::Leaving &&
                   (stretch_.HasContent() || (stretch_.HasCues() && stretch_.leftVertex))) {
            Close("");  // "daí", "deste": the stretch before ends at a vertex it does not name
        } else if (start.by == events::LegStart::By::Going && stretch_.HoldsDistanceAlone()) {
            Close("");  // "na distância de 132 m, pela qual segue ... no rumo": a length with no direction
        }
        if (!stretch_.HasContent()) stretch_.ForgetCues();
        stretch_.Cover(e.span);
        stretch_.leftVertex = true;
        NextPieceStarts();
    }

    void On(const events::Event&, const events::Cue& cue) { (cue.curve ? stretch_.curveCue : stretch_.naturalCue) = true; }
    void On(const events::Event& e, const events::Area& area) {
        if (!memorial_.area) memorial_.area = Declared{area.squareMetres, e.span};
    }
    void On(const events::Event& e, const events::Perimeter& perimeter) {
        if (!memorial_.perimeter) memorial_.perimeter = Declared{perimeter.metres, e.span};
    }
    void On(const events::Event&, const events::Tie&) { tieInSentence_ = true; }
    void On(const events::Event&, const events::SentenceEnd&) { EndSentence(); }

    void On(const events::Event& e, const events::Vertex& vertex) {
        using events::Role;
        if (stretch_.aheadTo) CloseAhead();
        const std::string name = vertex.toStart ? memorial_.start.name : vertex.name;
        Role role = vertex.role;
        if (role == Role::Unknown) role = stretch_.HasContent() ? Role::To : Role::From;
        if (role == Role::To) {
            stretch_.Cover(e.span);
            stretch_.pieces.push_back({PieceKind::ToVertex, e.valueSpan});
            // "com o rumo de 22º20'SE, localiza-se o ponto A2, com uma
            // distância de 49,70m": a direction's end named before its distance.
            const bool distanceMayFollow = stretch_.direction && !stretch_.HoldsDistance();
            if (stretch_.HasContent() && !distanceMayFollow) {
                const bool isLeg = Close(name);
                const bool approach = isLeg && memorial_.legs.empty();  // the leg from a reference mark
                coordinatesFor_ = !isLeg ? Target::None : approach ? Target::ApproachEnd : Target::LastLeg;
                trailingNeighbour_ = isLeg && !approach;
            } else {
                stretch_.aheadTo = name;
                NextPieceStarts();
                coordinatesFor_ = Target::AheadTo;
            }
            return;
        }
        // A vertex the next leg starts from ends a stretch that holds a leg
        // there.
        if (stretch_.HasContent()) Close(name);
        current_ = name;
        NextPieceStarts();
        stretch_.ForgetCues();
        if (memorial_.legs.empty()) {
            if (memorial_.start.name != name) memorial_.start = Vertex{name, e.valueSpan, std::nullopt, std::nullopt};
            coordinatesFor_ = Target::Start;
        } else if (memorial_.legs.back().to == name) {
            coordinatesFor_ = Target::PreviousEnd;
        }
        stretch_.Cover(e.span);
        stretch_.from = name;
        stretch_.pieces.push_back({PieceKind::FromVertex, e.valueSpan});
    }

    // Coordinates go to the vertex `coordinatesFor_` names, which may be
    // given plane and geographic ones, each once.
    void On(const events::Event& e, const events::PlaneCoordinates& plane) { TakeCoordinates(e, plane.coordinates, {}); }
    void On(const events::Event& e, const events::Geographic& geographic) {
        TakeCoordinates(e, {}, geographic.coordinates);
    }

    void TakeCoordinates(const events::Event& e, std::optional<Coordinates> planeCoordinates,
                         std::optional<GeographicCoordinates> geographic) {
        const bool plane = planeCoordinates.has_value();
        const auto give = [&](std::optional<Coordinates>& planeSlot, std::optional<GeographicCoordinates>& geoSlot) {
            const bool given = plane ? planeSlot.has_value() : geoSlot.has_value();
            if (given) {
                coordinatesFor_ = Target::None;
                return false;
            }
            if (plane) {
                planeSlot = planeCoordinates;
            } else {
                geoSlot = geographic;
            }
            return true;
        };
        switch (coordinatesFor_) {
            case Target::None: return;
            case Target::Start:
                if (give(memorial_.start.coordinates, memorial_.start.geographic) && stretch_.span) stretch_.Cover(e.span);
                return;
            case Target::LastLeg: case Target::PreviousEnd: {
                Leg& leg = memorial_.legs.back();
                if (give(leg.toCoordinates, leg.toGeographic) && coordinatesFor_ == Target::LastLeg) {
                    leg.pieces.push_back({PieceKind::Coordinates, e.span});
                    leg.span = Union(leg.span, e.span);
                }
                return;
            }
            case Target::AheadTo:
                if (give(stretch_.aheadCoordinates, stretch_.aheadGeographic)) {
                    stretch_.pieces.push_back({PieceKind::Coordinates, e.span});
                    stretch_.Cover(e.span);
                }
                return;
            case Target::ApproachEnd: {
                Leg& leg = memorial_.approach->leg;
                if (give(leg.toCoordinates, leg.toGeographic)) {
                    leg.pieces.push_back({PieceKind::Coordinates, e.span});
                    leg.span = Union(leg.span, e.span);
                    memorial_.start.coordinates = leg.toCoordinates;
                    memorial_.start.geographic = leg.toGeographic;
                }
                return;
            }
        }
    }

    // "até encontrar a cerca": a stretch ends at a vertex it does not name
    // when it holds a whole leg, nothing but a length, or nothing of a leg
    // after the words that opened it; a direction waits for its distance.
    void On(const events::Event& e, const events::Target&) {
        if (stretch_.aheadTo || !stretch_.span) return;
        if (!stretch_.IsLeg() && !stretch_.HoldsDistanceAlone() && stretch_.HasContent()) return;
        stretch_.Cover(e.span);
        Close("");
    }

    // What a direction and a distance share: a problem without a value
    // written ("azimute" with nothing after it) is only noted, and within a
    // curve every figure is the curve's. True when the event was taken so.
    bool TakenAside(const events::Event& e, std::optional<std::pair<Reason, bool>> problem,
                    std::optional<Reason>& noted) {
        if (problem && !problem->second) {
            if (!noted) noted = problem->first;
            return true;
        }
        if (stretch_.curveCue && stretch_.HasContent()) {
            stretch_.Cover(e.span);  // a curve's radius, length or chord: all of one stretch that is no leg
            return true;
        }
        return false;
    }

    // A direction or distance of the stretch: one it already holds ends it first.
    void StartPiece(const events::Event& e, bool held) {
        if (held) CloseFull();
        stretch_.Cover(e.span);
        NextPieceStarts();
    }

    void On(const events::Event& e, const events::DirectionProblem& problem) {
        if (TakenAside(e, std::pair(problem.reason, problem.strong), stretch_.directionProblem)) return;
        StartPiece(e, stretch_.HoldsDirection());
        stretch_.directionProblem = problem.reason;
        stretch_.directionProblemStrong = true;
    }

    void On(const events::Event& e, const events::DirectionRead& read) {
        if (TakenAside(e, std::nullopt, stretch_.directionProblem)) return;
        StartPiece(e, stretch_.HoldsDirection());
        stretch_.direction = read.direction;
        stretch_.pieces.push_back({PieceKind::Direction, e.valueSpan});
        if (read.verify) stretch_.verify.push_back({e.valueSpan, *read.verify, {}, read.detail});
    }

    // "continuando no mesmo alinhamento": the leg read last goes on, a
    // deflection of nothing from it; after a stretch not read, unknown.
    void On(const events::Event& e, const events::SameDirection&) {
        if (memorial_.legs.empty() || azimuthBeforeUnknown_) {
            On(e, events::DirectionProblem{Reason::DeflectionAfterUnread, true});
            return;
        }
        Direction direction = memorial_.legs.back().direction;
        if (direction.kind == DirectionKind::Deflection) {
            direction = Direction{DirectionKind::Deflection, 0, {}, geometry::Side::Right};
        }
        On(e, events::DirectionRead{direction, {}, {}});
    }

    void On(const events::Event& e, const events::DistanceProblem& problem) {
        if (TakenAside(e, std::pair(problem.reason, problem.strong), stretch_.distanceProblem)) return;
        StartPiece(e, stretch_.HoldsDistance());
        stretch_.distanceProblem = problem.reason;
        stretch_.distanceProblemStrong = true;
    }

    void On(const events::Event& e, const events::DistanceRead& read) {
        if (TakenAside(e, std::nullopt, stretch_.distanceProblem)) return;
        StartPiece(e, stretch_.HoldsDistance());
        stretch_.distance = read.metres;
        stretch_.distanceOtherwise = read.otherwise;
        stretch_.pieces.push_back({PieceKind::Distance, e.valueSpan});
        if (read.verify) stretch_.verify.push_back({e.valueSpan, *read.verify, {}, read.detail});
    }

    // A neighbour right after a leg's end, before anything of the next leg,
    // is that leg's when it names none ("chega-se na estaca 1, limitando-se
    // com ..."); otherwise it is the next leg's.
    void On(const events::Event& e, const events::Neighbour& neighbour) { TakeNeighbour(e, neighbour.text); }
    void On(const events::Event& e, const events::SameNeighbour&) { TakeNeighbour(e, std::nullopt); }

    // `text` is none for "com o mesmo".
    void TakeNeighbour(const events::Event& e, const std::optional<std::string>& text) {
        const bool same = !text;
        const NeighbourSource source = same ? NeighbourSource::SameAsBefore : NeighbourSource::Stated;
        std::vector<Leg>& legs = memorial_.legs;
        if (trailingNeighbour_ && !stretch_.span && !legs.empty() &&
            (legs.back().neighbourSource == NeighbourSource::None ||
             legs.back().neighbourSource == NeighbourSource::Carried)) {
            Leg& leg = legs.back();
            leg.neighbour = !same ? *text : neighbourBeforeLastLeg_.value_or("");
            leg.neighbourSource = source;
            previousNeighbour_ = leg.neighbour;
            leg.pieces.push_back({PieceKind::Neighbour, e.valueSpan});
            leg.span = Union(leg.span, e.span);
            NextPieceStarts();
            return;
        }
        stretch_.Cover(e.span);
        NextPieceStarts();
        if (stretch_.neighbourSource != NeighbourSource::None) return;  // the first one named stands
        stretch_.neighbour = !same ? *text : previousNeighbour_.value_or("");
        stretch_.neighbourSource = source;
        stretch_.pieces.push_back({PieceKind::Neighbour, e.valueSpan});
    }

    // "início desta descrição" right after the first leg: that leg led from
    // a reference mark to the perimeter's first vertex.
    void On(const events::Event&, const events::StartPhrase&) {
        if (memorial_.legs.size() != 1 || memorial_.approach || stretch_.span) return;
        MakeFirstLegTheApproach();
    }

    void MakeFirstLegTheApproach() {
        Approach approach{memorial_.start, std::move(memorial_.legs[0])};
        memorial_.legs.clear();
        std::erase_if(memorial_.verify, [](const Verify& v) { return v.leg.has_value(); });
        Vertex start{approach.leg.to, {}, approach.leg.toCoordinates, approach.leg.toGeographic};
        for (const Piece& piece : approach.leg.pieces) {
            if (piece.kind == PieceKind::ToVertex) start.nameSpan = piece.span;
        }
        memorial_.start = std::move(start);
        memorial_.approach = std::move(approach);
        previousNeighbour_.reset();  // the approach runs along no side of the parcel
        if (coordinatesFor_ == Target::LastLeg) coordinatesFor_ = Target::ApproachEnd;
        trailingNeighbour_ = false;
    }

    // A distance whose separators leave a doubt, between two vertices whose
    // plane coordinates the text states: the reading their distance agrees
    // with, within a centimetre or a thousandth, is taken; it stays to verify.
    void SettleSeparatorsByCoordinates() {
        std::vector<Leg>& legs = memorial_.legs;
        for (size_t i = 0; i < legs.size(); ++i) {
            Leg& leg = legs[i];
            const std::optional<Coordinates>& from = i == 0 ? memorial_.start.coordinates : legs[i - 1].toCoordinates;
            if (!leg.distanceOtherwise || !from || !leg.toCoordinates) continue;
            const Extended stated = std::hypot(leg.toCoordinates->east - from->east, leg.toCoordinates->north - from->north);
            const Extended tolerance = std::max(Extended{0.01L}, stated / 1000);
            const Extended other = *leg.distanceOtherwise;
            if (std::fabs(other - stated) > tolerance || std::fabs(leg.distance - stated) <= tolerance) continue;
            std::swap(leg.distance, *leg.distanceOtherwise);
            for (Verify& verify : memorial_.verify) {
                if (verify.leg == i && verify.reason == Reason::ThousandsOrDecimal) {
                    verify.detail = "lido como " + geometry::FormatBrazilian(leg.distance, 3) + " m, como as coordenadas declaradas";
                }
            }
        }
    }

    // A description that starts at a point not numbered 1 and reaches a
    // vertex numbered 1 later, without coming back: the legs up to it may tie
    // a reference mark to the perimeter rather than be sides of it.
    void MarkLegsBeforeVertexOne() {
        const std::vector<Leg>& legs = memorial_.legs;
        if (legs.empty() || IsVertexOne(legs[0].from) || memorial_.approach || legs.back().to == legs[0].from) return;
        for (size_t i = 0; i + 1 < legs.size(); ++i) {
            if (!IsVertexOne(legs[i].to)) continue;
            for (size_t k = 0; k <= i; ++k) memorial_.verify.push_back({legs[k].span, Reason::BeforeFirstVertex, k, {}});
            return;
        }
    }

    static bool IsVertexOne(const std::string& name) {
        std::string digits;
        for (const char c : name) {
            if (ascii::IsDigit(c)) digits += c;
        }
        return !digits.empty() && digits.find_first_not_of('0') == digits.size() - 1 && digits.back() == '1';
    }

    // A sentence that ties a reference mark to points around it: its legs are
    // no sides; the first leg from that mark later leads to the perimeter.
    void EndSentence() {
        coordinatesFor_ = Target::None;
        if (tieInSentence_) {
            if (stretch_.IsLeg()) Close("");
            std::vector<Leg>& legs = memorial_.legs;
            for (size_t i = sentenceFirstLeg_; i < legs.size(); ++i) {
                if (i == sentenceFirstLeg_) referenceMark_ = current_ = legs[i].from;  // the next leg leaves the mark again
                memorial_.unread.push_back({legs[i].span, Reason::Tie});
            }
            std::erase_if(memorial_.verify, [&](const Verify& v) { return v.leg && *v.leg >= sentenceFirstLeg_; });
            legs.resize(std::min(legs.size(), sentenceFirstLeg_));
        }
        tieInSentence_ = false;
        sentenceFirstLeg_ = memorial_.legs.size() + (stretch_.HasContent() ? 1 : 0);
    }

    // The first leg from a reference mark the text tied: the approach.
    void TakeApproachFromReference() {
        if (memorial_.legs.size() != 1 || memorial_.approach || !referenceMark_) return;
        if (memorial_.legs[0].from != *referenceMark_) return;
        MakeFirstLegTheApproach();
    }

    Memorial memorial_;
    Stretch stretch_;
    bool tieInSentence_ = false;
    size_t sentenceFirstLeg_ = 0;
    std::optional<std::string> referenceMark_;
    std::string current_;  // the vertex the next leg starts from
    Target coordinatesFor_ = Target::None;
    bool trailingNeighbour_ = false;  // a neighbour now is of the leg just read
    // The neighbour of the stretch read last (leg or not), which a leg that
    // names none carries on, and that of the one before the last leg.
    std::optional<std::string> previousNeighbour_, neighbourBeforeLastLeg_;
    bool azimuthBeforeUnknown_ = false;  // the stretch read last was not a leg
};

}  // namespace

Memorial ReadMemorial(std::string_view utf8Text) {
    Assembler assembler;
    events::FindEvents(utf8Text, [&assembler](const events::Event& event) { assembler.Take(event); });
    return assembler.Finish();
}

std::string SpanText(std::string_view utf8Text, Span span) { return OneLine(utf8Text, span.begin, span.end); }

}  // namespace memorial
