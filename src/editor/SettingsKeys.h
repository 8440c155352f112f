/*
 * Names the places where the editor's settings live, so the code that reads a value and the code
 * that writes it use one spelling. The Cyrillic keys are converted to Windows-1251 when the
 * program starts.
 */
#pragma once
// Sections and keys of the editor's settings file and of the search tool's hand-off key, as stored
// (Windows-1251).
#include "common/platform/CodePages.h"

#include <string>

namespace SettingsKeys {

inline const std::string NoBakSection = "NOBAK";
// A key must match the stored bytes: a changed letter makes the value already in a user's file
// unreachable under this name.
inline const std::string NoBakKey = CodePages::Ansi("Не создавать .BAK файл");
inline const std::string ColorsSection = "COLORS";
inline const std::string BackColorKey = CodePages::Ansi("Цвет фона");
inline const std::string FontColorKey = CodePages::Ansi("Цвет шрифта");
inline const std::string FontSection = "FONT";
inline const std::string FontNameKey = CodePages::Ansi("Имя шрифта");
inline const std::string FontSizeKey = CodePages::Ansi("Размер шрифта");
// The frame's settings command writes the seven keys that follow under this one section.
inline const std::string AsmSection = "ASSEMBLER";
inline const std::string AsmProgramKey = CodePages::Ansi("Ассемблер");
inline const std::string LinkProgramKey = CodePages::Ansi("Линкер");
inline const std::string AsmExtKey = CodePages::Ansi("Расширение ассемблерного файла");
inline const std::string ObjExtKey = CodePages::Ansi("Расширение объектного файла");
inline const std::string RunProgramKey = CodePages::Ansi("Программа запуска");
inline const std::string ExeExtKey = CodePages::Ansi("Расширение скомпилированного файла");
inline const std::string LstExtKey = CodePages::Ansi("Расширение файла листинга");
// Holds the command line typed last, which is offered again at the next prompt.
inline const std::string RunExeSection = "RUNEXE";
inline const std::string RunExeKey = CodePages::Ansi("Программа");

} // namespace SettingsKeys
