#pragma once
// The editor's forms, created in their order at start and kept until the program ends.

// The frame first (it becomes the main window), then the about box, the build settings dialog and the
// calculator.
void CreateEditorForms();
void DestroyEditorForms();
