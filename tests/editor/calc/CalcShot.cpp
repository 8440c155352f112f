// Shows the calculator on a real display and saves a picture of the screen around it: for looking at it.
// calc_shot OUT.png [KEYS [DELAY_MS]]: KEYS are pressed on the calculator's buttons first ("\" is reset);
// a message box they raise is in the picture too. The picture is taken after DELAY_MS (1500), so that keys
// can be typed from outside meanwhile.
#include "common/ui/Application.h"
#include "editor/calc/calch.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <map>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: calc_shot OUT.png [KEYS]\n");
        return 2;
    }
    ui::Application app(argc, argv);
    app.SetTitle(QStringLiteral("Velmora16"));
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString keys = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    THexCalc calc;
    const int delay = argc > 3 ? std::atoi(argv[3]) : 1500;
    QTimer::singleShot(delay, [&] {
        QRect area = calc.frameGeometry().adjusted(-40, -40, 40, 40);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) area |= w->frameGeometry().adjusted(-10, -10, 10, 10);
        QScreen* screen = calc.screen();
        area &= screen->geometry();
        if (QWidget* f = QApplication::focusWidget())
            std::printf("focus: %s %s\n", f->metaObject()->className(), qPrintable(f->objectName()));
        const bool ok = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).save(out);
        std::fflush(stdout);
        std::_Exit(ok ? 0 : 1);
    });
    QTimer::singleShot(500, [&] {
        const std::map<QChar, QPushButton*> buttons = {
            {'0', calc.Button6}, {'1', calc.Button1}, {'2', calc.Button4}, {'3', calc.Button7},
            {'4', calc.Button10}, {'5', calc.Button2}, {'6', calc.Button5}, {'7', calc.Button8},
            {'8', calc.Button11}, {'9', calc.Button3}, {'A', calc.Button9}, {'B', calc.Button12},
            {'C', calc.Button13}, {'D', calc.Button14}, {'E', calc.Button15}, {'F', calc.Button16},
            {'+', calc.Button17}, {'-', calc.Button18}, {'*', calc.Button19}, {'/', calc.Button20},
            {'=', calc.Button22}, {'\\', calc.Button21}};
        for (QChar c : keys)
            if (auto it = buttons.find(c); it != buttons.end()) it->second->click();
    });
    calc.exec();
    return 0;
}
