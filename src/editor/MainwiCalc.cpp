// The calculator command: the shown value is kept between openings.
#include "editor/Mainwi.h"
#include "editor/MainwiState.h"
#include "editor/calc/calch.h"

void TMainFormVelmora16::N26Click()
{
    if (Mainwi::HexCalc) calch::RunCalculator(*Mainwi::HexCalc, Mainwi::CalcValue);
}
