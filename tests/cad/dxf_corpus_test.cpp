// Public DXF files written by other programs, read by us and by ezdxf: every
// file opens (or is refused with a message), and the points and polylines
// of its model space agree with ezdxf's in world coordinates. Where ezdxf
// cannot run (Windows), each file that opens is saved and must open again
// into the same shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <unistd.h>

#include "cad/builtin/dxf.h"
#include "cad/builtin/plane.h"
#include "tests/cad/ezdxf_peer.h"
#include "text/ascii.h"

namespace cad::builtin {
namespace {

namespace fs = std::filesystem;
using testing_support::kEzdxfAvailable;

// One point or polyline, as both sides describe it.
struct Shape {
    bool point = false;
    bool closed = false;
    std::vector<std::array<double, 3>> vertices;  // world x, y, z
};

std::vector<Shape> OursOf(const Drawing& drawing) {
    std::vector<Shape> shapes;
    for (const EntityRef& entity : drawing.entities) {
        Shape shape;
        const std::vector<double>& c = entity->coordinates;
        if (entity->kind == EntityKind::Point) {
            shape.point = true;
            shape.vertices.push_back({c[0], c[1], c[2]});
        } else {
            const PolylineShape plain;
            const PolylineShape& s = entity->shape ? *entity->shape : plain;
            shape.closed = s.closed;
            const ObjectPlane plane(s.extrusion);
            for (size_t v = 0; 2 * v + 1 < c.size(); ++v) {
                double z = s.elevation;
                if (v < s.z.size()) {
                    z = s.z[v];
                } else if (!s.objectVertices.empty()) {
                    z = plane.ToWorld({s.objectVertices[2 * v], s.objectVertices[2 * v + 1], s.elevation})[2];
                }
                shape.vertices.push_back({c[2 * v], c[2 * v + 1], z});
            }
        }
        shapes.push_back(std::move(shape));
    }
    return shapes;
}

// The lines of ezdxf_peer.py's corpus command: "point X Y Z" and
// "polyline CLOSED N X Y Z;X Y Z;...".
std::vector<Shape> PeerOf(std::istream& in) {
    std::vector<Shape> shapes;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        Shape shape;
        if (kind == "point") {
            shape.point = true;
            std::array<double, 3> p{};
            words >> p[0] >> p[1] >> p[2];
            shape.vertices.push_back(p);
        } else if (kind == "polyline") {
            int closed = 0, count = 0;
            words >> closed >> count;
            shape.closed = closed == 1;
            std::string rest;
            std::getline(words, rest);
            std::replace(rest.begin(), rest.end(), ';', ' ');
            std::istringstream numbers(rest);
            numbers.imbue(std::locale::classic());
            for (int v = 0; v < count; ++v) {
                std::array<double, 3> p{};
                numbers >> p[0] >> p[1] >> p[2];
                shape.vertices.push_back(p);
            }
        } else {
            continue;
        }
        shapes.push_back(std::move(shape));
    }
    return shapes;
}

bool Near(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)}); }

// What differs between the two readings, or nothing.
std::string Difference(const std::vector<Shape>& ours, const std::vector<Shape>& peer) {
    if (ours.size() != peer.size()) {
        return "entities: ours " + std::to_string(ours.size()) + ", ezdxf " + std::to_string(peer.size());
    }
    for (size_t i = 0; i < ours.size(); ++i) {
        const Shape& a = ours[i];
        const Shape& b = peer[i];
        const std::string which = "entity " + std::to_string(i) + ": ";
        if (a.point != b.point) return which + "point and polyline";
        if (a.closed != b.closed) return which + "closed flag";
        if (a.vertices.size() != b.vertices.size()) return which + "vertex count";
        for (size_t v = 0; v < a.vertices.size(); ++v) {
            for (int k = 0; k < 3; ++k) {
                if (!Near(a.vertices[v][k], b.vertices[v][k])) {
                    return which + "vertex " + std::to_string(v) + " coordinate " + std::to_string(k) + ": ours " +
                           std::to_string(a.vertices[v][k]) + ", ezdxf " + std::to_string(b.vertices[v][k]);
                }
            }
        }
    }
    return {};
}

// What ezdxf's corpus command wrote for each file under `files` into `out`.
void PeerReadAll(const fs::path& files, const fs::path& out) {
    const std::string command =
        testing_support::EzdxfCommand("corpus-all '" + files.string() + "' '" + out.string() + "' >/dev/null 2>&1");
    ASSERT_EQ(std::system(command.c_str()), 0);
}

// Every file read by both, then saved by us and read again by both: what
// the model keeps means the same in the file it writes.
TEST(DxfCorpus, EveryFileOpensAndAgreesWithEzdxfAlsoOnceSaved) {
    const fs::path corpus = DXF_CORPUS;
    if (!fs::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
    const fs::path work = fs::temp_directory_path() / ("quorvel_corpus_" + std::to_string(::getpid()));
    const fs::path peerOut = work / "ezdxf", saved = work / "saved", peerSaved = work / "ezdxf_saved";
    fs::create_directories(saved);
    if (kEzdxfAvailable) PeerReadAll(corpus, peerOut);
    std::map<std::string, std::vector<Shape>> savedShapes;  // by stored name

    int files = 0, compared = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(corpus)) {
        const std::string extension = ascii::Lower(entry.path().extension().string());
        if (!entry.is_regular_file() || extension != ".dxf") continue;
        ++files;
        std::string stored = fs::relative(entry.path(), corpus).generic_string();
        std::replace(stored.begin(), stored.end(), '/', '_');
        std::ifstream peerFile(peerOut / (stored + ".txt"));
        std::string mode;
        std::getline(peerFile, mode);
        SCOPED_TRACE(entry.path().string());
        DxfContents ours;
        try {
            ours = OpenDxf(entry.path().string());
        } catch (const DxfError& error) {
            // ezdxf cannot make sense of some broken files either; a clear refusal is fine there.
            if (kEzdxfAvailable && mode.rfind("unreadable", 0) != 0) {
                ADD_FAILURE() << "refused what ezdxf reads: " << error.what();
            }
            continue;
        }
        if (mode.rfind("unreadable", 0) == 0) continue;
        ++compared;
        const std::vector<Shape> shapes = OursOf(*ours.drawing);
        if (kEzdxfAvailable) {
            EXPECT_EQ(Difference(shapes, PeerOf(peerFile)), "");
        }
        SaveDxf(*ours.drawing, (saved / stored).string());
        EXPECT_EQ(Difference(OursOf(*OpenDxf((saved / stored).string()).drawing), shapes), "") << "saved";
        savedShapes[stored] = shapes;
    }
    if (kEzdxfAvailable) {
        PeerReadAll(saved, peerSaved);
        for (const auto& [stored, shapes] : savedShapes) {
            std::ifstream peerFile(peerSaved / (stored + ".txt"));
            std::string mode;
            std::getline(peerFile, mode);
            EXPECT_EQ(mode, "mode readfile") << stored << " saved";
            EXPECT_EQ(Difference(shapes, PeerOf(peerFile)), "") << stored << " saved";
        }
    }
    fs::remove_all(work);
    EXPECT_GT(files, 0);
    std::cout << files << " files, " << compared
              << (kEzdxfAvailable ? " compared with ezdxf, also once saved\n" : " opened, saved and opened again\n");
}

}  // namespace
}  // namespace cad::builtin
