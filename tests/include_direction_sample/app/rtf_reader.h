// The include direction check's own test: the RTF reader, built on text
// alone, taking a header of cad/.
#include "cad/builtin/dxf_text.h"
#include "text/code_page_1252.h"
