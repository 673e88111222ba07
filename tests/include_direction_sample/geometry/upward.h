// The include direction check's own test: a geometry file reaching above its
// layer, once by name and once by a path from its own folder.
#include <cmath>

#include "../table/traverse.h"
#include "cad/drawing.h"
#include "geometry/extended.h"
#include "text/ascii.h"
