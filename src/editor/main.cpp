#include "common/platform/DosNames.h"
#include "common/ui/Application.h"
#include "editor/Mainwi.h"
#include "editor/MainwiForms.h"
#include "editor/MainwiState.h"

int main(int argc, char** argv)
{
    ui::Application app(argc, argv);
    // Arguments arrive in UTF-8 (Qt's own options already taken out); the programs hold names in
    // Windows-1251.
    for (int i = 1; i < argc; ++i) Mainwi::ParamStr.push_back(DosFiles::FromNativeLossy(argv[i]));
    app.SetTitle(QStringLiteral("Velmora16"));
    CreateEditorForms();
    Mainwi::MainFormVelmora16->showMaximized();
    int rc = app.exec();
    DestroyEditorForms();
    return rc;
}
