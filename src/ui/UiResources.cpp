#include "ui/UiResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE may not be used inside a namespace.
static bool registerQuorvaleResources()
{
    Q_INIT_RESOURCE(quorvale);
    return true;
}

void initUiResources()
{
    static const bool registered = registerQuorvaleResources();
    Q_UNUSED(registered);
}
