#include "common/ui/MenuShortcuts.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include <cstring>
#include <functional>

namespace ui {
namespace {

constexpr const char* kShortCutProperty = "velmoraShortCut";

// Key names as the menus of the time wrote them ("Shift+Alt+BkSp", "Ctrl+F3", "Esc").
QString ShortCutToText(const QKeySequence& key)
{
    if (key.isEmpty()) return {};
    QKeyCombination k = key[0];
    QString text;
    Qt::KeyboardModifiers m = k.keyboardModifiers();
    if (m & Qt::ShiftModifier) text += QStringLiteral("Shift+");
    if (m & Qt::ControlModifier) text += QStringLiteral("Ctrl+");
    if (m & Qt::AltModifier) text += QStringLiteral("Alt+");
    switch (k.key()) {
    case Qt::Key_Backspace: text += QStringLiteral("BkSp"); break;
    case Qt::Key_Escape: text += QStringLiteral("Esc"); break;
    case Qt::Key_Return: text += QStringLiteral("Enter"); break;
    case Qt::Key_Tab: text += QStringLiteral("Tab"); break;
    case Qt::Key_Insert: text += QStringLiteral("Ins"); break;
    case Qt::Key_Delete: text += QStringLiteral("Del"); break;
    default: text += QKeySequence(k.key()).toString(QKeySequence::PortableText); break;
    }
    return text;
}

// The Latin letter of an X key code on the standard US layout; 0 for a key that carries none there.
int UsLetterOfKeyCode(quint32 code)
{
    static const char rows[][11] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    static const quint32 firstCode[] = {24, 38, 52};
    for (int r = 0; r < 3; ++r) {
        const quint32 n = quint32(std::strlen(rows[r]));
        if (code >= firstCode[r] && code < firstCode[r] + n) return Qt::Key_A + (rows[r][code - firstCode[r]] - 'a');
    }
    return 0;
}

// Menu keys go by the key, not by the letter it types: with Ctrl or Alt, a key that types a letter
// outside Latin (a Russian layout) counts as the Latin letter it has on the US layout.
int MenuKeyOf(const QKeyEvent* e, int key)
{
    if (!(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return key;
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || key > 0xFFFF || !QChar(char16_t(key)).isLetter()) return key;
    const int latin = UsLetterOfKeyCode(e->nativeScanCode());
    return latin ? latin : key;
}

QKeySequence KeyOf(const QKeyEvent* e)
{
    int key = MenuKeyOf(e, e->key());
    if (key == Qt::Key_unknown || key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
        key == Qt::Key_Meta || key == 0)
        return {};
    if (key == Qt::Key_Backtab) key = Qt::Key_Tab;
    if (key == Qt::Key_Enter) key = Qt::Key_Return;
    Qt::KeyboardModifiers m = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    return QKeySequence(QKeyCombination(m, Qt::Key(key)));
}

QAction* FindIn(const QList<QAction*>& actions, const QKeySequence& key)
{
    for (QAction* a : actions) {
        if (!a->isSeparator() && ShortCut(a) == key) return a;
        if (QMenu* m = a->menu())
            if (QAction* found = FindIn(m->actions(), key)) return found;
    }
    return nullptr;
}

// The item and every menu above it enabled.
bool EnabledPath(QAction* item, QMenuBar* bar)
{
    // Qt reports every invisible action disabled; an invisible item of ours keeps its key working.
    if (item->isVisible() && !item->isEnabled()) return false;
    for (QAction* top : bar->actions()) {
        std::function<bool(QMenu*)> holds = [&](QMenu* menu) -> bool {
            for (QAction* a : menu->actions()) {
                if (a == item) return true;
                if (a->menu() && holds(a->menu())) return a->isEnabled();
            }
            return false;
        };
        if (top->menu() && holds(top->menu())) return top->isEnabled();
    }
    return true;
}

} // namespace

void SetShortCut(QAction* action, const QKeySequence& key)
{
    action->setProperty(kShortCutProperty, key);
    QString text = action->text();
    qsizetype tab = text.indexOf(QLatin1Char('\t'));
    if (tab >= 0) text.truncate(tab);
    if (!key.isEmpty()) text += QLatin1Char('\t') + ShortCutToText(key);
    action->setText(text);
}

QKeySequence ShortCut(const QAction* action)
{
    return action->property(kShortCutProperty).value<QKeySequence>();
}

MenuShortcuts::MenuShortcuts(QWidget* window, QMenuBar* menuBar)
    : QObject(window), window_(window), menuBar_(menuBar)
{
    qApp->installEventFilter(this);
}

MenuShortcuts::~MenuShortcuts()
{
    if (qApp) qApp->removeEventFilter(this);
}

QAction* MenuShortcuts::FindItem(const QKeySequence& key) const
{
    if (!menuBar_ || key.isEmpty()) return nullptr;
    return FindIn(menuBar_->actions(), key);
}

bool MenuShortcuts::Dispatch(const QKeySequence& key)
{
    QAction* item = FindItem(key);
    if (!item || !EnabledPath(item, menuBar_)) return false;
    item->trigger();
    return true;
}

bool MenuShortcuts::eventFilter(QObject* watched, QEvent* event)
{
    const bool press = event->type() == QEvent::KeyPress;
    if ((!press && event->type() != QEvent::ShortcutOverride) || !window_) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != window_) return false;
    // A menu of the bar that is open takes its keys itself.
    if (QApplication::activePopupWidget()) return false;
    QKeySequence key = KeyOf(static_cast<QKeyEvent*>(event));
    if (key.isEmpty()) return false;
    if (!press) {
        // Qt's own short cuts (a sub-window's Ctrl+W, say) must not take a key the menu will run.
        QAction* item = FindItem(key);
        if (!item || !EnabledPath(item, menuBar_)) return false;
        event->accept();
        return true;
    }
    return Dispatch(key);
}

} // namespace ui
