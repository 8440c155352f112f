#pragma once
// Writing a document file, shared by the frame's save commands and the document window's own save: the
// text in the character set of its view, replacing the file as a whole, with the ".BAK" copy.
#include "editor/CharsetStreams.h"

#include <string>

class TMemoLines;

namespace DocumentFile {

enum class View { Plain, Dos, Koi8 };

// The backup name of a file: its extension replaced by ".BAK" (appended when it has none); empty for a
// file that is its own backup name, letter case aside, which gets no backup.
std::string BackupName(const std::string& fileName);

// The text into fileName in the view's character set (Windows-1251, code page 866 or KOI8-R). The file
// is replaced only once the whole text is safely written; with backup, the previous file then becomes its
// ".BAK" copy. Any failure throws the platform's error and leaves the file and its old ".BAK" as they were.
void WriteDocumentFile(const CharsetStreams::TextWriter& text, const std::string& fileName, View view, bool backup);
void WriteDocumentFile(const TMemoLines& lines, const std::string& fileName, View view, bool backup);

} // namespace DocumentFile
