#include "services.h"

Services &services()
{
    static Services s;
    return s;
}

void showWarningBox(const QString &text)
{
    MessageBoxRequest r;
    r.title = QStringLiteral("警告信息");
    r.text = QStringLiteral("  ") + text + QStringLiteral("  ");
    r.icon = MessageBoxRequest::Icon::Information;
    if (services().messages)
        services().messages->show(r);
}
