#pragma once
// Typed-key translation for documents in the DOS font "Terminal": Cyrillic letters become their code page
// 866 bytes, or box-drawing characters with pseudographics input on.

namespace KeyMaps {

// The entry for key (0 when the key has none).
unsigned char OemKeyMap(unsigned char key);
unsigned char PseudoGraphKeyMap(unsigned char key);

// What the text area stores for a typed key.
unsigned char TranslateTypedKey(unsigned char key, bool terminalFont, bool pseudoGraph);

} // namespace KeyMaps
