#pragma once

// The windows' font, "MS Sans Serif" 8 pt (11 px at 96 dots per inch), drawn
// with Liberation Sans where that font is missing. Call once the
// QApplication exists.
void UseProgramFont();
