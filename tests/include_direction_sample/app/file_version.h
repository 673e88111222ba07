// The include direction check's own test: the version reader, built on text
// alone, taking a header of cad/ that the rest of app/ may take.
#include "cad/builtin/dxf_text.h"
#include "text/code_page_1252.h"
