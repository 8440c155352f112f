/*
 * Saves a document by choosing an output stream for its view, writing the whole text into it and
 * committing it last. An error during the writing throws before Commit is reached. The overload
 * for lines only wraps their save in a writer and passes it on.
 */
#include "editor/DocumentFile.h"

#include "common/platform/CodePages.h"
#include "common/platform/DosNames.h"
#include "editor/memo/VelmoMemo.h"

namespace DocumentFile {

std::string BackupName(const std::string& fileName)
{
    std::string bak = DosFiles::ChangeFileExt(fileName, ".BAK");
    // "NOTES.TXT" gives "NOTES.BAK", while "notes.bak" would be its own backup and gives an empty
    // name.
    return CodePages::lstrcmpi(bak, fileName) == 0 ? std::string() : bak;
}

void WriteDocumentFile(const CharsetStreams::TextWriter& text, const std::string& fileName, View view, bool backup)
{
    // Empty stands for no backup when handed to Commit.
    const std::string bak = backup ? BackupName(fileName) : std::string();
    switch (view) {
    case View::Dos: {
        TOEMFileStream out(fileName, TMemoFileMode::fmReplace);
        text(out);
        out.Commit(bak);
        break;
    }
    case View::Koi8: {
        TMemoFileStream out(fileName, TMemoFileMode::fmReplace);
        // The KOI8-R stream class converts on reading, so the text is converted on its way here
        // and out itself stays plain.
        CharsetStreams::CopyAsKoi8(text, out);
        out.Commit(bak);
        break;
    }
    case View::Plain: {
        TMemoFileStream out(fileName, TMemoFileMode::fmReplace);
        text(out);
        out.Commit(bak);
        break;
    }
    }
}

void WriteDocumentFile(const TMemoLines& lines, const std::string& fileName, View view, bool backup)
{
    WriteDocumentFile([&lines](TMemoStream& out) { lines.SaveToStream(out); }, fileName, view, backup);
}

} // namespace DocumentFile
