/*
 * Creates the frame and the three forms that take it as their parent, and later removes them all
 * with one delete of the frame, nulling each pointer so that none dangles.
 */
#include "editor/MainwiForms.h"

#include "editor/Aboutv16.h"
#include "editor/Mainwi.h"
#include "editor/MainwiState.h"
#include "editor/build/StrAss3.h"
#include "editor/calc/calch.h"

void CreateEditorForms()
{
    Mainwi::MainFormVelmora16 = new TMainFormVelmora16;
    Mainwi::AboutBox = new TAboutBox(Mainwi::MainFormVelmora16);
    Mainwi::PathAss = new TPathAss(Mainwi::MainFormVelmora16);
    Mainwi::HexCalc = new THexCalc(Mainwi::MainFormVelmora16);
}

void DestroyEditorForms()
{
    delete Mainwi::MainFormVelmora16;  // owns the others
    Mainwi::MainFormVelmora16 = nullptr;
    Mainwi::AboutBox = nullptr;
    Mainwi::PathAss = nullptr;
    Mainwi::HexCalc = nullptr;
}
