// tarvik16: the search tool. One window and its about box; no command line.
#include "common/ui/Application.h"
#include "search/About16.h"
#include "search/Tarvikmf.h"

#include <QFileInfo>

int main(int argc, char** argv)
{
    ui::Application app(argc, argv);
    // No title of its own: the program's file name stands for it.
    app.SetTitle(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    Tarvikmf::Grep = new TGrep;
    About16::AboutBox = new TAboutBox;
    Tarvikmf::Grep->show();
    int result = app.exec();
    delete About16::AboutBox;
    delete Tarvikmf::Grep;
    return result;
}
