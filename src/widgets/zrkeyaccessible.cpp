#include "widgets/zrkeyaccessible.h"

#include "widgets/zrkey.h"

namespace {

QAccessibleInterface *createForZrKey(const QString &className, QObject *object)
{
    if (className == QLatin1String(ZrKey::staticMetaObject.className()))
        return new ZrKeyAccessible(static_cast<ZrKey *>(object));
    return nullptr;
}

} // namespace

ZrKeyAccessible::ZrKeyAccessible(ZrKey *key) : QAccessibleWidget(key, QAccessible::Button)
{
    addControllingSignal(QStringLiteral("action()"));
}

void ZrKeyAccessible::registerFactory()
{
    // Qt keeps a factory once however often it is installed.
    QAccessible::installFactory(createForZrKey);
}

QString ZrKeyAccessible::text(QAccessible::Text textType) const
{
    // Named by its own caption, whole, never by the title of the group around it.
    if (textType == QAccessible::Name) {
        const QString name = key()->accessibleName();
        return name.isEmpty() ? key()->caption() : name;
    }
    return QAccessibleWidget::text(textType);
}

QAccessible::State ZrKeyAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.pressed = key()->kdown();
    // A lit key is the chosen one of its group.
    state.checkable = true;
    state.checked = key()->lit();
    return state;
}

QStringList ZrKeyAccessible::actionNames() const
{
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
}

void ZrKeyAccessible::doAction(const QString &actionName)
{
    if (actionName == pressAction())
        key()->click();
    else
        QAccessibleWidget::doAction(actionName);
}

ZrKey *ZrKeyAccessible::key() const
{
    return static_cast<ZrKey *>(widget());
}
