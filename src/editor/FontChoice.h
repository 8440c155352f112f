#pragma once
// What the font dialog chose, given to a font of the programs: name, size, styles and colour; the pitch
// stays the font's own.
#include "common/ui/Dialogs.h"
#include "common/ui/Text.h"
#include "editor/memo/MemoFonts.h"

inline void AssignFontChoice(TMemoFont& font, const ui::FontChoice& choice)
{
    font.Name = ui::ToAnsi(choice.name);
    font.SetSize(choice.size);
    font.Bold = choice.bold;
    font.Italic = choice.italic;
    font.Underline = choice.underline;
    font.StrikeOut = choice.strikeOut;
    font.Color = choice.color;
}
